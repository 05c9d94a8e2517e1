#pragma once
// The arithmetic of the time and date calculator without its window: each calculation
// takes the texts of the fields and gives the result lines as the window shows them.
//
// Times are durations ("8:15:00", "  20:00:00", "8   :15:00": the hour digits wherever
// they stand in their places) and may pass 24 hours; dates are whole days. The texts come from the text table in the current language.

#include <QString>
#include <QStringList>

#include "foundation/DateTime.h"

namespace calculator
{

enum TimeKind : int { TimeDifference = 0, TimeAdd = 1, TimeSubtract = 2 };
enum DateKind : int { DateCount = 0, DateAdd = 1, DateSubtract = 2 };

// The amounts as typed: hours, minutes, seconds, or years, months, days. An empty field
// adds nothing and is left out of the first line.
struct Amounts {
    QString first, second, third;
};

// Time tab. Difference: end - start when both are above zero, else 0, shown without sign;
// Add and Subtract: start moved by the amounts, shown without sign. The duration line is
// "hh:nn:ss" padded to 10 characters; a result of a day or more gets its day form below.
// An amount that is no number gives text 5067 as the second line.
QStringList CalculateTimes(TimeKind kind, const QString &start, const QString &end, const Amounts &amounts);

// Date tab. Count: the days from start to end counted both (negative when end lies
// before start), and the calendar difference between start and the day after end in
// months and days and in years, months and days (the same span either way round). Add and
// Subtract: start moved by years and months (a day the month lacks becomes its last),
// then by the days, with its weekday name; a move that leaves the years 1 to 9999 gives
// text 5078. An amount that is no number counts 0.
QStringList CalculateDates(DateKind kind, TDateTime start, TDateTime end, const Amounts &amounts);

// A time as its masked field holds it, with the hour digits moved to the right end of
// their places: a blank is no digit, so "8   :15:00" (typed from the left) is 8 hours
// like "   8:15:00", never 8000. Minutes and seconds stay as they are.
QString AlignedTime(const QString &text);

// The parts of a time field that lack a digit, as the words of texts 9002 to 9004 joined
// by ", " (hours when no hour place holds one, minutes or seconds when one of their two
// places is blank); empty when the time is complete.
QString MissingTimeParts(const QString &text);

// Only the digits of an amount field's text ("1a2" gives "12").
QString DigitsOnly(const QString &text);

} // namespace calculator
