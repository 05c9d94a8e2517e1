#pragma once
// The overtime account: one row per month from a chosen start up to the current month
// with the month's overtime (the sum line of its month file; for the current month the
// live current-month grid), two corrections and a note per month, and the running
// balance from a carried start value. Beside it the calendar-week list of the previous
// and the current month.
//
// Plain functions over the month files and the current-month grid; "today" comes in.

#include <QList>
#include <QString>

#include "protocol/AccountCorrections.h"
#include "protocol/MonthGrid.h"

struct OvertimeMonthRow {
    int year = 0, month = 0;
    QString label;    // "Mär 2024"
    QString overtime; // "h:nn"; the month file's overtime
    QString plus, minus, note;
    QString balance; // the running balance after this month
    bool overtimeRed = false, balanceRed = false;
};

struct OvertimeWeekRow {
    QString label; // "KW09", or "Teilwoche" for a week that does not begin on a Monday
    QString worked, planned, overtime, balance;
    bool overtimeRed = false, balanceRed = false;
};

// One day of the week list: its date and cells as the grid or the file holds them.
struct OvertimeWeekDay {
    int year = 0, month = 0, day = 0;
    QString worked, planned, overtime;
    bool decimal = false; // the cells are decimal hours
};

struct OvertimeAccount {
    QList<OvertimeMonthRow> months; // in date order, the current month last
    QString sumOvertime, sumPlus, sumMinus, balance;
    QString totalCorrection; // "Gesamtkorrektur = 0:45" when both kinds of corrections exist
    bool balanceRed = false;

    // The week list: its carry row (the month before the previous month with its balance,
    // or "Übertrag" and "0") and one row per calendar week up to today.
    QString carryLabel, carryBalance;
    QList<OvertimeWeekRow> weeks;
    // The previous month's days as its file holds them (for recomputing the weeks).
    QList<OvertimeWeekDay> previousMonthDays;
    bool weeksFromPreviousMonth = false;
};

struct OvertimeAccountInput {
    // The account begins after startMonth of startYear; when the first recording year is
    // startYear + 1, with January of that year.
    int startYear = 0, startMonth = 0, recordingStartYear = 0;
    int todayYear = 0, todayMonth = 0, todayDay = 0;
    QString startValue;                      // the carried balance ("h:nn", blanks allowed)
    const MonthGrid *currentMonth = nullptr; // the current-month grid, today's row running
    bool decimalHours = false;               // the display option
    OvertimeCorrections corrections;
};

// Reads the month files and builds the whole account. Without a start year or month
// (startYear or startMonth 0) the account has no rows.
OvertimeAccount BuildOvertimeAccount(const OvertimeAccountInput &in);

// Recomputes from the rows as they are (the user's corrections in plus and minus) and
// the current month from the grid: sums, balances, the total correction and the weeks.
// Unreadable overtime becomes "0:00", an unreadable or zero correction is emptied.
void RefreshOvertimeAccount(OvertimeAccount &a, const OvertimeAccountInput &in);

// The web page's name "Überzeit_202401-202403.html": the first and the last month row.
QString OvertimeHtmlFileName(const OvertimeAccount &a);
