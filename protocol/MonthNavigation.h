#pragma once
// Which earlier months the previous-months page offers, and where Back and Next lead.

#include <QList>

// The years with earlier months: from the first recording year (at most 30 years back)
// to this year; this year only after January, which has no earlier month in it.
QList<int> PreviousMonthYears(int firstRecordingYear, int todayYear, int todayMonth);
// The months a year offers: all twelve, this year's up to the month before today's.
int PreviousMonthsOfYear(int year, int todayYear, int todayMonth);

struct YearMonth {
    int year = 0, month = 0;
    bool operator==(const YearMonth &) const = default;
};
// The month before and after ym among the offered ones; {0, 0} at either end.
YearMonth PreviousOfferedMonth(const QList<int> &years, YearMonth ym, int todayYear, int todayMonth);
YearMonth NextOfferedMonth(const QList<int> &years, YearMonth ym, int todayYear, int todayMonth);
