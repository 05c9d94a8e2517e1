// The clock window's answers to its day: the settings the day reads, the activities it
// switches, and today's row of the protocol it writes and takes locked values from.

#include "clock/ClockWindow.h"

#include "activities/ActivitiesWindow.h"
#include "clock/ActivityMenus.h"
#include "clock/ClockOptions.h"
#include "clock/LockCommands.h"
#include "foundation/DateTime.h"
#include "foundation/Durations.h"
#include "foundation/ProgramState.h"
#include "protocol/DayRows.h"
#include "settings/MaskEdit.h"

void ClockWindow::endActivitiesAt(TDateTime dateTime)
{
    ActivityMenus->EndActivitiesAt(dateTime);
}

void ClockWindow::switchActivity(const QString &name, const QString &note)
{
    ActivityMenus->SwitchActivity(name, note);
}

void ClockWindow::switchActivityAt(TDateTime time, const QString &name)
{
    ActivityMenus->SwitchActivityAt(time, name);
}

bool ClockWindow::optionsReady() const
{
    return true;
}

QString ClockWindow::plannedTimeText(int isoWeekday) const
{
    return clockoptions::plannedTime(isoWeekday);
}

QString ClockWindow::fixedPauseText(int isoWeekday) const
{
    return clockoptions::fixedPause(isoWeekday);
}

BreakRuleKind ClockWindow::breakRule() const
{
    return clockoptions::breakRule();
}

FlexibleBreaks ClockWindow::flexibleBreaks() const
{
    return clockoptions::flexibleBreaks();
}

int ClockWindow::programStartOffsetMinutes() const
{
    return clockoptions::intValue(QStringLiteral("edtOffset"));
}

bool ClockWindow::industrialFormat() const
{
    return clockoptions::industrialFormat();
}

void ClockWindow::updateProtocolOptions()
{
    MonthOptions o;
    o.decimalHours = industrialFormat();
    o.fixedBreakRule = breakRule() == BreakRuleKind::Fixed;
    for (int iso = 1; iso <= 7; ++iso)
        o.weekdayPlan[iso % 7 + 1] = plannedTimeText(iso); // DayOfWeek: 1 = Sunday
    o.runOnMinutes = clockoptions::intValue(QStringLiteral("edtNachlauf"));
    if (!m_store.RunningDay)
        m_store.RunningDay = [this] {
            const DayFigures &f = m_day.figures();
            return RunningDayFigures{m_day.planned(), f.netWorked, f.dayBalance};
        };
    m_store.ApplyOptions(o);
}

void ClockWindow::setActivityStart(TDateTime begin)
{
    if (activitiesWindow)
        activitiesWindow->SetActivityStart(begin);
}

bool ClockWindow::saveDay(TDateTime date)
{
    if (Stage.value() <= 4 || SkipDataSave)
        return true; // nothing to write yet, or the user chose not to save
    // A begin, break or planned work the user left since the last tick (just before the
    // program ends) is written as it stands now.
    if (date == m_day.today())
        m_day.publishTodayTexts();
    return m_store.SaveCurrentMonth(false, YearOf(date), MonthOf(date), DayOf(date));
}

void ClockWindow::applyLock(LockTarget target, const QString &cell)
{
    // The user's own edit in the clock window is finished first, then the protocol's
    // value replaces it.
    if (QWidget *f = focusWidget(); f == edtArbeitsbeginn || f == edtPause || f == edtPlanArbeitszeit)
        f->clearFocus();
    const bool industrial = industrialFormat();
    QString value;
    const bool readable = ReadLockValue(cell, target, industrial, value);
    switch (target) {
    case LockTarget::Begin:
        m_day.setBeginText(cell);
        break;
    case LockTarget::Pause:
        if (readable) {
            m_day.pauseEnter();
            m_day.pauseKey();
            m_day.pauseExit(value);
        }
        break;
    case LockTarget::Planned:
        if (readable)
            m_day.setPlannedText(value);
        break;
    case LockTarget::Away:
        if (!m_day.workDayRunning())
            return;
        if (readable)
            m_day.setAwayTotal(StrToDuration(value));
        break;
    case LockTarget::None:
        return;
    }
    if (!readable) {
        // The protocol's cell goes back to what the clock keeps.
        const int col = target == LockTarget::Pause ? 3 : target == LockTarget::Planned ? 7 : 4;
        m_store.CurrentMonth.setCell(TodayDay, col,
                                     target == LockTarget::Away
                                         ? FormatDuration(QStringLiteral("h:nn"), m_day.awayTotal())
                                         : QString());
    }
    m_store.LockPending[int(target) - 1] = false;
    // ZeitenChange: the edits show the values, the protocol gets them back, the day state
    // is kept.
    syncEditsFromDay();
    if (m_store.InView())
        m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    if (Stage.value() > 6)
        SaveDayState();
}
