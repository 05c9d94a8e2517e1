/*
 * Shows a record between its linked neighbours and lets the user correct its begin, end and
 * duration, as well as the neighbours' durations. SetRows loads the names, dates and a copy of the
 * adjuster; from then on each typed value goes into Adjuster, which works out the dependent times,
 * and showTimes writes them back to the fields. The fields are thus only a view of Adjuster, which
 * holds the result. While open, the dialog is also listed in the selector window under its tag.
 */
#include "activities/AdjustTimesDialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/Durations.h"
#include "foundation/LeastSize.h"
#include "foundation/Tag.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "settings/MaskEdit.h"
#include "tools/Switcher.h"

namespace
{
constexpr int ZeitenTag = 5020;
}

AdjustTimesDialog::AdjustTimesDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmZeiten"));
    setTag(this, ZeitenTag);
    new TWindowFrame(this, QStringLiteral("Zeiten"), QSize(440, 134));

    auto *grid = new QGridLayout;
    for (int c = 0; c < 5; ++c) {
        auto *heading = new QLabel(this);
        setTag(heading, 5021 + c);
        grid->addWidget(heading, 0, c);
    }
    auto plain = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        // Read-only fields are left out of the Tab order but can still be clicked, for instance to
        // copy their text.
        e->setFocusPolicy(Qt::ClickFocus);
        return e;
    };
    // In the calls below, bold goes with editable: the three times of the record itself and the
    // durations of its neighbours can be typed, the neighbours' begin and end cannot.
    auto masked = [this](const char *name, bool readOnly, bool bold) {
        auto *e = new TMaskEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setEditMask(records::TimeEditMask);
        e->setReadOnly(readOnly);
        if (readOnly)
            e->setFocusPolicy(Qt::ClickFocus);
        if (bold) {
            QFont f = e->font();
            f.setBold(true);
            e->setFont(f);
        }
        SetWidthForText(e, QStringLiteral("00:0000:00"), 0);
        return e;
    };
    edtVorAktivitaet = plain("edtVorAktivitaet");
    edtVorAktDatum = plain("edtVorAktDatum");
    edtVorAktStart = masked("edtVorAktStart", true, false);
    edtVorAktEnde = masked("edtVorAktEnde", true, false);
    edtVorAktDiff = masked("edtVorAktDiff", false, true);
    edtAktivitaet = plain("edtAktivitaet");
    edtAktDatum = plain("edtAktDatum");
    edtAktStart = masked("edtAktStart", false, true);
    edtAktEnde = masked("edtAktEnde", false, true);
    edtAktDiff = masked("edtAktDiff", false, true);
    edtFolgeAktivitaet = plain("edtFolgeAktivitaet");
    edtFolgeAktDatum = plain("edtFolgeAktDatum");
    edtFolgeAktStart = masked("edtFolgeAktStart", true, false);
    edtFolgeAktEnde = masked("edtFolgeAktEnde", true, false);
    edtFolgeAktDiff = masked("edtFolgeAktDiff", false, true);
    const QList<QList<QWidget *>> rows{
        {edtVorAktivitaet, edtVorAktDatum, edtVorAktStart, edtVorAktEnde, edtVorAktDiff},
        {edtAktivitaet, edtAktDatum, edtAktStart, edtAktEnde, edtAktDiff},
        {edtFolgeAktivitaet, edtFolgeAktDatum, edtFolgeAktStart, edtFolgeAktEnde, edtFolgeAktDiff}};
    const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 16;
    // Room for a usual activity's name, but no more than a third of the screen: the dialog
    // keeps its size, and at a large font on a small screen it would run past the edge.
    const int nameWidth =
        std::min(fontMetrics().horizontalAdvance(QStringLiteral("1. Projekt Externe Besprechung")),
                 screen()->availableGeometry().width() / 3);
    for (int r = 0; r < 3; ++r) {
        rows[r][0]->setMinimumWidth(nameWidth);
        rows[r][1]->setMaximumWidth(dateWidth);
        for (int c = 0; c < 5; ++c)
            grid->addWidget(rows[r][c], r + 1, c);
    }
    grid->setColumnStretch(0, 1);
    // Kept so that SetRows can show or hide all five fields of a neighbour together.
    m_previousRow = rows[0];
    m_nextRow = rows[2];
    setTabOrder(edtAktStart, edtAktEnde);
    setTabOrder(edtAktEnde, edtAktDiff);

    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    setTag(btnOK, 1101);
    btnOK->setDefault(true);
    btnAbbrechen = new QPushButton(this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    setTag(btnAbbrechen, 1102);
    // Without this, the button would become the default on getting the focus, and Enter in it
    // would no longer mean OK.
    btnAbbrechen->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAbbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog of fixed size

    // Each typed value goes through the adjuster, which moves what depends on it.
    auto onEdit = [this](TMaskEdit *e, void (records::TTimesAdjuster::*set)(const QString &)) {
        // The adjuster is updated before showTimes runs, so the other fields show the values that
        // follow from this one. m_updating keeps text that showTimes itself writes from being
        // taken as typing.
        connect(e, &QLineEdit::textEdited, this, [this, e, set] {
            if (m_updating)
                return;
            (Adjuster.*set)(e->maskText());
            showTimes();
        });
    };
    onEdit(edtAktStart, &records::TTimesAdjuster::SetBegin);
    onEdit(edtAktEnde, &records::TTimesAdjuster::SetEnd);
    onEdit(edtVorAktDiff, &records::TTimesAdjuster::SetPreviousDuration);
    onEdit(edtAktDiff, &records::TTimesAdjuster::SetDuration);
    onEdit(edtFolgeAktDiff, &records::TTimesAdjuster::SetNextDuration);
    TranslateForm(this);
    adjustTimesDialog = this;
}

