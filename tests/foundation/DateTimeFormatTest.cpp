/*
 * Checks how a TDateTime becomes text through a pattern and how text becomes a TDateTime again.
 * The fixture fixes the global regional formats, the language and the current year, because calls
 * that pass no TFormatSettings depend on these globals; other calls hand in their own settings.
 * The first tests cover writing, the later ones reading by the regional format or by a given
 * pattern, and one test sends written texts back through the reader. Most tests are tables of
 * cases whose loop streams the input text, so that a failing row can be told from the others.
 */
#include <gtest/gtest.h>

#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramState.h"

namespace
{

// German texts, the default regional formats and a known "today" for every test.
class DateTimeFormatTest : public ::testing::Test
{
protected:
    // The globals are saved before they are overwritten, so TearDown can put them back. The
    // language has to be set before LoadNameTables runs, the same order EnglishNames uses when it
    // switches.
    void SetUp() override
    {
        m_savedSettings = FormatSettings;
        m_savedYear = TodayYear;
        FormatSettings = TFormatSettings{};
        LanguageOffset = LanguageGerman;
        LoadNameTables();
        // Fixes the year that short dates are completed with: "5.3" reads as 2024, "5.3.80" as
        // 1980 and "5.3.70" as 2070, whatever year the test runs in.
        TodayYear = 2024;
    }
    // The formats and the year go back to their saved values, but the language is always left at
    // German. The name tables are loaded again because a test may have filled them with English
    // names.
    void TearDown() override
    {
        FormatSettings = m_savedSettings;
        TodayYear = m_savedYear;
        LanguageOffset = LanguageGerman;
        LoadNameTables();
    }

    // Adds the day number and the fraction of the day. That is right only from 1899-12-30 on:
    // before it the time counts away from zero, so -1 day and a quarter is -1.25 and not -0.75.
    static TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
    {
        return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms);
    }

private:
    TFormatSettings m_savedSettings;
    quint16 m_savedYear = 0;
};

TEST_F(DateTimeFormatTest, PatternLanguage)
{
    // Day, month, minute and second have one digit, so padded and unpadded fields give different
    // texts. The hour lies after noon so that 14 and 2 tell the two clocks apart, and 45 ms shows
    // the padding of zzz to "045".
    const TDateTime tue = at(2024, 3, 5, 14, 7, 9, 45); // a Tuesday
    // The letters mm mean minutes only when the field before them is an hour. A quoted literal
    // between the two does not break this ("hh 'Uhr' mm" gives 07), but another field does ("hh dd
    // mm" gives the month, 03). A quote that is never closed runs to the end of the pattern, and
    // an empty pattern works like "c".
    const struct {
        const char16_t *pattern;
        const char16_t *expected;
    } cases[] = {
        {u"DD.MM.YYYY", u"05.03.2024"},
        {u"d.m.yy", u"5.3.24"},
        {u"yyyymmddhhnnss", u"20240305140709"},
        {u"ddd, dddd", u"Di, Dienstag"},
        {u"mmm mmmm", u"Mär März"},
        {u"aaa aaaa", u"Di Dienstag"},
        {u"dd. mmmm yyyy", u"05. März 2024"},
        // minutes, not months, right after an hour
        {u"hh:mm", u"14:07"},
        {u"h:m:s", u"14:7:9"},
        {u"hh 'Uhr' mm", u"14 Uhr 07"},
        {u"hh dd mm", u"14 05 03"},
        {u"hh:nn dd.mm", u"14:07 05.03"},
        {u"hh:nn:ss.zzz", u"14:07:09.045"},
        // quoted literals
        {u"yyyy\"_\"mm\"_\"dd", u"2024_03_05"},
        {u"h' Std. 'n' Min.'", u"14 Std. 7 Min."},
        {u"\"dd mm\" dd", u"dd mm 05"},
        {u"hh 'Uhr", u"14 Uhr"},
        // twelve-hour clock
        {u"h am/pm", u"2 pm"},
        {u"hh:nn AM/PM", u"02:07 PM"},
        {u"h a/p", u"2 p"},
        {u"h ampm", u"2 PM"},
        {u"h 'am' nn", u"14 am 07"},
        // regional formats
        {u"c", u"05.03.2024 14:07:09"},
        {u"", u"05.03.2024 14:07:09"},
        {u"ddddd", u"05.03.2024"},
        {u"dddddd", u"Dienstag, 5. März 2024"},
        {u"t", u"14:07"},
        {u"tt", u"14:07:09"},
        // anything else stands for itself
        {u"[dd]-#", u"[05]-#"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf16(c.pattern), tue), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.pattern).toStdString();
}

