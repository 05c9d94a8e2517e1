// The activity log, the definitions and the planned activities, killed at each step of a save: the next
// start reads the old or the new records whole and saves again.

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "activities/ActivityArchive.h"
#include "activities/ActivityDefinitions.h"
#include "activities/ActivityLog.h"
#include "activities/PlanList.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"
#include "foundation/MessageSink.h"
#include "foundation/SafeFile.h"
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

// The monthly move of old records, killed at every step of its two files (the archive,
// then the log), and the next start a month later, whose batch is longer by a month: every
// record is in the archive or in the log, once.
struct ArchiveRunFiles {
    QString userDir, log;
    static ArchiveRunFiles in(const QString &dir)
    {
        return {dir + u'/', dir + QString::fromUtf8("/Aktivitäten.log")};
    }
    static QList<QStringList> records()
    {
        QList<QStringList> out;
        for (const char *date :
             {"08.01.2024", "09.01.2024", "12.02.2024", "13.02.2024", "04.03.2024", "02.05.2024"})
            for (const bool morning : {true, false}) // no gap: the clean-up adds no break
                out << QStringList{
                    morning ? "Verwaltung" : "Kunde", date,   morning ? "08:00" : "12:00",
                    morning ? "12:00" : "16:00",      "4:00", QString::fromLatin1(date).left(2)};
        return out;
    }
    void prepare() const
    {
        QDir(userDir + "2024").removeRecursively();
        QByteArray bytes = "Aktivität\tDatum\tStart\tEnde\tDauer\tNotiz\r\n";
        for (const QStringList &r : records())
            bytes += (r.join(u'\t') + "\r\n").toUtf8();
        TActivityLog records;
        records.FileName = log;
        records.ReadBytes(bytes);
        ASSERT_TRUE(records.SaveRecords());
    }
    TActivityLog load() const
    {
        TActivityLog records;
        records.FileName = log;
        records.LoadAtStart({});
        return records;
    }
};

void archiveSettings()
{
    LanguageOffset = LanguageGerman;
    DateFormat = QStringLiteral("dd.mm.yyyy");
    SkipDataSave = false;
}

TEST(CrashPoints, ArchivingKilledBetweenItsFilesKeepsEveryRecordOnceAMonthLater)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    archiveSettings();
    const ArchiveRunFiles files = ArchiveRunFiles::in(dir.path());
    const QList<QStringList> all = ArchiveRunFiles::records();
    CrashPointRun run;
    run.title = QStringLiteral("monthly archiving");
    run.environment.insert(QStringLiteral("TYM_CRASH_DIR"), dir.path());
    run.prepare = [&] { files.prepare(); };
    run.check = [&](const CrashPoint &) {
        TActivityLog log = files.load();
        QString month; // never stored: the program was killed before it ended
        const archive::ArchiveRun next =
            archive::ArchiveOldRecords(log, month, EncodeDate(2024, 6, 3), files.userDir, nullptr);
        EXPECT_FALSE(next.failed);
        const QList<QStringList> found =
            archive::ParseArchive(readFile(archive::ArchiveFileName(files.userDir, 2024))) + log.Rows.mid(1);
        EXPECT_EQ(found, all);
        return QString::fromLatin1(found == all                ? "every record once"
                                   : found.size() > all.size() ? "DOUBLED"
                                                               : "LOST");
    };
    RunCrashPoints("ActivityCrashChild.DISABLED_ArchivesOldRecords", run);
}

// Run by the test above: the run of 2 May moves January into the archive of 2024.
TEST(ActivityCrashChild, DISABLED_ArchivesOldRecords)
{
    archiveSettings();
    const ArchiveRunFiles files = ArchiveRunFiles::in(qEnvironmentVariable("TYM_CRASH_DIR"));
    TActivityLog log = files.load();
    QString month;
    StopAtCrashPoint stop;
    const archive::ArchiveRun run =
        archive::ArchiveOldRecords(log, month, EncodeDate(2024, 5, 2), files.userDir, nullptr);
    EXPECT_EQ(run.rows, 4);
}


// A returning user's start adds its records to the end of the log: they are appended to the
// file, which is not replaced. Killed at each step of that append, the next start reads the
// old rows or the old and the new ones; cut off at any byte (a power cut, a full disk), it
// reads the old rows and each new one whose line is whole, never part of a row.
struct AppendRun {
    QString log;
    static AppendRun in(const QString &dir) { return {dir + QString::fromUtf8("/Aktivitäten.log")}; }
    static QByteArray before()
    {
        QByteArray bytes = "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n";
        for (int day = 1; day <= 4; ++day)
            bytes += QStringLiteral("PROGRAMMLAUFZEIT\t0%1.03.2024\t08:00\t17:00\t\t\r\n"
                                    "Kunde\t0%1.03.2024\t08:00\t17:00\t\tTag %1\r\n")
                         .arg(day)
                         .toLatin1();
        return bytes;
    }
    void prepare() const { ASSERT_TRUE(WriteFileSafely(log, before())); }
    // The start: the program row and the activity that goes on, written at the first tick.
    void start() const
    {
        TActivityLog records;
        records.FileName = log;
        records.LoadAtStart({});
        records.HoldSaves(true);
        records.SwitchActivity(QStringLiteral("PROGRAMMLAUFZEIT"), QString(), EncodeDate(2024, 3, 5) + EncodeTime(8, 0, 0));
        records.SwitchActivity(QStringLiteral("Kunde"), QStringLiteral("Übergabe"), EncodeDate(2024, 3, 5) + EncodeTime(8, 0, 0));
        records.HoldSaves(false);
        EXPECT_TRUE(records.SaveHeldRecords());
    }
    QList<QStringList> rows() const
    {
        TActivityLog records;
        records.FileName = log;
        records.LoadAtStart({});
        return records.Rows.toList();
    }
};

