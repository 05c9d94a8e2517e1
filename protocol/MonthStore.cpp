#include "protocol/MonthStore.h"

#include <cmath>

#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "protocol/DateFormatDialog.h"

MonthStore::MonthStore(QObject *parent) : QObject(parent) {}

// Today and the clock's time of day: the moment the running day was last computed.
TDateTime ProtocolNow()
{
    if (TodayYear < 1 || TodayMonth < 1 || TodayDay < 1)
        return 0;
    return EncodeDate(TodayYear, TodayMonth, TodayDay) + (TickNow - std::floor(TickNow));
}

// ---------------------------------------------------------------------------------------
// Year model

void MonthStore::Load()
{
    LoadCurrentYear();
    BuildCurrentMonth();
}

void MonthStore::LoadCurrentYear()
{
    if (TodayYear < 1)
        return;
    BuildYearGrid(CurrentYearGrid, CurrentYearKinds, TodayYear, KindColouring, !UserDir.isEmpty(),
                  Options.decimalHours);
    m_yearOfModel = TodayYear;
    MonthKindsChanged.fill(false);
    emit yearLoaded();
}

void MonthStore::YearKindsMarked(int Month)
{
    ColorYearGrid(CurrentYearGrid, CurrentYearKinds, KindColouring);
    MonthKindsChanged[qBound(0, Month, 12)] = true;
    MarkYearChanged(TodayYear, Month);
    emit yearKindsChanged();
    if (Month == TodayMonth)
        RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
}

void MonthStore::SetKindColouring(const YearGridOptions &colouring)
{
    KindColouring = colouring;
    ColorYearGrid(CurrentYearGrid, CurrentYearKinds, KindColouring);
    emit yearKindsChanged();
}

bool MonthStore::IsHoliday(int Month, int Slot, const DayKindYear &Kinds)
{
    return Month >= 1 && Month <= 12 && Slot >= 1 && Slot <= 38 && Kinds[Month][Slot] == u'H';
}

bool MonthStore::IsVacation(int Month, int Slot, const DayKindYear &Kinds)
{
    return Month >= 1 && Month <= 12 && Slot >= 1 && Slot <= 38 && Kinds[Month][Slot] == u'U';
}

bool MonthStore::IsSickDay(int Month, int Slot, const DayKindYear &Kinds)
{
    return Month >= 1 && Month <= 12 && Slot >= 1 && Slot <= 38 && Kinds[Month][Slot] == u'K';
}

QString MonthStore::GetHolidayName(int Month, int Slot, const DayKindYear &Kinds) const
{
    if (!IsHoliday(Month, Slot, Kinds))
        return QString();
    const QString name = HolidayNameOfCell(CurrentYearGrid, Month, Slot);
    return name.isEmpty() ? text(2655) : name;
}

bool MonthStore::IsFreeDay(TDateTime date) const
{
    if (YearOf(date) != TodayYear)
        return false;
    const int month = MonthOf(date), slot = DaySlot(YearOf(date), month, DayOf(date));
    return IsHoliday(month, slot, CurrentYearKinds) || IsVacation(month, slot, CurrentYearKinds) ||
           IsSickDay(month, slot, CurrentYearKinds);
}

QChar MonthStore::TodayKind(int day) const
{
    const int slot = DaySlot(TodayYear, TodayMonth, day);
    return slot > 0 && slot < 39 ? CurrentYearKinds[TodayMonth][slot] : QChar();
}

// ---------------------------------------------------------------------------------------
// Current month

void MonthStore::BuildCurrentMonth()
{
    if (TodayYear < 1 || TodayMonth < 1)
        return;
    BuildMonthGrid(CurrentMonth, TodayYear, TodayMonth);
    LoadCurrentMonth();
}

