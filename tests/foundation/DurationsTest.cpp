/*
 * Checks durations, which share the TDateTime double with dates but may pass 24 hours and fall
 * below zero, and the repair of typed clock times. One group writes and reads durations, one
 * rounds and converts them, and the last brings typed times into the form of a pattern or refuses
 * them. They differ in strictness: StrToDuration makes something of every text tested here,
 * IsValidDurationText judges the form, and ReadTimeInForm accepts only what needs no correction.
 */
#include <gtest/gtest.h>

#include "foundation/Durations.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"

namespace
{

// The separators and the language are globals, so every test starts from the defaults and German
// and may change them freely. TearDown returns to the saved formats and to German.
class DurationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = FormatSettings;
        FormatSettings = TFormatSettings{};
        LanguageOffset = LanguageGerman;
    }
    void TearDown() override
    {
        FormatSettings = m_saved;
        LanguageOffset = LanguageGerman;
    }

private:
    TFormatSettings m_saved;
};

// An exact duration from its fields, as the clock counts it.
TDateTime hms(qint64 h, qint64 m, qint64 s = 0, qint64 ms = 0)
{
    // The fields are added up as whole milliseconds, and only the last step divides, with full
    // days split off first. hms(25, 2, 3) is 90123000 ms, or 1 + 3723000/86400000. This lets the
    // tests compare doubles exactly. Negative durations are written as -hms(...), so the remainder
    // is never taken of a negative number.
    const qint64 total = ((h * 60 + m) * 60 + s) * 1000 + ms;
    return double(total / MSecsPerDay) + double(total % MSecsPerDay) / double(MSecsPerDay);
}

