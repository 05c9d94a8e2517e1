#include "clock/ClockDay.h"

#include "activities/ActivityLog.h"

#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "foundation/StoredDates.h"
#include "foundation/Texts.h"

QString ActivityTextPause()
{
    return text(305);
}
QString ActivityTextAway()
{
    return text(304);
}
QString ActivityTextProgramRun()
{
    return text(301);
}

namespace
{

// A time edit's text as a day fraction, read in the edit's form; false when it is blank
// or not in that form ("9:99", "25:00"). The edits are read each second and their texts
// change a few times a day: the last readings are kept, with the time separator they were
// read with.
bool readTimeEdit(const QString &text, const QString &form, TDateTime &value)
{
    struct Reading
    {
        QString text, form;
        QChar separator;
        bool ok = false;
        TDateTime value = 0;
    };
    static Reading kept[4];
    static int next = 0;
    const QChar separator = FormatSettings.TimeSeparator;
    for (const Reading &r : kept)
        if (!r.form.isNull() && r.separator == separator && r.text == text && r.form == form) {
            if (r.ok)
                value = r.value;
            return r.ok;
        }
    Reading &r = kept[next];
    next = (next + 1) % int(std::size(kept));
    r.ok = !daystate::IsBlankTime(text) && ReadTimeInForm(text, form, r.value);
    r.text = text;
    r.form = form;
    r.separator = separator;
    if (r.ok)
        value = r.value;
    return r.ok;
}

const QString BeginForm = QStringLiteral("hh:nn");
const QString PauseForm = QStringLiteral("h:nn");
const QString PlanForm = QStringLiteral("hh:nn");

QString hhnn(TDateTime t)
{
    return FormatDateTime(QStringLiteral("hh:nn"), t);
}

} // namespace

QString ClockDay::durationText(TDateTime d) const
{
    if (m_host.industrialFormat())
        return Format(QStringLiteral("%1.*f"), {2, d * 24});
    return FormatDuration(QStringLiteral("h:nn"), d);
}

bool ClockDay::restore(TDateTime now, const QString &dateFormat)
{
    m_today = DateOf(now);
    m_tickNow = TimeOf(now);
    m_workDayRunning = true;
    if (v.edtPlanArbeitszeit_Text.size() == 4)
        v.edtPlanArbeitszeit_Text.prepend(u' ');
    m_lastPauseText = v.edtPause_Text;
    m_break.pauseManual = v.cbxManuellePausenzeit_Checked;
    ActivityRecording = v.mnuAktivitaetenErfassen1_Checked;
    if (!ReadActivityBeginText(v.lblAktBeginn_Caption, dateFormat, ActivityBegin)) {
        // An unreadable begin is replaced in the stored state too, like the stored times.
        ActivityBegin = RoundToMinute(now);
        v.lblAktBeginn_Caption = ActivityBeginText(ActivityBegin, dateFormat);
    }

    const bool newDay =
        daystate::IsNewDay(v, m_today, dateFormat) || daystate::IsBlankTime(v.edtArbeitsbeginn_Text) ||
        daystate::IsBlankTime(v.edtPause_Text) || daystate::IsBlankTime(v.edtPlanArbeitszeit_Text);
    if (newDay) {
        v.lblLetzterStart_Caption = FormatStored(dateFormat, m_today);
        v.lblLetzterStart_Tag = int(m_today);
        m_break.pauseManual = false;
        v.cbxManuellePausenzeit_Checked = false;
        dayStart(false, true, now);
        // The day's activities begin with the work, also when recording is switched on only
        // later in the day (as on the very first day): the first choice is booked from there.
        ActivityBegin = m_today + RoundToMinute(TimeOf(m_workStart));
        v.lblAktBeginn_Caption = ActivityBeginText(ActivityBegin, dateFormat);
        // The log keeps it too: else its next look at the records would bring back the
        // begin of the day before.
        if (ActivityRecording)
            m_host.setActivityStart(ActivityBegin);
        m_awayTotal = m_awayNow = m_workEndedAt = 0;
        m_protocol.clearTodayRow();
    } else {
        // An unreadable stored begin keeps the begin proposed at start; the next update
        // writes it into the edit.
        readTimeEdit(v.edtArbeitsbeginn_Text, BeginForm, m_workStart);
        m_awayTotal = m_protocol.todaysAwayInProtocol();
    }
    // Unreadable stored times fall back to the day's plan and are rewritten by the next update.
    const int weekday = DayOfWeekIso(m_today);
    if (!readTimeEdit(v.edtPlanArbeitszeit_Text, PlanForm, m_planned))
        readTimeEdit(m_protocol.isFreeDay(m_today) ? QStringLiteral("0:00") : m_host.plannedTimeText(weekday),
                     PlanForm, m_planned);
    if (!readTimeEdit(v.edtPause_Text, PauseForm, m_breakToday))
        readTimeEdit(m_host.fixedPauseText(weekday), PauseForm, m_breakToday);
    v.lblProgEnde_Caption.clear();
    publishGlobals();
    return newDay;
}