void MonthStore::LoadCurrentMonth()
{
    // The month's kinds come from the year: a store read for the first time reads it too.
    if (m_yearOfModel != TodayYear) {
        LoadCurrentYear();
        if (CurrentMonth.cell(0, 0) != MonthHeading(TodayYear, TodayMonth))
            BuildMonthGrid(CurrentMonth, TodayYear, TodayMonth);
    }
    const MonthReadOutcome outcome =
        ::LoadCurrentMonth(CurrentMonth, TodayYear, TodayMonth, TodayDay, CurrentYearKinds, Options,
                           AskDateFormat, HolidayNameOfDay);
    CloseDateFormatQuestion();
    MonthKindsChanged[qBound(0, int(TodayMonth), 12)] = false;
    if (outcome.status == MonthReadStatus::Read)
        monthComputed(TodayMonth, outcome.computed);
    else
        emit monthChanged();
    if (!YearHasUnsavedEdits())
        ClearMonthChanged();
    m_loaded = true;
}

void MonthStore::RefreshTodayRow(bool SetEnd, int Year, int Month, int Day)
{
    // Only into the grid of that month; at the change of month the grid still shows the old
    // month, whose last day the clock closes here.
    if (CurrentMonth.cell(0, 0) != MonthHeading(Year, Month))
        return;
    const RunningDayTexts texts{TodayBeginText, TodayPauseText, TodayAbsentText, TodayEndText,
                                TodayPlannedText};
    // A day before today (the old day closed at midnight) is a past day like any other.
    const bool over = EncodeDate(Year, Month, Day) < EncodeDate(TodayYear, TodayMonth, TodayDay);
    monthComputed(Month, ::RefreshTodayRow(CurrentMonth, texts, TodayCellEdited, SetEnd, Year, Month, Day,
                                           TickNow, WorkDayRunning, CurrentYearKinds, Options, over));
}

bool MonthStore::WriteChangedPastMonths(int Year, int Month)
{
    bool ok = true;
    for (int m = 1; m < Month; ++m) {
        if (!MonthKindsChanged[m])
            continue;
        if (RewriteMonthKinds(Year, m, CurrentYearKinds, CurrentYearKinds, Options))
            MonthKindsChanged[m] = false;
        else
            ok = false;
    }
    return ok;
}

bool MonthStore::SaveCurrentMonth(bool ShowErrors, int Year, int Month, int Day)
{
    if (Year == TodayYear && Month == TodayMonth && Day == TodayDay) {
        RefreshTodayRow(true, Year, Month, Day);
    } else if (WorkDayRunning) {
        // The stored day is over: it ends at midnight.
        TodayEndText = QStringLiteral("23:59:59");
        RefreshTodayRow(false, Year, Month, Day);
    }
    // The month file stores the day kinds of the year model: marked kinds go into the year
    // file with it, so both files always tell the same (also when the clock saves the day
    // or the program ends).
    // At New Year today's globals already show the new year while the model still holds
    // the year that ended: its marks are saved as that year's.
    if (YearHasUnsavedEdits() && Year == m_yearOfModel) {
        if (!SaveYearGrid(CurrentYearGrid, m_yearOfModel, CurrentYearKinds, ProtocolNow()) ||
            !WriteChangedPastMonths(Year, Month))
            return false;
        MonthKindsChanged.fill(false);
        ClearYearChanged();
    }
    const bool written = WriteMonthFile(CurrentMonth, Year, Month, ShowErrors, CurrentYearKinds);
    if (written) {
        ClearMonthCause(CauseMonth);
        m_week.forgetFiles();
    }
    TodayCellEdited = {};
    return written;
}

void MonthStore::ApplyOptions(const MonthOptions &options)
{
    const bool formatChanged = options.decimalHours != Options.decimalHours;
    Options = options;
    if (!m_loaded)
        return;
    if (formatChanged) {
        // The grid's durations are rewritten in the new form by the recomputation.
        BuildYearGrid(CurrentYearGrid, CurrentYearKinds, TodayYear, KindColouring, !UserDir.isEmpty(),
                      Options.decimalHours);
    }
    RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    if (formatChanged)
        emit durationFormatChanged();
    ComputeWeekFigures(true);
}