TEST_F(DurationsTest, FormatDurationRunsPast24HoursAndBelowZero)
{
    // Days are counted into the hours: 1.5 is 36:00 and 100 days are 2400 hours. The sign stays
    // even when the fields round to zero, so about -9 ms shows as "-0:00". Rounding happens before
    // the split into fields, which is why a value just under one day becomes 24:00 and not 0:00.
    const struct {
        const char16_t *pattern;
        TDateTime value;
        const char16_t *expected;
    } cases[] = {
        {u"h:nn", 0, u"0:00"},
        {u"hh:nn", 0, u"00:00"},
        {u"h:nn", -0.0000001, u"-0:00"},
        {u"h:nn", 2.0, u"48:00"},
        {u"h:nn", 1.5, u"36:00"},
        {u"h:nn", -0.75, u"-18:00"},
        {u"h:nn", 1 + hms(0, 5), u"24:05"},
        {u"hh:nn", hms(0, 5), u"00:05"},
        {u"h:nn", hms(41, 30), u"41:30"},
        {u"h:nn", -hms(3, 15), u"-3:15"},
        {u"h:nn", -hms(27, 15), u"-27:15"},
        {u"h:nn:ss", hms(25, 2, 3), u"25:02:03"},
        {u"hh:nn:ss", 100.0, u"2400:00:00"},
        {u"h' Std. 'n' Min.'", hms(9, 5), u"9 Std. 5 Min."},
        // a sum of minutes a hair below the minute still shows that minute
        {u"h:nn", hms(8, 30) - 1e-10, u"8:30"},
        {u"h:nn", 510 * (1.0 / 1440), u"8:30"},
        // just below 24 hours rounds up to 24, not back to 0
        {u"h:nn", 0.99999999999, u"24:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDuration(QString::fromUtf16(c.pattern), c.value), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.pattern).toStdString() << " " << c.value;
}

TEST_F(DurationsTest, StrToDurationReadsHoursMinutesAndSeconds)
{
    // In digits without a separator the last two are the minutes and those before them the hours:
    // "130" is 1:30 and "2575" is 25 hours with 75 minutes capped to 59. A field that is no number
    // counts as zero without spoiling the others, so "8:3x" is 8:00. The minus sign applies to the
    // whole text, so "-0:30" is negative although its hour is 0.
    const struct {
        const char16_t *text;
        TDateTime expected;
    } cases[] = {
        {u"", 0},
        {u"8:30", hms(8, 30)},
        {u"-1:15", -hms(1, 15)},
        {u"-0:30", -hms(0, 30)},
        {u"25:00", hms(25, 0)},
        {u"48:00", 2.0},
        {u"8: 5", hms(8, 5)},
        {u"  2:15", hms(2, 15)},
        {u"7:75", hms(7, 59)},
        // digits alone: a clock without its separator, never hours
        {u"8", hms(0, 8)},
        {u"0030", hms(0, 30)},
        {u"130", hms(1, 30)},
        {u"2575", hms(25, 59)},
        {u"-0045", -hms(0, 45)},
        {u"1:02:03", hms(1, 2, 3)},
        {u"1:02:99", hms(1, 2, 59)},
        {u"x:30", hms(0, 30)},
        {u"8:3x", hms(8, 0)},
        {u"1:-5", hms(1, 0)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrToDuration(QString::fromUtf16(c.text)), c.expected)
            << QString::fromUtf16(c.text).toStdString();
}

TEST_F(DurationsTest, TextsRoundTripThroughStrToDuration)
{
    // Runs from -50 to +50 hours, through both signs and past one day on each side. The division
    // below leaves ordinary floating-point noise that the formatter has to absorb.
    for (int minutes = -3000; minutes <= 3000; minutes += 7) {
        const QString text = FormatDuration(QStringLiteral("h:nn"), minutes / 1440.0);
        EXPECT_EQ(FormatDuration(QStringLiteral("h:nn"), StrToDuration(text)), text);
        EXPECT_TRUE(IsValidDurationText(text)) << text.toStdString();
    }
}

TEST_F(DurationsTest, RegionalTimeSeparator)
{
    FormatSettings.TimeSeparator = u'.';
    EXPECT_EQ(FormatDuration(QStringLiteral("h:nn"), hms(26, 5)), QStringLiteral("26.05"));
    EXPECT_EQ(StrToDuration(QStringLiteral("26.05")), hms(26, 5));
    // The repaired text keeps the regional separator. Unlike TryStrToTime, which also takes the
    // colon, this function refuses it when the region uses another one, as the next check shows.
    EXPECT_EQ(NormalizeTimeText(QStringLiteral("35.80"), QStringLiteral("hh:nn")), QStringLiteral("23.50"));
    EXPECT_EQ(NormalizeTimeText(QStringLiteral("35:80"), QStringLiteral("hh:nn")), QString());
}

TEST_F(DurationsTest, ValidDurationTexts)
{
    // Stricter than StrToDuration, which reads "8" as eight minutes and "a:30" as half an hour:
    // here a separator is required and other characters are refused. At least one digit or blank
    // must stand on both sides of the separator, and hours may go beyond 24.
    const struct {
        const char16_t *text;
        bool valid;
    } cases[] = {
        {u"8:30", true},
        {u"-1:15", true},
        {u" 8:3 ", true},
        {u"8:30:15", true},
        {u"100:00", true},
        {u"8", false},
        {u"", false},
        {u"8:", false},
        {u":30", false},
        {u"8:3x", false},
        {u"8:30:", false},
        {u"a:30", false},
        {u"8:30:1x", false},
        {u"--1:00", false},
        // every blank is a zero, as StrToDuration reads it
        {u" :30", true},
        {u"  -1:00", true},
        {u"8 :  ", true},
        {u" - :30", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsValidDurationText(QString::fromUtf16(c.text)), c.valid)
            << QString::fromUtf16(c.text).toStdString();
}

TEST_F(DurationsTest, RoundToMinuteAtTheHalfMinute)
{
    // Two steps decide: noise is first rounded away to the millisecond, then the milliseconds are
    // cut off and the seconds count. So 29.999 s goes down, while 30 s minus 1e-12 of a day is
    // still 30 s and goes up. Negative values mirror this: -1:00:45 becomes -1:01. The last half
    // minute of a day gives 1.0, the start of the next one.
    const struct {
        TDateTime value, expected;
    } cases[] = {
        {hms(8, 29, 29), hms(8, 29)},
        {hms(8, 29, 30), hms(8, 30)},
        {hms(8, 29, 29, 999), hms(8, 29)}, // whole seconds decide
        {hms(8, 29, 30) - 1e-12, hms(8, 30)},
        {hms(23, 59, 30), 1.0},
        {-hms(1, 0, 45), -hms(1, 1)},
        {-hms(1, 0, 29), -hms(1, 0)},
        {45356 + hms(7, 59, 31), 45356 + hms(8, 0)},
        {0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundToMinute(c.value), c.expected) << c.value;
    // The rounded values equal the encoded ones bit for bit, so comparisons hold.
    EXPECT_EQ(RoundToMinute(EncodeTime(8, 29, 30)), EncodeTime(8, 30, 0));
}

TEST_F(DurationsTest, RoundToSecondAtHalfASecond)
{
    EXPECT_EQ(RoundToSecond(hms(8, 0, 0, 499)), hms(8, 0));
    EXPECT_EQ(RoundToSecond(hms(8, 0, 0, 500)), hms(8, 0, 1));
    // The carry runs through seconds, minutes and hours into the next day.
    EXPECT_EQ(RoundToSecond(hms(23, 59, 59, 500)), 1.0);
    // A date with a whole second has to come back bit for bit, without noise from the rounding.
    EXPECT_EQ(RoundToSecond(45356.5), 45356.5);
}

TEST_F(DurationsTest, MinutesAndSecondsToTime)
{
    EXPECT_EQ(MinutesToTime(90), EncodeTime(1, 30, 0));
    EXPECT_EQ(MinutesToTime(0), 0.0);
    EXPECT_EQ(MinutesToTime(1439), EncodeTime(23, 59, 0));
    // A full day is the largest value accepted and gives 1.0. One minute more, like a negative
    // count, gives 0.0 instead of wrapping around or running on.
    EXPECT_EQ(MinutesToTime(1440), 1.0);
    EXPECT_EQ(MinutesToTime(1441), 0.0);
    EXPECT_EQ(MinutesToTime(-5), 0.0);
    EXPECT_EQ(SecondsToTime(3661), EncodeTime(1, 1, 1));
    EXPECT_EQ(SecondsToTime(86400), 1.0);
    EXPECT_EQ(SecondsToTime(86401), 0.0);
    EXPECT_EQ(PositiveDifference(0.5, 0.25), 0.25);
    // The result is the first argument minus the second and may be negative. It is 0.0 when the
    // second argument is zero or the first is negative, as the next two checks show.
    EXPECT_EQ(PositiveDifference(0.25, 0.5), -0.25);
    EXPECT_EQ(PositiveDifference(0.5, 0), 0.0);
    EXPECT_EQ(PositiveDifference(-0.5, 0.25), 0.0);
}

TEST_F(DurationsTest, FormatDurationWithDays)
{
    EXPECT_EQ(FormatDurationWithDays(hms(1, 2, 3)), QStringLiteral("01:02:03"));
    // 26 hours are one day and two hours. The day part appears only from 24 hours on, has its own
    // singular, and takes the minus sign for the whole text.
    EXPECT_EQ(FormatDurationWithDays(hms(26, 0)), QStringLiteral("1 Tag, 02:00:00"));
    EXPECT_EQ(FormatDurationWithDays(hms(72, 0, 5)), QStringLiteral("3 Tage, 00:00:05"));
    EXPECT_EQ(FormatDurationWithDays(-hms(26, 0)), QStringLiteral("-1 Tag, 02:00:00"));
    // Setting the language is enough here; no name tables are loaded before the English words are
    // expected.
    LanguageOffset = LanguageEnglish;
    EXPECT_EQ(FormatDurationWithDays(hms(26, 0)), QStringLiteral("1 day, 02:00:00"));
    EXPECT_EQ(FormatDurationWithDays(hms(50, 0)), QStringLiteral("2 days, 02:00:00"));
}

TEST_F(DurationsTest, NormalizeTimeTextRepairsMaskedInput)
{
    // Each position is repaired by itself, as in an input mask. In "35:80" the 3 becomes 2 and the
    // 5 then becomes 3, while the 8 becomes 5 and the 0 stays: 23:50. A blank counts as zero where
    // it stands, so "1 :30" is ten o'clock and "7 " in the minutes is 70, capped to 50. A missing
    // leading zero is filled in, but a text too short beyond that, like "5:7", gives an empty
    // result.
    const struct {
        const char16_t *text, *pattern, *expected;
    } cases[] = {
        {u"35:80", u"hh:nn", u"23:50"},
        {u" 8:7 ", u"hh:nn", u"08:50"},
        {u"1 :30", u"hh:nn", u"10:30"},
        {u"9:30", u"hh:nn", u"09:30"},
        {u"9:30", u"h:nn", u"9:30"},
        {u"09:30", u"h:nn", u"9:30"},
        {u"19:30", u"h:nn", u"19:30"},
        // Not a time in the form: nothing, never a digit made of a letter or a sign.
        {u"1a:3b", u"hh:nn", u""},
        {u"0x:-5", u"hh:nn", u""},
        {u"12:3-:56", u"hh:nn:ss", u""},
        {u"07:75", u"nn:ss", u"07:55"}, // digit by digit, as typed
        {u"7:75", u"nn:ss", u"07:55"},
        {u"12:34:56", u"hh:nn:ss", u"12:34:56"},
        {u"29:99:99", u"hh:nn:ss", u"23:59:59"},
        {u"12345", u"hh:nn", u""},
        {u"5:7", u"hh:nn", u""},
        {u"", u"hh:nn", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormalizeTimeText(QString::fromUtf16(c.text), QString::fromUtf16(c.pattern)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString() << " / "
            << QString::fromUtf16(c.pattern).toStdString();
}

TEST_F(DurationsTest, NormalizeTimeTextUpTo24KeepsTwentyFourHours)
{
    // Hour 24 is kept, but only as the end of the day, so minutes and seconds become zero: "24:30"
    // is 24:00. Hour 25 is repaired to 23 and keeps its minutes. Seconds are cut off or filled
    // with 00 to suit the pattern. The last row is an Arabic-Indic digit: only the digits 0 to 9
    // count, even though Unicode calls that character a digit too.
    const struct {
        const char16_t *text, *pattern, *expected;
    } cases[] = {
        {u"24:30", u"hh:nn", u"24:00"},
        {u"25:10", u"hh:nn", u"23:10"},
        {u"1 :7 ", u"hh:nn", u"10:50"},
        {u"9:30", u"h:nn", u"9:30"},
        {u"24:30", u"h:nn", u"24:00"},
        {u"14:30", u"h:nn", u"14:30"},
        {u"24:30:15", u"hh:nn:ss", u"24:00:00"},
        {u"2430", u"hh:nn", u""},
        // the pattern decides the form, whatever seconds the text brought
        {u"24:30:15", u"hh:nn", u"24:00"},
        {u"24:30", u"hh:nn:ss", u"24:00:00"},
        {u"9:30:15", u"h:nn", u"9:30"},
        {u"09:30", u"hh:nn:ss", u"09:30:00"},
        {u"12:05:59", u"hh:nn", u"12:05"},
        // other characters make no time
        {u"8a:30", u"hh:nn", u""},
        {u"+8:30", u"hh:nn", u""},
        {u"08:3O", u"hh:nn", u""},
        {u"\u0668:30", u"h:nn", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormalizeTimeTextUpTo24(QString::fromUtf16(c.text), QString::fromUtf16(c.pattern)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString() << " / "
            << QString::fromUtf16(c.pattern).toStdString();
}

// Stored time texts are read only in their field's form; anything the repair would change
// is unreadable (the caller rewrites it) rather than read as something near it.
TEST_F(DurationsTest, ReadTimeInFormReadsOnlyTheFieldsForm)
{
    // Only padding is forgiven: a missing leading zero, or a blank in place of one, so "8: 5" is
    // 8:05. A wrong separator, a field out of range, hour 24, a sign, or more or fewer fields than
    // the pattern has make the text unreadable.
    const struct {
        const char16_t *text, *pattern;
        bool readable;
        TDateTime value;
    } cases[] = {
        {u"08:00", u"hh:nn", true, hms(8, 0)},
        {u" 7:30", u"hh:nn", true, hms(7, 30)},
        {u"7:30", u"hh:nn", true, hms(7, 30)},
        {u"0:45", u"h:nn", true, hms(0, 45)},
        {u"23:59", u"hh:nn", true, hms(23, 59)},
        {u"8: 5", u"hh:nn", true, hms(8, 5)},
        {u"10.03", u"hh:nn", false, 0},
        {u"9:99", u"h:nn", false, 0},
        {u"25:00", u"hh:nn", false, 0},
        {u"24:00", u"hh:nn", false, 0},
        {u"1a:30", u"hh:nn", false, 0},
        {u"-1:00", u"h:nn", false, 0},
        {u"8", u"hh:nn", false, 0},
        {u"", u"hh:nn", false, 0},
        {u"12:34:56", u"hh:nn:ss", true, hms(12, 34, 56)},
        {u"12:34:60", u"hh:nn:ss", false, 0},
        {u"12:34", u"hh:nn:ss", false, 0},
        {u"12:34:56", u"hh:nn", false, 0},
    };
    for (const auto &c : cases) {
        // The start value is checked again below: after a failed read v must still be -1, so a
        // caller's value survives an unreadable text.
        TDateTime v = -1;
        const bool ok = ReadTimeInForm(QString::fromUtf16(c.text), QString::fromUtf16(c.pattern), v);
        EXPECT_EQ(ok, c.readable) << QString::fromUtf16(c.text).toStdString();
        // Compared as whole milliseconds, so differences in the last bits of the double do not
        // matter.
        EXPECT_EQ(qRound64(v * 86400000), qRound64((c.readable ? c.value : -1) * 86400000))
            << QString::fromUtf16(c.text).toStdString();
    }
}

} // namespace
