// The options window's working-time plan, its break-rule page and the masked time edits
// of the whole dialog: masks, the repair of typed times, the last valid time, the weekly
// total, the break-rule panels and the chained ranges of the flexible rule.

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/FormatSettings.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "settings/MaskEdit.h"
#include "settings/OptionsWindow.h"

namespace
{

const char *const PlanEdits[] = {"edtMontag",  "edtDienstag", "edtMittwoch", "edtDonnerstag",
                                 "edtFreitag", "edtSamstag",  "edtSonntag"};

const char *const MaskHours = "!0:00;1;_"; // h:nn, up to 9:59
const char *const MaskHhNn = "!90:00;1;_"; // hh:nn (or nn:ss), the first digit optional

struct TimeEdit {
    const char *name;
    const char *mask;
    // Repair of the text on every change; nullptr where a page's own handler repairs it
    // (the plan edits, the flexible ranges).
    const char *repair;
};

const TimeEdit TimeEdits[] = {
    {"edtAktRemind", MaskHours, "h:nn"},
    {"edtMoPause", MaskHours, "h:nn"},
    {"edtDiPause", MaskHours, "h:nn"},
    {"edtMiPause", MaskHours, "h:nn"},
    {"edtDoPause", MaskHours, "h:nn"},
    {"edtFrPause", MaskHours, "h:nn"},
    {"edtSaPause", MaskHours, "h:nn"},
    {"edtSoPause", MaskHours, "h:nn"},
    {"edtAbwesendPause1", MaskHours, "h:nn"},
    {"edtAbwesendPause2", MaskHours, "h:nn"},
    {"edtAbwesendPause3", MaskHours, "h:nn"},
    {"edtAbwesendPause4", MaskHours, "h:nn"},
    {"edtMontag", MaskHhNn, nullptr},
    {"edtDienstag", MaskHhNn, nullptr},
    {"edtMittwoch", MaskHhNn, nullptr},
    {"edtDonnerstag", MaskHhNn, nullptr},
    {"edtFreitag", MaskHhNn, nullptr},
    {"edtSamstag", MaskHhNn, nullptr},
    {"edtSonntag", MaskHhNn, nullptr},
    {"edtRestartStillstand", MaskHhNn, "hh:nn"},
    {"edtHoechstArbeitszeit", MaskHhNn, "hh:nn"},
    {"edtNieArbeitNach", MaskHhNn, "hh:nn"},
    {"edtMaxArbeit", MaskHhNn, "hh:nn"},
    {"edtErinnerungszeit", MaskHhNn, "hh:nn"},
    {"edtBackup", MaskHhNn, "hh:nn"},
    {"edtNieArbeitWarten", MaskHhNn, "nn:ss"},
    {"edtAbwesendVon1", MaskHhNn, nullptr},
    {"edtAbwesendBis1", MaskHhNn, nullptr},
    {"edtAbwesendVon2", MaskHhNn, nullptr},
    {"edtAbwesendBis2", MaskHhNn, nullptr},
    {"edtAbwesendVon3", MaskHhNn, nullptr},
    {"edtAbwesendBis3", MaskHhNn, nullptr},
    {"edtAbwesendVon4", MaskHhNn, nullptr},
    {"edtAbwesendBis4", MaskHhNn, nullptr},
};

// The edits that keep the last valid time when entered and on every key release.
const char *const KeepValidEdits[] = {"edtAktRemind",  "edtMontag",  "edtDienstag", "edtMittwoch",
                                      "edtDonnerstag", "edtFreitag", "edtSamstag",  "edtSonntag",
                                      "edtMoPause",    "edtDiPause", "edtMiPause",  "edtDoPause",
                                      "edtFrPause",    "edtSaPause", "edtSoPause",  "edtErinnerungszeit"};

const char *const RuleButtons[] = {"rbtnVollzeitmitarbeiter", "rbtnTeilzeitmitarbeiter", "rbtnFesteRegelung",
                                   "rbtnFlexibleRegelung"};

const TimeEdit *timeEditOf(const QString &name)
{
    for (const TimeEdit &t : TimeEdits) {
        if (name == QLatin1String(t.name))
            return &t;
    }
    return nullptr;
}

bool isOneOf(const QString &name, const auto &names)
{
    for (const char *n : names) {
        if (name == QLatin1String(n))
            return true;
    }
    return false;
}

// A time of day from an edit's text, written with ":" or the regional separator.
bool readTimeOfDay(QString text, TDateTime &value)
{
    text.replace(u':', FormatSettings.TimeSeparator);
    return TryStrToTime(text, value);
}

constexpr int CaptionPresentFrom = 7440;
constexpr int CaptionPresentUpTo = 7441;
constexpr int CaptionBreak = 7296;

} // namespace