void MonthStore::monthComputed(int month, const MonthComputeResult &result)
{
    if (result.forCurrentYearGrid && month >= 1 && month <= 12)
        for (auto it = result.yearCells.cbegin(); it != result.yearCells.cend(); ++it)
            CurrentYearGrid.setText(month, it.key(), it.value());
    emit monthChanged();
    ComputeWeekFigures(false);
}

// ---------------------------------------------------------------------------------------
// Unsaved marks

void MonthStore::MarkMonthChanged(int cause)
{
    m_monthCauses |= cause;
    emit unsavedChanged();
}

void MonthStore::ClearMonthChanged()
{
    m_monthCauses = 0;
    emit unsavedChanged();
}

void MonthStore::ClearMonthCause(int cause)
{
    m_monthCauses &= ~cause;
    emit unsavedChanged();
}

void MonthStore::MarkYearChanged(int Year, int Month)
{
    m_yearCauses |= CauseYear;
    if (Year == TodayYear && (Month == TodayMonth || Month == 0))
        m_monthCauses |= CauseYear;
    emit unsavedChanged();
}

void MonthStore::ClearYearChanged()
{
    m_yearCauses = 0;
    m_monthCauses &= ~CauseYear;
    emit unsavedChanged();
}

// ---------------------------------------------------------------------------------------
// Week figures, change of month and year

void MonthStore::ComputeWeekFigures(bool Force)
{
    if (!m_loaded && !Force)
        return;
    const RunningDayFigures running = RunningDay ? RunningDay() : RunningDayFigures{};
    m_week.compute(Force, m_inView, ProtocolNow(), CurrentMonth, CurrentYearKinds, running, Options,
                   LoadYearKinds);
    emit weekFiguresChanged();
}

void MonthStore::ComputeWeekTotals()
{
    const RunningDayFigures running = RunningDay ? RunningDay() : RunningDayFigures{};
    // A second in which no figure moved (the work day ended, a pause) redraws nothing.
    if (m_week.computeTotals(ProtocolNow(), CurrentYearKinds, running))
        emit weekFiguresChanged();
}

void MonthStore::StartNewMonth()
{
    TodayCellEdited = {};
    ClearMonthChanged();
    BuildCurrentMonth();
    ComputeWeekFigures(true);
    emit newMonthStarted();
}

void MonthStore::StartNewYear()
{
    emit newYearBeginning();
    LoadCurrentYear();
    ClearYearChanged();
    emit newYearStarted();
    StartNewMonth();
}

// ---------------------------------------------------------------------------------------
// The clock's day

TDateTime MonthStore::todaysAwayInProtocol() const
{
    return ParseDuration(CurrentMonth.cell(TodayDay, 4), Options.decimalHours);
}

void MonthStore::setTodayTexts(const QString &begin, const QString &pause, const QString &planned)
{
    TodayBeginText = begin;
    TodayPauseText = pause;
    TodayPlannedText = planned;
}

void MonthStore::setTodayAway(const QString &away)
{
    TodayAbsentText = away;
}

void MonthStore::clearTodayRow()
{
    TodayBeginText.clear();
    TodayPauseText.clear();
    TodayAbsentText.clear();
    TodayEndText.clear();
    TodayPlannedText.clear();
}

void MonthStore::clearTodayEnd()
{
    TodayEndText.clear();
}

void MonthStore::setDayRow(TDateTime date, const QString &begin, const QString &pause, const QString &away,
                           const QString &end)
{
    if (!begin.isEmpty())
        TodayBeginText = begin;
    if (!pause.isEmpty())
        TodayPauseText = pause;
    TodayAbsentText = away;
    TodayEndText = end;
    RefreshTodayRow(false, YearOf(date), MonthOf(date), DayOf(date));
}

bool MonthStore::writeDay(TDateTime date)
{
    if (!m_dayWritesOpen || SkipDataSave)
        return true; // nothing to write yet, or the user chose not to save
    return SaveCurrentMonth(false, YearOf(date), MonthOf(date), DayOf(date));
}

void MonthStore::startNewMonth(TDateTime)
{
    StartNewMonth();
}

void MonthStore::startNewYear(TDateTime)
{
    StartNewYear();
}
