/*
 * Checks the Delphi-style formatting and the conversion between numbers and text. The functions
 * read the decimal and thousands separators from the global FormatSettings, so the fixture saves
 * it, sets the defaults for each test and puts it back afterwards. Tables pair a format and its
 * arguments with the expected text. TryFormat reports a mismatch and leaves its output alone,
 * while Format returns a text in which the unusable specifier stays visible.
 */
#include <gtest/gtest.h>
#include <limits>

#include "foundation/Format.h"

namespace
{

// German regional formats (decimal comma, thousands dot) unless a test says otherwise.
class FormatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copied before the reset, so that changes to the separators made in a test do not reach
        // later tests in the process.
        m_saved = FormatSettings;
        FormatSettings = TFormatSettings{};
    }
    void TearDown() override { FormatSettings = m_saved; }

private:
    TFormatSettings m_saved;
};

// One table row. In the mismatch table, expected is the text that Format returns although
// TryFormat fails.
struct FormatCase {
    const char16_t *fmt;
    FormatArgs args;
    const char16_t *expected;
};

// An explicit index also moves the position for what follows: in "%1:s %0:s %s" with a and b, %0
// resets the count, so the last %s takes index 1 and the result is "b a b". A star consumes an
// argument: {6, 1, 2.25} means width 6 and one decimal, giving "2,3" padded to six places.
TEST_F(FormatTest, Specifiers)
{
    const FormatCase cases[] = {
        {u"Erstellt mit der %s %s", {"KVX Stundenwerk", "1.2.3"}, u"Erstellt mit der KVX Stundenwerk 1.2.3"},
        {u"KW%2.2d", {5}, u"KW05"},
        {u"KW%2.2d", {53}, u"KW53"},
        {u"%d|%d", {-5, qint64(1) << 40}, u"-5|1099511627776"},
        {u"N%.3dHDWMY", {3}, u"N003HDWMY"},
        {u"%.3d", {-5}, u"-005"},
        {u"%5d|%-5d|", {42, 42}, u"   42|42   |"},
        {u"%x %.4x %x", {255, 255, -1}, u"FF 00FF FFFFFFFF"},
        {u"%u", {-1}, u"4294967295"},
        {u"%.2f", {7.5}, u"7,50"},
        {u"%1.*f", {2, 7.5}, u"7,50"},
        {u"%1.*f", {2, 0}, u"0,00"},
        {u"%5.1f", {3.14159}, u"  3,1"},
        {u"%3.2f", {2.0 / 3}, u"0,67"},
        {u"%.2f", {0.125}, u"0,13"}, // half away from zero
        {u"%.0f", {2.5}, u"3"},
        {u"%.2f", {-0.001}, u"0,00"},
        {u"%.2f", {-1.005001}, u"-1,01"},
        {u"%f", {1}, u"1,00"},
        {u"%1.0f", {99.5}, u"100"},
        {u"%5.2f%%", {12.5}, u"12,50%"},
        {u"%5.2f%%", {3.5}, u" 3,50%"},
        {u"%-*.*f|", {6, 1, 2.25}, u"2,3   |"},
        {u"%*d", {4, 7}, u"   7"},
        {u"%n", {1234567.891}, u"1.234.567,89"},
        {u"%.0n", {999.0}, u"999"},
        {u"%e", {1234.5}, u"1,23450000000000E+003"},
        {u"%g|%g", {0.5, 1e20}, u"0,5|1E20"},
        {u"100%% %s", {"sicher"}, u"100% sicher"},
        {u"%s and %0:s", {"A"}, u"A and A"},
        {u"%1:s %0:s %s", {"a", "b"}, u"b a b"},
        {u"DD%sMM%0:sYYYY", {"."}, u"DD.MM.YYYY"},
        {u"%.3s|%8s|%-4s|", {"abcdef", "ab", "c"}, u"abc|      ab|c   |"},
        {u"%s%s%s", {QChar(u'x'), 'y', u'z'}, u"xyz"},
        {u"%S %D", {"big", 1}, u"big 1"},
        {u"ohne", {}, u"ohne"},
    };
    for (const auto &c : cases) {
        QString out;
        EXPECT_TRUE(TryFormat(QString::fromUtf16(c.fmt), c.args, out))
            << QString::fromUtf16(c.fmt).toStdString();
        EXPECT_EQ(out, QString::fromUtf16(c.expected)) << QString::fromUtf16(c.fmt).toStdString();
        // Both entry points must agree whenever the format and its arguments fit.
        EXPECT_EQ(Format(QString::fromUtf16(c.fmt), c.args), QString::fromUtf16(c.expected));
    }
}

