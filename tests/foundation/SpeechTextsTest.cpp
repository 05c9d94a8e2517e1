/*
 * Checks the exact wording of spoken times and dates in German and English. Each test sets the
 * global LanguageOffset through a guard and compares the results with literal strings, mostly from
 * a table of cases. The guard puts German back when the test ends, so the next one does not start
 * in English.
 */
#include <gtest/gtest.h>

#include "foundation/ProgramStateCommon.h"
#include "foundation/SpeechTexts.h"

namespace
{

// The destructor sets German, not the offset found before, so guards do not nest. Use a named
// variable: a temporary would reset the language at the end of its own statement.
struct LanguageGuard {
    explicit LanguageGuard(int offset) { LanguageOffset = offset; }
    ~LanguageGuard() { LanguageOffset = LanguageGerman; }
};

TEST(SpeechTexts, GermanTimes)
{
    LanguageGuard de(LanguageGerman);
    EXPECT_EQ(TimeToSpeechText(EncodeTime(14, 5, 0)), QStringLiteral("14 Uhr 5"));
    EXPECT_EQ(TimeToSpeechText(EncodeTime(14, 0, 20)), QStringLiteral("14 Uhr"));
    EXPECT_EQ(TimeToSpeechText(45356 + EncodeTime(0, 30, 0)), QStringLiteral("0 Uhr 30"));
}

TEST(SpeechTexts, EnglishTimes)
{
    LanguageGuard en(LanguageEnglish);
    // After minute 30 the text counts down to the next hour: 15:40 gives 60 - 40 = 20 minutes to 4
    // pm. The am or pm belongs to the hour named, so 23:45 is a quarter to 12 am.
    const struct {
        int h, m;
        const char *expected;
    } cases[] = {
        {15, 0, "3 pm"},
        {15, 1, "1 minute past 3 pm"},
        {15, 2, "2 minutes past 3 pm"},
        {15, 15, "a quarter past 3 pm"},
        {15, 20, "20 minutes past 3 pm"},
        {15, 30, "half past 3 pm"},
        {15, 40, "20 minutes to 4 pm"},
        {15, 45, "a quarter to 4 pm"},
        {15, 59, "1 minute to 4 pm"},
        {11, 50, "10 minutes to 12 pm"},
        {23, 45, "a quarter to 12 am"},
        {0, 0, "12 am"},
        {9, 5, "5 minutes past 9 am"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TimeToSpeechText(EncodeTime(c.h, c.m, 0)), QString::fromUtf8(c.expected))
            << c.h << ":" << c.m;
}

TEST(SpeechTexts, GermanDates)
{
    LanguageGuard de(LanguageGerman);
    const struct {
        int day;
        const char16_t *ordinal;
    } cases[] = {
        {1, u"erste"},
        {2, u"zweite"},
        {3, u"dritte"},
        {5, u"fünfte"},
        {7, u"siebte"},
        {8, u"achte"},
        {9, u"neunte"},
        {10, u"zehnte"},
        {11, u"elfte"},
        {12, u"zwölfte"},
        {19, u"neunzehnte"},
        {20, u"zwanzigste"},
        {21, u"einundzwanzigste"},
        {27, u"siebenundzwanzigste"},
        {30, u"dreißigste"},
        {31, u"einunddreißigste"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateToSpeechText(EncodeDate(2025, 1, c.day)),
                  QString::fromUtf16(c.ordinal) + QStringLiteral(" Januar 2025"))
            << c.day;
    EXPECT_EQ(DateToSpeechText(EncodeDate(2024, 3, 21) + 0.5), QStringLiteral("einundzwanzigste März 2024"));
    EXPECT_EQ(DateToSpeechText(1e9), QString());
}

TEST(SpeechTexts, EnglishDates)
{
    LanguageGuard en(LanguageEnglish);
    // The inner quotes are part of the expected text. 21 is split into 20 and "1st", while 11 to
    // 13 stay whole and take "th".
    const struct {
        int day;
        const char *expected;
    } cases[] = {
        {1, "January \"1st\" 2025"},     {2, "January \"2nd\" 2025"},     {3, "January \"3rd\" 2025"},
        {4, "January 4\"th\" 2025"},     {11, "January 11\"th\" 2025"},   {12, "January 12\"th\" 2025"},
        {13, "January 13\"th\" 2025"},   {20, "January 20\"th\" 2025"},   {21, "January 20 \"1st\" 2025"},
        {22, "January 20 \"2nd\" 2025"}, {23, "January 20 \"3rd\" 2025"}, {25, "January 20 5\"th\" 2025"},
        {30, "January 30\"th\" 2025"},   {31, "January 30 \"1st\" 2025"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateToSpeechText(EncodeDate(2025, 1, c.day)), QString::fromUtf8(c.expected)) << c.day;
}

} // namespace
