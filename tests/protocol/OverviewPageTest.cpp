/*
 * Drives the year overview of a ProtocolWindow against real files and checks that three places
 * agree: the kinds in memory, the colours and labels in the grid, and the month and year files on
 * disk. Each test starts from three worked months of 2023 and changes days through SetDayKind,
 * which takes a month and a slot, not a day of the month. DaySlot turns a date into that slot,
 * which is also the row in the grid and the line in the year file. Saving is reached through the
 * button, through Save, or through the answer given when another year is chosen.
 */
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../common/TestFiles.h"
#include "ProtocolTestSupport.h"
#include "foundation/Codec1252.h"
#include "protocol/MonthFile.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearGrid.h"
#include "protocol/YearOverviewPage.h"

namespace
{

class OverviewPageTest : public ProtocolTest
{
protected:
    // The files are written first and the window is made last, so that it finds 2023 on disk when
    // it opens. The kind colours become distinct greys (index 0 gives 0x101010, index 1 gives
    // 0x202020), so a cell painted for the wrong kind fails the comparison.
    void SetUp() override
    {
        ProtocolTest::SetUp();
        for (int i = 0; i < int(DayKindColors.size()); ++i)
            DayKindColors[i] = QColor::fromRgb(0x101010 * (i + 1));
        // Three months of 2023 on file, each with one worked day.
        for (int m = 1; m <= 3; ++m) {
            writeWorkedMonth(2023, m, {{10, "8:00", "0:30", "", "17:00", "8:00", "Notiz"}});
            // The bytes and the time of each file before a test touches it. The index is the
            // month, so entries 1 to 3 are filled.
            before[m] = readFile(MonthFilePaths(2023, m).txt);
            stamp[m] = QFileInfo(MonthFilePaths(2023, m).txt).lastModified();
        }
        w = std::make_unique<ProtocolWindow>(store);
        w->CurrentYearKinds = kinds;
        store.Options = options;
        w->show();
    }
    void TearDown() override
    {
        // Must be set before the window goes: a test may leave marks unsaved, and the closing
        // window would otherwise ask about them. It is reset for the next test, since it is a
        // global.
        Terminating = true;
        w.reset();
        Terminating = false;
    }
    static int slot(int month, int day) { return DaySlot(2023, month, day); }
    // The kind field (10) of a day's line in a month file of 2023.
    static QString kindInFile(int month, int day)
    {
        // Both numbers are padded to two digits to match the file's dates: day 10 and month 2 give
        // 10.02.2023. A missing line and a line with too few fields both yield an empty string.
        const QString name = QStringLiteral("%1.%2.2023")
                                 .arg(day, 2, 10, QLatin1Char('0'))
                                 .arg(month, 2, 10, QLatin1Char('0'));
        for (const QString &line : cp1252::decode(readFile(MonthFilePaths(2023, month).txt)).split("\r\n"))
            if (line.startsWith(name))
                return line.split(u'\t').value(10);
        return QString();
    }
    MonthStore store;
    std::unique_ptr<ProtocolWindow> w;
    QByteArray before[4];
    QDateTime stamp[4];
};

TEST_F(OverviewPageTest, OpensWithLastYearAndMarksItsDays)
{
    EXPECT_EQ(w->Overview()->Year, 2023);
    EXPECT_EQ(w->Overview()->cbbJahre->currentText(), "2023");
    EXPECT_EQ(w->Overview()->cbbJahre->findText("2024"), -1) << "the current year has its own page";
    EXPECT_NE(w->Overview()->cbbJahre->findText("2025"), -1);
    // 10 February 2023 is a Friday, 11 February a Saturday.
    ASSERT_TRUE(w->Overview()->SetDayKind(2, slot(2, 11), u'U'));
    EXPECT_EQ(w->Overview()->Kinds[2][slot(2, 11)], u'U');
    // A vacation mark counts even on a Saturday: the one mark set above makes the total 1.
    EXPECT_EQ(w->findChild<QLineEdit *>("edtUrlaubVJ")->text(), "1");
    EXPECT_EQ(w->Overview()->grdJahresuebersicht->item(slot(2, 11), 2)->background().color(),
              DayKindColor(u'U'));
    EXPECT_EQ(w->pcntProtokolle->tabText(w->pcntProtokolle->indexOf(w->tabJahre)),
              "* Jahresübersichten [F8]");
    // The working-day counter dropped on the vacation Saturday gives it back its own kind.
    ASSERT_TRUE(w->Overview()->SetDayKind(2, slot(2, 11), u'-'));
    EXPECT_EQ(w->Overview()->Kinds[2][slot(2, 11)], u'+');
    // Slots line up by weekday, so a month that does not begin on the first weekday has empty
    // slots before its first day. SetDayKind refuses these and returns false.
    EXPECT_FALSE(w->Overview()->SetDayKind(2, 1, u'U')) << "1 February 2023 is a Wednesday: slot 1 is no day";
}

TEST_F(OverviewPageTest, SavingAPastYearRewritesExactlyTheChangedMonths)
{
    QThread::msleep(20); // a rewrite would show in the times
    ASSERT_TRUE(w->Overview()->SetDayKind(2, slot(2, 10), u'K'));
    w->findChild<QPushButton *>("btnSaveJahre")->click();
    EXPECT_FALSE(w->Overview()->HasUnsavedEdits());
    EXPECT_EQ(kindInFile(2, 10), "K");
    EXPECT_TRUE(readFile(MonthFilePaths(2023, 2).txt).contains("\tNotiz\t")) << "the times and notes stay";
    // January and March were not marked, so both content and time must be as before. The time
    // alone reveals a rewrite with identical bytes.
    for (int m : {1, 3}) {
        EXPECT_EQ(readFile(MonthFilePaths(2023, m).txt), before[m]) << m;
        EXPECT_EQ(QFileInfo(MonthFilePaths(2023, m).txt).lastModified(), stamp[m]) << m;
    }
    const QString year = cp1252::decode(readFile(YearFilePath(2023)));
    // In the year file the line number is the slot and the tab field is the month, with the
    // weekday label in field 0. February's mark is therefore field 2.
    EXPECT_EQ(year.split("\r\n").value(slot(2, 10)).split(u'\t').value(2), "K");
    EXPECT_FALSE(QFileInfo::exists(MonthFilePaths(2023, 4).txt)) << "no file made for a month without one";
}

TEST_F(OverviewPageTest, AnotherYearWithUnsavedMarksIsAskedAbout)
{
    ASSERT_TRUE(w->Overview()->SetDayKind(2, slot(2, 10), u'K'));
    ProtocolWindow::UnsavedAnswer answer = ProtocolWindow::UnsavedAnswer::Cancel;
    int asked = 0;
    // Stands in for the question to the user. It captures the answer by reference, so changing the
    // variable further down changes the next reply.
    w->AskUnsaved = [&] {
        ++asked;
        return answer;
    };
    // The box already shows 2025 when the question comes. On Cancel the page has to set it back to
    // 2023, or the box and the grid would disagree.
    w->Overview()->cbbJahre->setCurrentText("2025");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w->Overview()->Year, 2023);
    EXPECT_EQ(w->Overview()->cbbJahre->currentText(), "2023");
    EXPECT_EQ(w->Overview()->Kinds[2][slot(2, 10)], u'K');