TEST_F(FormatTest, MismatchesAreReportedAndLeftVisible)
{
    const FormatCase cases[] = {
        {u"%d", {"x"}, u"%d"},
        {u"%d", {1.5}, u"%d"},
        {u"%s", {1}, u"%s"},
        {u"%s %s!", {"a"}, u"a %s!"},
        {u"%q", {1}, u"%q"},
        {u"%*d", {"4", 7}, u"%*d"},
        {u"100%", {}, u"100%"},
        {u"%5:s", {"a"}, u"%5:s"},
        // widths and precisions beyond any sane need are refused, not allocated
        {u"%99999999999999999999d", {1}, u"%99999999999999999999d"},
        {u"%*d", {std::numeric_limits<qint64>::min(), 1}, u"%*d"},
        {u"%*s", {std::numeric_limits<qint64>::max(), "a"}, u"%*s"},
        {u"%.*d", {-2000000000, 1}, u"%.*d"},
        {u"%.5000f", {1.5}, u"%.5000f"},
    };
    for (const auto &c : cases) {
        // A known text in the output shows that a failed call does not leave a half-built result
        // there.
        QString out = QStringLiteral("unchanged");
        EXPECT_FALSE(TryFormat(QString::fromUtf16(c.fmt), c.args, out))
            << QString::fromUtf16(c.fmt).toStdString();
        EXPECT_EQ(out, QStringLiteral("unchanged"));
        // Only the specifier that cannot be filled stays as written: "%s %s!" with one argument
        // gives "a %s!".
        EXPECT_EQ(Format(QString::fromUtf16(c.fmt), c.args), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.fmt).toStdString();
    }
}

// 23 + 59/60 is 23.9833, so two decimals give 23.98. Swapping both separators turns 1.234,50 into
// 1,234.50.
TEST_F(FormatTest, DecimalSeparatorIsRegional)
{
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = u',';
    EXPECT_EQ(Format(QStringLiteral("%1.*f|%n"), {2, 23.0 + 59.0 / 60, 1234.5}),
              QStringLiteral("23.98|1,234.50"));
}

// Text carries 15 significant digits, so 1/3 has fifteen threes. 0.00001 is still written out,
// while 1.5e-6 takes an exponent.
TEST_F(FormatTest, FloatToStrAndBack)
{
    const struct {
        double v;
        const char16_t *text;
    } cases[] = {
        {7.5, u"7,5"},
        {0.1, u"0,1"},
        {0, u"0"},
        {-2.5, u"-2,5"},
        {1e20, u"1E20"},
        {1.5e-6, u"1,5E-6"},
        {0.00001, u"0,00001"},
        {1.0 / 3, u"0,333333333333333"},
        {123456789012345678.0, u"1,23456789012346E17"},
        {100, u"100"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FloatToStr(c.v), QString::fromUtf16(c.text)) << c.v;
        double back = -1;
        ASSERT_TRUE(TryStrToFloat(QString::fromUtf16(c.text), back)) << c.v;
        // The texts are compared, not the doubles: fifteen digits of 1/3 do not give back exactly
        // the same double.
        EXPECT_EQ(FloatToStr(back), QString::fromUtf16(c.text));
    }
}

// Blanks around the number are allowed, as is a separator with digits on one side only. The
// thousands dot is not accepted, so "1.000" fails instead of being read as 1 or 1000.
TEST_F(FormatTest, ReadsNumbersWithTheRegionalSeparatorOnly)
{
    const struct {
        const char16_t *text;
        bool ok;
        double v;
    } cases[] = {
        {u" -1,25 ", true, -1.25}, {u"1e3", true, 1000}, {u",5", true, 0.5},   {u"5,", true, 5},
        {u"+7", true, 7},          {u"7.5", false, 0},   {u"", false, 0},      {u"1,2,3", false, 0},
        {u"abc", false, 0},        {u"1e", false, 0},    {u"1.000", false, 0}, {u"-", false, 0},
    };
    for (const auto &c : cases) {
        double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf16(c.text), v), c.ok)
            << QString::fromUtf16(c.text).toStdString();
        // On failure only the result is checked, not what v holds.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.v);
        }
    }
    EXPECT_EQ(StrToFloatDef(QStringLiteral("x"), 2.5), 2.5);
}

} // namespace
