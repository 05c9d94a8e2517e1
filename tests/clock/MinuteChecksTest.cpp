/*
 * Feeds chosen times to the clock's reminder checks and compares the codes and texts they answer
 * with. LatestTimeCheck and WeekCheck remember between calls what they have already reported, so
 * the order of the update calls within their tests matters. The activity reminder and the day
 * preview get their times, options and lookups as arguments.
 */
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"

#include <QHash>

#include "clock/MinuteChecks.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"

namespace
{

TDateTime At(int h, int m)
{
    return EncodeDate(2026, 5, 14) + EncodeTime(h, m, 0);
}

TEST(MinuteChecks, TheActivityReminderIsDueAtWholeMultiplesOfItsInterval)
{
    FormatSettings = TFormatSettings{};
    struct Case {
        const char *interval;
        TDateTime begin, now;
        bool due;
    };
    // Due needs a positive whole multiple of the interval: 8:10 to 10:25 is 135 minutes, 3 x 45.
    // Zero or unreadable intervals are not due.
    const Case cases[] = {
        {"2:00", At(8, 0), At(10, 0), true}, // 120/120 minutes: exactly due
        {"2:00", At(8, 0), At(12, 0), true},
        {"2:00", At(8, 0), At(10, 1), false},
        {"2:00", At(8, 0), At(9, 59), false},
        {"0:45", At(8, 10), At(10, 25), true},                      // three intervals
        {"1:30", At(8, 0) + EncodeTime(0, 0, 40), At(9, 31), true}, // the begin rounds to 8:01
        {"0:01", At(8, 0), At(8, 1), true},
        {"0:01", At(8, 0), At(8, 0), false}, // never in the minute the activity began
        {"0:00", At(8, 0), At(10, 0), false},
        {"x", At(8, 0), At(10, 0), false},
        {"2:00", At(10, 0), At(8, 0), false}, // a begin still to come
    };
    for (const Case &c : cases)
        EXPECT_EQ(ActivityReminderDue(c.interval, c.now, c.begin), c.due)
            << c.interval << " " << FormatDateTime("hh:nn", c.now).toStdString();
}

TEST(MinuteChecks, TheLatestTimeOfDayWarnsFifteenAndFiveMinutesBeforeOnce)
{
    LatestTimeCheck check;
    QStringList got;
    // One call a minute. The sum of steps of 1/1440 day is inexact, so the small slack keeps 20:10
    // in the loop.
    for (TDateTime t = At(19, 40); t <= At(20, 10) + 1e-9; t += EncodeTime(0, 1, 0))
        if (const int kind = check.update(true, true, "20:00", t))
            got << FormatDateTime("hh:nn", t) + QStringLiteral(" %1").arg(kind);
    // The 31 calls give just two codes, 11 at fifteen minutes and 12 at five; 20:00 itself gives
    // none.
    EXPECT_EQ(got, QStringList({"19:45 11", "19:55 12"}));
    // An unreadable time keeps the last good one and is rewritten.
    QString rewrite;
    EXPECT_EQ(check.update(true, true, "2x:00", At(20, 11), &rewrite), 0);
    EXPECT_EQ(rewrite, "20:00");
    // Off or after "Arbeit beendet": the flags fall back, so the next day warns again.
    check.update(false, true, "20:00", At(20, 12));
    // 20:13 is past both marks, and the reset check answers with 12 straight away, not with 11
    // first.
    EXPECT_EQ(check.update(true, true, "20:00", At(20, 13)), 12);
}

TEST(MinuteChecks, TheWeekWarnsBeforeAndWhenItsTimeIsReached)
{
    WeekCheck check;
    const TDateTime end = At(17, 0);
    EXPECT_EQ(check.update(true, false, At(14, 59), end, 2, true, true), 0);
    // Two hours before the 17:00 end is 15:00, so 14:59 is still silent and 15:01 does not repeat
    // the code.
    EXPECT_EQ(check.update(true, false, At(15, 0), end, 2, true, true), 13);
    EXPECT_EQ(check.update(true, false, At(15, 1), end, 2, true, true), 0);
    EXPECT_EQ(check.update(true, true, At(17, 0), end, 2, true, true), 14);
    EXPECT_EQ(check.update(true, true, At(17, 1), end, 2, true, true), 0);
    EXPECT_EQ(check.update(false, true, At(17, 2), end, 2, true, true), 0);
    // The call with false at 17:02 cleared the memory, so 14 comes again.
    EXPECT_EQ(check.update(true, true, At(17, 3), end, 2, true, true), 14);
}

TEST(MinuteChecks, DayKindPreviewsLookAheadAndOverTheWeekendOnFridays)
{
    LanguageOffset = LanguageGerman;
    // Days not entered here give a null QChar, meaning no mark.
    QHash<TDateTime, QChar> kinds;
    const auto kindOf = [&](TDateTime d) { return kinds.value(d); };
    const auto name = [](TDateTime) { return QStringLiteral("Pfingstmontag"); };
    PreviewOptions o;
    o.holidays = o.vacation = true;

    const TDateTime friday = EncodeDate(2026, 5, 22);
    // Friday 22 May plus 3 is Monday the 25th, reached only by looking over the weekend.
    kinds[friday + 3] = u'U';
    auto a = DayKindPreview(friday, 2026, o, kindOf, name);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind, 5);
    EXPECT_EQ(a->text, "In 3 Tagen ist Urlaub");
    EXPECT_EQ(a->dateText, "25.05.2026");
    // Without this option Friday no longer looks as far as Monday.
    o.fridayToo = false;
    EXPECT_FALSE(DayKindPreview(friday, 2026, o, kindOf, name));

    kinds[friday + 3] = u'H';
    o.fridayToo = true;
    a = DayKindPreview(friday + 2, 2026, o, kindOf, name); // Sunday: tomorrow
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind, 6);
    EXPECT_EQ(a->text, "Morgen ist Pfingstmontag");

    // Not across New Year.
    kinds[EncodeDate(2027, 1, 1)] = u'H';
    // 31 December 2026 is a Thursday, so the marked day is simply tomorrow; only the change of
    // year keeps it from being announced.
    EXPECT_FALSE(DayKindPreview(EncodeDate(2026, 12, 31), 2026, o, kindOf, name));
}

TEST(MinuteChecks, TheMacroOfAStoredMacroText)
{
    EXPECT_EQ(MacroOfText("Macro(Sichern)"), "Sichern");
    EXPECT_EQ(MacroOfText("Macro()"), "");
    // One is written as a word and larger counts as digits; a zero part is dropped unless the
    // whole duration is zero. The trailing space belongs to the result.
    EXPECT_EQ(ActivityDurationWords(EncodeTime(1, 1, 0)), "Eine Stunde Eine Minute ");
    EXPECT_EQ(ActivityDurationWords(EncodeTime(2, 0, 0)), "2 Stunden ");
    EXPECT_EQ(ActivityDurationWords(0), "0 Minuten ");
}

} // namespace
