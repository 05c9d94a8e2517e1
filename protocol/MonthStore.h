#pragma once
// Today's month and year of the protocol: the current-month grid, the current year's day
// kinds and year grid, the week figures, and their files (the month file, the year file).
//
// One store is made by the start-up chain before any window. The clock's day writes the
// running day into it and closes the day here, so the month file is written whether or not
// the protocol window was ever made; the windows read it and redraw on its signals.
// "Today" is the program's day (TodayYear/TodayMonth/TodayDay, set by the clock's day);
// the day to write or change to comes in as a parameter.

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>

#include "protocol/DayKindYear.h"
#include "protocol/DayProtocol.h"
#include "protocol/DayRows.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthGrid.h"
#include "protocol/WeekFigures.h"
#include "protocol/YearGrid.h"

class MonthStore : public QObject, public DayProtocol
{
    Q_OBJECT
public:
    explicit MonthStore(QObject *parent = nullptr);

    // The current-month grid and the current year's day kinds and year grid.
    MonthGrid CurrentMonth{MonthGrid::Role::CurrentMonth};
    DayKindYear CurrentYearKinds{};
    YearGrid CurrentYearGrid;
    // The settings the day arithmetic reads. Set them with ApplyOptions, which recomputes.
    MonthOptions Options;
    void ApplyOptions(const MonthOptions &options);
    // The colouring of the year grid's kinds (the protocol window's kind filters).
    YearGridOptions KindColouring = AllKindsShown();

    // The running day as the clock hands it over: begin, pause and planned time on every
    // change of its edits, absence and end from its per-second update.
    QString TodayBeginText, TodayPauseText, TodayAbsentText, TodayEndText, TodayPlannedText;
    // Cells of today's row the user is editing; the running day leaves them alone.
    TodayCellEdits TodayCellEdited;
    // A lock command was sent for begin, pause, absence, planned; the clock clears it.
    std::array<bool, 4> LockPending{};

    // The date-format question the month reader asks (the protocol window's dialog).
    DateFormatAsker AskDateFormat;
    // The holiday name of a day of today's month, for the notes of a month without a file.
    std::function<QString(int day)> HolidayNameOfDay;
    // The running day's figures for today's week record (the clock's).
    std::function<RunningDayFigures()> RunningDay;

    // Reads today's year (kinds and grid) and month from their files.
    void Load();
    bool IsLoaded() const { return m_loaded; }
    // Reads the current year's files into its grid and kinds (unsaved marks are dropped).
    void LoadCurrentYear();
    // The kinds of Month of the current year changed (a day marked on the year page or on
    // the month page; 0 for the whole year): the grid is recoloured, the month and the year
    // are marked unsaved, and today's row follows when Month is today's.
    void YearKindsMarked(int Month);
    // The colouring of the year's kinds changed (the kind filters, the kinds' colours).
    void SetKindColouring(const YearGridOptions &colouring);
    // Reads today's month file into the current-month grid and computes it; the year is
    // read first when it is not today's.
    void LoadCurrentMonth();
    // (Re)builds the current-month grid for today's month and reads its file.
    void BuildCurrentMonth();
    // Writes the running day into row Day of the current-month grid and recomputes it.
    void RefreshTodayRow(bool SetEnd, int Year, int Month, int Day);
    // Closes the day (at midnight when Day is over while the work day runs) and writes the
    // current month, and the year file when day kinds changed. True when written; the
    // unsaved mark stays otherwise.
    bool SaveCurrentMonth(bool ShowErrors, int Year, int Month, int Day);
    // The month files of Year before Month whose kinds changed on the year page.
    bool WriteChangedPastMonths(int Year, int Month);
    // The change of month and of year at midnight (today's globals are already the new day).
    void StartNewMonth();
    void StartNewYear();