TEST_F(DateTimeFormatTest, TwelveHourClockAtMidnightAndNoon)
{
    // The values are bare fractions of a day: 0.0 is midnight and 0.5 is noon. Hours 0 and 12 both
    // have to show as 12, so only the marker tells them apart.
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), 0.0), QStringLiteral("12 am"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), 0.5), QStringLiteral("12 pm"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h:nn a/p"), EncodeTime(11, 59, 0)), QStringLiteral("11:59 a"));
}

TEST_F(DateTimeFormatTest, DateOnlyValueShowsNoTimeInC)
{
    // The value is the whole number 45356, without a fraction, and "c" then writes the date alone.
    // In PatternLanguage the same day with a time gives both parts.
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), EncodeDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
}

TEST_F(DateTimeFormatTest, SeparatorsComeFromTheRegionalFormats)
{
    // These settings are passed as an argument, so the globals set by the fixture must not show
    // through. The "/" and ":" in a pattern are placeholders for the two separators, which is why
    // "dd/mm" comes out as 05-03.
    TFormatSettings fs;
    fs.DateSeparator = u'-';
    fs.TimeSeparator = u'.';
    const TDateTime v = at(2024, 3, 5, 14, 7);
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), v, fs), QStringLiteral("05-03-2024 14.07"));
    // A quoted slash stays a slash.
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd\"/\"mm"), v, fs), QStringLiteral("05/03"));
}

TEST_F(DateTimeFormatTest, NegativeAndRoundedValues)
{
    // The whole part -1 is the day before 1899-12-30, and the fraction .25 counts forward as 06:00
    // on that day.
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), -1.25), QStringLiteral("29.12.1899 06:00"));
    // The value lies less than a microsecond before midnight. Rounding the time to 00:00:00 has to
    // carry into the date as well, otherwise the text would be a whole day too early.
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), 0.99999999999),
              QStringLiteral("31.12.1899 00:00:00"));
    // 510 minutes are 8:30. The tiny amount taken off stands for floating-point noise, and cutting
    // instead of rounding would show 8:29.
    EXPECT_EQ(FormatDateTime(QStringLiteral("h:nn"), 510 * (1.0 / 1440) - 1e-12), QStringLiteral("8:30"));
}

// The clock's second is put together without the general formatter; it must read the same,
// with the regional time separator, past midnight, before 1899 and where milliseconds round.
TEST_F(DateTimeFormatTest, TheSecondReadsAsTheFormatterWritesIt)
{
    // The values sit where the two ways of writing could part. 0.99999999999 is under a
    // microsecond before midnight and carries to 00:00:00, while 3.999999 is about 86 ms before it
    // and stays at 23:59:59.
    const TDateTime values[] = {0,
                                0.5,
                                0.99999999999,
                                1.0 / 86400 - 1e-12,
                                at(2024, 3, 31, 23, 59) + 59.0 / 86400,
                                -1.25,
                                -0.0001,
                                46000.75 + 1.0 / 86400,
                                8.0 / 24 + 15.0 / 1440,
                                3.999999};
    const char16_t separators[] = {u':', u'.', u'\0'};
    for (const char16_t separator : separators) {
        // Neither call below gets settings as an argument, so the separator has to be changed in
        // the global. The null character is among the values because both functions must treat it
        // alike.
        FormatSettings.TimeSeparator = QChar(separator);
        for (const TDateTime v : values)
            EXPECT_EQ(FormatTimeHms(v), FormatDateTime(QStringLiteral("hh:nn:ss"), v))
                << v << " separator " << int(separator);
    }
    // The loop leaves the null character as separator, and the literal below needs the colon.
    // Comparing with a fixed text also catches an error that both functions share.
    FormatSettings.TimeSeparator = u':';
    EXPECT_EQ(FormatTimeHms(8.0 / 24 + 15.0 / 1440), QStringLiteral("08:15:00"));
}

