#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../common/TestFiles.h"
#include "HolidayTestSupport.h"
#include "ProtocolTestSupport.h"
#include "foundation/Codec1252.h"
#include "protocol/CurrentMonthPage.h"
#include "protocol/HolidayWindow.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearGrid.h"

namespace
{

// The holiday window's take-over button as the user presses it, with the protocol window
// of 2027 open: the holidays reach the year grid and its file.
class HolidaysIntoProtocolTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        UserIniFile = UserDir + "tymclock.ini";
        HolidayWindow::FirstRecordedYear = [] { return 2010; };
        TodayYear = 2027;
        TodayMonth = 1;
        TodayDay = 4;
        w = std::make_unique<ProtocolWindow>(store);
        store.Options = options;
        holidays = ShowHolidayWindow();
        holidays->RegionGroup(CountryDE)->button(6)->click(); // Hessen
        holidays->spnYear->setValue(2027);
    }
    void TearDown() override
    {
        Terminating = true; // no questions when the windows go
        if (holidayWindow)
            delete holidayWindow.data();
        w.reset();
        Terminating = false;
        HolidayWindow::FirstRecordedYear = nullptr;
        UserIniFile.clear();
    }
    QChar kind(int month, int day) const { return w->CurrentYearKinds[month][DaySlot(2027, month, day)]; }
    const YearGrid::Cell &cell(int month, int day) const
    {
        return w->CurrentYearGrid.at(month, DaySlot(2027, month, day));
    }
    static QByteArray golden()
    {
        // Made by year_2027_hessen.py from the calendar, not by this code.
        return readFile(QStringLiteral(TYM_FIXTURES_DIR "/year/year_2027_hessen.txt"));
    }
    QByteArray savedYearFile()
    {
        EXPECT_TRUE(store.SaveCurrentMonth(true, 2027, 1, 4));
        return readFile(YearFilePath(2027));
    }

    MonthStore store;
    std::unique_ptr<ProtocolWindow> w;
    HolidayWindow *holidays = nullptr;
};

TEST_F(HolidaysIntoProtocolTest, Hessen2027GivesTheGoldenYearFile)
{
    w->MonthPage()->findChild<QToolButton *>("btnFeiertagM")->setChecked(false);
    ASSERT_TRUE(holidays->btnUebernahme->isEnabled());
    holidays->btnUebernahme->click();

    EXPECT_TRUE(w->YearHasUnsavedEdits());
    EXPECT_TRUE(w->findChild<QToolButton *>("btnFeiertag")->isChecked()) << "holidays shown again";
    EXPECT_EQ(kind(1, 1), u'H');
    EXPECT_EQ(cell(1, 1).background, DayKindColor(u'H'));
    EXPECT_EQ(cell(1, 1).hint, "01.01.\r\nNeujahr");
    EXPECT_EQ(store.GetHolidayName(3, DaySlot(2027, 3, 26), w->CurrentYearKinds), "Karfreitag");
    // A holiday of the list that Hessen does not keep names its day all the same.
    EXPECT_EQ(kind(11, 1), u'-');
    EXPECT_EQ(cell(11, 1).hint, "01.11.\r\nAllerheiligen");
    EXPECT_EQ(savedYearFile(), golden());
    EXPECT_FALSE(w->YearHasUnsavedEdits());

    // Read back by a new protocol window: the same holidays.
    MonthStore againStore;
    ProtocolWindow again(againStore);
    EXPECT_EQ(again.CurrentYearKinds, w->CurrentYearKinds);
    EXPECT_EQ(HolidayNameOfCell(again.CurrentYearGrid, 12, DaySlot(2027, 12, 26)), "2. Weihnachtstag");
}

// Holidays switched off give their days back by weekday; a day the user marked otherwise
// keeps its mark.
TEST_F(HolidaysIntoProtocolTest, SwitchedOffHolidaysGiveTheirDaysBack)
{
    holidays->btnUebernahme->click();
    w->CurrentYearKinds[5][DaySlot(2027, 5, 6)] = u'U'; // vacation on Christi Himmelfahrt
    for (int n : {5, 6, 8, 12}) // Tag der Arbeit, Himmelfahrt, Pfingstmontag, 3 October
        holidays->HolidayCheckBox(CountryDE, n)->click();
    holidays->btnUebernahme->click();

    struct Case {
        int month, day;
        QChar kind;
        QColor background;
    } cases[] = {
        {5, 1, u'+', DayKindColor(u'+')},                                     // a Saturday
        {10, 3, u'*', DayKindColor(u'*')},                                    // a Sunday
        {5, 17, u'-', QColor()},                                              // a Monday
        {5, 6, u'U', DayKindColor(u'U')},  {5, 27, u'H', DayKindColor(u'H')}, // Fronleichnam, still on
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::asprintf("%02d-%02d", c.month, c.day).toStdString());
        EXPECT_EQ(kind(c.month, c.day), c.kind);
        EXPECT_EQ(cell(c.month, c.day).background, c.background);
    }
    QString expected = cp1252::decode(golden());
    expected.replace("\tH-Tag der Arbeit\t", "\t-\t")
        .replace("\tH-Pfingstmontag\t", "\t-\t")
        .replace("\tH-Tag der Deutschen Einheit\t", "\t-\t")
        .replace("\tH-Christi Himmelfahrt\t", "\tU\t");
    EXPECT_EQ(cp1252::decode(savedYearFile()), expected);
}

// The holiday window sends to the protocol window while that exists, also when it was
// opened first; every other message goes on to the clock window.
TEST_F(HolidaysIntoProtocolTest, TheWindowsFindEachOther)
{
    QList<CommandMessage> passedOn;
    w->OnSendCommand = [&](QObject *, const CommandMessage &m) { passedOn << m; };
    ASSERT_TRUE(holidays->OnSendCommand);
    holidays->OnSendCommand(holidays, {"MELDER_CLOSED", "x"});
    EXPECT_EQ(passedOn, QList<CommandMessage>{CommandMessage({"MELDER_CLOSED", "x"})});

    // A later protocol window takes over the already open holiday window.
    w.reset();
    EXPECT_FALSE(holidays->OnSendCommand);
    holidays->btnUebernahme->click(); // nobody listens: nothing happens
    w = std::make_unique<ProtocolWindow>(store);
    holidays->btnUebernahme->click();
    EXPECT_EQ(kind(10, 3), u'H');

    // Without a holiday window there is nothing to take.
    delete holidayWindow.data();
    w->CurrentYearKinds[10][DaySlot(2027, 10, 3)] = u'*';
    w->OnHolidayMessage(nullptr, MakeTakeHolidaysCommand(2027));
    EXPECT_EQ(kind(10, 3), u'*');
}

} // namespace
