/*
 * Does calendar arithmetic on TDateTime values: week numbers, nth weekdays, shifts by months and
 * years, the difference of two moments in calendar parts, and comparisons of date texts. Dates are
 * split into year, month and day, calculated as whole numbers and put together again, with the
 * time of day carried separately. Input that is no valid date mostly gives 0 or comes back
 * unchanged; TryAddDateParts reports failure instead.
 */
#include "foundation/Calendar.h"

#include <cmath>
#include <tuple>

#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"

namespace
{

template <typename T> int compareValues(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Month 1..12 of a three-letter name, 0 when unknown. The current language's table
// decides; a name of the other language (a file written before a language switch) is
// the next choice.
int monthOfShortName(const QString &name)
{
    for (int m = 1; m <= 12; ++m) {
        const QString &n = ShortMonthNames[m];
        if (!n.isEmpty() && n == name)
            return m;
    }
    // The month names are texts 183 to 194 plus the language's offset, and their first three
    // letters must match exactly, case included.
    for (int offset : {LanguageOffset, LanguageGerman, LanguageEnglish}) {
        for (int m = 1; m <= 12; ++m) {
            if (Texts().at(182 + m + offset).left(3) == name)
                return m;
        }
    }
    return 0;
}

} // namespace

int WeekOfYear(TDateTime date)
{
    if (!IsValidDateTime(date))
        return 0;
    const qint64 day = SplitDateTime(date).days;
    const int w = DayOfWeekIso(double(day));
    // The week belongs to the year its Thursday falls in. For Friday 2021-01-01, w is 5 and the
    // Thursday is 2020-12-31, 365 days after 2020-01-01, so the result is 365 / 7 + 1 = 53.
    const qint64 thursday = day + 4 - w;
    TDateTime jan1 = 0;
    if (!TryEncodeDate(YearOf(double(thursday)), 1, 1, jan1))
        return 0;
    return int((thursday - qint64(jan1)) / 7 + 1);
}

int WeekOfMonth(TDateTime date)
{
    int y, m, d;
    if (!DecodeDate(date, y, m, d))
        return 0;
    // Blocks of seven days from the 1st, whatever the weekday: the 7th is in week 1, the 8th in
    // week 2, the 29th in week 5.
    return 1 + (d - 1) / 7;
}

TDateTime NthWeekdayOfMonth(int year, int month, int n, int weekday)
{
    TDateTime first = 0;
    if (weekday < 1 || weekday > 7 || !TryEncodeDate(year, month, 1, first))
        return 0;
    if (n >= 1 && n <= 4) {
        const int d = DayOfWeek(first);
        // If the 1st is weekday 4 and weekday 2 is wanted, 1 + 2 - 4 = -1 lies before the month
        // and becomes the 6th; n = 3 then gives the 20th.
        int day = 1 + weekday - d;
        if (weekday < d)
            day += 7;
        return EncodeDate(year, month, day + 7 * (n - 1));
    }
    // Here 5 means the last such weekday, even in a month that has only four. With the 30th as
    // last day on weekday 3 and weekday 5 wanted, 30 - (3 - 5) = 32 goes back to the 25th.
    if (n == 5) {
        const int last = DaysInAMonth(year, month);
        const int d = DayOfWeek(EncodeDate(year, month, last));
        int day = last - (d - weekday);
        if (weekday > d)
            day -= 7;
        return EncodeDate(year, month, day);
    }
    return 0;
}

TDateTime ParseMonthYear(const QString &text)
{
    // One character more than a four-digit year is taken, so that anything trailing shows up: "Mar
    // 2024 " is refused below, since toInt alone would accept the blank.
    const QString yearText = text.mid(4, 5);
    bool ok = false;
    const int year = yearText.toInt(&ok);
    if (!ok || yearText.trimmed() != yearText)
        return 0;
    // A month name that is not known means nothing was read: taking it for January
    // would put a row of another month into January's sums.
    const int month = monthOfShortName(text.left(3));
    TDateTime d = 0;
    return month != 0 && TryEncodeDate(year, month, 1, d) ? d : 0;
}

int CompareDateTimeTexts(const QString &a, const QString &b)
{
    // Text that cannot be read counts as 0, which is 1899-12-30, and so sorts before later dates.
    return compareValues(StrToDateTimeDef(a, 0), StrToDateTimeDef(b, 0));
}

int CompareWeekdayTexts(const QString &a, const QString &b)
{
    auto weekday = [](const QString &s) {
        TDateTime v = 0;
        return TryStrToDateTime(s, v) ? DayOfWeekIso(v) : 0;
    };
    return compareValues(weekday(a), weekday(b));
}

int CompareAnniversaryTexts(const QString &a, const QString &b)
{
    auto key = [](const QString &s) {
        TDateTime v = 0;
        int y = 0, m = 0, d = 0, h = 0, n = 0, sec = 0, ms = 0;
        const bool ok = TryStrToDateTime(s, v) && DecodeDate(v, y, m, d);
        if (ok)
            DecodeTime(v, h, n, sec, ms);
        // The year comes last, so 1990-03-05 sorts before 1980-04-01; unreadable texts come before
        // all readable ones.
        return std::make_tuple(ok, m, d, h, n, y);
    };
    return compareValues(key(a), key(b));
}

TDateTime AddMonths(int months, TDateTime date)
{
    int y = 0, m = 0, d = 0;
    if (!DecodeDate(date, y, m, d))
        return date;
    // Months are counted through from year 0, which carries over year ends in both directions.
    // 2024-01-31 plus 1 gives 24289, that is year 2024 and month 2, and the day is cut to 29.
    const qint64 index = qint64(y) * 12 + (m - 1) + months;
    const int ty = int(index / 12), tm = int(index % 12) + 1;
    TDateTime day = 0;
    if (index < 0 || !TryEncodeDate(ty, tm, qMin(d, DaysInAMonth(ty, tm)), day))
        return date;
    return ComposeDateTime(day, TimeOf(date));
}

TDateTime AddYears(int years, TDateTime date)
{
    return AddMonths(years * 12, date);
}

RemainingParts CalendarDifference(TDateTime a, TDateTime b)
{
    RemainingParts p;
    p.sign = b > a ? -1 : 1;
    const TDateTime early = qMin(a, b), late = qMax(a, b);
    int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
    DecodeDate(early, y1, m1, d1);
    DecodeDate(late, y2, m2, d2);
    qint64 ms = SplitDateTime(late).msOfDay - qint64(SplitDateTime(early).msOfDay);
    if (ms < 0) {
        ms += MSecsPerDay;
        --d2;
    }
    int days = d2 - d1;
    if (days < 0) {
        // The borrowed month is that of the earlier date, whose length is at least d1, so days
        // cannot stay negative. From 2024-01-31 to 2024-03-01, 1 - 31 + 31 leaves one month and 1
        // day.
        days += DaysInAMonth(y1, m1);
        --m2;
    }
    int months = m2 - m1;
    if (months < 0) {
        months += 12;
        --y2;
    }
    p.years = y2 - y1;
    p.months = months;
    p.days = days;
    p.hours = int(ms / 3600000);
    p.minutes = int(ms / 60000 % 60);
    p.seconds = int(ms / 1000 % 60);
    p.msecs = int(ms % 1000);
    return p;
}

bool TryAddDateParts(TDateTime d, int days, int months, int years, TDateTime &result)
{
    int y = 0, m = 0, day = 0;
    if (!DecodeDate(d, y, m, day))
        return false;
    const qint64 index = qint64(y) * 12 + (m - 1) + qint64(years) * 12 + months;
    // Index 12 is January of year 1, and 10000 * 12 would be the first month after year 9999.
    if (index < 12 || index >= 10000 * 12)
        return false;
    const int ty = int(index / 12), tm = int(index % 12) + 1;
    TDateTime day0 = 0;
    if (!TryEncodeDate(ty, tm, qMin(day, DaysInAMonth(ty, tm)), day0))
        return false;
    // The days move the date alone: a time of day on a date before 1899-12-30 counts
    // away from zero, so adding to the whole value would move the time too.
    const double target = day0 + double(days);
    if (target < MinDateTime || target > std::floor(MaxDateTime))
        return false;
    result = ComposeDateTime(target, TimeOf(d));
    return true;
}

TDateTime AddDateParts(TDateTime d, int days, int months, int years)
{
    TDateTime r = 0;
    // A value comes back even when the parts cannot be added in range; a caller that must know of
    // that uses TryAddDateParts.
    return TryAddDateParts(d, days, months, years, r) ? r : AddMonths(years * 12 + months, d) + days;
}

TDateTime FirstDayOfMonth(TDateTime date)
{
    int y = 0, m = 0, d = 0;
    return DecodeDate(date, y, m, d) ? EncodeDate(y, m, 1) : 0;
}