TEST_F(DateTimeFormatTest, EnglishNames)
{
    // The language alone is not enough: the day and month names come from tables that are loaded
    // for it. TearDown brings the German ones back.
    LanguageOffset = LanguageEnglish;
    LoadNameTables();
    // English short day names have two letters (Su) and short month names three (Mar).
    EXPECT_EQ(FormatDateTime(QStringLiteral("dddd, d. mmmm (ddd, mmm)"), at(2024, 3, 10)),
              QStringLiteral("Sunday, 10. March (Su, Mar)"));
}

TEST_F(DateTimeFormatTest, RegionalFormatsFromTheLocale)
{
    const TFormatSettings de = FormatSettingsFromLocale(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(de.DecimalSeparator, u',');
    EXPECT_EQ(de.DateSeparator, u'.');
    EXPECT_EQ(de.TimeSeparator, u':');
    // The pattern holds "/" although German dates use dots: the slash is the placeholder that
    // DateSeparator, here ".", replaces when a date is written.
    EXPECT_EQ(de.ShortDateFormat, QStringLiteral("dd/mm/yyyy")); // four-digit year always
    EXPECT_EQ(de.ShortTimeFormat, QStringLiteral("hh:nn"));
    EXPECT_EQ(de.LongTimeFormat, QStringLiteral("hh:nn:ss"));

    const TFormatSettings us = FormatSettingsFromLocale(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(us.DecimalSeparator, u'.');
    EXPECT_EQ(us.DateSeparator, u'/');
    // The field order, the missing zeros and the twelve-hour clock all have to come from the
    // locale's own formats, as "c" names none of them.
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), at(2024, 3, 5, 14, 7, 9), us),
              QStringLiteral("3/5/2024 2:07:09 PM"));

    // The C locale yields the built-in defaults. They are compared with a fresh TFormatSettings,
    // so this test need not change when a default does.
    const TFormatSettings c = FormatSettingsFromLocale(QLocale::c());
    EXPECT_EQ(c.ShortDateFormat, TFormatSettings{}.ShortDateFormat);
    EXPECT_EQ(c.DecimalSeparator, TFormatSettings{}.DecimalSeparator);

    // Qt writes minutes as mm and months as MM. Here case does not count, so minutes become nn and
    // cannot be taken for months.
    EXPECT_EQ(PatternFromQtFormat(QStringLiteral("h:mm AP")), QStringLiteral("h:nn ampm"));
    // The time zone field t has no counterpart and is dropped together with the blank before it; a
    // trailing blank would show up in every text written with the pattern.
    EXPECT_EQ(PatternFromQtFormat(QStringLiteral("HH:mm:ss t")), QStringLiteral("hh:nn:ss"));
    EXPECT_EQ(PatternFromQtFormat(QStringLiteral("d. MMMM yyyy 'um' H")),
              QStringLiteral("d. mmmm yyyy \"um\" h"));
    EXPECT_EQ(PatternFromQtFormat(QStringLiteral("H'h'mm")), QStringLiteral("h\"h\"nn"));
}

