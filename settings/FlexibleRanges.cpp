/*
 * Carries a change of one time bound on to the bounds after it. Changed() sends the three settable
 * upper bounds to upperBoundChanged(), which repairs the text and writes the next lower bound;
 * that write raises Changed() again, and keepAscending() may then push the next upper bound. The
 * chain ends where a range is already ascending, or at Von4.
 */
#include "settings/FlexibleRanges.h"

#include "foundation/Durations.h"
#include "foundation/FormatSettings.h"

namespace
{

// Times are fractions of a day, so a minute is 60000 ms divided by the milliseconds of a day.
constexpr TDateTime OneMinute = 60000.0 / double(MSecsPerDay);

const char *const FieldNames[FlexibleRanges::FieldCount] = {
    "edtAbwesendVon1", "edtAbwesendBis1", "edtAbwesendVon2", "edtAbwesendBis2",
    "edtAbwesendVon3", "edtAbwesendBis3", "edtAbwesendVon4", "edtAbwesendBis4",
};

FlexibleRanges::Field lowerOf(int range)
{
    // Relies on the enum alternating Von and Bis: range 2 gives 2 for Von2, and upperOf gives 3
    // for Bis2.
    return FlexibleRanges::Field(2 * (range - 1));
}

FlexibleRanges::Field upperOf(int range)
{
    return FlexibleRanges::Field(2 * (range - 1) + 1);
}

QString oneMinuteAfter(const QString &text)
{
    return FormatDuration(QStringLiteral("hh:nn"), StrToDuration(text) + OneMinute);
}

} // namespace

QString FlexibleRanges::componentName(Field field)
{
    return QString::fromLatin1(FieldNames[field]);
}

std::optional<FlexibleRanges::Field> FlexibleRanges::fieldOf(const QString &componentName)
{
    for (int i = 0; i < FieldCount; ++i) {
        if (componentName == QLatin1String(FieldNames[i]))
            return Field(i);
    }
    return std::nullopt;
}

QString FlexibleRanges::endOfDay()
{
    return QStringLiteral("24") + FormatSettings.TimeSeparator + QStringLiteral("00");
}

void FlexibleRanges::Changed(Field field)
{
    switch (field) {
    case Bis1:
        upperBoundChanged(1);
        break;
    case Bis2:
        upperBoundChanged(2);
        break;
    case Bis3:
        upperBoundChanged(3);
        break;
    case Von2:
        lowerBoundChanged(2);
        break;
    case Von3:
        lowerBoundChanged(3);
        break;
    default:
        break; // the fixed bounds and the last lower bound start nothing
    }
}

void FlexibleRanges::upperBoundChanged(int range)
{
    // One guard for each bound, so that a running handler blocks its own events but not those of
    // the next range.
    bool &guard = range == 1 ? GuardBis1 : range == 2 ? GuardBis2 : GuardBis3;
    if (guard)
        return;
    guard = true;
    const Field upper = upperOf(range);
    // The hour 24 is a valid bound here: it is how a range reaches the end of the day.
    const QString repaired = NormalizeTimeTextUpTo24(text(upper), QStringLiteral("hh:nn"));
    // An empty result leaves the text as it was entered.
    if (!repaired.isEmpty() && repaired != text(upper))
        setText(upper, repaired);
    // Range 1 starts at the fixed 00:00, so its end is at least 00:01.
    if (range == 1) {
        if (StrToDuration(text(upper)) <= 0)
            setText(upper, FormatDuration(QStringLiteral("hh:nn"), OneMinute));
    } else {
        keepAscending(range);
    }
    // The upper bound is read again from here on, since the steps above may have changed it. Bis1
    // at 12:00 sets Von2 to 12:01; a Bis2 of 11:00 then becomes 12:02 and Von3 12:03.
    const Field nextLower = lowerOf(range + 1);
    if (text(upper) == endOfDay()) {
        if (text(nextLower) != endOfDay())
            setText(nextLower, endOfDay());
    } else {
        setText(nextLower, oneMinuteAfter(text(upper)));
    }
    guard = false;
}

void FlexibleRanges::lowerBoundChanged(int range)
{
    keepAscending(range);
}

void FlexibleRanges::keepAscending(int range)
{
    const Field lower = lowerOf(range), upper = upperOf(range);
    const QString von = text(lower), bis = text(upper);
    const bool vonAtEnd = von == endOfDay(), bisAtEnd = bis == endOfDay();
    // The end of the day is matched as text before durations are compared. Two bounds both at
    // 24:00 are left alone, although they do not ascend.
    if (vonAtEnd && !bisAtEnd)
        setText(upper, endOfDay());
    else if (!vonAtEnd && !bisAtEnd && StrToDuration(von) >= StrToDuration(bis))
        setText(upper, oneMinuteAfter(von));
}
