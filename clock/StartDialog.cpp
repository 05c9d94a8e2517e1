/*
 * Asks the user at the start for a password, for the time work began, or whether the time the
 * program stood still was work, with a panel for each question. The caller settles the password
 * panel with ShowPassword or HidePassword, then calls ShowFirstStart or ShowRestart, or else
 * ShowPasswordOnly alone, and reads the answers once the dialog is accepted. In between,
 * updateStartButton enables Start only when the shown panels have what they require. As it
 * appears, the dialog also makes room between itself and the splash window.
 */
#include "clock/StartDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "clock/SplashScreen.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/HeldKeyGuard.h"
#include "foundation/LeastSize.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "platform/Desktop.h"
#include "settings/MaskEdit.h"
#include "tools/SwitcherEntry.h"

namespace
{
QString nowText()
{
    return FormatDateTime(QStringLiteral("hh:nn"), FromQTime(QTime::currentTime()));
}

// Returns the widget, so that creating, naming and storing it fit in one expression. Tag 0 sets no
// tag, as for the labels whose text the code fills in itself.
template <class W> W *named(W *w, const char *name, int tag = 0)
{
    w->setObjectName(QLatin1String(name));
    if (tag)
        setTag(w, tag);
    return w;
}
} // namespace

StartDialog::StartDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStart"));
    setTag(this, 1390);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The section keeps the name the position files have always used for this window.
    new TWindowFrame(this, QStringLiteral("TfrmStart"), QSize());
    new TSwitcherEntry(this);
    // The question wraps at the dialog's width, in a font two points larger.
    FitHeightToWrappedLines(this);

    auto *main = new QVBoxLayout(this);
    lblFrage = named(new QLabel(this), "lblFrage", 1391);
    QFont big = font();
    big.setPointSize(big.pointSize() + 2);
    lblFrage->setFont(big);
    lblFrage->setWordWrap(true);
    main->addWidget(lblFrage);

    panPasswort = named(new QWidget(this), "panPasswort");
    auto *pw = new QHBoxLayout(panPasswort);
    pw->setContentsMargins(0, 0, 0, 0);
    auto *lblPw = named(new QLabel(panPasswort), "lblPasswort", 8905);
    edtPasswort = named(new QLineEdit(panPasswort), "edtPasswort");
    edtPasswort->setEchoMode(QLineEdit::Password);
    lblPw->setBuddy(edtPasswort);
    pw->addWidget(lblPw);
    pw->addWidget(edtPasswort, 1);
    main->addWidget(panPasswort);
    panPasswort->hide();

    panErsterStart = named(new QWidget(this), "panErsterStart");
    auto *grid = new QGridLayout(panErsterStart);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *btnSystemstart = named(new QPushButton(panErsterStart), "btnSystemstart", 8901);
    auto *btnProgrammstart = named(new QPushButton(panErsterStart), "btnProgrammstart", 8902);
    auto *btnJetzt = named(new QPushButton(panErsterStart), "btnJetzt", 8903);
    lblSystemstart = named(new QLabel(panErsterStart), "lblSystemstart");
    lblProgrammstart = named(new QLabel(panErsterStart), "lblProgrammstart");
    lblUhrzeit = named(new QLabel(nowText(), panErsterStart), "lblUhrzeit");
    grid->addWidget(btnSystemstart, 0, 0);
    grid->addWidget(lblSystemstart, 0, 1);
    grid->addWidget(btnProgrammstart, 1, 0);
    grid->addWidget(lblProgrammstart, 1, 1);
    grid->addWidget(btnJetzt, 2, 0);
    grid->addWidget(lblUhrzeit, 2, 1);
    auto *lblBeginn = named(new QLabel(panErsterStart), "lblArbeitsbeginn", 8904);
    edtArbeitsbeginn = named(new TMaskEdit(panErsterStart), "edtArbeitsbeginn");
    // In the mask 9 is a place that may stay empty and 0 one that must hold a digit: the first
    // hour digit is optional, the other three are required.
    edtArbeitsbeginn->setEditMask(QStringLiteral("!90:00;1;_"), FormatSettings.TimeSeparator);
    // Start stays off while a required place is empty: a time typed in part is not completed.
    edtArbeitsbeginn->setKeepUnfilled(true);
    SetWidthForText(edtArbeitsbeginn, QStringLiteral("000:000"), 16);
    lblBeginn->setBuddy(edtArbeitsbeginn);
    grid->addWidget(lblBeginn, 3, 0);
    grid->addWidget(edtArbeitsbeginn, 3, 1);
    main->addWidget(panErsterStart);
    connect(btnSystemstart, &QPushButton::clicked, this, [this] { takeTime(lblSystemstart); });
    connect(btnProgrammstart, &QPushButton::clicked, this, [this] { takeTime(lblProgrammstart); });
    connect(btnJetzt, &QPushButton::clicked, this, [this] { takeTime(lblUhrzeit); });
    // A complete time is repaired as it is typed ("25:99" becomes 23:59); a half-typed one
    // stays as it is and keeps "Start" disabled until every required place is filled.
    connect(edtArbeitsbeginn, &QLineEdit::textEdited, this, [this] {
        if (edtArbeitsbeginn->isComplete()) {
            // On an empty result the typed text stays, and an unchanged one is not written again.
            const QString fixed = NormalizeTimeText(edtArbeitsbeginn->maskText(), QStringLiteral("hh:nn"));
            if (!fixed.isEmpty() && fixed != edtArbeitsbeginn->maskText())
                edtArbeitsbeginn->setMaskText(fixed);
        }
        updateBold();
        updateStartButton();
    });

    panWeitereStarts = named(new QWidget(this), "panWeitereStarts");
    auto *ws = new QVBoxLayout(panWeitereStarts);
    ws->setContentsMargins(0, 0, 0, 0);
    gbxProgrammstillstandszeit = named(new QGroupBox(panWeitereStarts), "gbxProgrammstillstandszeit");
    auto *gl = new QVBoxLayout(gbxProgrammstillstandszeit);
    rbtnArbeitszeit = named(new QRadioButton(gbxProgrammstillstandszeit), "rbtnArbeitszeit", 8906);
    rbtnAbwesenheitszeit = named(new QRadioButton(gbxProgrammstillstandszeit), "rbtnAbwesenheitszeit", 8907);
    // The two buttons share a parent and so exclude each other; with one set here, the question
    // always has an answer.
    rbtnArbeitszeit->setChecked(true);
    gl->addWidget(rbtnArbeitszeit);
    gl->addWidget(rbtnAbwesenheitszeit);
    ws->addWidget(gbxProgrammstillstandszeit);
    main->addWidget(panWeitereStarts);
    // Until one of the Show methods runs, only the panel for the first start is open.
    panWeitereStarts->hide();

    auto *buttons = new QDialogButtonBox(this);
    btnStart = named(new QPushButton(this), "btnStart", 8908);
    btnStop = named(new QPushButton(this), "btnStop", 8909);
    // Enter in the password field presses Start, and does nothing while Start is disabled.
    btnStart->setDefault(true);
    buttons->addButton(btnStart, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnStop, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    main->addWidget(buttons);

    // textChanged also reports a clear() done by the code, so an emptied password turns Start off
    // again.
    connect(edtPasswort, &QLineEdit::textChanged, this, [this] { updateStartButton(); });

    timUhrzeit = new QTimer(this);
    timUhrzeit->setObjectName(QStringLiteral("timUhrzeit"));
    connect(timUhrzeit, &QTimer::timeout, this, [this] { lblUhrzeit->setText(nowText()); });
    timUhrzeit->start(1000);

    TranslateForm(this);
    // It comes up by itself at the start: a key still held from starting the program
    // answers nothing here.
    new THeldKeyGuard(this);
    // Follows TranslateForm because the width is measured from the translated question.
    fitWidth();
}