TEST_F(DateTimeFormatTest, ReadsDatesByTheRegionalFormat)
{
    // The day-month-year order and the dot come from the fixture's default formats. Blanks around
    // the numbers and one closing dot are allowed, but a foreign separator, left-over text or a
    // dangling "05.03." refuses the whole text. With 2024 as the current year, 80 means 1980 and
    // 70 means 2070, so the century window begins after 1970 and no later than 1980.
    const struct {
        const char16_t *text;
        // The marker is itself a valid value, 1899-12-29, so no row can use that day as its
        // expected date.
        TDateTime expected; // -1: not a date
    } cases[] = {
        {u"05.03.2024", EncodeDate(2024, 3, 5)},
        {u"5.3.2024", EncodeDate(2024, 3, 5)},
        {u" 5. 3. 2024 ", EncodeDate(2024, 3, 5)},
        {u"05.03.2024.", EncodeDate(2024, 3, 5)},
        {u"5.3.24", EncodeDate(2024, 3, 5)},
        {u"5.3.80", EncodeDate(1980, 3, 5)}, // century window around 2024
        {u"5.3.70", EncodeDate(2070, 3, 5)},
        {u"5.3", EncodeDate(2024, 3, 5)},        // the current year
        {u"2024.03.05", EncodeDate(2024, 3, 5)}, // a long first number is the year
        {u"31.02.2024", -1},
        {u"05.03.2024x", -1},
        {u"05-03-2024", -1},
        {u"05.03.", -1},
        {u"", -1},
        {u"14:07", -1},
    };
    for (const auto &c : cases) {
        TDateTime v = -1;
        const bool ok = TryStrToDate(QString::fromUtf16(c.text), v);
        EXPECT_EQ(ok, c.expected != -1) << QString::fromUtf16(c.text).toStdString();
        // The result is compared only after a success; what a failed call leaves in v is not fixed
        // here.
        if (ok) {
            EXPECT_EQ(v, c.expected) << QString::fromUtf16(c.text).toStdString();
        }
    }
    TodayYear = 0; // before today is known a date needs its year
    TDateTime v = 0;
    EXPECT_FALSE(TryStrToDate(QStringLiteral("5.3"), v));

    TFormatSettings us;
    us.DateSeparator = u'/';
    // The order of the fields in ShortDateFormat decides that the 3 is the month. Read in the
    // fixture's order, the same numbers would be 3 May.
    us.ShortDateFormat = QStringLiteral("m/d/yyyy");
    ASSERT_TRUE(TryStrToDate(QStringLiteral("3/5/2024"), v, us));
    EXPECT_EQ(v, EncodeDate(2024, 3, 5));
}

TEST_F(DateTimeFormatTest, ReadsTimesAndDateTimes)
{
    // A lone number is an hour here, so "8" is 08:00, whereas StrToDuration reads it as eight
    // minutes. The marker may stand before or after the time. With a marker the hour has to fit
    // the twelve-hour clock: "13:00 PM" is refused although 13:00 alone would be a time, and
    // "12:00 am" is 0.0.
    const struct {
        const char16_t *text;
        TDateTime expected; // -1: not readable
    } times[] = {
        {u"8:30", EncodeTime(8, 30, 0)},
        {u" 08:30:15 ", EncodeTime(8, 30, 15)},
        {u"8", EncodeTime(8, 0, 0)},
        {u"23:59:59", EncodeTime(23, 59, 59)},
        {u"2:30 PM", EncodeTime(14, 30, 0)},
        {u"12:00 am", 0.0},
        {u"PM 1:05", EncodeTime(13, 5, 0)},
        {u"24:00", -1},
        {u"8:60", -1},
        {u"13:00 PM", -1},
        {u"8:30x", -1},
        {u"8:", -1},
        {u"", -1},
    };
    for (const auto &c : times) {
        TDateTime v = -1;
        const bool ok = TryStrToTime(QString::fromUtf16(c.text), v);
        EXPECT_EQ(ok, c.expected != -1) << QString::fromUtf16(c.text).toStdString();
        if (ok) {
            EXPECT_EQ(v, c.expected) << QString::fromUtf16(c.text).toStdString();
        }
    }

    // Either part may stand alone, and a time without a date lies on day 0. If one part is bad,
    // the whole text is refused instead of keeping the good part.
    const struct {
        const char16_t *text;
        TDateTime expected;
    } dateTimes[] = {
        {u"05.03.2024 14:07:09", at(2024, 3, 5, 14, 7, 9)},
        {u"05.03.2024", at(2024, 3, 5)},
        {u"14:07", EncodeTime(14, 7, 0)},
        {u"05.03.2024 25:00", -1},
        {u"05.03.2024 14:07 x", -1},
    };
    for (const auto &c : dateTimes) {
        TDateTime v = -1;
        const bool ok = TryStrToDateTime(QString::fromUtf16(c.text), v);
        EXPECT_EQ(ok, c.expected != -1) << QString::fromUtf16(c.text).toStdString();
        if (ok) {
            // Allows a difference in the last bits, because a day number plus a fraction need not
            // come out identical when it is put together in another way.
            EXPECT_DOUBLE_EQ(v, c.expected) << QString::fromUtf16(c.text).toStdString();
        }
    }
    // The second argument is what comes back when the text cannot be read.
    EXPECT_EQ(StrToDateTimeDef(QStringLiteral("nonsense"), 7.0), 7.0);

    // With another time separator the regional one is read, ":" as well.
    TFormatSettings fs;
    fs.TimeSeparator = u'.';
    TDateTime v = 0;
    ASSERT_TRUE(TryStrToTime(QStringLiteral("8.30"), v, fs));
    EXPECT_EQ(v, EncodeTime(8, 30, 0));
    ASSERT_TRUE(TryStrToTime(QStringLiteral("8:30"), v, fs));
}

