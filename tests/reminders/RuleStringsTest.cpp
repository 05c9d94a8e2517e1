/*
 * Checks the text forms in which reminder rows keep task intervals, task ends, lead times,
 * count-down stages and dates. Valid text is read into a structure and, where there is a writer,
 * written back and compared character by character. Broken text must make the parser return false.
 * Tables of cases show where reading is more lenient than writing and where it is not.
 */
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "TestDates.h"
#include "reminders/RuleStrings.h"

namespace
{

TEST(TaskIntervalString, WrittenAndReadBackExactly)
{
    // A string has 28 tokens with a space after each, the last one included; the comparison below
    // would fail if that final space were lost.
    const QString strings[] = {
        // every token at a non-default value, every flag set
        QStringLiteral("T 12 3 08:30 T 13 T T 31 T T 5 9 T T T T T T T T T T T T 2 1 T "),
        // the editor's defaults
        QStringLiteral("F 1 2 00:00 F 0 F F 0 F F 0 0 F F F F F F F F F F F F 0 0 F "),
        QStringLiteral("F 999 1 23:59 F 4 F T 0 F F 2 1 F F T F T F F F T F T F 0 0 F "),
    };
    for (const QString &s : strings) {
        TaskInterval r;
        ASSERT_TRUE(TaskIntervalFromString(s, r)) << s.toStdString();
        EXPECT_EQ(TaskIntervalToString(r), s);
    }
    TaskInterval r;
    // Tokens 2 and 3 are the step, 12 of unit 3, which is months; token 6 is the month, 9 the day,
    // 12 and 13 the first weekday rule, and 26 to 28 the second. The month 13 is read as it stands
    // and not rejected.
    ASSERT_TRUE(TaskIntervalFromString(strings[0], r));
    EXPECT_TRUE(r.planBasis);
    EXPECT_EQ(r.stepCount, 12);
    EXPECT_EQ(r.stepUnit, StepMonths);
    EXPECT_EQ(r.timeOfDay, "08:30");
    EXPECT_EQ(r.month, 13);
    EXPECT_EQ(r.day, 31);
    EXPECT_EQ(r.weekday1Count, 5);
    EXPECT_EQ(r.weekday1Kind, 9);
    EXPECT_EQ(r.weekday2Count, 2);
    EXPECT_EQ(r.weekday2Kind, 1);
    EXPECT_TRUE(r.weekday2Earlier);
}

TEST(TaskIntervalString, BrokenStringsFailAndFlagsNeverDo)
{
    const QString good = QStringLiteral("F 1 2 00:00 F 0 F F 0 F F 0 0 F F F F F F F F F F F F 0 0 F ");
    TaskInterval r;
    // Missing last flag: read as false.
    ASSERT_TRUE(TaskIntervalFromString(good.left(good.size() - 2), r));
    EXPECT_FALSE(r.weekday2Earlier);
    // Unreadable flags are false, not errors.
    ASSERT_TRUE(TaskIntervalFromString(
        QStringLiteral("x 1 2 00:00 ? 0 F F 0 F F 0 0 F F F F F F F F F F F F 0 0 q "), r));
    EXPECT_FALSE(r.planBasis);
    const char *broken[] = {
        "F 1 2 00:00 F 0 F F 0 F F 0 0 F F F F F F F F F F F F 0 ",      // token 27 missing
        "F x 2 00:00 F 0 F F 0 F F 0 0 F F F F F F F F F F F F 0 0 F ",  // count not a number
        "F 1 2 25:00 F 0 F F 0 F F 0 0 F F F F F F F F F F F F 0 0 F ",  // no time of day
        "F 1 2 F 0 F F 0 F F 0 0 F F F F F F F F F F F F 0 0 F ",        // time missing: read shifted
        "F -1 2 00:00 F 0 F F 0 F F 0 0 F F F F F F F F F F F F 0 0 F ", // signed
        "",
    };
    for (const char *s : broken) {
        TaskInterval kept;
        // In the case without token 27 the count 1 is read long before the error shows. A parser
        // that filled the caller's object as it went would have replaced the 77 by then.
        kept.stepCount = 77;
        EXPECT_FALSE(TaskIntervalFromString(QString::fromLatin1(s), kept)) << s;
        EXPECT_EQ(kept.stepCount, 77) << "a failed read changes nothing";
    }
}

TEST(TaskFields, EndAndInAdvance)
{
    struct Case {
        const char *text;
        bool ok;
        TaskEnd::Kind kind;
        int count;
        TDateTime date;
    } cases[] = {
        {"C10", true, TaskEnd::AfterCount, 10, 0},
        {"C999", true, TaskEnd::AfterCount, 999, 0},
        {"C1", true, TaskEnd::AfterCount, 1, 0},
        {"Cx", false, TaskEnd::Never, 0, 0},
        {"D31.12.2026", true, TaskEnd::OnDate, 0, dt(2026, 12, 31)},
        {"D31.02.2026", false, TaskEnd::Never, 0, 0},
        {"-", true, TaskEnd::Never, 0, 0},
        {"", true, TaskEnd::Never, 0, 0},
    };
    for (const Case &c : cases) {
        TaskEnd e;
        EXPECT_EQ(ParseTaskEnd(QString::fromLatin1(c.text), e), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(e.kind, c.kind) << c.text;
        EXPECT_EQ(e.count, c.count) << c.text;
        EXPECT_EQ(e.date, c.date) << c.text;
        // Both "" and "-" are read as Never, and writing can give back only one of them, so the
        // empty text is left out of the way back.
        if (*c.text) {
            EXPECT_EQ(TaskEndToString(e), QString::fromLatin1(c.text));
        }
    }
    TDateTime a = 1;
    EXPECT_TRUE(ParseInAdvance(QStringLiteral("01:30"), a));
    EXPECT_DOUBLE_EQ(a, EncodeTime(1, 30, 0));
    EXPECT_TRUE(ParseInAdvance(QStringLiteral("1:30"), a)); // not 5 characters: none
    // The 01:30 from the first call has to be overwritten with 0. Text of the wrong length thus
    // means no lead time, while five characters that form no time, such as "ab:cd", are an error.
    EXPECT_EQ(a, 0);
    EXPECT_FALSE(ParseInAdvance(QStringLiteral("ab:cd"), a));
}

TEST(CountDownString, RoundTripAndMarkers)
{
    // The first token is the flag for the expiry; the six numbers after it fill stages[0] to
    // stages[5] in order. A missing last number is an error, unlike the missing last flag of a
    // task interval.
    const QString s = QStringLiteral("T 15 0 6 0 12 1 ");
    CountDownInterval r;
    ASSERT_TRUE(CountDownIntervalFromString(s, r));
    EXPECT_TRUE(r.remindAtExpiry);
    EXPECT_EQ(r.stages[0], 15);
    EXPECT_EQ(r.stages[2], 6);
    EXPECT_EQ(r.stages[5], 1);
    EXPECT_EQ(CountDownIntervalToString(r), s);
    EXPECT_FALSE(CountDownIntervalFromString(QStringLiteral("T 15 0 x 0 12 1 "), r));
    EXPECT_FALSE(CountDownIntervalFromString(QStringLiteral("T 15 0 6 0 12 "), r));

    // A marker is the stage's own letter, the count in three digits and the letters of all larger
    // stages. A stage is over when its letter occurs in the marker: "D003WMY" has no H, so stage 1
    // is still open.
    const char *forms[] = {"N004HDWMY", "H004DWMY", "D004WMY", "W004MY", "M004Y", "Y004"};
    for (int stage = 0; stage < CountDownStages; ++stage)
        EXPECT_EQ(CountDownStageMarker(stage, 4), QString::fromLatin1(forms[stage]));
    // A minutes announcement makes every larger stage count as over.
    for (int stage = 0; stage < CountDownStages; ++stage)
        EXPECT_TRUE(CountDownStageOver(QStringLiteral("N004HDWMY"), stage)) << stage;
    EXPECT_FALSE(CountDownStageOver(QStringLiteral("D003WMY"), 1));
    // For the marker's own stage the digits count, here 3. If the stage's letter is absent or the
    // digits are unreadable, the result is one more than the limit passed in, 97 for 96 and 7 for
    // 6, so every count up to the limit is still smaller.
    EXPECT_EQ(CountDownLastCount(QStringLiteral("D003WMY"), 2, 6), 3);
    EXPECT_EQ(CountDownLastCount(QStringLiteral("D003WMY"), 1, 96), 97);
    EXPECT_EQ(CountDownLastCount(QStringLiteral("Dx03WMY"), 2, 6), 7)
        << "unreadable digits: not yet announced";
}

TEST(RowDates, OneFixedFormWhateverTheLocale)
{
    const TDateTime v = dt(2026, 3, 7, 9, 5);
    EXPECT_EQ(RowDate(v), "07.03.2026");
    EXPECT_EQ(RowDateTime(v), "07.03.2026 09:05");
    // A value at midnight counts as a date without a time, so no "00:00" follows.
    EXPECT_EQ(RowDateTimeIfTime(dt(2026, 3, 7)), "07.03.2026");
    EXPECT_EQ(RowDateTimeSeconds(v), "07.03.2026 09:05:00");
    // Reading accepts single digits and optional seconds, though writing pads to two digits.
    for (const char *text : {"07.03.2026 09:05", "07.03.2026 09:05:00", "7.3.2026 9:05"}) {
        TDateTime r = 0;
        ASSERT_TRUE(ParseRowDateTime(QString::fromLatin1(text), r)) << text;
        EXPECT_DOUBLE_EQ(r, v) << text;
    }
    // Dots, a four-digit year and a day that exists in the month are required: April has no 31st,
    // so "31.04.2026" fails and does not roll over into May.
    for (const char *text : {"2026-03-07", "07/03/2026", "07.03.26", "31.04.2026", "07.03.2026 25:00", "x"}) {
        TDateTime r = 0;
        EXPECT_FALSE(ParseRowDateTime(QString::fromLatin1(text), r)) << text;
    }
}

} // namespace
