/*
 * Exercises the checks the clock makes at startup, with fixed dates and in-memory settings so that
 * no result depends on the real day or machine. Most tests build a settings object or a set of
 * start options, pass it to one function and compare the returned values. The settings check also
 * rewrites the object it is given, so its tests look at both the returned flags and the entries
 * left behind. The last test instead uses a stored settings file and a temporary data folder.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "clock/StartupChecks.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/IniFile.h"
#include "tests/common/TestFiles.h"

namespace
{

// Must match the way the settings below write dates, such as 10.03.2026, because the check
// compares the stored last start with the current day.
const QString StartupDateFmt = "DD.MM.YYYY";

TEST(StartupChecks, VersionText)
{
    struct {
        const char *in, *out;
    } cases[] = {{"7.2.1.0", "7.2.1"},    {"7.2.1.2", "7.2.1 Beta"}, {"7.2.1.5", "7.2.1 Alpha"},
                 {"7.2.1.1", "7.2.1 RC"}, {"7.2.1.x", "7.2.1 Test"}, {"0.1.0.0", "0.1.0"}};
    for (const auto &c : cases)
        EXPECT_EQ(ProgramVersionText(c.in), QString(c.out)) << c.in;
}

TEST(StartupChecks, AFileFromAnotherPcLosesItsPasswordsAndSaysSo)
{
    // The stored digest and the check have to use the same key, since the digest depends on both
    // password and key.
    const int key = 1234;
    TMemIniFile ini;
    ini.setText("[Optionen]\nedtProxyPw_Text=c2VjcmV0\nedtPubPw_Text=eA==\nedtName_Text=Anna\n"
                "[FTP-Client]\nedtFtp3Pw_Text=eQ==\n"
                "[Hauptfenster]\nDO_NOT_DELETE=" +
                PasswordDigest("pw", key) + "\nPC-ID=OTHER-PC\n");
    const SettingsFileCheck c =
        CheckSettingsFile(ini, "THIS-PC", key, EncodeDate(2026, 3, 10), StartupDateFmt, false);
    EXPECT_TRUE(c.wiped);
    EXPECT_TRUE(c.warnTampered);
    EXPECT_FALSE(c.passwordSet); // no start password is asked
    // The default "?" tells an emptied entry from a missing one: "" means the key is still there
    // without a value.
    EXPECT_EQ(ini.ReadString("Optionen", "edtProxyPw_Text", "?"), "");
    EXPECT_EQ(ini.ReadString("Optionen", "edtPubPw_Text", "?"), "");
    EXPECT_EQ(ini.ReadString("FTP-Client", "edtFtp3Pw_Text", "?"), "");
    EXPECT_EQ(ini.ReadString("Optionen", "edtName_Text", "?"), "Anna");
    EXPECT_EQ(ini.ReadString("Hauptfenster", "PC-ID", ""), "THIS-PC");
    // The start password is reset by storing the digest of an empty password, not by clearing the
    // entry.
    EXPECT_EQ(ini.ReadString("Hauptfenster", "DO_NOT_DELETE", ""), PasswordDigest("", key));
}

TEST(StartupChecks, FirstRunIsWipedSilentlyAndAPasswordIsRecognised)
{
    const int key = 77;
    TMemIniFile fresh;
    // Settings without any entries are wiped too, but there is no foreign PC-ID to warn about.
    const SettingsFileCheck first =
        CheckSettingsFile(fresh, "PC", key, EncodeDate(2026, 3, 10), StartupDateFmt, false);
    EXPECT_TRUE(first.wiped);
    EXPECT_FALSE(first.warnTampered);
    EXPECT_TRUE(first.firstStartToday);

    TMemIniFile ini;
    // PC-ID and last start both equal what the check is given, so nothing is wiped and this is not
    // the day's first start.
    ini.setText("[Hauptfenster]\nDO_NOT_DELETE=" + PasswordDigest("geheim", key) +
                "\nPC-ID=PC\nlblLetzterStart_Caption=10.03.2026\nFirstStartDone_Checked=True\n");
    const SettingsFileCheck c =
        CheckSettingsFile(ini, "PC", key, EncodeDate(2026, 3, 10), StartupDateFmt, false);
    EXPECT_FALSE(c.wiped);
    EXPECT_TRUE(c.passwordSet);
    EXPECT_TRUE(c.firstStartDone);
    EXPECT_FALSE(c.firstStartToday);
    // Upper and lower case count in a password.
    EXPECT_NE(PasswordDigest("geheim", key), PasswordDigest("Geheim", key));
}

// Offsets are minutes taken off the start time, and the result is a time of day without its date,
// rounded to the minute. The boot at 7:50:10 less 2 gives 7:48:10, hence 7:48.
TEST(StartupChecks, ProposedBeginOfWork)
{
    StartOptions o;
    o.systemOffset = 2;
    o.programOffset = 5;
    const TDateTime now = EncodeDate(2026, 3, 10) + EncodeTime(8, 30, 40, 0);
    const TDateTime bootToday = EncodeDate(2026, 3, 10) + EncodeTime(7, 50, 10, 0);
    const TDateTime bootYesterday = EncodeDate(2026, 3, 9) + EncodeTime(17, 0, 0, 0);
    WorkStartProposal p = ProposeWorkStart(now, bootToday, o);
    EXPECT_EQ(p.program, EncodeTime(8, 26, 0, 0)); // 8:25:40 rounded
    EXPECT_EQ(p.system, EncodeTime(7, 48, 0, 0));
    EXPECT_EQ(p.proposed, p.program);
    o.beginAtSystemStart = true;
    EXPECT_EQ(ProposeWorkStart(now, bootToday, o).proposed, EncodeTime(7, 48, 0, 0));
    // A PC started yesterday (standby) proposes the program start.
    EXPECT_EQ(ProposeWorkStart(now, bootYesterday, o).proposed, EncodeTime(8, 26, 0, 0));
}

// The very first start has no options stored yet: the begin is proposed with the options'
// own values (5 minutes before the program start), not with none.
TEST(StartupChecks, StartOptionsNotYetStoredAreTheOptionsOwnValues)
{
    TMemIniFile fresh;
    const StartOptions o = ReadStartOptions(fresh);
    EXPECT_EQ(o.programOffset, 5);
    EXPECT_EQ(o.systemOffset, 2);
    EXPECT_FALSE(o.beginAtSystemStart);
    EXPECT_FALSE(o.askAtFirstStart);
    const TDateTime now = EncodeDate(2026, 3, 10) + EncodeTime(8, 30, 0, 0);
    // Boot and program start are the same moment here, so 8:25 can only come from the 5 minute
    // offset; the system offset would give 8:28.
    EXPECT_EQ(ProposeWorkStart(now, now, o).proposed, EncodeTime(8, 25, 0, 0));

    TMemIniFile stored;
    stored.WriteString("Optionen", "edtOffset_Value", "12");
    stored.WriteString("Optionen", "rbtnSystemstart_Checked", "True");
    const StartOptions s = ReadStartOptions(stored);
    EXPECT_EQ(s.programOffset, 12);
    EXPECT_TRUE(s.beginAtSystemStart);
}

TEST(StartupChecks, RestartQuestionAfterAStandstill)
{
    StartOptions o;
    o.askAtRestart = true;
    o.onlyAfterStandstill = true;
    o.minStandstill = "00:30";
    const TDateTime now = EncodeDate(2026, 3, 10) + EncodeTime(12, 0, 0, 0);
    QString since;
    // Standing still from 11:20 to 12:00 makes 40 minutes, over the 30 required; the 11:45 end
    // below makes only 15.
    EXPECT_TRUE(AskAtRestart(o, "10.03.2026 11:20:00", 0, now, since));
    EXPECT_EQ(since, "11:20");
    EXPECT_FALSE(AskAtRestart(o, "10.03.2026 11:45:00", 0, now, since));
    // No stored end: the settings file's time counts.
    EXPECT_TRUE(AskAtRestart(o, "", now - EncodeTime(1, 0, 0, 0), now, since));
    o.minStandstill = "xx"; // unreadable: never asked
    EXPECT_FALSE(AskAtRestart(o, "10.03.2026 08:00:00", 0, now, since));
    o.askAtRestart = false;
    EXPECT_FALSE(AskAtRestart(o, "10.03.2026 08:00:00", 0, now, since));
}

// A settings file that ends on a line end may still be cut: it then lacks what every saved
// one holds. A file an older build saved holds it.
TEST(StartupChecks, ASettingsFileCutOnALineEndLacksTheSavedParts)
{
    const QString saved =
        cp1252::decode(readFile(QStringLiteral(TYM_FIXTURES_DIR "/kept-data-folder/data/tymclock.ini")));
    ASSERT_TRUE(saved.contains(QStringLiteral("[Hauptfenster]")));
    // A marker that is not found gives index -1, and left(-1) returns the whole text, so a case
    // would then be uncut.
    const auto upTo = [&saved](const char *s) { return saved.left(saved.indexOf(QLatin1String(s))); };
    const struct {
        const char *name;
        QString text;
        bool lacks;
    } cases[] = {
        {"saved by an older build", saved, false},
        {"cut before [Hauptfenster]", upTo("[Hauptfenster]"), true},
        {"cut on a line end before FirstStartDone_Checked", upTo("FirstStartDone_Checked"), true},
        {"[Optionen] cut away", saved.mid(saved.indexOf(QLatin1String("[FTP-Client]"))), true},
        {"empty", QString(), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SettingsLackSavedParts(c.text), c.lacks) << c.name;

    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString dir = data.path() + u'/';
    EXPECT_FALSE(DataFolderHoldsMonthFiles(dir));
    // The files add up in one folder, each step changing one thing: first a right folder with a
    // wrong name, then a right name in a wrong folder.
    writeFile(dir + QStringLiteral("2026/Notiz.txt"), "x");
    writeFile(dir + QStringLiteral("Archiv/Arbeitszeit_202612.txt"), "x");
    EXPECT_FALSE(DataFolderHoldsMonthFiles(dir)) << "only a year's folder holds month files";
    // The ending .alt counts as a month file as well.
    writeFile(dir + QStringLiteral("2026/Arbeitszeit_202612.alt"), "x");
    EXPECT_TRUE(DataFolderHoldsMonthFiles(dir));
}

} // namespace