void ClockDay::dayStart(bool mode, bool useOffset, TDateTime time)
{
    if (!m_host.optionsReady())
        return;
    if (mode) {
        TDateTime begin = TimeOf(time);
        if (useOffset)
            begin = qMax(0.0, begin - MinutesToTime(m_host.programStartOffsetMinutes()));
        m_workStart = RoundToMinute(begin);
    }
    v.edtArbeitsbeginn_Text = hhnn(m_workStart);
    const int weekday = DayOfWeekIso(m_today);
    v.edtPlanArbeitszeit_Text =
        m_protocol.isFreeDay(m_today) ? QStringLiteral("0:00") : m_host.plannedTimeText(weekday);
    readTimeEdit(v.edtPlanArbeitszeit_Text, PlanForm, m_planned);
    if (m_host.breakRule() == BreakRuleKind::Fixed) {
        m_break.ruleSetsPause = true;
        v.edtPause_Text = m_host.fixedPauseText(weekday);
        m_break.ruleSetsPause = false;
        readTimeEdit(v.edtPause_Text, PauseForm, m_breakToday);
    }
}

TickResult ClockDay::tick(TDateTime now, const QString &dateFormat)
{
    TickResult r;
    if (m_housekeepingToggle) {
        m_housekeepingToggle = false;
        r.housekeeping = true;
        m_tickNow = TimeOf(now);
    } else {
        m_housekeepingToggle = true;
    }
    // Whole seconds of the displayed time: the same test as comparing "h:nn:ss" texts,
    // without formatting a text ten times a second.
    const qint64 second = ToMs(m_tickNow) / 1000;
    if (second != m_lastSecond) {
        m_lastSecond = second;
        r.second = true;
        perSecondUpdate(now, dateFormat);
        const qint64 minute = ToMs(TimeOf(now)) / 60000;
        if (minute != m_lastMinute) {
            m_lastMinute = minute;
            r.minute = true;
            r.minuteText = QStringLiteral("%1").arg(minute % 60, 2, 10, QLatin1Char('0'));
        }
    }
    return r;
}

void ClockDay::readEdits()
{
    // An unreadable text is rewritten from the last good value.
    if (!m_beginEditing && !readTimeEdit(v.edtArbeitsbeginn_Text, BeginForm, m_workStart))
        v.edtArbeitsbeginn_Text = hhnn(m_workStart);
    if (!m_planEditing && !readTimeEdit(v.edtPlanArbeitszeit_Text, PlanForm, m_planned))
        v.edtPlanArbeitszeit_Text = FormatDuration(QStringLiteral("h:nn"), m_planned).rightJustified(5, u' ');
}

void ClockDay::perSecondUpdate(TDateTime now, const QString &dateFormat)
{
    if (DateOf(now) != m_today)
        dayChange(now, dateFormat);

    m_awayNow = ComputeAwayNow(m_workDayRunning, m_awayTotal, m_workEndedAt, now);
    m_protocol.setTodayAway(m_awayNow > 0 ? durationText(m_awayNow) : QString());

    if (m_workDayRunning) {
        readEdits();
        const qint64 presence = WholeSeconds(m_tickNow - m_workStart - m_awayNow);
        ApplyBreakRule(m_host.breakRule(), WholeSeconds(m_planned), presence, m_host.flexibleBreaks(),
                       m_pauseEditing, m_break, v.edtPause_Text);
        if (!m_pauseEditing) {
            if (!readTimeEdit(v.edtPause_Text, PauseForm, m_breakToday)) {
                m_break.ruleSetsPause = true;
                v.edtPause_Text = FormatDuration(QStringLiteral("h:nn"), m_breakToday);
                m_break.ruleSetsPause = false;
            }
            m_lastPauseText = v.edtPause_Text;
        }
        v.cbxManuellePausenzeit_Checked = m_break.pauseManual;
        publishTodayTexts();
        m_figures = ComputeDayFigures(
            {m_tickNow, m_workStart, m_planned, m_breakToday, m_awayNow, m_host.breakRule()});
    } else if (daystate::IsBlankTime(v.edtArbeitsbeginn_Text) || daystate::IsBlankTime(v.edtPause_Text) ||
               daystate::IsBlankTime(v.edtPlanArbeitszeit_Text)) {
        m_planned = 0;
        m_figures = DayFigures();
        m_protocol.setTodayTexts(QString(), QString(), QString());
    }
    publishGlobals();
}

