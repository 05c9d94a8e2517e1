#include <gtest/gtest.h>

#include "ProtocolTestSupport.h"
#include "protocol/MonthEditing.h"

namespace
{

using MonthEditingTest = ProtocolTest;

TEST_F(MonthEditingTest, AnEditEndsAtItsValueOrIsRefusedWithItsReason)
{
    struct Case {
        const char *typed;
        int col;
        bool decimal;
        const char *expected; // nullptr: refused
    };
    const Case cases[] = {
        {"25:00", MonthGrid::colAbsent, false, nullptr}, // never capped into another value
        {"30,00", MonthGrid::colPause, true, nullptr},
        {"10:00", MonthGrid::colPause, false, nullptr}, // the break's field had one hour place
        {"0,75", MonthGrid::colAbsent, true, "0,75"},
        {"0.75", MonthGrid::colAbsent, true, "0,75"},   // either decimal mark
        {"abc", MonthGrid::colAbsent, true, nullptr},   // nothing becomes zero
        {" 8:00", MonthGrid::colBegin, false, "8:00"},  // blanks around count nothing
        {"08:05", MonthGrid::colBegin, true, "8:05"},   // begin stays a time with decimals
        {"7,5", MonthGrid::colEnd, false, "7:30"},      // a comma: decimal hours
        {"7.5", MonthGrid::colPlanned, false, "7:30"},  // a dot with one digit: decimal hours
        {"7.50", MonthGrid::colPlanned, false, "7:50"}, // a dot with two: hours and minutes
        {"0.75", MonthGrid::colPlanned, false, nullptr},
        {"xx:yy", MonthGrid::colEnd, false, nullptr},
        {"-1:00", MonthGrid::colPlanned, false, nullptr},
        {"", MonthGrid::colPlanned, false, ""},                 // an empty text empties the cell
        {"a\tb\r\nc\nd", MonthGrid::colNote, false, "a b c d"}, // the note stays on one line
    };
    for (const Case &c : cases) {
        const CellEdit e = ReadEditedCell(QString::fromUtf8(c.typed), c.col, c.decimal);
        EXPECT_EQ(e.refused, c.expected == nullptr) << c.typed << " in column " << c.col;
        if (c.expected)
            EXPECT_EQ(e.text, c.expected) << c.typed << " in column " << c.col;
        else
            EXPECT_TRUE(e.reason.contains(QString::fromUtf8(c.typed).trimmed())) << e.reason.toStdString();
    }
}

TEST_F(MonthEditingTest, PastesAreReadAsTypedAndNotesCannotBreakTheFile)
{
    struct Case {
        const char *clipboard;
        int col;
        bool decimal;
        bool refused;
        const char *result;
    };
    const Case cases[] = {
        {"8:15\r\nmore lines", MonthGrid::colBegin, false, false, "8:15"}, // only the first line counts
        {"Mittag", MonthGrid::colAbsent, false, true, ""},
        {"7,5", MonthGrid::colAbsent, true, false, "7,50"},
        {"7.5", MonthGrid::colAbsent, true, false, "7,50"}, // the other region's mark
        {"24", MonthGrid::colAbsent, true, true, ""},       // decimal hours below 24 only
        {"Kunde\tMeier\r\nRückruf", MonthGrid::colNote, false, false, "Kunde Meier Rückruf"},
    };
    for (const Case &c : cases) {
        const CellEdit r = PasteIntoCell(QString::fromUtf8(c.clipboard), c.col, c.decimal);
        EXPECT_EQ(r.refused, c.refused) << c.clipboard;
        EXPECT_EQ(r.text, QString::fromUtf8(c.result)) << c.clipboard;
    }
}

} // namespace