    answer = ProtocolWindow::UnsavedAnswer::Save;
    ASSERT_TRUE(w->Overview()->ShowYear(2025));
    EXPECT_EQ(kindInFile(2, 10), "K");
    EXPECT_EQ(w->Overview()->Year, 2025);
    EXPECT_FALSE(w->Overview()->HasUnsavedEdits());
    EXPECT_EQ(w->Overview()->cbbJahre->currentText(), "2025");
}

TEST_F(OverviewPageTest, HighlightedHeadersShowTheDayAndComeBack)
{
    // Column 0 holds the weekday label of the row. It is kept here because Highlight replaces it
    // with the hint of the highlighted day.
    const QString label = w->Overview()->Grid.text(0, slot(2, 10));
    w->Overview()->Highlight(2, slot(2, 10));
    EXPECT_EQ(w->Overview()->Grid.text(0, slot(2, 10)), w->Overview()->Grid.at(2, slot(2, 10)).hint);
    EXPECT_EQ(w->Overview()->grdJahresuebersicht->item(slot(2, 10), 0)->background().color(),
              HighlightColour);
    EXPECT_EQ(w->Overview()->grdJahresuebersicht->item(0, 2)->background().color(), HighlightColour);
    // Read before the highlight moves, while this row still shows its own label. 1 March is a
    // Wednesday and 10 February a Friday, so the two days lie in different rows.
    const QString label3 = w->Overview()->Grid.text(0, slot(3, 1));
    w->Overview()->Highlight(3, slot(3, 1));
    EXPECT_EQ(w->Overview()->Grid.text(0, slot(2, 10)), label);
    EXPECT_NE(w->Overview()->grdJahresuebersicht->item(0, 2)->background().color(), HighlightColour);
    // Saving writes the weekday labels, not the hint shown.
    ASSERT_TRUE(w->Overview()->SetDayKind(3, slot(3, 1), u'U'));
    ASSERT_TRUE(w->Overview()->Save());
    const QString year = cp1252::decode(readFile(YearFilePath(2023)));
    EXPECT_TRUE(year.split("\r\n").value(slot(3, 1)).startsWith(label3 + u'\t'));
    EXPECT_EQ(w->Overview()->grdJahresuebersicht->item(0, 3)->background().color(), HighlightColour)
        << "highlight kept";
}

} // namespace
