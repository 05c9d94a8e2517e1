#include "protocol/Protokoll.h"

#include "foundation/Tag.h"
#include "foundation/Translate.h"
#include "foundation/Var_und_Const.h"
#include "foundation/WindowFrame.h"
#include "protocol/Datumsformat.h"

TfrmProtokoll::TfrmProtokoll(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmProtokoll"));
    setTag(this, 2600);
    new TWindowFrame(this, QString(), QSize(800, 560));
    AskDateFormat = [this](QString &dateText, QString &format) {
        return ::AskDateFormat(this, dateText, format);
    };
    TranslateForm(this);
    Stage.raise(3);
}

void TfrmProtokoll::LoadCurrentMonth()
{
    const MonthReadOutcome outcome =
        ::LoadCurrentMonth(CurrentMonth, TodayYear, TodayMonth, TodayDay, CurrentYearKinds, Options,
                           AskDateFormat, HolidayNameOfDay);
    CloseDateFormatQuestion();
    if (outcome.status == MonthReadStatus::Read)
        monthComputed(TodayMonth, outcome.computed);
}

void TfrmProtokoll::RefreshTodayRow(bool SetEnd, int Year, int Month, int Day)
{
    const RunningDayTexts texts{TodayBeginText, TodayPauseText, TodayAbsentText, TodayEndText,
                                TodayPlannedText};
    monthComputed(Month, ::RefreshTodayRow(CurrentMonth, texts, TodayCellEdited, SetEnd, Year, Month, Day,
                                           TickNow, WorkDayRunning, CurrentYearKinds, Options));
}

bool TfrmProtokoll::SaveCurrentMonth(bool ShowErrors, int Year, int Month, int Day)
{
    if (Year == TodayYear && Month == TodayMonth && Day == TodayDay) {
        RefreshTodayRow(true, Year, Month, Day);
    } else if (WorkDayRunning) {
        // The stored day is over: it ends at midnight.
        TodayEndText = QStringLiteral("23:59:59");
        RefreshTodayRow(false, Year, Month, Day);
    }
    const bool written = WriteMonthFile(CurrentMonth, Year, Month, ShowErrors, CurrentYearKinds);
    TodayCellEdited = {};
    return written;
}

void TfrmProtokoll::monthComputed(int month, const MonthComputeResult &result)
{
    if (OnMonthComputed)
        OnMonthComputed(month, result);
}
