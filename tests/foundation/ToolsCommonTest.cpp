/*
 * Pins the results of the free helper functions in foundation/CommonTools.h that edit, search,
 * split and convert short texts, numbers, flags, colours and version strings. Most tests keep a
 * local table of inputs and wanted results and walk it with one loop, streaming the input into the
 * failure message so that a failing row can be found. The tests share no state and need no order,
 * so a new case is usually just a new row. Positions in texts count from 1, and 0 stands for "not
 * found".
 */
#include <gtest/gtest.h>

#include "foundation/CommonTools.h"

namespace
{

// Decodes as UTF-8, so the tables can hold plain char literals, and a row becomes a QString only
// at the moment it is used.
QString q(const char *s)
{
    return QString::fromUtf8(s);
}

TEST(ToolsCommon, SmallTextRoutines)
{
    EXPECT_EQ(ReplaceCharByString(q("8:30:00"), u':', q(".")), q("8.30.00"));
    EXPECT_EQ(ReplaceCharByString(q("a-b"), u'-', q("")), q("ab"));
    // The second argument is a set of characters, not a phrase: quotes and blanks are each dropped
    // wherever they stand, including the blank inside the folder name.
    EXPECT_EQ(RemoveChars(q("\"C:/Meine Daten\""), q("\" ")), q("C:/MeineDaten"));
    EXPECT_EQ(RemoveChars(q("Feier&tag: Neujahr"), q("&:")), q("Feiertag Neujahr"));
    EXPECT_EQ(IncludeTrailingDelimiter(q("/a/b"), u'/'), q("/a/b/"));
    EXPECT_EQ(IncludeTrailingDelimiter(q("/a/b/"), u'/'), q("/a/b/"));
    // Even an empty text gains the delimiter, so an empty folder becomes "/", the root. A caller
    // for whom empty means "no folder" has to test for that before calling.
    EXPECT_EQ(IncludeTrailingDelimiter(q(""), u'/'), q("/"));
    EXPECT_EQ(PadLeft(q("7:05:00"), u' ', 10), q("   7:05:00"));
    // The width is a minimum: "7:05:00" has 7 characters and gets 3 blanks to reach 10, but six
    // digits asked to fill 3 places are not cut.
    EXPECT_EQ(PadLeft(q("123456"), u'0', 3), q("123456"));
    EXPECT_EQ(LastCharPos(u'/', q("/a/b/c")), 5);
    EXPECT_EQ(LastCharPos(u'x', q("/a/b/c")), 0);
}

TEST(ToolsCommon, ReplaceAll)
{
    // With the flag true, case must match: the two "Hallo HALLO hallo" rows differ only in it and
    // give "Hallo HALLO x" against "x x x". An empty search text leaves the input unchanged; it
    // must not match between characters or loop without end.
    struct Case {
        const char *s, *old, *neu;
        bool cs;
        const char *want;
    } cases[] = {
        {"aXa", "a", "aa", true, "aaXaa"}, // the inserted text is not searched again
        {"Hallo HALLO hallo", "hallo", "x", false, "x x x"},
        {"Hallo HALLO hallo", "hallo", "x", true, "Hallo HALLO x"},
        {"<NAME> und <name>", "<name>", "Anna", false, "Anna und Anna"},
        {"aaa", "aa", "b", true, "ba"}, // left to right, no overlaps
        {"", "a", "b", true, ""},
        {"abc", "", "x", true, "abc"},
        {"abc", "b", "b", true, "abc"},
        {"abc", "B", "b", false, "abc"}, // case-blind search, but here it changes nothing
        {"ABC", "b", "B", false, "ABC"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceAll(q(c.s), q(c.old), q(c.neu), c.cs), q(c.want)) << c.s << " / " << c.old;
}

TEST(ToolsCommon, PosFromAndFindMatchingBracket)
{
    const QString s = q("ab(cd(ef)g)h)");
    // In s the brackets stand at 3, 6, 9, 11 and 13. The start position is itself searched, so ")"
    // from 13 gives 13, while "(" from 4 skips the one at 3 and gives 6. A start below 1 or past
    // the end, or an empty search text, gives 0.
    struct {
        const char *sub;
        int from, want;
    } pos[] = {{"(", 1, 3}, {"(", 4, 6},  {"(", 7, 0}, {"h", 13, 0}, {")", 13, 13},
               {"(", 0, 0}, {"(", -3, 0}, {"", 1, 0},  {"ab", 99, 0}};
    for (const auto &c : pos)
        EXPECT_EQ(PosFrom(q(c.sub), s, c.from), c.want) << c.sub << " from " << c.from;

    // The wanted value is the position of the bracket that balances the first opening one at or
    // after the start. From 1 that is the "(" at 3, closed at 11; from 4 it is the "(" at 6,
    // closed at 9.
    struct {
        const char *s;
        int from, want;
    } br[] = {
        {"ab(cd(ef)g)h)", 1, 11}, // nested pair closes at the outer ")"
        {"ab(cd(ef)g)h)", 4, 9},  // starting inside: the first "(" met opens
        {"x)(a)", 1, 5},          // a ")" before any "(" is ignored
        {"((a)", 1, 0},           // never closes
        {"abc", 1, 0},
        {"(a)", 0, 0},
        {"(a)", 4, 0},
        {"", 1, 0},
    };
    for (const auto &c : br)
        EXPECT_EQ(FindMatchingBracket(u'(', u')', q(c.s), c.from), c.want) << c.s << " from " << c.from;
}

TEST(ToolsCommon, AppendWithBarIfMissingComparesWholeItems)
{
    // An item holding a bar is compared as a connected run in its own order: "Post|Anruf" is
    // appended to "Anruf|Post" although both parts are present. Case counts, and an empty text or
    // item must not leave a stray bar behind.
    struct {
        const char *s, *item, *want;
    } cases[] = {
        {"A|B", "B", "A|B"},
        {"A|B", "A", "A|B"},
        {"A|B", "C", "A|B|C"},
        {"Meeting", "Meet", "Meeting|Meet"}, // a part of an item is not the item
        {"Kunde Meier|Post", "Meier", "Kunde Meier|Post|Meier"},
        {"Anruf|Post", "Post|Anruf", "Anruf|Post|Post|Anruf"},
        {"x|Anruf|Post|y", "Anruf|Post", "x|Anruf|Post|y"}, // a run of whole items is present
        {"A|B", "a", "A|B|a"},
        {"", "B", "B"},
        {"A", "", "A"},
        {"", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppendWithBarIfMissing(q(c.s), q(c.item)), q(c.want)) << c.s << " + " << c.item;
}

TEST(ToolsCommon, SplitString)
{
    // A delimiter at the end closes the last item instead of opening an empty one, so "a;b;" gives
    // two items, while ";a" keeps its empty first item and an empty text gives none. With quote
    // handling on, the quote characters vanish and protect the delimiter between them; trimming
    // still reaches blanks that stood inside quotes, as " p " shows.
    struct {
        const char *s;
        bool trim, quotes;
        QStringList want;
    } cases[] = {
        {"a;;b", false, false, {"a", "", "b"}},
        {"a;b;", false, false, {"a", "b"}},
        {";a", false, false, {"", "a"}},
        {"", false, false, {}},
        {" a ; b ", true, false, {"a", "b"}},
        {" a ; b ", false, false, {" a ", " b "}},
        {"\"x;y\";z", false, true, {"x;y", "z"}},
        {"\"x;y\";z", false, false, {"\"x", "y\"", "z"}},
        {"a\"b\"c;d", false, true, {"abc", "d"}},
        {"\"\";b", false, true, {"", "b"}},
        {"\" p \" ;q", true, true, {"p", "q"}},
        {"\"open;end", false, true, {"open;end"}}, // an unclosed quote runs to the end
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitString(q(c.s), u';', u'"', c.trim, c.quotes), c.want) << c.s;
}

TEST(ToolsCommon, SplitByDelimiter)
{
    // The end rules differ from those of SplitString: a trailing delimiter yields a final empty
    // item and an empty text yields one empty item, so the two are not interchangeable. An empty
    // delimiter leaves the text whole.
    struct {
        const char *s, *d;
        QStringList want;
    } cases[] = {
        {"a<->b<->c", "<->", {"a", "b", "c"}},
        {"a<->b<->", "<->", {"a", "b", ""}}, // the text after the last one, even when empty
        {"<->a", "<->", {"", "a"}},
        {"abc", "<->", {"abc"}},
        {"", "<->", {""}},
        {"a,b", "", {"a,b"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitByDelimiter(q(c.s), q(c.d)), c.want) << c.s;
}

TEST(ToolsCommon, ThousandsBothWays)
{
    struct {
        qint64 n;
        const char *s;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1.000"},
                 {123456, "123.456"},
                 {1234567, "1.234.567"},
                 {5368709120LL, "5.368.709.120"},
                 {-1234, "-1.234"},
                 {-12, "-12"}};
    for (const auto &c : cases)
        EXPECT_EQ(IntToStrThousands(c.n), q(c.s)) << c.n;
    // The lowest qint64 has no positive counterpart, so a conversion that first negates the number
    // would overflow here.
    EXPECT_EQ(IntToStrThousands(std::numeric_limits<qint64>::min()), q("-9.223.372.036.854.775.808"));

    // Dots are dropped wherever they stand, not just between groups of three, so "12.3" reads as
    // 123. The last row is all digits and dots but exceeds the range of int, and must fail rather
    // than wrap.
    struct {
        const char *s;
        int want;
        bool ok;
    } back[] = {{"1.234.567", 1234567, true},
                {"999", 999, true},
                {"-1.000", -1000, true},
                {"12.3", 123, true},
                {"", 0, false},
                {"1,5", 0, false},
                {"abc", 0, false},
                {"99.999.999.999", 0, false}};
    for (const auto &c : back) {
        // Starts as the opposite of the wanted flag, so a call that never writes it fails the row.
        bool ok = !c.ok;
        EXPECT_EQ(StrToIntThousands(q(c.s), &ok), c.want) << c.s;
        EXPECT_EQ(ok, c.ok) << c.s;
    }
    EXPECT_EQ(StrToIntThousands(q("x")), 0); // no error escapes without the flag either
}

TEST(ToolsCommon, FlagsAndColours)
{
    EXPECT_EQ(BoolToStr(true), q("True"));
    EXPECT_EQ(BoolToStr(false), q("False"));
    // The whole text is compared, ignoring case but not blanks: " True" and "T" are both false.
    for (const char *t : {"True", "TRUE", "true", "tRuE"})
        EXPECT_TRUE(StrToBool(q(t))) << t;
    for (const char *f : {"False", "", "1", " True", "Truex", "T"})
        EXPECT_FALSE(StrToBool(q(f))) << f;

    EXPECT_EQ(BoolToTF(true), q("T"));
    EXPECT_EQ(BoolToTF(false), q("F"));
    // Here the first character decides, unlike StrToBool above: "tx" is true and " T" is false.
    for (const char *t : {"T", "t", "True", "tx"})
        EXPECT_TRUE(TFToBool(q(t))) << t;
    for (const char *f : {"F", "", " T", "x"})
        EXPECT_FALSE(TFToBool(q(f))) << f;

    // COLORREF 0x00BBGGRR: blue 0x11, green 0x22, red 0x33.
    EXPECT_EQ(ColorToHtmlRgb(0x112233), 0x332211);
    EXPECT_EQ(ColorToHtmlRgb(0x0000FF), 0xFF0000);   // pure red
    EXPECT_EQ(ColorToHtmlRgb(0x02FFFFFF), 0xFFFFFF); // the top byte is no colour
    // Keeps the digit order of the number, without the red and blue swap of ColorToHtmlRgb, and
    // fills up to six capital digits.
    EXPECT_EQ(ColorToHex6(0x112233), q("112233"));
    EXPECT_EQ(ColorToHex6(0xFF), q("0000FF"));
    EXPECT_EQ(ColorToHex6(0xABCDEF), q("ABCDEF"));
    EXPECT_EQ(ColorToHex6(0), q("000000"));
    EXPECT_EQ(IntMax(3, -4), 3);
    EXPECT_EQ(IntMin(3, -4), -4);
}

TEST(ToolsCommon, TakeVersionPart)
{
    struct {
        const char *s;
        int want;
        const char *rest;
    } cases[] = {
        {"2.1.0.5", 2, "1.0.5"}, {"5", 5, "5"},   {"", 0, ""},         {"x.3", 0, "3"},
        {".3", 0, "3"},          {"12.", 12, ""}, {"beta", 0, "beta"},
    };
    for (const auto &c : cases) {
        QString s = q(c.s);
        EXPECT_EQ(TakeVersionPart(s), c.want) << c.s;
        EXPECT_EQ(s, q(c.rest)) << c.s;
    }
}

TEST(ToolsCommon, IsNewerVersion)
{
    struct {
        const char *current, *offered;
        bool newer;
    } cases[] = {
        {"2.1.0.5", "2.1.0.5", false},
        {"2.1.0.5", "2.1.0.0", true}, // a release supersedes its test builds
        {"2.1.0.0", "2.1.0.5", true},
        {"2.1.0.5", "2.1.0.6", true},
        {"2.1.0.6", "2.1.0.5", false},
        {"2.1.0.5", "2.0.9.9", false},
        {"2.0.9.9", "2.1.0.0", true},
        {"2.1.0.0", "3.0.0.0", true},
        {"10.0.0.0", "9.9.9.9", false}, // numbers, not texts
        {"2.1.0.0", "2.1.1.0", true},
        {"", "2.1.0.5", true}, // nothing found yet: anything is newer
        {"2.1.0.5", "", false},
        {"2.1.0.5", "Version", false},
        {"2.1.0.0", "2.1", false}, // missing parts are 0, not a repeat of the last one
        {"2.1", "2.1.0.0", false},
        {"3", "3.0.0.1", true},
        {"3.2.1.0", "3", false},
        // a part that is not a number is a failure, never a newer version
        {"2.1.0.5", "2.1.0.beta", false},
        {"2.1.0.5", "2.2.x.0", false},
        {"2.1.0.5", "3.0.0.0.1", false},
        {"2.1.0.5", "2.1..9", false},
        {"2.1.0.5", "-3.0.0.0", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsNewerVersion(q(c.current), q(c.offered)), c.newer) << c.current << " -> " << c.offered;
}

} // namespace
