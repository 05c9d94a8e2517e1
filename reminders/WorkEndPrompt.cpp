/*
 * Runs two dialogs that stay on top and delete themselves when closed: the end-of-work prompt and
 * the notice about an unchanged activity. StartCountDown fills the prompt, starts m_count and
 * brings the window up; half a second after showing, the count-down may act. UpdateCountDown then
 * hands the time and the visibility to m_count and carries out the step it returns. The buttons
 * either finish the count-down with Stage 4 or postpone it, which hides the window instead of
 * closing it. ShowUnchangedActivity makes or reuses the notice, whose exits meet in done, where
 * ActivityReminderShown is cleared.
 */
#include "reminders/WorkEndPrompt.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/HeldKeyGuard.h"
#include "foundation/LeastSize.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "platform/SoundOutput.h"
#include "reminders/NoticeDialog.h"
#include "reminders/NoticeWindows.h"
#include "settings/MaskEdit.h"

namespace
{
// Tag 0 leaves the label untagged, as for lblCountDown, imgInfo and lblWarntext, whose content the
// code sets itself.
QLabel *label(QWidget *parent, const char *name, int tag)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    if (tag)
        setTag(l, tag);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, int tag)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    setTag(b, tag);
    return b;
}

// The red border around the content, painted: a style sheet would give the controls inside
// it a font of its own, and they would not follow the interface font.
class TRedFrame : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    // Fills everything red, then all but a 6 pixel rim in the window colour. The layout margins on
    // this frame (10 to 14 pixels) must stay wider than the rim, or the controls would cover it.
    void paintEvent(QPaintEvent *) override
    {
        constexpr int Border = 6;
        QPainter p(this);
        p.fillRect(rect(), Qt::red);
        p.fillRect(rect().adjusted(Border, Border, -Border, -Border), palette().window());
    }
};

// Works on a copy, so the caller's font stays as it is. The pixel size replaces whatever size the
// font had; family and other attributes remain.
QFont sized(QFont f, int pixels, bool bold)
{
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}
} // namespace

WorkEndPrompt::WorkEndPrompt(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmArbeitsende"));
    // close() destroys the prompt, hide() keeps it; postponing relies on that difference.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setTag(this, 4800);
    new TWindowFrame(this, QString(), QSize(450, 300), TWindowFrame::Placement::ByWindow);
    new TSelectorEntry(this);
    // Stage stays 0 until the last line of the constructor sets 1. Below 3, Update asks for
    // nothing, so a clock tick before the prompt has appeared has no visible effect.
    m_count.Stage = 0;

    // The content sits inside a red frame.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panRot = new TRedFrame(this);
    panRot->setObjectName(QStringLiteral("panRot"));
    outer->addWidget(panRot);
    auto *main = new QVBoxLayout(panRot);
    main->setContentsMargins(14, 10, 14, 12);

    panTop = label(panRot, "panTop", 4801);
    panTop->setAlignment(Qt::AlignCenter);
    lblInfo = label(panRot, "lblInfo", 4802);
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setWordWrap(true);
    lblCountDown = label(panRot, "lblCountDown", 0);
    lblCountDown->setAlignment(Qt::AlignCenter);
    lblCountDown->setText(QStringLiteral("00:00"));
    QPalette red = lblCountDown->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblCountDown->setPalette(red);
    memMakro = new QPlainTextEdit(panRot);
    memMakro->setObjectName(QStringLiteral("memMakro"));
    memMakro->setReadOnly(true);
    memMakro->setMaximumHeight(60);
    main->addWidget(panTop);
    main->addWidget(lblInfo);
    main->addWidget(lblCountDown);
    main->addWidget(memMakro);

    auto *grid = new QGridLayout;
    btnMakroAusfuehren = button(panRot, "btnMakroAusfuehren", 4807);
    btnWeiterArbeiten = button(panRot, "btnWeiterArbeiten", 4803);
    btnFragen = button(panRot, "btnFragen", 4805);
    btnFragen->setDefault(true);
    grid->addWidget(btnMakroAusfuehren, 0, 0);
    grid->addWidget(label(panRot, "lblMakroAusfuehren", 4808), 0, 1, 1, 3);
    grid->addWidget(btnWeiterArbeiten, 1, 0);
    grid->addWidget(label(panRot, "lblWeiterArbeiten", 4804), 1, 1, 1, 3);
    grid->addWidget(btnFragen, 2, 0);
    QLabel *lblFragen = label(panRot, "lblFragen", 4806);
    edtFragen = new TMaskEdit(panRot);
    edtFragen->setObjectName(QStringLiteral("edtFragen"));
    edtFragen->setEditMask(QStringLiteral("!0:00;1;_"));
    // Read in the form "h:nn", this offers a quarter of an hour as the delay.
    edtFragen->setMaskText(QStringLiteral("0:15"));
    SetWidthForText(edtFragen, QStringLiteral("00:000"), 16, TextWidth::Fixed);
    lblFragen->setBuddy(edtFragen);
    grid->addWidget(lblFragen, 2, 1);
    grid->addWidget(edtFragen, 2, 2);
    grid->addWidget(label(panRot, "lblFragenInfo", 4936), 2, 3);
    grid->setColumnStretch(3, 1);
    main->addLayout(grid);

    connect(btnMakroAusfuehren, &QPushButton::clicked, this, &WorkEndPrompt::btnMakroAusfuehrenClick);
    connect(btnWeiterArbeiten, &QPushButton::clicked, this, &WorkEndPrompt::btnWeiterArbeitenClick);
    connect(btnFragen, &QPushButton::clicked, this, &WorkEndPrompt::btnFragenClick);
    // Each change is repaired, so the edit always holds a time "h:mm".
    connect(edtFragen, &QLineEdit::textEdited, this, [this] {
        // An empty result means there is no repaired text to take over, and the field keeps what
        // was typed. The comparison avoids setting a text that is already right.
        const QString fixed = NormalizeTimeText(edtFragen->maskText(), QStringLiteral("h:nn"));
        if (!fixed.isEmpty() && fixed != edtFragen->maskText())
            edtFragen->setMaskText(fixed);
    });
    // Enter in the time field asks again.
    edtFragen->installEventFilter(this);
    // A key still held down when the prompt appears (an Enter typed in the clock) must not
    // answer it: Enter acts only after a key of this window has been released. The guard
    // comes after the field's own filter, so it judges a key first.
    m_keys = new THeldKeyGuard(this, true);

    // Must follow the creation of the labels, because fitFonts uses them without a null test. The
    // font handed in is the window's own, so ApplyFont takes its else branch and fits them
    // directly.
    ApplyFont(font());
    TranslateForm(this);
    // The focus starts on working on, so a key that presses the focused button does not run the
    // macro.
    btnWeiterArbeiten->setFocus();
    m_count.Stage = 1;
}