void OptionsWindow::setupTimeEdits()
{
    const QChar sep = FormatSettings.TimeSeparator;
    for (const TimeEdit &t : TimeEdits) {
        if (auto *e = findChild<TMaskEdit *>(QString::fromLatin1(t.name))) {
            e->setEditMask(QString::fromLatin1(t.mask), sep);
            // A presence range may reach to the end of the day.
            if (e->objectName().startsWith(QLatin1String("edtAbwesendBis")))
                e->setHourLimit(24);
            // Minutes and seconds.
            if (t.repair && QLatin1String(t.repair) == QLatin1String("nn:ss"))
                e->setHourLimit(59);
        }
    }
    for (const char *name : KeepValidEdits) {
        auto *e = findChild<TMaskEdit *>(QString::fromLatin1(name));
        if (!e)
            continue;
        connect(e, &TMaskEdit::entered, this, [this, e] { edtTagEnter(e); });
        connect(e, &TMaskEdit::keyReleased, this, [this, e] { edtTagKeyUp(e); });
    }
    if (auto *e = findChild<TMaskEdit *>(QStringLiteral("edtBackup")))
        connect(e, &TMaskEdit::entered, this, [this, e] { edtBackupEnter(e); });
}

void OptionsWindow::setupBreakPage()
{
    // The legal rules in words, in the place of the two panels.
    auto *rules = findChild<QGroupBox *>(QStringLiteral("grpPausenregel"));
    auto *page = rules ? qobject_cast<QVBoxLayout *>(rules->parentWidget()->layout()) : nullptr;
    if (page) {
        auto *memo = new QPlainTextEdit(rules->parentWidget());
        memo->setObjectName(QStringLiteral("MemVordefiniert"));
        memo->setReadOnly(true);
        memo->setFocusPolicy(Qt::NoFocus);
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 2 * memo->frameWidth() +
                             int(2 * memo->document()->documentMargin()));
        memo->hide();
        page->insertWidget(page->indexOf(rules) + 1, memo);
    }

    // The flexible ranges as a table: a row per range, lower bound, upper bound, break.
    auto *flexible = findChild<QGroupBox *>(QStringLiteral("panFlexibleRegelung"));
    if (!flexible)
        return;
    delete flexible->layout(); // the rows of the form; the controls stay in the box
    auto *grid = new QGridLayout(flexible);
    int column = 1;
    for (const int caption : {CaptionPresentFrom, CaptionPresentUpTo, CaptionBreak}) {
        auto *head = new QLabel(flexible);
        setTag(head, caption);
        grid->addWidget(head, 0, column++);
    }
    for (int r = 1; r <= 4; ++r) {
        const QString von = QStringLiteral("edtAbwesendVon%1").arg(r);
        const QString bis = QStringLiteral("edtAbwesendBis%1").arg(r);
        const QString pause = QStringLiteral("edtAbwesendPause%1").arg(r);
        // The row's caption belongs to the first control the user can change.
        auto *label = findChild<QLabel *>((r < 4 ? bis : pause) + QStringLiteral("Caption"));
        if (label)
            grid->addWidget(label, r, 0);
        column = 1;
        for (const QString &name : {von, bis, pause}) {
            if (QWidget *w = findChild<QWidget *>(name))
                grid->addWidget(w, r, column);
            ++column;
        }
    }
    grid->setColumnStretch(4, 1);
}

// ---------------------------------------------------------------------------------------
// Change events

void OptionsWindow::timeEditChanged(const QString &name)
{
    if (isOneOf(name, PlanEdits)) {
        ArbeitszeitChange(findChild<QWidget *>(name));
    } else if (const auto field = FlexibleRanges::fieldOf(name)) {
        m_ranges.Changed(*field);
    } else if (const TimeEdit *t = timeEditOf(name); t && t->repair) {
        repairTimeText(name, QString::fromLatin1(t->repair));
    } else if (isOneOf(name, RuleButtons)) {
        if (m_store.boolValue(name))
            rbtnRegelungClick(findChild<QWidget *>(name));
    } else if (name == QLatin1String("edtWoche")) {
        if (Stage.value() >= 3)
            emit weekTotalChanged();
    }
}