void ClockDay::dayChange(TDateTime now, const QString &dateFormat)
{
    const TDateTime oldDay = m_today;
    m_today = DateOf(now);
    v.lblLetzterStart_Caption = FormatStored(dateFormat, m_today);
    v.lblLetzterStart_Tag = int(m_today);
    int y, m, d;
    DecodeDate(m_today, y, m, d);
    TodayYear = quint16(y);
    TodayMonth = quint16(m);
    TodayDay = quint16(d);

    // The old day's records end at its last second (not those of the day the current
    // activity began: it may have run across an earlier midnight); the new day begins with
    // a program-running record.
    m_host.endActivitiesAt(oldDay + EncodeTime(23, 59, 59));
    const QString current = v.lblAktuelleAktivitaet_Caption;
    m_host.switchActivity(ActivityTextProgramRun(), text(302));
    if (ActivityRecording && !current.isEmpty() && current != Texts().at(304) &&
        current != Texts().at(304 + LanguageEnglish) && current != Texts().at(301) &&
        current != Texts().at(301 + LanguageEnglish))
        m_host.switchActivity(current, text(302));

    // The old day's row: a running day ends at 23:59:59, an ended one at its end.
    if (m_workDayRunning)
        m_protocol.setDayRow(oldDay, v.edtArbeitsbeginn_Text, v.edtPause_Text,
                             m_awayNow > 0 ? durationText(m_awayNow) : QString(), QStringLiteral("23:59:59"));
    else
        m_protocol.setDayRow(oldDay, QString(), QString(),
                             m_awayTotal > 0 ? durationText(m_awayTotal) : QString(),
                             m_workEndedAt > 0 ? hhnn(m_workEndedAt) : QString());
    m_protocol.writeDay(oldDay);
    if (YearOf(oldDay) != y)
        m_protocol.startNewYear(m_today);
    else if (MonthOf(oldDay) != m)
        m_protocol.startNewMonth(m_today);

    m_awayTotal = m_awayNow = m_workEndedAt = 0;
    m_protocol.clearTodayEnd();
    m_break.pauseTyping = false;
    m_break.pauseManual = false;
    v.cbxManuellePausenzeit_Checked = false;

    if (m_workDayRunning) {
        dayStart(true, false, 0);
    } else {
        v.edtArbeitsbeginn_Text = QStringLiteral("  :  ");
        v.edtPause_Text = QStringLiteral(" :  ");
        v.edtPlanArbeitszeit_Text = QStringLiteral("  :  ");
        m_breakToday = 0; // no work yet: no break either
        m_protocol.setTodayTexts(QString(), QString(), QString());
    }
    m_host.saveDayState();
    m_protocol.writeDay(m_today);
}

void ClockDay::setWorkEnded(bool ended, TDateTime now, const QString &dateFormat)
{
    // A click after midnight before the clock's first run of the new day: the old day is
    // closed first, so nothing of it is taken into the new one.
    if (DateOf(now) != m_today && m_today > 0)
        dayChange(now, dateFormat);
    if (ended) {
        m_workEndedDate = DateOf(now);
        m_workEndedAt = RoundToMinute(now);
        publishTodayTexts();
        m_protocol.writeDay(m_today);
        m_workDayRunning = false;
        m_host.switchActivity(ActivityTextAway(), QString());
    } else {
        if (m_workEndedAt > 0) {
            m_awayTotal = RoundToMinute(now - m_workEndedAt + m_awayTotal);
            m_workEndedAt = 0;
        }
        if (DateOf(now) != m_workEndedDate && m_workEndedDate > 0) {
            m_today = DateOf(now);
            dayStart(true, true, now);
        }
        m_workDayRunning = true;
        if (ActivityRecording)
            m_host.switchActivityAt(RoundToMinute(now), text(306));
    }
    publishGlobals();
}