AdjustTimesDialog::~AdjustTimesDialog()
{
    // When a visible dialog is destroyed, the base class hides it only after this class's
    // hideEvent can no longer be called, so the entry has to be removed here.
    if (selectorWindow)
        selectorWindow->UnregisterWindow(ZeitenTag);
}

void AdjustTimesDialog::ApplyFont(const QFont &Font)
{
    // A font without a family is ignored, and one already in use is not set again, which spares a
    // new layout.
    if (!Font.family().isEmpty() && Font != font())
        setFont(Font);
}

void AdjustTimesDialog::SetRows(const TActivityLog &Log, int Row, const records::LinkedRows &Linked,
                                const records::TTimesAdjuster &Times, int FocusColumn)
{
    // Typing changes this copy; the caller's Times stays as it was.
    Adjuster = Times;
    using L = TActivityLog;
    auto fill = [&Log](QLineEdit *name, QLineEdit *date, int r) {
        name->setText(Log.Cell(r, L::colActivity));
        date->setText(Log.Cell(r, L::colDate));
    };
    fill(edtVorAktivitaet, edtVorAktDatum, Linked.previous);
    fill(edtAktivitaet, edtAktDatum, Row);
    fill(edtFolgeAktivitaet, edtFolgeAktDatum, Linked.next);
    // A link of 0 or less means there is no such neighbour, since row 0 of the log holds the
    // headings; its fields are hidden as a whole.
    for (QWidget *w : std::as_const(m_previousRow))
        w->setVisible(Linked.previous > 0);
    for (QWidget *w : std::as_const(m_nextRow))
        w->setVisible(Linked.next > 0);
    // The linked cells' colours: the record's begin with the previous end, its end with the
    // next begin.
    auto colour = [](QLineEdit *e, const QColor &c) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, c);
        e->setPalette(p);
    };
    const QColor green(0x80, 0xFF, 0x80), red(0xFF, 0x80, 0x80);
    colour(edtVorAktEnde, green);
    colour(edtAktStart, green);
    colour(edtAktEnde, red);
    colour(edtFolgeAktStart, red);
    // Has to follow the loops above: they show a linked row's duration field along with the rest,
    // and showTimes hides it again if one of the row's times is blank.
    showTimes();
    // The clicked column picks the field: 3 gives the end, 4 the duration, and any other the
    // begin.
    QWidget *focus = FocusColumn == 3   ? static_cast<QWidget *>(edtAktEnde)
                     : FocusColumn == 4 ? static_cast<QWidget *>(edtAktDiff)
                                        : static_cast<QWidget *>(edtAktStart);
    focus->setFocus();
}

void AdjustTimesDialog::showTimes()
{
    m_updating = true;
    auto put = [](TMaskEdit *e, const QString &t) {
        // Seconds are cut off for display: "08:30:00" is shown as "08:30". A field with the focus
        // is left alone while its text already amounts to the stored time, as rewriting it would
        // disturb the typing; if it amounts to another time, it is overwritten.
        const QString shown = t.left(5);
        if (e->maskText() != shown && !(e->hasFocus() && NormalizeTimeText(e->maskText(), "hh:nn") == shown))
            e->setMaskText(shown);
    };
    put(edtVorAktStart, Adjuster.previous.begin);
    put(edtVorAktEnde, Adjuster.previous.end);
    put(edtAktStart, Adjuster.current.begin);
    put(edtAktEnde, Adjuster.current.end);
    put(edtFolgeAktStart, Adjuster.next.begin);
    put(edtFolgeAktEnde, Adjuster.next.end);
    // A duration is shown while the row has both times; the one being typed stays as typed.
    auto duration = [](TMaskEdit *e, const QString &d, bool rowShown,
                       const records::TTimesAdjuster::Times &t) {
        // A row with a begin but a blank end therefore has no duration field to type in. The text
        // is set even while the field is hidden, so it is current when the field appears.
        const bool both = !t.begin.trimmed().isEmpty() && !t.end.trimmed().isEmpty();
        e->setVisible(rowShown && both);
        if (!e->hasFocus())
            e->setMaskText(d);
    };
    // A neighbour's duration also depends on its being present; the record itself always is, hence
    // the fixed true.
    duration(edtVorAktDiff, Adjuster.PreviousDuration(), Adjuster.previous.present, Adjuster.previous);
    duration(edtAktDiff, Adjuster.Duration(), true, Adjuster.current);
    duration(edtFolgeAktDiff, Adjuster.NextDuration(), Adjuster.next.present, Adjuster.next);
    m_updating = false;
}

void AdjustTimesDialog::showEvent(QShowEvent *e)
{
    // Restoring a minimised dialog comes through here as well, so the tag may still be listed when
    // it is registered again.
    if (selectorWindow)
        selectorWindow->RegisterWindow(ZeitenTag);
    QDialog::showEvent(e);
    // Only the first show fills the fields; before later ones it is SetRows that brings them up to
    // date.
    if (!m_shown) {
        m_shown = true;
        showTimes();
    }
}

void AdjustTimesDialog::hideEvent(QHideEvent *e)
{
    if (selectorWindow && !e->spontaneous()) // minimised: it stays listed
        selectorWindow->UnregisterWindow(ZeitenTag);
    QDialog::hideEvent(e);
}

void AdjustTimesDialog::changeEvent(QEvent *e)
{
    // Qt sends this event on gaining and on losing activation; the isActiveWindow test lets only
    // the gain move the entry to the top.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && selectorWindow)
        selectorWindow->MoveWindowToTop(ZeitenTag);
    QDialog::changeEvent(e);
}