void OptionsWindow::repairTimeText(const QString &name, const QString &pattern)
{
    auto *e = findChild<TMaskEdit *>(name);
    if (!e || !e->isMasked())
        return;
    const QString text = m_store.textValue(name);
    const QString repaired = NormalizeTimeText(text, pattern);
    // A text of another shape stays as it is: nothing of it is lost.
    if (!repaired.isEmpty() && repaired != text)
        m_store.setText(name, repaired);
}

void OptionsWindow::ArbeitszeitChange(QObject *sender)
{
    // Before the dialog was first shown only a load (no sender) computes the total.
    if (sender && Stage.value() <= 6)
        return;
    if (auto *e = qobject_cast<TMaskEdit *>(sender); e && e->isMasked()) {
        const QString name = e->objectName();
        const QString text = m_store.textValue(name);
        QString repaired = NormalizeTimeText(text, QStringLiteral("hh:nn"));
        // An hour without its first digit (" 7:30") is complete: that place is optional.
        if (text.startsWith(u' ') && repaired.startsWith(u'0'))
            repaired[0] = u' ';
        if (!repaired.isEmpty() && repaired != text)
            m_store.setText(name, repaired);
    }
    TDateTime sum = 0;
    for (const char *name : PlanEdits) {
        TDateTime t = 0;
        if (readTimeOfDay(m_store.textValue(QString::fromLatin1(name)), t))
            sum += t;
    }
    m_store.setText(QStringLiteral("edtWoche"), FormatDuration(QStringLiteral("hh:nn"), sum));
}

void OptionsWindow::rbtnRegelungClick(QObject *sender)
{
    showBreakRule();
    OptionHasChanged(sender);
}

void OptionsWindow::showBreakRule()
{
    const bool fullTime = m_store.boolValue(QStringLiteral("rbtnVollzeitmitarbeiter"));
    const bool partTime = m_store.boolValue(QStringLiteral("rbtnTeilzeitmitarbeiter"));
    const bool flexible = m_store.boolValue(QStringLiteral("rbtnFlexibleRegelung"));
    // Without any rule chosen the clock keeps the fixed breaks: so does the page.
    const bool fixed = !fullTime && !partTime && !flexible;
    if (QWidget *w = findChild<QWidget *>(QStringLiteral("panFesteRegelung")))
        w->setVisible(fixed);
    if (QWidget *w = findChild<QWidget *>(QStringLiteral("panFlexibleRegelung")))
        w->setVisible(flexible);
    if (auto *memo = findChild<QPlainTextEdit *>(QStringLiteral("MemVordefiniert"))) {
        QStringList lines;
        if (fullTime)
            lines << ::text(1627) << ::text(1628);
        else if (partTime)
            lines << ::text(1629) << ::text(1630) << ::text(1631);
        memo->setPlainText(lines.join(QLatin1Char('\n')));
        memo->setVisible(fullTime || partTime);
    }
}

// ---------------------------------------------------------------------------------------
// Entering a time edit

void OptionsWindow::keepLastValidTime(TMaskEdit *edit)
{
    if (!edit)
        return;
    const QString name = edit->objectName();
    TDateTime t = 0;
    if (readTimeOfDay(m_store.textValue(name), t)) {
        LastValidTime = t;
        return;
    }
    // An impossible time goes back to the last valid one, in the edit's own form.
    const bool shortHours = edit->placeCount() == 4;
    m_store.setText(
        name, FormatDateTime(shortHours ? QStringLiteral("h:nn") : QStringLiteral("hh:nn"), LastValidTime));
}

void OptionsWindow::edtTagEnter(QObject *sender)
{
    auto *e = qobject_cast<TMaskEdit *>(sender);
    if (!e)
        return;
    keepLastValidTime(e);
    // The first character selected, the cursor in front of it: typing overwrites the
    // time digit by digit.
    e->setSelection(1, -1);
}

void OptionsWindow::edtTagKeyUp(QObject *sender)
{
    keepLastValidTime(qobject_cast<TMaskEdit *>(sender));
}

void OptionsWindow::edtBackupEnter(QObject *sender)
{
    if (auto *e = qobject_cast<TMaskEdit *>(sender))
        e->setSelection(1, -1);
}
