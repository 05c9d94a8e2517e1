// The activity log and the activity definitions, killed at each step of a save: the next
// start reads the old or the new records whole and saves again.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "activities/ActivityDefinitions.h"
#include "activities/ActivityLog.h"
#include "foundation/Var_und_Const.h"
#include "tests/common/CrashPoints.h"
#include "tests/common/TestFiles.h"

namespace
{

struct Writer {
    const char *name;
    QString file;
    std::function<bool(int version)> save;
    std::function<QString()> read; // what the next start makes of the file
};

QList<Writer> writers(const QString &dir)
{
    const QString log = dir + QString::fromUtf8("/Aktivitäten.log");
    const QString lst = dir + QString::fromUtf8("/Aktivitäten.lst");
    return {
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

bool replaced(const CrashPoint &p)
{
    return !p.killed() || p.step == "rename" || p.step == "folder sync";
}

TEST(CrashPoints, ActivityFilesLeaveOldOrNewWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SkipDataSave = false;
    const QList<Writer> all = writers(dir.path());
    for (int i = 0; i < all.size(); ++i) {
        const Writer &w = all[i];
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(w.save(2));
        const QString newContent = w.read();
        ASSERT_TRUE(w.save(1));
        const QString oldContent = w.read();
        ASSERT_NE(oldContent, newContent);
        ASSERT_FALSE(oldContent.isEmpty());

        CrashPointRun run;
        run.environment.insert("TYM_CRASH_DIR", dir.path());
        run.environment.insert("TYM_CRASH_WRITER", QString::number(i));
        run.prepare = [&] { ASSERT_TRUE(w.save(1)); };
        run.check = [&](const CrashPoint &p) {
            const QString found = w.read();
            EXPECT_EQ(found, replaced(p) ? newContent : oldContent);
            EXPECT_TRUE(w.save(1)) << "the next start cannot save";
            return found == newContent   ? QString("new")
                   : found == oldContent ? QString("old")
                                         : QString("TORN");
        };
        RunCrashPoints("ActivityCrashChild.DISABLED_SavesVersion2", run);
    }
}

// Run by the test above in a process of its own.
TEST(ActivityCrashChild, DISABLED_SavesVersion2)
{
    SkipDataSave = false;
    const QList<Writer> all = writers(qEnvironmentVariable("TYM_CRASH_DIR"));
    const int i = qEnvironmentVariableIntValue("TYM_CRASH_WRITER");
    ASSERT_LT(i, all.size());
    StopAtCrashPoint stop;
    EXPECT_TRUE(all[i].save(2));
}

} // namespace
