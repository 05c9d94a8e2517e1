/*
 * Checks how placeholders in a text are replaced, against a fixed clock and fixed values.
 * valuesAt() builds those values, the parameterised Expansion test runs each row through
 * ExpandPlaceholders() at 10:00 on 14 December 2026, and three suites supply the rows for dates,
 * conditions and simple names. A row states the resulting text and the number of errors, because a
 * failed function leaves a message in the text and expansion goes on. The plain tests at the end
 * vary what the rows keep fixed: the active list, the millisecond and the clipboard history.
 */
#include <gtest/gtest.h>

#include "tests/common/CaseName.h"

#include "tests/common/QtPrinters.h"

#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"
#include "tools/Placeholders.h"

namespace
{

// Monday, 14 December 2026, at the time given.
TPlaceholderValues valuesAt(int h, int n, int s = 0, int ms = 0, int list = 0)
{
    // Loaded here and not in one of the tests, so a case finds its day and month names even when
    // it runs alone.
    LoadNameTables();
    TPlaceholderValues v;
    // The moment is one number, whole days plus a fraction of a day, so date and time are added. A
    // condition such as Value[10:00] names no date and has to be compared with the time part of
    // this sum.
    v.Now = EncodeDate(2026, 12, 14) + EncodeTime(h, n, s, ms);
    v.DateFormat = QStringLiteral("DD.MM.YYYY");
    v.LongTimeFormat = QStringLiteral("hh:nn:ss");
    // The name holds a placeholder itself. Were inserted text read again, the rows that insert the
    // name would give "Ann 1.2.3 Lee" and fail.
    v.UserName = QStringLiteral("Ann <VERSION> Lee");
    v.PersonnelNumber = QStringLiteral("4711");
    // This folder has no slash at its end and the next one has: the expected /usr/ and /opt/tym/
    // show that a missing slash is added and a present one is not doubled.
    v.WindowsDir = QStringLiteral("/usr");
    v.ExeDir = QStringLiteral("/opt/tym/");
    v.ProgramVersion = QStringLiteral("1.2.3");
    v.UserDir = QStringLiteral("/home/ann/data/");
    v.UserSection = QStringLiteral("ANN");
    // 0 selects the duty texts of IF_LIST, 1 the private ones and 2 the extra ones.
    v.ActiveTextList = list;
    return v;
}

// One row: the input, the text expected at 10:00:00.000 and the number of errors reported. Both
// texts are read as UTF-8.
struct Case {
    const char *text;
    const char *expanded;
    int errors = 0;
};

// The row as its text, where a failure or the test list shows it.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class Expansion : public ::testing::TestWithParam<Case>
{
};

TEST_P(Expansion, ReplacesPlaceholders)
{
    // Starts at 0, so the comparison below holds whether the call sets the count or adds to it.
    int errors = 0;
    EXPECT_EQ(ExpandPlaceholders(QString::fromUtf8(GetParam().text), valuesAt(10, 0), &errors),
              QString::fromUtf8(GetParam().expanded));
    EXPECT_EQ(errors, GetParam().errors);
}

// Date[] and Time[] move the moment before Format[] writes it. IncDate(1,2,-1) adds a day, two
// months and takes off a year: 14.12.2026 becomes 15.02.2026. Last week, seen from Monday the
// 14th, runs from the 7th to the 13th. A time that cannot be read, such as noon, keeps 10:00
// without an error, while an unreadable date is an error.
INSTANTIATE_TEST_SUITE_P(
    Dates, Expansion,
    ::testing::Values(
        Case{"FORMAT_DATE{}", "14.12.2026 10:00:00"},
        Case{"FORMAT_DATE{Format[DAY#]}/FORMAT_DATE{Format[MONTH#]}", "14/12"},
        Case{"FORMAT_DATE{Format[DAY]}, FORMAT_DATE{Format[MONTH]} FORMAT_DATE{Format[Year]}",
             "Montag, Dezember 2026"},
        Case{"FORMAT_DATE{Format[mmmm yyyy \"at\" h]Date[IncMonth(-1)]Time[12:00:00]}",
             "November 2026 at 12"},
        Case{"format_date{Format[dd.mm.yyyy]Date[IncMonth(-10)]} "
             "FORMAT_DATE{Format[dd.mm.yyyy]Date[incyear(1)]}",
             "14.02.2026 14.12.2027"},
        Case{"FORMAT_DATE{Format[dd.mm.]Date[1stDayLastWeek]}-FORMAT_DATE{Format[dd.mm.]Date[LastDayLastWeek]"
             "}",
             "07.12.-13.12."},
        Case{"FORMAT_DATE{Format[dd.mm.]Date[LastDayThisMonth]} "
             "FORMAT_DATE{Format[dd.mm.]Date[1stDayLastMonth]}",
             "31.12. 01.11."},
        Case{"FORMAT_DATE{Format[dd.mm.yyyy]Date[IncDate(1,2,-1)]} FORMAT_DATE{Format[DATE]Date[Yesterday]}",
             "15.02.2026 13.12.2026"},
        Case{"FORMAT_DATE{Format[TIME]Time[7:05]}", "07:05:00"},
        Case{"FORMAT_DATE{Format[dd.mm.yyyy]Date[03.04.2025]} FORMAT_DATE{Format[hh:nn]Time[noon]}",
             "03.04.2025 10:00"},
        // Two equal placeholders get the first computation, also in another case.
        Case{"FORMAT_DATE{Format[d]} FORMAT_DATE{FORMAT[D]} format_date{Format[d]}", "14 14 14"},
        // Errors replace the placeholder and are counted.
        Case{"FORMAT_DATE{Date[IncDay(x)]}|FORMAT_DATE{Date[banana]}",
             "===Error with FORMAT_DATE in INCDAY(]===|===Error with FORMAT_DATE in banana===", 2},
        // A value that holds the keyword again is not expanded again.
        Case{"FORMAT_DATE{Format[\"FORMAT_DA\"\"TE{}\"]}!", "FORMAT_DATE{}!"},
        // An unclosed placeholder stays.
        Case{"FORMAT_DATE{Format[d] {x}", "FORMAT_DATE{Format[d] {x}"}),
    TYM_CASE_NAMES(text));

// Between includes its lower bound, so 10:00 lies in 10:00 to 18:00, but After is strict and does
// not hold at 10:00 itself. The comparison word may have blanks around it and any case. A
// condition that fails without a False part gives empty text. A missing or unreadable part gives a
// message that names the part, and counts one error.
INSTANTIATE_TEST_SUITE_P(
    Conditions, Expansion,
    ::testing::Values(
        // At exactly 10:00:00.000.
        Case{"IF_TIME{Compare[Between]Value[10:00]Value2[18:00]True[work]False[home]}", "work"},
        Case{"IF_TIME{Compare[ is ]Value[10:00:00]True[now]False[not now]}", "now"},
        Case{"IF_TIME{Compare[After]Value[10:00]True[late]False[not yet]}", "not yet"},
        Case{"IF_TIME{Compare[Before]Value[10:00:01]True[[early]]}", "[early]"},
        Case{"IF_TIME{Compare[Before]Value[9:00]True[x]}", ""},
        Case{"IF_TIME{Compare[]Value[9:00]True[x]}", "===Error with IF_TIME in COMPARE[]===", 1},
        Case{"IF_TIME{Compare[After]Value[late]True[x]}", "===Error with IF_TIME in VALUE[]===", 1},
        Case{"IF_TIME{Compare[Between]Value[9:00]True[x]}", "===Error with IF_TIME in VALUE2[]===", 1},
        Case{"IF_TIME{Compare[Around]Value[9:00]True[x]}", "===Error with IF_TIME in COMPARE[AROUND]===", 1},
        // COMPARE[ before the placeholder stops the loop.
        Case{"Compare[x] IF_TIME{Compare[After]Value[9:00]True[x]}",
             "Compare[x] IF_TIME{Compare[After]Value[9:00]True[x]}"},
        Case{"IF_LIST{Duty[Regards]Private[Cheers]Extra_Not[!]}", "Regards!"},
        // The private text is not for the duty list.
        Case{"IF_LIST{Private[x]}y", "y"}, Case{"IF_LIST{Duty_Not[x]}", "IF_LIST{Duty_Not[x]}"}),
    TYM_CASE_NAMES(text));

// Simple names are replaced after the functions, which is why a name inside Duty[] is still filled
// in. The row with the name and a lower-case version shows that the check for the upper-case form
// looks at the original text, not at the inserted user name.
INSTANTIATE_TEST_SUITE_P(
    Simple, Expansion,
    ::testing::Values(Case{"<DAY>, <DAY#>. <MONTH> (<MONTH#>) <YEAR>: <DATE> <TIME>",
                           "Montag, 14. Dezember (12) 2026: 14.12.2026 10:00:00"},
                      // Inserted values are not read again.
                      Case{"<NAME> (<PK-NR>) <version> <VERSION>", "Ann <VERSION> Lee (4711) 1.2.3 1.2.3"},
                      Case{"<NAME> <version>", "Ann <VERSION> Lee <version>"},
                      // A lower-case name is replaced only when the upper-case one occurs too.
                      Case{"<name>", "<name>"}, Case{"<name> <NAME>", "Ann <VERSION> Lee Ann <VERSION> Lee"},
                      Case{"<WIN-DIR>|<QORB-DIR>|<DATA-DIR>|<OS-USER>",
                           "/usr/|/opt/tym/|/home/ann/data/|ANN"},
                      Case{"no brackets at all: NAME>", "no brackets at all: NAME>"},
                      // The function values go through the simple stage afterwards.
                      Case{"IF_LIST{Duty[<NAME>]}", "Ann <VERSION> Lee"}),
    TYM_CASE_NAMES(text));

TEST(Placeholders, IfListFollowsTheActiveList)
{
    // Each list has a text for when it is active and one for when it is not, so every result has
    // three letters: the capital of the active list and the small letters of the other two.
    const QString text =
        QStringLiteral("IF_LIST{Duty[D]Private[P]Extra[E]Duty_Not[d]Private_Not[p]Extra_Not[e]}");
    EXPECT_EQ(ExpandPlaceholders(text, valuesAt(9, 0, 0, 0, 0)), QStringLiteral("Dpe"));
    EXPECT_EQ(ExpandPlaceholders(text, valuesAt(9, 0, 0, 0, 1)), QStringLiteral("Pde"));
    EXPECT_EQ(ExpandPlaceholders(text, valuesAt(9, 0, 0, 0, 2)), QStringLiteral("Edp"));
}

TEST(Placeholders, IsHoldsOnlyAtTheExactMillisecond)
{
    const QString text = QStringLiteral("IF_TIME{Compare[IS]Value[10:00:00]True[yes]False[no]}");
    // The clock matches to the millisecond; one millisecond later the same condition is already
    // false.
    EXPECT_EQ(ExpandPlaceholders(text, valuesAt(10, 0, 0, 0)), QStringLiteral("yes"));
    EXPECT_EQ(ExpandPlaceholders(text, valuesAt(10, 0, 0, 1)), QStringLiteral("no"));
    const QString between =
        QStringLiteral("IF_TIME{Compare[BETWEEN]Value[10:00]Value2[18:00]True[in]False[out]}");
    // One millisecond past the upper bound, and below it one millisecond short of the lower bound,
    // are both outside.
    EXPECT_EQ(ExpandPlaceholders(between, valuesAt(18, 0, 0, 1)), QStringLiteral("out"));
    EXPECT_EQ(ExpandPlaceholders(between, valuesAt(9, 59, 59, 999)), QStringLiteral("out"));
}

TEST(Placeholders, ClipboardTokens)
{
    // Clips are numbered from 1, so CLIP.3 is "three". With the history off, past its end or with
    // a leading zero in the number, the token gives empty text and not an error. Names must be in
    // upper case.
    const QStringList history = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    struct {
        const char *token;
        bool historyOn;
        const char *value;
    } const cases[] = {
        {"<CLIPBOARD-TEXT>", true, "board"},   {"<clipboard-text>", true, ""},
        {"<CLIPBOARD-CLIP.3>", true, "three"}, {"<CLIPBOARD-CLIP.3>", false, ""},
        {"<CLIPBOARD-CLIP.4>", true, ""},      {"<CLIPBOARD-CLIP.11>", true, ""},
        {"<CLIPBOARD-CLIP.01>", true, ""},     {"<CLIPBOARD-NOPE>", true, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            ExpandClipboardPlaceholder(QLatin1String(c.token), QStringLiteral("board"), c.historyOn, history),
            QLatin1String(c.value))
            << c.token;
}

} // namespace
