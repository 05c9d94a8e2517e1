/*
 * Builds a power supply folder out of small text files, lets a BatteryState read it through
 * SysPowerSupply, and checks the load state, percentage and mains flag it reports. The log tests
 * then pass such a state on to a BatteryLog and look at the file it writes. The moment of each
 * query is an argument, so the tests step through minutes without waiting. Both objects remember
 * earlier calls, so the order of the calls matters to the expected counts, separators and
 * messages.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <unistd.h>

#include "../common/TestFiles.h"
#include "foundation/Battery.h"
#include "foundation/Codec1252.h"
#include "foundation/FormatSettings.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "platform/PowerSupply.h"

namespace
{

// A fake /sys/class/power_supply with a battery BAT0 and a mains supply AC.
struct FakeSys {
    // The folder is deleted together with this struct, so a BatteryState has to be done with its
    // path by then.
    QTemporaryDir dir;
    void battery(const QString &status, int capacity, const QString &level = "Normal")
    {
        writeFile(dir.filePath("BAT0/type"), "Battery\n");
        writeFile(dir.filePath("BAT0/present"), "1\n");
        writeFile(dir.filePath("BAT0/status"), status.toLatin1() + "\n");
        writeFile(dir.filePath("BAT0/capacity"), QByteArray::number(capacity) + "\n");
        writeFile(dir.filePath("BAT0/capacity_level"), level.toLatin1() + "\n");
        // Half the full charge at this draw lasts 25000000 / 10000000 = 2.5 hours, the "2 Std. 30
        // Min." of the log test. The values stay fixed whatever capacity is passed, so the
        // expected percentages can only come from the capacity file.
        writeFile(dir.filePath("BAT0/energy_now"), "25000000\n");
        writeFile(dir.filePath("BAT0/energy_full"), "50000000\n");
        writeFile(dir.filePath("BAT0/power_now"), "10000000\n");
    }
    void mains(bool online)
    {
        writeFile(dir.filePath("AC/type"), "Mains\n");
        writeFile(dir.filePath("AC/online"), online ? "1\n" : "0\n");
    }
    // A wireless mouse's battery is not the machine's.
    void mouse()
    {
        writeFile(dir.filePath("hidpp_battery_0/type"), "Battery\n");
        // The scope sets this supply apart from BAT0, which has no such file. Its 5 percent would
        // show up in the results if it were counted.
        writeFile(dir.filePath("hidpp_battery_0/scope"), "Device\n");
        writeFile(dir.filePath("hidpp_battery_0/capacity"), "5\n");
    }
};

TDateTime At(int h, int m, int s = 0)
{
    return EncodeDate(2026, 3, 31) + EncodeTime(h, m, s);
}

TEST(Battery, TheLoadStateFollowsTheSystemsReport)
{
    struct Case {
        const char *status;
        int capacity;
        const char *level;
        bool online;
        TLoadState state;
        int percent;
    };
    // Loading wins over the level: 10 percent at "Low" is lsLoading while charging, but 12 percent
    // at "Low" is lsLow on battery. At 0 percent lsEmpty is expected although the level still says
    // "Critical".
    const Case cases[] = {
        {"Discharging", 50, "Normal", false, lsNormal, 50},
        {"Discharging", 50, "Unknown", false, lsNormal, 50},  // judged by its percentage
        {"Not charging", 50, "Unknown", true, lsLoading, 50}, // flag 0 on mains
        {"Discharging", 80, "High", false, lsHigh, 80},
        {"Full", 100, "Full", true, lsFull, 100},
        {"Discharging", 12, "Low", false, lsLow, 12},         // counts as a battery
        {"Discharging", 3, "Critical", false, lsCritical, 3}, // counts as a battery
        {"Discharging", 0, "Critical", false, lsEmpty, 0},
        {"Charging", 40, "Normal", true, lsLoading, 40},
        {"Charging", 10, "Low", true, lsLoading, 10},
    };
    for (const Case &c : cases) {
        auto sys = std::make_shared<FakeSys>();
        sys->battery(c.status, c.capacity, c.level);
        sys->mains(c.online);
        sys->mouse();
        // A new state for each case, because a reading is kept for up to a minute and all cases
        // ask at 9:00.
        BatteryState b(std::make_shared<platform::SysPowerSupply>(sys->dir.path()));
        EXPECT_TRUE(b.BatteryPresent(At(9, 0))) << c.status << c.level;
        EXPECT_EQ(b.GetLoadState(At(9, 0)), c.state) << c.status << " " << c.level;
        EXPECT_EQ(b.GetBatteryPercent(At(9, 0)), c.percent);
        EXPECT_EQ(b.IsOnAcPower(At(9, 0)), c.online);
    }
}

TEST(Battery, AMachineWithoutBatterySaysSoAndLogsNothing)
{
    FakeSys sys;
    sys.mains(true);
    sys.mouse();
    BatteryState b(std::make_shared<platform::SysPowerSupply>(sys.dir.path()));
    EXPECT_FALSE(b.BatteryPresent(At(9, 0)));
    EXPECT_EQ(b.GetLoadState(At(9, 0)), lsNoBattery);
    EXPECT_EQ(b.GetBatteryPercent(At(9, 0)), 0);
    EXPECT_TRUE(b.IsOnAcPower(At(9, 0)));
    QTemporaryDir logs;
    BatteryLog log;
    // Without a battery, Write returns false and must not leave even an empty log behind.
    EXPECT_FALSE(log.Write(logs.path(), b, At(9, 0)));
    EXPECT_TRUE(QDir(logs.path()).isEmpty());
    // A missing folder (no /sys at all) is no battery either.
    BatteryState none(std::make_shared<platform::SysPowerSupply>(logs.filePath("missing")));
    EXPECT_EQ(none.GetLoadState(At(9, 0)), lsNoBattery);
}

TEST(Battery, TheStatusIsReadAtMostOnceAMinute)
{
    FakeSys sys;
    sys.battery("Discharging", 50);
    BatteryState b(std::make_shared<platform::SysPowerSupply>(sys.dir.path()));
    // This first query reads at 9:00:10. Those at 9:00:50 and 9:00:59 are answered from it, so the
    // change to 49 percent stays unseen until 9:01:10, exactly 60 seconds after the reading.
    b.GetLoadState(At(9, 0, 10));
    b.GetBatteryPercent(At(9, 0, 50));
    EXPECT_EQ(b.Polls(), 1);
    sys.battery("Discharging", 49);
    EXPECT_EQ(b.GetBatteryPercent(At(9, 0, 59)), 50);
    EXPECT_EQ(b.GetBatteryPercent(At(9, 1, 10)), 49);
    EXPECT_EQ(b.Polls(), 2);
    // Only one second after the last reading, so the third poll comes from the forced update
    // alone.
    b.ForcePowerStatusUpdate(At(9, 1, 11));
    EXPECT_EQ(b.Polls(), 3);
}

TEST(Battery, TheLogHasAHeaderOnceAndASeparatorPerRun)
{
    // The expected header and remaining time are German, so the global format and language are set
    // first.
    FormatSettings = TFormatSettings{};
    LanguageOffset = LanguageGerman;
    FakeSys sys;
    sys.battery("Discharging", 50);
    QTemporaryDir logs;
    const QString folder = logs.filePath("Akku");
    {
        BatteryState b(std::make_shared<platform::SysPowerSupply>(sys.dir.path()));
        BatteryLog log;
        ASSERT_TRUE(log.Write(folder, b, At(9, 0)));
        ASSERT_TRUE(log.Write(folder, b, At(9, 5)));
    }
    {
        BatteryState b(std::make_shared<platform::SysPowerSupply>(sys.dir.path()));
        // The separator belongs to the BatteryLog object: a new one that finds the day's file adds
        // a separator, not a second header.
        BatteryLog log; // a new run
        ASSERT_TRUE(log.Write(folder, b, At(10, 0)));
    }
    // Only the day enters the file name, so midnight finds the log written at 9:00 and 10:00.
    const QString file = BatteryLog::FileName(folder, At(0, 0));
    EXPECT_TRUE(file.endsWith("/Akku/2026.03.31_Akku.log")) << file.toStdString();
    const QStringList lines = cp1252::decode(readFile(file)).split("\r\n");
    // Header, two records, separator, third record, and the empty piece after the last line break
    // make six.
    ASSERT_EQ(lines.size(), 6) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], "Datum und  Uhrzeit\tStatus\tProzent\tVerbleibend\tstd:min\tSignal");
    EXPECT_TRUE(lines[1].endsWith("\tlsNormal\t50%\t2 Std. 30 Min.\t02:30\t0")) << lines[1].toStdString();
    EXPECT_EQ(lines[3], "-------------------\t---------\t----\t-------------\t-----\t--");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST(Battery, ALogFolderThatCannotBeWrittenIsReportedOnce)
{
    FakeSys sys;
    sys.battery("Discharging", 50);
    BatteryState b(std::make_shared<platform::SysPowerSupply>(sys.dir.path()));
    QTemporaryDir logs;
    // A file where the folder should be: no user can write into it, root included.
    writeFile(logs.filePath("Akku"), "not a folder");
    QStringList shown;
    // The sink holds a reference to the local list, so the old one must be back in place before
    // the test returns.
    const MessageSinkFn old = SetMessageSink([&](MessageKind, const QString &t) { shown << t; });
    BatteryLog log;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(log.Write(logs.filePath("Akku"), b, At(9, i)));
    EXPECT_EQ(shown.size(), 1);
    QFile::remove(logs.filePath("Akku"));
    // The success clears the remembered failure, which is why the next failing folder raises a
    // second message. Write also creates the missing folder itself.
    EXPECT_TRUE(log.Write(logs.filePath("Akku"), b, At(9, 6)));
    writeFile(logs.filePath("Akku2"), "x");
    EXPECT_FALSE(log.Write(logs.filePath("Akku2"), b, At(9, 7)));
    EXPECT_EQ(shown.size(), 2); // reported again after it had worked
    SetMessageSink(old);
}

} // namespace
