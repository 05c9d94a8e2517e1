#include <gtest/gtest.h>

#include "ProtocolTestSupport.h"
#include "protocol/MonthEditing.h"

namespace
{

using MonthEditingTest = ProtocolTest;

TEST_F(MonthEditingTest, TypedValuesAreTidiedForTheirColumn)
{
    struct Case {
        const char *typed;
        int col;
        bool decimal;
        const char *expected;
    };
    const Case cases[] = {
        {"25:00", MonthGrid::colPause, false, "23:59"}, // capped at the last minute
        {"30,00", MonthGrid::colPause, true, "23,98"},  // 23:59 in decimal hours
        {"0,75", MonthGrid::colAbsent, true, "0,75"},
        {"abc", MonthGrid::colAbsent, true, "0,00"},   // unreadable gives zero
        {" 8:00", MonthGrid::colBegin, false, "8:00"}, // the mask's blank place
        {"08:05", MonthGrid::colBegin, true, "8:05"},  // begin stays a time with decimals
        {"7:3 ", MonthGrid::colEnd, false, "7:30"},    // an unfilled place counts zero
        {"xx:yy", MonthGrid::colEnd, false, "0:00"},
        {"-1:00", MonthGrid::colPlanned, false, "0:00"},
        {"a\tb\r\nc\nd", MonthGrid::colNote, false, "a b c d"}, // the note stays on one line
    };
    for (const Case &c : cases)
        EXPECT_EQ(NormalizeEditedCell(QString::fromUtf8(c.typed), c.col, c.decimal), c.expected)
            << c.typed << " in column " << c.col;
}

TEST_F(MonthEditingTest, PastesAreCheckedAndNotesCannotBreakTheFile)
{
    struct Case {
        const char *clipboard;
        const char *cell;
        bool validate, decimal;
        bool refused;
        const char *result;
    };
    const Case cases[] = {
        {"8:15\r\nmore lines", "", true, false, false, "8:15"}, // only the first line counts
        {"Mittag", "", true, false, false, "0:00"},             // invalid into an empty cell: zero
        {"Mittag", "0:30", true, false, true, "0:30"},          // into a filled cell: refused
        {"7,5", "", true, true, false, "7,5"},
        {"24", "", true, true, false, "0,00"}, // decimal hours below 24 only
        {"Kunde\tMeier\r\nRückruf", "", false, false, false, "Kunde Meier Rückruf"},
    };
    for (const Case &c : cases) {
        const PasteResult r =
            PasteIntoCell(QString::fromUtf8(c.clipboard), QString::fromUtf8(c.cell), c.validate, c.decimal);
        EXPECT_EQ(r.refused, c.refused) << c.clipboard;
        EXPECT_EQ(r.text, QString::fromUtf8(c.result)) << c.clipboard;
    }
}

TEST_F(MonthEditingTest, MasksFollowTheDurationFormat)
{
    EXPECT_EQ(MonthEditMask(MonthGrid::colBegin, true, u','), "!90:00;1;_");
    EXPECT_EQ(MonthEditMask(MonthGrid::colPause, false, u','), "!0:00;1;_");
    EXPECT_EQ(MonthEditMask(MonthGrid::colPause, true, u','), "!0,00;1;_");
    EXPECT_EQ(MonthEditMask(MonthGrid::colPlanned, true, u'.'), "!90.00;1;_");
    EXPECT_EQ(MonthEditMask(MonthGrid::colNote, true, u','), "");
    EXPECT_EQ(MonthEditMask(MonthGrid::colWorked, false, u','), "");
}

} // namespace