void StartDialog::fitWidth()
{
    // A minimum width set by hand keeps the layout from setting its own, so it must cover
    // what the layout needs: the standstill group's title says since when the program was
    // not running, and a width restored from the position file or a narrower question
    // must not cut it.
    layout()->activate();
    // Half the question's width plus 40 lets it wrap to about two lines: 800 pixels give 440,
    // which wins over 250 and over a layout that needs 300.
    setMinimumWidth(std::max({250, fontMetrics().horizontalAdvance(lblFrage->text()) / 2 + 40,
                              layout()->totalMinimumSize().width()}));
}

void StartDialog::ApplyFont(const QFont &f)
{
    if (f != font()) {
        setFont(f);
        fitWidth();
    }
}

void StartDialog::updateStartButton()
{
    // isHidden() asks the panel's own flag and so works before the dialog is shown, when
    // isVisible() is still false. A hidden panel requires nothing: at a restart without a password
    // both conditions hold and Start is on.
    const bool passwordOk = panPasswort->isHidden() || !edtPasswort->text().isEmpty();
    const bool beginOk = panErsterStart->isHidden() || edtArbeitsbeginn->isComplete();
    btnStart->setEnabled(passwordOk && beginOk);
}

void StartDialog::ShowPassword()
{
    // A second call leaves alone what has been typed. Start is not updated here: the
    // ShowFirstStart or ShowRestart that follows does that and also sets the focus and the size.
    if (panPasswort->isHidden()) {
        edtPasswort->clear();
        panPasswort->show();
    }
}