void appendSettings()
{
    archiveSettings();
    ActivityRecording = true;
    WorkDayRunning = true;
}

TEST(CrashPoints, AStartsRecordsAreAppendedAndAKillLeavesTheOldRowsOrAllOfThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    appendSettings();
    const AppendRun files = AppendRun::in(dir.path());
    files.prepare();
    const QList<QStringList> oldRows = files.rows();
    files.start();
    const QByteArray newBytes = readFile(files.log);
    const QList<QStringList> newRows = files.rows();
    ASSERT_EQ(newRows.size(), oldRows.size() + 2);

    CrashPointRun run;
    run.title = QStringLiteral("activity log append");
    run.environment.insert(QStringLiteral("TYM_CRASH_DIR"), dir.path());
    run.prepare = [&] { files.prepare(); };
    run.check = [&](const CrashPoint &p) {
        const bool appended = !p.killed() || p.step != QLatin1String("open");
        const QList<QStringList> found = files.rows();
        EXPECT_EQ(found, appended ? newRows : oldRows);
        EXPECT_EQ(readFile(files.log), appended ? newBytes : AppendRun::before());
        EXPECT_EQ(QFileInfo(files.log).permissions() & 0x0077, 0) << "not owner-only";
        return QString::fromLatin1(found == newRows ? "new" : found == oldRows ? "old" : "TORN");
    };
    const QString table = RunCrashPoints("ActivityCrashChild.DISABLED_StartAppends", run);
    EXPECT_FALSE(table.contains(QLatin1String("rename"))) << "the start replaced the log:\n" << table.toStdString();
}

// Run by the test above.
TEST(ActivityCrashChild, DISABLED_StartAppends)
{
    appendSettings();
    StopAtCrashPoint stop;
    AppendRun::in(qEnvironmentVariable("TYM_CRASH_DIR")).start();
}

TEST(CrashPoints, AnAppendCutOffAtAnyByteLosesNoOldRowAndKeepsNoPartOfARow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    appendSettings();
    const AppendRun files = AppendRun::in(dir.path());
    files.prepare();
    const QByteArray oldBytes = readFile(files.log);
    const QList<QStringList> oldRows = files.rows();
    files.start();
    const QByteArray newBytes = readFile(files.log);
    const QList<QStringList> newRows = files.rows();
    ASSERT_TRUE(newBytes.startsWith(oldBytes));
    QStringList messages;
    const MessageSinkFn oldSink = SetMessageSink([&messages](MessageKind, const QString &t) { messages << t; });
    for (qsizetype cut = oldBytes.size(); cut <= newBytes.size(); ++cut) {
        SCOPED_TRACE("cut after byte " + std::to_string(cut));
        ASSERT_TRUE(WriteFileSafely(files.log, newBytes.first(cut)));
        // A new row is whole once its line's CR is in the file.
        const qsizetype whole = newBytes.sliced(oldBytes.size(), cut - oldBytes.size()).count('\r');
        const QList<QStringList> found = files.rows();
        EXPECT_EQ(found, newRows.mid(0, oldRows.size() + whole));

        // The next start's save leaves a file of whole lines, which reads back the same.
        TActivityLog next;
        next.FileName = files.log;
        messages.clear();
        next.LoadAtStart({});
        // A line cut off is not read, and the user is told where its bytes were kept.
        const bool partial = !newBytes.first(cut).endsWith('\n') && !newBytes.first(cut).endsWith('\r');
        EXPECT_EQ(messages.size(), partial ? 1 : 0);
        next.SwitchActivity(QStringLiteral("PROGRAMMLAUFZEIT"), QString(), EncodeDate(2024, 3, 6) + EncodeTime(8, 0, 0));
        EXPECT_FALSE(next.Changed);
        const QByteArray saved = readFile(files.log);
        EXPECT_EQ(saved, next.ToBytes());
        EXPECT_TRUE(saved.endsWith("\r\n"));
        EXPECT_EQ(files.rows(), next.Rows.toList());
        EXPECT_EQ(files.rows().mid(0, found.size()), found);
    }
    SetMessageSink(oldSink);
}

} // namespace