WorkEndPrompt::~WorkEndPrompt() = default;

// Start, AskAgain and Update all get their moment from here, so the times kept in m_count belong
// to one clock, also when Clock is set.
TDateTime WorkEndPrompt::now() const
{
    return Clock ? Clock() : FromQDateTime(QDateTime::currentDateTime());
}

// setFont with an equal font would bring no change event, so in that case the labels are fitted
// directly.
void WorkEndPrompt::ApplyFont(const QFont &f)
{
    if (f != font())
        setFont(f); // the change event fits the fonts
    else
        fitFonts();
}

// A font change can arrive while the constructor is still building the window. lblCountDown is
// made after panTop, so testing it alone covers both labels that fitFonts touches.
void WorkEndPrompt::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange && lblCountDown)
        fitFonts();
}

void WorkEndPrompt::fitFonts()
{
    // The heading and the count-down keep their sizes and take only the font's name.
    panTop->setFont(sized(font(), 21, true));
    lblCountDown->setFont(sized(font(), 48, true));
}

// Must run before the ticks can do anything: it moves m_count to stage 2, from which showEvent
// goes on to 3. Start comes first because the label below shows the length it has read.
void WorkEndPrompt::StartCountDown(const QString &macroName, const QString &macroText,
                                   const QString &lengthText)
{
    m_count.Start(now(), lengthText);
    // The full length is put up here because Update returns no text before stage 3. "05:00" is
    // read as five hours and divided by 60, giving five minutes, shown as "05:00" again; an
    // unreadable length shows "02:30".
    lblCountDown->setText(FormatDateTime(QStringLiteral("nn:ss"), m_count.CountDownLength));
    memMakro->setPlainText(macroText.left(255));
    m_macroName = macroName;
    // Forgets earlier key releases, so a prompt that is started again also waits for a fresh one
    // before Enter acts.
    m_keys->Reset();
    BringWindowToFront(this);
}

// Runs again when a postponed prompt returns: the sound plays once more, but the window is centred
// only the first time.
void WorkEndPrompt::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        CentreOnScreen(this);
    }
    if (Sound && !PresentationMode)
        Sound->PlaySoundResource(QStringLiteral("WAVE_REMIND"), 250);
    QPointer<WorkEndPrompt> self(this);
    // Only stage 2 may move on to 3. If a button has ended the count-down within the half second,
    // Stage is 4, and Shown would bring it back to life. On the return of a postponed prompt Stage
    // is already 3 and nothing changes.
    QTimer::singleShot(500, this, [self] {
        if (self && self->m_count.Stage == 2)
            self->m_count.Shown();
    });
}