TEST_F(DateTimeFormatTest, FormattedTextsReadBack)
{
    // The odd step moves the date and the clock together, so the roughly ninety values spread over
    // months, days and times of day.
    for (TDateTime v = at(1999, 12, 31, 23, 59, 58); v < at(2030, 1, 1); v += 123.4567) {
        // The pattern below carries no milliseconds, so the value is first rounded to a whole
        // second. Otherwise the text would lose a part that cannot be read back.
        const TDateTime whole = double(Round(v * SecsPerDay)) / SecsPerDay;
        TDateTime back = 0;
        ASSERT_TRUE(TryStrToDateTime(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), whole), back));
        // The texts are compared and not the doubles, which may differ in their last bits after
        // the trip through text.
        ASSERT_EQ(FormatDateTime(QStringLiteral("c"), back), FormatDateTime(QStringLiteral("c"), whole));
    }
}

TEST_F(DateTimeFormatTest, ReadsDatesByAGivenPattern)
{
    const TDateTime march5 = EncodeDate(2024, 3, 5);
    // Separators between fields must match, though one blank in the pattern also takes several. A
    // pattern without separators splits the digits by field width: "20240305" is 4+2+2, while
    // "2024035" is one digit short and refused.
    const struct {
        const char16_t *pattern, *text;
        bool ok;
    } cases[] = {
        {u"DD.MM.YYYY", u"05.03.2024", true},
        {u"DD.MM.YYYY", u"5.3.2024", true},
        {u"MM/DD/YYYY", u"03/05/2024", true},
        {u"MM/DD/YYYY", u"03.05.2024", true}, // an unquoted "/" is the regional separator too
        {u"YYYY\"/\"MM\"/\"DD", u"2024/03/05", true},
        {u"YYYY_MM_DD", u"2024_03_05", true},
        {u"YYYY MM DD", u"2024 03  05", true},
        {u"yyyymmdd", u"20240305", true},
        {u"DD.MM.YYYY", u"03/05/2024", false},
        {u"DD.MM.YYYY", u"05.03.2024 14:07", false},
        {u"yyyymmdd", u"2024035", false},
    };
    for (const auto &c : cases) {
        TDateTime v = -1;
        const bool ok = TryStrToDateFmt(QString::fromUtf16(c.pattern), QString::fromUtf16(c.text), v);
        EXPECT_EQ(ok, c.ok) << QString::fromUtf16(c.pattern).toStdString() << " "
                            << QString::fromUtf16(c.text).toStdString();
        if (ok) {
            EXPECT_EQ(v, march5) << QString::fromUtf16(c.text).toStdString();
        }
    }
    TDateTime v = 0;
    // TryStrToDateFmt refuses this same text and pattern above; the date-and-time variant accepts
    // the time that follows although the pattern does not name it.
    ASSERT_TRUE(TryStrToDateTimeFmt(QStringLiteral("DD.MM.YYYY"), QStringLiteral("05.03.2024 14:07"), v));
    EXPECT_DOUBLE_EQ(v, at(2024, 3, 5, 14, 7));

    // The same pattern once the region's date separator changed: read with the new one.
    const QString us = QStringLiteral("MM/DD/YYYY");
    ASSERT_TRUE(TryStrToDateFmt(us, QStringLiteral("03.05.2024"), v));
    // The pattern string stays the same while the global separator changes. Anything remembered
    // about the pattern from the call before must not outlive this change, so the dashes are now
    // read and the dots refused.
    FormatSettings.DateSeparator = u'-';
    EXPECT_TRUE(TryStrToDateFmt(us, QStringLiteral("03-05-2024"), v));
    EXPECT_FALSE(TryStrToDateFmt(us, QStringLiteral("03.05.2024"), v));
}

} // namespace