    // The week figures: rebuilt when the week changed, with Force, or while the protocol is
    // in view; otherwise only the totals.
    void ComputeWeekFigures(bool Force);
    // Today's record from the running day and the totals (every second); the figures are
    // told as changed only when one of them moved.
    void ComputeWeekTotals();
    const WeekFigures &Week() const { return m_week.Figures; }
    // The protocol window is in view: the week's records are rebuilt at every computation.
    void SetInView(bool inView) { m_inView = inView; }
    bool InView() const { return m_inView; }

    // Day queries on a copy of a year's kinds.
    static bool IsHoliday(int Month, int Slot, const DayKindYear &Kinds);
    static bool IsVacation(int Month, int Slot, const DayKindYear &Kinds);
    static bool IsSickDay(int Month, int Slot, const DayKindYear &Kinds);
    // The name of a holiday of the current year ("ein Feiertag" when it has none); empty
    // for other kinds.
    QString GetHolidayName(int Month, int Slot, const DayKindYear &Kinds) const;
    // Holiday, vacation or sick on date of the current year: the day's planned time is 0.
    bool IsFreeDay(TDateTime date) const;
    // The kind of a day of today's month.
    QChar TodayKind(int day) const;
    // The year CurrentYearGrid and CurrentYearKinds hold.
    int YearOfModel() const { return m_yearOfModel; }

    // Unsaved-change marks of the current month and year. Their causes: a kind marked on
    // the year page, an edit of the month.
    enum Cause { CauseYear = 1, CauseMonth = 2 };
    void MarkMonthChanged(int cause = CauseMonth);
    void ClearMonthChanged();
    void ClearMonthCause(int cause);
    bool MonthHasUnsavedEdits() const { return m_monthCauses != 0; }
    int MonthCauses() const { return m_monthCauses; }
    void MarkYearChanged(int Year, int Month);
    void ClearYearChanged();
    bool YearHasUnsavedEdits() const { return m_yearCauses != 0; }
    // The months of the current year whose kinds changed since its file was written.
    std::array<bool, 13> MonthKindsChanged{};

    // The clock's day may write the month file once the day state was read at its first
    // show; before that a day change only moves the model along.
    void OpenDayWrites() { m_dayWritesOpen = true; }

    // DayProtocol: what the clock's day writes into today's row and the month file.
    bool isFreeDay(TDateTime date) const override { return IsFreeDay(date); }
    TDateTime todaysAwayInProtocol() const override;
    void setTodayTexts(const QString &begin, const QString &pause, const QString &planned) override;
    void setTodayAway(const QString &away) override;
    void clearTodayRow() override;
    void clearTodayEnd() override;
    void setDayRow(TDateTime date, const QString &begin, const QString &pause, const QString &away,
                   const QString &end) override;
    bool writeDay(TDateTime date) override;
    void startNewMonth(TDateTime newDay) override;
    void startNewYear(TDateTime newDay) override;

signals:
    // The current-month grid was read or recomputed.
    void monthChanged();
    // The current year's grid and kinds were read again.
    void yearLoaded();
    // Kinds of the current year were marked, or the grid was recoloured.
    void yearKindsChanged();
    // The week figures were computed (also their totals, in a second that changed one).
    void weekFiguresChanged();
    // A mark of MonthCauses or YearHasUnsavedEdits changed.
    void unsavedChanged();
    // Before the new year's files are read at New Year: a view holding unsaved marks of the
    // year that begins writes them now.
    void newYearBeginning();
    // After the model moved to the new month (and year).
    void newMonthStarted();
    void newYearStarted();
    // The duration format changed: months held elsewhere follow.
    void durationFormatChanged();

private:
    void monthComputed(int month, const MonthComputeResult &result);

    WeekFiguresBuilder m_week;
    int m_monthCauses = 0, m_yearCauses = 0;
    int m_yearOfModel = 0;
    bool m_loaded = false;
    bool m_inView = false;
    bool m_dayWritesOpen = false;
};

// The moment the running day was last computed: today and the clock's time of day.
TDateTime ProtocolNow();

// The program's store, made by the start-up chain before any window.
inline QPointer<MonthStore> monthStore;
