// Every writer of a data file in the foundation, killed at each step of a save: the
// reader finds the old or the new content whole, and the next save works.

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "foundation/Battery.h"
#include "foundation/EndNotices.h"
#include "foundation/FileCopy.h"
#include "foundation/FormStorage.h"
#include "foundation/IniFile.h"
#include "foundation/IniList.h"
#include "foundation/ListViewTools.h"
#include "platform/PowerSupply.h"
#include "tests/common/CrashPoints.h"
#include "tests/common/TestFiles.h"

namespace
{

// A laptop half full, running on its battery.
struct HalfFullBattery : platform::PowerSource {
    // Returns the same facts on each call, so the records of two saves differ only by their time
    // and the separator.
    platform::PowerFacts read() override
    {
        platform::PowerFacts f;
        f.read = f.hasBattery = f.acKnown = true;
        f.percent = 57;
        f.level = QStringLiteral("Normal");
        // 9000 seconds are two and a half hours.
        f.secondsLeft = 9000;
        return f;
    }
};

// The battery log grows by one record per save: version 1 is a new day's file with its
// first record, version 2 adds a later run's separator and record to it.
bool SaveBatteryLog(const QString &folder, int version)
{
    // A fixed day, so that the saves and the reader of the table below work on the same file.
    const TDateTime day = EncodeDate(2026, 3, 31);
    const QString file = BatteryLog::FileName(folder, day);
    // Version 1 starts without a file. Version 2 needs the first record in place and writes it
    // itself if the file is missing; the call goes one level deep, as version 1 makes no further
    // call.
    if (version == 1)
        QFile::remove(file);
    else if (!QFileInfo::exists(file) && !SaveBatteryLog(folder, 1))
        return false;
    BatteryState battery(std::make_shared<HalfFullBattery>());
    // A new log object counts as a new run, which makes version 2 add its separator.
    BatteryLog log;
    return log.Write(folder, battery, day + EncodeTime(version == 1 ? 9 : 10, 0, 0, 0));
}

// Each row names a writer and its file, with a function that saves version 1 or 2 and one that
// returns the content as text. The functions capture the paths by value, because they are called
// after this one has returned. The two versions must differ in their text, or old and new could
// not be told apart.
QList<CrashPointWriter> writers(const QString &dir)
{
    const QString settings = dir + "/tymclock.ini";
    const QString document = dir + "/qor_main.ini";
    const QString list = dir + "/Termine.lst";
    const QString position = dir + "/Pos_1920x1080-1.ini";
    const QString source = dir + "/source.txt", copy = dir + "/Backup/source.txt";
    const QString batteryFolder = dir + "/Akku";
    const QString batteryLog = BatteryLog::FileName(batteryFolder, EncodeDate(2026, 3, 31));
    const QString endNotices = dir + "/EndNotSaved.txt";
    return {
        {"settings file", settings,
         [=](int v) {
             TMemIniFile ini(settings);
             ini.WriteString("Optionen", "edtMontag_Text", v == 1 ? " 8:00" : " 7:30");
             ini.WriteInteger("Optionen", "version", v);
             return ini.UpdateFile();
         },
         [=] {
             // Read by a new object, so the text comes from the disk and not from the memory of
             // the one that saved.
             const TMemIniFile ini(settings);
             return ini.ReadString("Optionen", "edtMontag_Text", "") + "|" +
                    ini.ReadString("Optionen", "version", "");
         }},
        {"ini document", document,
         [=](int v) {
             // Loads what is there before it changes the language. The result is not checked,
             // because the first save finds no file yet.
             TIniList ini;
             ini.FileName = document;
             ini.LoadFromFile();
             ini.SetTitle("tymclock");
             return ini.WriteInteger("Main", "Language", v) && ini.SaveToFile();
         },
         [=] {
             TIniList ini;
             ini.FileName = document;
             return ini.LoadFromFile() ? ini.Lines.join("|") : QString();
         }},
        {"list file", list,
         [=](int v) {
             // 50 entries against 100, with the version in a column of each, so a list cut short
             // or mixed matches neither.
             ListViewData data;
             data.checkBoxes = true;
             for (int i = 0; i < 50 * v; ++i)
                 data.items.append(
                     {QString("Termin %1").arg(i), {"18.03.2024", QString::number(v)}, -1, i % 2 == 0});
             return SaveListView(data, list, false).ok();
         },
         [=] {
             ListViewData data;
             data.checkBoxes = true;
             return LoadListView(data, list, false).ok() ? ListViewAsText(data) : QString();
         }},
        {"position file", position,
         [=](int v) {
             // Position and size depend on the version: 100, 50 and a width of 301 against 200,
             // 100 and 302.
             QWidget form;
             form.setObjectName("TfrmWerkuhr");
             form.setGeometry(100 * v, 50 * v, 300 + v, 120);
             TFormPlacement placement(&form, QStringLiteral("Hauptfenster"));
             placement.IniFileName = position;
             return placement.SaveFormPlacement();
         },
         [=] { return readFile(position).isEmpty() ? QString() : TMemIniFile(position).text(); }},
        {"copy", copy,
         [=](int v) {
             // 20000 times "1" or 40000 times "2": a partial copy shows by its length, a mixed one
             // by its characters.
             writeFile(source, QByteArray(20000 * v, char('0' + v)));
             // The target folder is made before the copy; mkpath also succeeds when it already
             // exists.
             QDir().mkpath(dir + "/Backup");
             return CopyFile(source, copy);
         },
         [=] { return QString::fromLatin1(readFile(copy)); }},
        {"battery log", batteryLog, [=](int v) { return SaveBatteryLog(batteryFolder, v); },
         [=] { return QString::fromLatin1(readFile(batteryLog)); }},
        // What an end could not save grows by each end's texts until a start tells them.
        {"end notices", endNotices,
         [=](int v) {
             // As with the battery log, version 1 starts afresh and version 2 first makes sure
             // that the text of version 1 is there to be added to.
             if (v == 1)
                 QFile::remove(endNotices);
             else if (!QFileInfo::exists(endNotices) && !KeepForNextStart(dir, {QStringLiteral("Ende 1")}))
                 return false;
             return KeepForNextStart(dir, {QStringLiteral("Ende %1").arg(v)});
         },
         [=] { return QString::fromLatin1(readFile(endNotices)); }},
    };
}

TEST(CrashPoints, FoundationWritersLeaveOldOrNewWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name must match the test below exactly, as it picks the one to run in the child process.
    // The DISABLED_ prefix keeps that test out of normal runs.
    RunCrashPointTable("CrashPointsChild.DISABLED_SavesVersion2", writers, dir.path());
}

// Run by the test above in a process of its own.
TEST(CrashPointsChild, DISABLED_SavesVersion2)
{
    // Uses the same table as the parent, so both agree on the files and on what version 2
    // contains.
    SaveVersion2AsCrashChild(writers);
}

} // namespace
