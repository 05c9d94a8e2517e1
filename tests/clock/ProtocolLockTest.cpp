#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "clock/LockCommands.h"
#include "clock/Main_Werkuhr.h"
#include "clock/StartupChain.h"
#include "foundation/FormatSettings.h"
#include "foundation/MessageSink.h"
#include "foundation/Var_und_Const.h"
#include "protocol/JahresGrid.h"
#include "protocol/Protokoll.h"
#include <QDate>

namespace
{

TEST(LockCommands, ValuesAreReadAsTheClockKeepsThem)
{
    FormatSettings = TFormatSettings{};
    struct Case {
        const char *cell;
        LockTarget target;
        bool industrial;
        bool readable;
        const char *value;
    };
    const Case cases[] = {
        {" 7:15", LockTarget::Begin, false, true, " 7:15"}, // the begin goes over as it stands
        {"0:30", LockTarget::Pause, false, true, "0:30"},
        {"0,75", LockTarget::Pause, true, true, "0:45"}, // decimal hours
        {"0:45", LockTarget::Pause, true, true, "0:45"}, // a time is still understood
        {"Mittag", LockTarget::Planned, true, false, ""},
        {"Mittag", LockTarget::Pause, false, false, ""},
        {"1,50", LockTarget::Away, true, true, "1:30"},
        {"1,30", LockTarget::Away, false, true, "1:30"}, // the separator taken for ":"
        {"x", LockTarget::Away, false, false, ""},
    };
    for (const Case &c : cases) {
        QString value;
        EXPECT_EQ(ReadLockValue(c.cell, c.target, c.industrial, value), c.readable) << c.cell;
        if (c.readable) {
            EXPECT_EQ(value, c.value) << c.cell;
        }
    }
    EXPECT_EQ(LockTargetOf("PLANARBEITSZEIT_LOCK"), LockTarget::Planned);
    EXPECT_EQ(LockTargetOf("ARBEITSBEGINN"), LockTarget::None);
}

// The whole way: the user corrects today's begin in the protocol window, the clock window
// takes it through the lock command.
class ProtocolLockTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    MessageSinkFn oldSink;

    void SetUp() override
    {
        UserDir = dir.path() + u'/';
        UserIniFile = UserDir + QStringLiteral("tymclock.ini");
        MainIniFile = UserDir + QStringLiteral("qor_main.ini");
        oldSink = SetMessageSink([](MessageKind, const QString &) {});
    }
    void TearDown() override
    {
        Terminating = true;
        DestroyStartupWindows();
        Terminating = false;
        SetMessageSink(oldSink);
    }
};

TEST_F(ProtocolLockTest, TodaysBeginEditedInTheProtocolBecomesTheClocksBegin)
{
    StartupChain chain;
    chain.delay = [](int) {};
    ASSERT_EQ(chain.run(), 0);
    ASSERT_TRUE(frmUhr && frmProtokoll);
    auto *begin = frmUhr->findChild<QLineEdit *>("edtArbeitsbeginn");
    ASSERT_TRUE(begin);

    TfrmProtokoll &p = *frmProtokoll;
    p.CurrentMonth.setCell(TodayDay, MonthGrid::colEnd, "17:00");
    ASSERT_TRUE(p.BeforeEdit(TodayDay, MonthGrid::colBegin));
    p.AfterEdit(TodayDay, MonthGrid::colBegin, " 7:15");

    EXPECT_EQ(frmUhr->day().v.edtArbeitsbeginn_Text, "07:15");
    EXPECT_EQ(begin->text().trimmed(), "07:15");
    EXPECT_FALSE(p.LockPending[0]); // the clock took it
    // From now on today's row follows the clock again.
    EXPECT_FALSE(p.TodayCellEdited.begin);

    // A break that cannot be read leaves the clock's break alone and empties the cell.
    const QString pauseBefore = frmUhr->day().v.edtPause_Text;
    frmUhr->ExecuteCommand(&p, {"PAUSE_LOCK", "Mittag"});
    EXPECT_EQ(frmUhr->day().v.edtPause_Text, pauseBefore);
    EXPECT_EQ(p.CurrentMonth.cell(TodayDay, MonthGrid::colPause), "");
}

// The clock plans 0:00 on holidays, vacation and sick days: it asks the protocol, which
// knows the year's day kinds from the year file.
TEST_F(ProtocolLockTest, TheClockKnowsTodaysFreeDayFromTheYearFile)
{
    const QDate today = QDate::currentDate();
    TodayYear = quint16(today.year());
    LoadNameTables();
    YearGrid grid;
    DayKindYear kinds{};
    BuildYearGrid(grid, kinds, today.year(), AllKindsShown(), false, false);
    kinds[today.month()][DaySlot(today.year(), today.month(), today.day())] = u'U';
    ASSERT_TRUE(WriteYearFile(grid, today.year(), kinds));

    StartupChain chain;
    chain.delay = [](int) {};
    ASSERT_EQ(chain.run(), 0);
    const TDateTime date = EncodeDate(today.year(), today.month(), today.day());
    EXPECT_TRUE(frmUhr->isFreeDay(date));
    EXPECT_FALSE(frmUhr->isFreeDay(date + 400));
}

} // namespace