namespace
{
// The time in an edit's text, repaired; empty when the text is no time: empty, half typed,
// or the blank form of the mask (which would otherwise repair to 00:00).
QString editedTime(const QString &text, const QString &pattern)
{
    return daystate::IsBlankTime(text) ? QString() : NormalizeTimeText(text, pattern);
}
} // namespace

// A text that is no time leaves the stored time as it was: the day state must never hold
// an empty time, which the next start would take for a new day.
void ClockDay::setBeginText(const QString &t)
{
    if (const QString n = editedTime(t, BeginForm); !n.isEmpty())
        v.edtArbeitsbeginn_Text = n;
}

void ClockDay::setPlannedText(const QString &t)
{
    if (const QString n = editedTime(t, BeginForm); !n.isEmpty())
        v.edtPlanArbeitszeit_Text = n;
}

void ClockDay::setPauseText(const QString &t)
{
    if (const QString n = editedTime(t, PauseForm); !n.isEmpty())
        v.edtPause_Text = n;
}

void ClockDay::publishTodayTexts()
{
    if (m_workDayRunning)
        m_protocol.setTodayTexts(v.edtArbeitsbeginn_Text, v.edtPause_Text, v.edtPlanArbeitszeit_Text);
}

void ClockDay::pauseEnter()
{
    m_pauseEditing = true;
}

void ClockDay::pauseKey()
{
    if (!m_break.ruleSetsPause)
        m_break.pauseTyping = true;
}

void ClockDay::pauseExit(const QString &t)
{
    setPauseText(t);
    if (v.edtPause_Text != m_lastPauseText) {
        m_break.pauseManual = true;
        m_lastPauseText = v.edtPause_Text;
    }
    m_pauseEditing = false;
    m_break.pauseTyping = false;
    readTimeEdit(v.edtPause_Text, PauseForm, m_breakToday);
}

void ClockDay::setAwayNow(TDateTime away, TDateTime now)
{
    // While the day is ended the running absence is added to the total: the total is what
    // stays of away once that part is taken off.
    m_awayTotal = away;
    if (!m_workDayRunning && m_workEndedAt > 0)
        m_awayTotal = qMax<TDateTime>(0, away - (now - m_workEndedAt));
    m_awayNow = ComputeAwayNow(m_workDayRunning, m_awayTotal, m_workEndedAt, now);
    m_protocol.setTodayAway(m_awayNow > 0 ? durationText(m_awayNow) : QString());
    publishGlobals();
}

void ClockDay::startupSwitch(const QString &dateFormat)
{
    m_host.switchActivity(ActivityTextProgramRun(), QString());
    TDateTime extended = 0;
    if (AbsenceExtension > 0 && ReadStoredDate(AbsenceExtensionDate, dateFormat, extended) &&
        DateOf(extended) == m_today) {
        m_awayTotal += AbsenceExtension;
        publishGlobals();
    }
}

void ClockDay::setCurrentActivity(const QString &name)
{
    if (name.isEmpty() || name == v.lblAktuelleAktivitaet_Caption)
        return;
    const QString cur = v.lblAktuelleAktivitaet_Caption;
    const bool special = cur == text(306) || cur == text(307) || cur == text(303) || cur == text(304) ||
                         cur == text(301) || cur == text(305);
    if (!special && cur != v.lblLetzteAktivitaet_Caption) {
        if (v.lblLetzteAktivitaet_Caption != v.lblVorletzteAktivitaet_Caption)
            v.lblVorletzteAktivitaet_Caption = v.lblLetzteAktivitaet_Caption;
        v.lblLetzteAktivitaet_Caption = cur;
    }
    v.lblAktuelleAktivitaet_Caption = name;
}

void ClockDay::publishGlobals() const
{
    TickNow = m_tickNow;
    WorkStart = m_workStart;
    PlannedWorkTime = m_planned;
    BreakToday = m_breakToday;
    AwayTotal = m_awayTotal;
    AwayNow = m_awayNow;
    WorkEndedAt = m_workEndedAt;
    WorkDayRunning = m_workDayRunning;
    if (m_workDayRunning) {
        ClosingTime = m_figures.closingTime;
        AllowedUntil = m_figures.allowedUntil;
    }
    NetWorked = m_figures.netWorked;
    DayBalance = m_figures.dayBalance;
}
