// The activity log, the definitions and the planned activities, killed at each step of a save: the next
// start reads the old or the new records whole and saves again.

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "activities/ActivityArchive.h"
#include "activities/ActivityDefinitions.h"
#include "activities/ActivityLog.h"
#include "activities/PlanList.h"
#include "foundation/SafeFile.h"
#include "foundation/Var_und_Const.h"
#include "tests/common/CrashPoints.h"
#include "tests/common/TestFiles.h"

namespace
{

QList<CrashPointWriter> writers(const QString &dir)
{
    const QString log = dir + QString::fromUtf8("/Aktivitäten.log");
    const QString lst = dir + QString::fromUtf8("/Aktivitäten.lst");
    const QString userDir = dir + u'/';
    const QString archiveFile = archive::ArchiveFileName(userDir, 2023);
    const QList<QStringList> archived{{"Verwaltung", "04.12.2023", "08:00", "12:00", "4:00", "Version 1"},
                                      {"Kunde", "05.12.2023", "08:00", "09:00", "1:00", "Version 2"}};
    return {
        // Version 1 holds the first record, version 2 has the second appended (the monthly
        // run's write; the first save of version 2 appends both).
        {"activity archive", archiveFile,
         [=](int v) {
             if (v == 1) {
                 QDir().mkpath(userDir + "2023");
                 return WriteFileSafely(archiveFile, archive::ArchiveBytes(archived.mid(0, 1)));
             }
             const bool hasFirst = readFile(archiveFile) == archive::ArchiveBytes(archived.mid(0, 1));
             return archive::AppendToYearArchive(userDir, 2023, hasFirst ? archived.mid(1) : archived);
         },
         [=] { return QString::fromLatin1(readFile(archiveFile)); }},
        {"activity log", log,
         [=](int v) {
             TActivityLog records;
             records.FileName = log;
             QByteArray bytes = "Activity\tDate\tStart\tEnd\tDuration\tNote\r\n";
             for (int day = 1; day <= 20 * v; ++day)
                 bytes += QString("Verwaltung\t%1.03.2024\t08:00\t12:00\t\tVersion %2\r\n")
                              .arg(day % 28 + 1, 2, 10, QChar('0'))
                              .arg(v)
                              .toLatin1();
             records.ReadBytes(bytes);
             return records.SaveRecords();
         },
         [=] {
             TActivityLog records;
             records.FileName = log;
             records.LoadAtStart({});
             return records.HasRecords() ? QString::fromLatin1(records.ToBytes()) : QString();
         }},
        {"planned activities", PlanFileName(userDir),
         [=](int v) {
             QList<PlanRow> rows{{"Aktivität", "Datum", "Start", "Ende", "Dauer", "Notiz", "Erinnerung"}};
             for (int day = 1; day <= 10 * v; ++day)
                 rows << PlanRow{"Verwaltung", QString("%1.03.2024").arg(day, 2, 10, QChar('0')),
                                 "08:00",      "09:00",
                                 "01:00",      QString("Version %1").arg(v),
                                 "15"};
             return WritePlanFile(PlanFileName(userDir), rows);
         },
         [=] {
             const auto rows = ReadPlanFile(PlanFileName(userDir));
             return rows ? QString::fromLatin1(PlanFileBytes(*rows)) : QString();
         }},
        {"activity definitions", lst,
         [=](int v) {
             TActivityDefinitions defs;
             defs.SetLines(TActivityDefinitions::DefaultLines(v == 1 ? LanguageGerman : LanguageEnglish));
             return defs.WriteDefinitionsFile(lst);
         },
         [=] {
             TActivityDefinitions defs;
             return defs.ReadDefinitionsFile(lst) == TActivityDefinitions::ReadResult::Read
                        ? defs.Names(false).join("|")
                        : QString();
         }},
    };
}

TEST(CrashPoints, ActivityFilesLeaveOldOrNewWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SkipDataSave = false;
    RunCrashPointTable("ActivityCrashChild.DISABLED_SavesVersion2", writers, dir.path());
}

// Run by the test above in a process of its own.
TEST(ActivityCrashChild, DISABLED_SavesVersion2)
{
    SkipDataSave = false;
    SaveVersion2AsCrashChild(writers);
}

} // namespace
