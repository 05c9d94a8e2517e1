/*
 * Builds the ascending list of offered years and steps one month back or forward through it, with
 * PreviousMonthsOfYear as the length of a year.
 */
#include "protocol/MonthNavigation.h"

#include <QtGlobal>

QList<int> PreviousMonthYears(int firstRecordingYear, int todayYear, int todayMonth)
{
    QList<int> years;
    const int last = todayMonth > 1 ? todayYear : todayYear - 1;
    // A first year later than last is pulled down to last, so the list is never empty. With 1980
    // and today in March 2024 it runs from 1994 to 2024.
    for (int y = qMax(qMin(firstRecordingYear, last), todayYear - 30); y <= last; ++y)
        years.append(y);
    return years;
}

int PreviousMonthsOfYear(int year, int todayYear, int todayMonth)
{
    return year == todayYear ? todayMonth - 1 : year < todayYear ? 12 : 0;
}

YearMonth PreviousOfferedMonth(const QList<int> &years, YearMonth ym, int todayYear, int todayMonth)
{
    if (ym.month > 1 && years.contains(ym.year))
        return {ym.year, ym.month - 1};
    const qsizetype i = years.indexOf(ym.year);
    // Either the first year or one not on the list.
    if (i <= 0)
        return {};
    const int year = years[i - 1];
    return {year, PreviousMonthsOfYear(year, todayYear, todayMonth)};
}

YearMonth NextOfferedMonth(const QList<int> &years, YearMonth ym, int todayYear, int todayMonth)
{
    if (!years.contains(ym.year))
        return {};
    if (ym.month < PreviousMonthsOfYear(ym.year, todayYear, todayMonth))
        return {ym.year, ym.month + 1};
    const qsizetype i = years.indexOf(ym.year);
    if (i + 1 >= years.size())
        return {};
    return {years[i + 1], 1};
}