// Most ticks yield an empty step, as Update acts only when the shown second changes. The macro
// comes last because it closes the window, which the lines before it still use. Update sets stage
// 4 together with runMacro, so the macro is asked for once.
void WorkEndPrompt::UpdateCountDown()
{
    const TWorkEndCountDown::Step step = m_count.Update(now(), isVisible());
    if (step.show)
        BringWindowToFront(this);
    if (step.hide)
        hide();
    if (!step.display.isEmpty())
        lblCountDown->setText(step.display);
    if (step.tick && Sound && !PresentationMode)
        Sound->PlaySoundResource(QStringLiteral("WAVE_MIKRO_ENDE"), 245);
    if (step.runMacro)
        btnMakroAusfuehrenClick();
}

// Reached by the button and by UpdateCountDown at zero. Stage 4 is set before the handler is
// called, so a tick that arrives while the handler runs finds nothing left to do. The handler gets
// the text as memMakro holds it, at most the 255 characters kept by StartCountDown.
void WorkEndPrompt::btnMakroAusfuehrenClick()
{
    m_count.Stage = 4;
    if (OnRunMacro)
        OnRunMacro(this, m_macroName, memMakro->toPlainText(), false);
    close();
}

void WorkEndPrompt::btnWeiterArbeitenClick()
{
    // Ends the count-down without the macro; ticks before the window is deleted get an empty step.
    m_count.Stage = 4;
    close();
}

// Postpones the prompt. With "0:15" at 16:00 and a length of "02:30", it is due back at 16:15 and
// its count-down ends at 16:17:30. On the actual return Update sets the end anew from that moment,
// so the user gets the full length even if the return comes late.
void WorkEndPrompt::btnFragenClick()
{
    TDateTime in = 0;
    // A text that does not fit "h:nn" is read as a duration instead.
    if (!ReadTimeInForm(edtFragen->maskText(), QStringLiteral("h:nn"), in))
        in = StrToDuration(edtFragen->maskText());
    m_count.AskAgain(now(), in);
    hide();
}

bool WorkEndPrompt::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtFragen && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnFragen->click();
            // Swallows the key; otherwise the dialog would handle Enter too and press its default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------

UnchangedDayNotice::UnchangedDayNotice(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUnveraendert"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setTag(this, 1404);
    new TWindowFrame(this, QString(), QSize(310, 103), TWindowFrame::Placement::ByWindow);
    new TSelectorEntry(this);
    auto *main = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    imgInfo = label(this, "imgInfo", 0);
    imgInfo->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(32, 32));
    imgInfo->setAlignment(Qt::AlignTop);
    lblWarntext = label(this, "lblWarntext", 0);
    lblWarntext->setWordWrap(true);
    // Angle brackets in the text appear as typed instead of being taken for rich text.
    lblWarntext->setTextFormat(Qt::PlainText);
    row->addWidget(imgInfo);
    row->addWidget(lblWarntext, 1);
    main->addLayout(row, 1);
    auto *buttons = new QHBoxLayout;
    btnOK = button(this, "btnOK", 1101);
    btnOK->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addStretch(1);
    main->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &UnchangedDayNotice::btnOKClick);
    TranslateForm(this);
    // It comes up by itself: a key held for another window answers nothing here.
    new THeldKeyGuard(this);
}

void UnchangedDayNotice::showEvent(QShowEvent *event)
{
    // Centred on the first showing only, so a later one leaves the position alone.
    QDialog::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        CentreOnScreen(this);
    }
}

void UnchangedDayNotice::SetText(const QString &text)
{
    lblWarntext->setText(text);
}

void UnchangedDayNotice::btnOKClick()
{
    close();
}

// close() on a visible QDialog ends in reject and so arrives here too. The visibility must be
// tested before QDialog::done, which hides the window; a notice that is not on screen leaves the
// flag untouched.
void UnchangedDayNotice::done(int result)
{
    if (isVisible())
        ActivityReminderShown = false;
    QDialog::done(result);
}

// A notice still open is reused and just gets the new text. Once closed it deletes itself, the
// QPointer becomes null and the next call makes another.
void ShowUnchangedActivity(const QString &text, bool saverRunning)
{
    if (!unchangedDayNotice)
        unchangedDayNotice = new UnchangedDayNotice;
    unchangedDayNotice->SetText(text);
    // While the screen saver runs the notice is shown without being brought to the front.
    if (saverRunning)
        unchangedDayNotice->show();
    else
        BringWindowToFront(unchangedDayNotice);
}

// Going through the button takes the same way as the user's OK, so done clears the flag here as
// well. Without an open notice nothing happens.
void ConfirmUnchangedActivity()
{
    if (unchangedDayNotice)
        unchangedDayNotice->btnOK->click();
}
