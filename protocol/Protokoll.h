#pragma once
// The protocol window: month files, year grids and the time accounts.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "foundation/CommandMessage.h"
#include "foundation/FormStage.h"
#include "protocol/DayKindYear.h"
#include "protocol/DayRows.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthGrid.h"

class TfrmProtokoll : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmProtokoll(QWidget *parent = nullptr);

    FormStage Stage;
    bool IsCreated() const { return Stage.ready(); }

    TCommandEvent OnSendCommand;

    // The current-month grid (grdAktMonat) and the current year's day kinds.
    MonthGrid CurrentMonth{MonthGrid::Role::CurrentMonth};
    DayKindYear CurrentYearKinds{};
    // The settings the day arithmetic reads, kept up to date by the settings store.
    MonthOptions Options;

    // The running day as the clock window hands it over: begin, pause and planned time on
    // every change of its edits, absence and end from its per-second update.
    QString TodayBeginText, TodayPauseText, TodayAbsentText, TodayEndText, TodayPlannedText;
    // Cells of today's row the user is editing; the running day leaves them alone.
    TodayCellEdits TodayCellEdited;

    // Reads today's month file into the current-month grid and computes it.
    void LoadCurrentMonth();
    // Writes the running day into row Day of the current-month grid and recomputes it.
    void RefreshTodayRow(bool SetEnd, int Year, int Month, int Day);
    // Closes the day (at midnight when Day is over while the work day runs) and writes the
    // current month. True when written; the unsaved mark stays otherwise.
    bool SaveCurrentMonth(bool ShowErrors, int Year, int Month, int Day);

    // The date-format question the readers ask; the dialog unless replaced.
    DateFormatAsker AskDateFormat;
    // The holiday name of a day of today's month, for the notes of a month without a file.
    std::function<QString(int day)> HolidayNameOfDay;
    // Receives the worked times for the current-year grid after each computation.
    std::function<void(int month, const MonthComputeResult &)> OnMonthComputed;

private:
    void monthComputed(int month, const MonthComputeResult &result);
};

inline QPointer<TfrmProtokoll> frmProtokoll;
