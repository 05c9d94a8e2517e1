#pragma once
// What the clock's running day writes into the protocol: today's row, the old day's row at
// a change of day, the month file, and the change of month and year. Every clock needs all
// of it, so nothing here has a default; the month store supplies it.

#include <QString>

#include "foundation/DateTime.h"

class DayProtocol
{
public:
    virtual ~DayProtocol() = default;

    // Holiday, vacation or sick: the day's planned time is 0.
    virtual bool isFreeDay(TDateTime date) const = 0;
    // The absence already in today's row (a restart goes on from it).
    virtual TDateTime todaysAwayInProtocol() const = 0;
    // The running day's begin, pause and planned time, and its absence.
    virtual void setTodayTexts(const QString &begin, const QString &pause, const QString &planned) = 0;
    virtual void setTodayAway(const QString &away) = 0;
    virtual void clearTodayRow() = 0;
    // Today's end text, left at "23:59:59" by the closing of the old day.
    virtual void clearTodayEnd() = 0;
    // The old day's row at a change of day: begin, pause, away and end as texts (an empty
    // begin or pause leaves the cell alone).
    virtual void setDayRow(TDateTime date, const QString &begin, const QString &pause, const QString &away,
                           const QString &end) = 0;
    // Writes the month file with date's row; true when written or when there is nothing to
    // write yet.
    virtual bool writeDay(TDateTime date) = 0;
    virtual void startNewMonth(TDateTime newDay) = 0;
    virtual void startNewYear(TDateTime newDay) = 0;
};