void StartDialog::HidePassword()
{
    if (!panPasswort->isHidden()) {
        // Moves the focus away before the field that may hold it disappears; otherwise Qt would
        // pick the next widget itself.
        btnStart->setFocus();
        panPasswort->hide();
    }
    updateStartButton();
}

void StartDialog::ShowFirstStart(const QString &workStart, const QString &systemProposal,
                                 const QString &programProposal)
{
    panErsterStart->show();
    panWeitereStarts->hide();
    edtArbeitsbeginn->setMaskText(workStart);
    lblSystemstart->setText(systemProposal);
    lblProgrammstart->setText(programProposal);
    updateBold();
    if (!panPasswort->isHidden()) {
        edtPasswort->clear();
        edtPasswort->setFocus();
    } else {
        // Typing starts at the first place: "0800" gives 08:00.
        edtArbeitsbeginn->setFocus();
        edtArbeitsbeginn->setSelection(0, 1);
    }
    updateStartButton();
    // The new minimum width must stand before adjustSize chooses the size.
    fitWidth();
    adjustSize();
}

void StartDialog::ShowRestart(const QString &sinceText)
{
    panWeitereStarts->show();
    panErsterStart->hide();
    gbxProgrammstillstandszeit->setTitle(Format(text(1395), {sinceText}));
    if (!panPasswort->isHidden()) {
        edtPasswort->clear();
        edtPasswort->setFocus();
    } else {
        rbtnArbeitszeit->setFocus();
    }
    updateStartButton();
    fitWidth();
    adjustSize();
}

void StartDialog::ShowPasswordOnly()
{
    ShowPassword();
    panErsterStart->hide();
    panWeitereStarts->hide();
    // ShowPassword clears the field only when it was hidden, so the text of an earlier try is
    // removed here.
    edtPasswort->clear();
    edtPasswort->setFocus();
    updateStartButton();
    fitWidth();
    adjustSize();
}

// Takes the bold mark off the times and selects the last digit, so that the next key typed
// corrects it: in 08:47 that is the 7 at position 4.
void StartDialog::FocusLastDigit()
{
    for (QLabel *l : {lblSystemstart, lblProgrammstart, lblUhrzeit}) {
        QFont f = l->font();
        f.setBold(false);
        l->setFont(f);
    }
    if (edtArbeitsbeginn->isVisible()) {
        edtArbeitsbeginn->setFocus();
        edtArbeitsbeginn->setSelection(edtArbeitsbeginn->text().size() - 1, 1);
    }
}

void StartDialog::takeTime(QLabel *from)
{
    edtArbeitsbeginn->setMaskText(from->text());
    // The time was set by code and not typed, so Start is updated here rather than left to the
    // textEdited handler.
    updateStartButton();
    FocusLastDigit();
}

void StartDialog::updateBold()
{
    for (QLabel *l : {lblSystemstart, lblProgrammstart}) {
        QFont f = l->font();
        // Compares the texts, not the times; if both proposals equal the field, both become bold.
        f.setBold(l->text() == edtArbeitsbeginn->maskText());
        l->setFont(f);
    }
}

QString StartDialog::password() const
{
    return edtPasswort->text();
}

QString StartDialog::workStartText() const
{
    // An empty string stands for "no complete time", and the caller must expect it.
    if (!edtArbeitsbeginn->isComplete())
        return {};
    return NormalizeTimeText(edtArbeitsbeginn->maskText(), QStringLiteral("hh:nn"));
}

bool StartDialog::standstillIsWork() const
{
    return rbtnArbeitszeit->isChecked();
}

void StartDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    raise();
    activateWindow();
    // The pointer clears itself when the splash has been closed and deleted, so it may be null
    // here.
    if (SplashScreen && SplashScreen->isVisible()) {
        // Keep the splash out of the dialog's way: above it, or the dialog below it.
        const QRect area = platform::screenArea(this);
        // Looks at the vertical position only: a splash at y 223 and 185 high ends at 408, so a
        // dialog at 400 sends it up to 215.
        if (y() < SplashScreen->y() + SplashScreen->height()) {
            int top = y() - SplashScreen->height();
            // No room above: with the dialog at 100 the splash would land at -85, so on a screen
            // starting at 0 it goes to 0 and the dialog below it to 185. qMin puts keeping the
            // dialog's lower edge on the screen before keeping the two apart.
            if (top < area.top()) {
                top = area.top();
                move(x(), qMin(top + SplashScreen->height(), area.bottom() - height()));
            }
            SplashScreen->move(SplashScreen->x(), top);
        }
    }
}
