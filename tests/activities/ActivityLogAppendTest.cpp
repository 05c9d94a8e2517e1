// A save that only adds rows at the end appends them to the file it read or wrote; anything
// else replaces the file. Either way the file ends up byte for byte the same.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "activities/ActivityLog.h"
#include "foundation/DateTime.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "tests/common/TestFiles.h"

namespace logappend
{

using Rows = QList<QStringList>;

TDateTime at(int d, int h, int mi)
{
    return EncodeDate(2024, 3, d) + EncodeTime(h, mi, 0);
}

QStringList rec(const QString &name, int day, const QString &begin, const QString &end = {},
                const QString &note = {})
{
    return {name, QStringLiteral("%1.03.2024").arg(day, 2, 10, QLatin1Char('0')), begin, end, QString(), note};
}

const QString Prog = QStringLiteral("PROGRAMMLAUFZEIT");

QByteArray fileOf(const Rows &records, const char *lineEnd = "\r\n")
{
    QByteArray bytes = QByteArray("Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz") + lineEnd;
    for (const QStringList &r : records)
        bytes += r.join(u'\t').toLatin1() + lineEnd;
    return bytes;
}

// What the writers did to each file: steps of a save, counted by file.
struct Writes {
    int renamed = 0; // the file was replaced
    int written = 0; // bytes went out (into a temporary file or appended)
};
QHash<QString, Writes> s_writes;
void countStep(SafeFileStep step, const QString &target)
{
    Writes &w = s_writes[QFileInfo(target).absoluteFilePath()];
    w.renamed += step == SafeFileStep::Renamed;
    w.written += step == SafeFileStep::Written;
}

quint64 inodeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

class ActivityLogAppendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        DateFormat = QStringLiteral("DD.MM.YYYY");
        ActivityRecording = true;
        FirstStartToday = false;
        WorkDayRunning = true;
        WorkEndedAt = 0;
        SkipDataSave = false;
        ActivityBegin = 0;
        m_oldSink = SetMessageSink([this](MessageKind, const QString &t) { messages << t; });
        s_writes.clear();
        SafeFileStepHook = &countStep;
    }
    void TearDown() override
    {
        SafeFileStepHook = nullptr;
        SetMessageSink(m_oldSink);
        ActivityRecording = false;
    }

    // The log as a start reads it from Bytes, kept in the file Path.
    static void start(TActivityLog &log, const QString &path, const QByteArray &bytes)
    {
        ASSERT_TRUE(WriteFileSafely(path, bytes));
        log.FileName = path;
        log.LoadAtStart({});
        s_writes.remove(path);
    }

    QTemporaryDir dir;
    QStringList messages;

private:
    MessageSinkFn m_oldSink;
};

// Yesterday's run, ended as the program ends it: every record closed.
const Rows Ended{rec("A", 4, "08:00", "12:00"), rec(Prog, 4, "08:00", "17:00"), rec("B", 4, "12:00", "17:00")};

// The start of a returning user: the program row and the activity that goes on, held until
// the clock's first tick.
void returningStart(TActivityLog &l)
{
    l.HoldSaves(true);
    l.SwitchActivity(Prog, "", at(5, 8, 0));
    l.SwitchActivity("B", "", at(5, 8, 0));
    l.HoldSaves(false);
    ASSERT_TRUE(l.SaveHeldRecords());
}

struct AppendCase {
    const char *what;
    QByteArray file;
    std::function<void(TActivityLog &)> op;
    bool appended; // the file kept its identity and was not replaced
    Rows after;    // the records the file then holds
};

TEST_F(ActivityLogAppendTest, RowsAddedAtTheEndAreAppendedAndAnyOtherChangeReplacesTheFile)
{
    const Rows started = Ended + Rows{rec(Prog, 5, "08:00"), rec("B", 5, "08:00")};
    const QList<AppendCase> cases{
        {"one row: the program row of a start",
         fileOf(Ended),
         [](TActivityLog &l) { l.SwitchActivity(Prog, "", at(5, 8, 0)); },
         true,
         Ended + Rows{rec(Prog, 5, "08:00")}},
        {"several rows in one save: a returning user's start, held until the first tick",
         fileOf(Ended), returningStart, true, started},
        {"one save after another: the second appends behind the first",
         fileOf(Ended),
         [](TActivityLog &l) {
             l.SwitchActivity(Prog, "", at(5, 8, 0));
             l.SwitchActivity("B", "", at(5, 8, 0));
         },
         true, started},
        {"a restart on the same day: the activity goes on from where it ended",
         fileOf(started),
         [](TActivityLog &l) {
             l.UpdateEndTimes(at(5, 9, 0)); // the program's end closes the records
             l.HoldSaves(true);
             l.SwitchActivity(Prog, "", at(5, 9, 30));
             l.SwitchActivity("B", "", at(5, 9, 30));
             l.HoldSaves(false);
             l.SaveHeldRecords();
         },
         false, // the end times changed rows of the file
         Ended + Rows{rec(Prog, 5, "08:00", "09:00"), rec("B", 5, "08:00", "09:00"), rec(Prog, 5, "09:30"),
                      rec("B", 5, "09:00")}},
        {"nothing changed: the file is left alone",
         fileOf(Ended),
         [](TActivityLog &l) { ASSERT_TRUE(l.SaveRecords()); },
         true,
         Ended},
        {"a switch closes the running record: an old row changed",
         fileOf(started),
         [](TActivityLog &l) { l.SwitchActivity("A", "", at(5, 10, 0)); },
         false,
         Ended + Rows{rec(Prog, 5, "08:00"), rec("B", 5, "08:00", "10:00"), rec("A", 5, "10:00")}},
        {"a note on the running record",
         fileOf(started),
         [](TActivityLog &l) { l.SwitchActivity("B", "Post", at(5, 10, 0)); },
         false,
         Ended + Rows{rec(Prog, 5, "08:00"), rec("B", 5, "08:00", "", "Post")}},
        {"a record deleted, then one added",
         fileOf(Ended),
         [](TActivityLog &l) {
             l.DeleteRow(1);
             l.SwitchActivity(Prog, "", at(5, 8, 0));
         },
         false,
         Ended.mid(1) + Rows{rec(Prog, 5, "08:00")}},
        {"the last record deleted",
         fileOf(started),
         [](TActivityLog &l) {
             l.DeleteRow(l.LastRow());
             ASSERT_TRUE(l.SaveRecords());
         },
         false,
         Ended + Rows{rec(Prog, 5, "08:00")}},
        {"a record inserted before the last",
         fileOf(Ended),
         [](TActivityLog &l) {
             l.InsertRow(3);
             for (int c = 0; c < 4; ++c)
                 l.SetCell(3, c, rec("C", 4, "12:00", "13:00").at(c));
             ASSERT_TRUE(l.SaveRecords());
         },
         false,
         Rows{Ended.at(0), Ended.at(1), rec("C", 4, "12:00", "13:00"), Ended.at(2)}},
        {"a file with LF line ends is replaced once, then appended to",
         fileOf(Ended, "\n"),
         [](TActivityLog &l) {
             l.SwitchActivity(Prog, "", at(5, 8, 0));
             l.SwitchActivity("B", "", at(5, 8, 0));
         },
         false, started},
        {"a cut-off last line is set aside and the file replaced without it",
         fileOf(Ended) + "B\t05.03.20",
         [](TActivityLog &l) { l.SwitchActivity(Prog, "", at(5, 8, 0)); },
         false,
         Ended + Rows{rec(Prog, 5, "08:00")}},
        {"an empty line in the file: replaced, as the save does not keep it",
         fileOf(Ended).replace("\r\nB\t", "\r\n\r\nB\t"),
         [](TActivityLog &l) { l.SwitchActivity(Prog, "", at(5, 8, 0)); },
         false,
         Ended + Rows{rec(Prog, 5, "08:00")}},
        {"headings of the other language are written anew",
         fileOf(Ended).replace("Aktivit\xe4t\tDatum", "Activity\tDate"),
         [](TActivityLog &l) { l.SwitchActivity(Prog, "", at(5, 8, 0)); },
         false,
         Ended + Rows{rec(Prog, 5, "08:00")}},
    };
    for (const AppendCase &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/log") && QDir().mkpath(dir.path() + "/whole"));
        // The same start in two folders; the second file is touched after it was read, so
        // that its log must write it whole: what the first one appends must give its bytes.
        const QString path = dir.path() + QString::fromUtf8("/log/Aktivitäten.log");
        const QString wholePath = dir.path() + QString::fromUtf8("/whole/Aktivitäten.log");
        TActivityLog log, whole;
        start(log, path, c.file);
        start(whole, wholePath, c.file);
        // A last line without its line end is not read; its bytes are kept beside the log.
        if (!c.file.endsWith('\n') && !c.file.endsWith('\r')) {
            EXPECT_EQ(messages.size(), 2);
            const QStringList aside = QDir(dir.path() + "/log").entryList({"*.cut-*"}, QDir::Files);
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(readFile(dir.path() + "/log/" + aside[0]), c.file.mid(c.file.lastIndexOf('\n') + 1));
            EXPECT_EQ(QFileInfo(dir.path() + "/log/" + aside[0]).permissions() & 0x0077, 0);
            messages.clear();
        }
        QFile touched(wholePath);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        touched.close();
        const quint64 inode = inodeOf(path);

        c.op(log);
        c.op(whole);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        EXPECT_FALSE(log.Changed);
        const QByteArray bytes = readFile(path);
        EXPECT_EQ(bytes, readFile(wholePath));
        EXPECT_EQ(bytes, log.ToBytes());
        EXPECT_EQ(bytes, fileOf(c.after));
        EXPECT_EQ(s_writes.value(path).renamed == 0, c.appended);
        EXPECT_EQ(inodeOf(path) == inode, c.appended);
        EXPECT_GE(s_writes.value(wholePath).renamed, 1) << "the reference was not written whole";
        EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);

        // The rows in memory are the file's, and the next start reads the same.
        TActivityLog next;
        next.FileName = path;
        next.LoadAtStart({});
        EXPECT_EQ(next.Rows.toList(), log.Rows.toList());
        // After a first replace, rows added at the end are appended again.
        s_writes.clear();
        log.SwitchActivity(Prog, "", at(6, 8, 0));
        EXPECT_EQ(s_writes.value(path).renamed, 0) << "a row added after the save was not appended";
        EXPECT_EQ(readFile(path), log.ToBytes());
    }
}

// A file that another writer changed since the log read it is never appended to: the log
// writes it whole (as it always did), so that no row lands behind bytes it has not seen.
TEST_F(ActivityLogAppendTest, AFileChangedMeanwhileIsReplacedNotAppendedTo)
{
    const QString path = dir.path() + QString::fromUtf8("/Aktivitäten.log");
    const QList<std::pair<const char *, std::function<void()>>> changes{
        {"replaced by another writer", [&] { ASSERT_TRUE(WriteFileSafely(path, fileOf(Ended.mid(0, 2)))); }},
        {"grown by another writer",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("C\t04.03.2024\t18:00\t\t\t\r\n");
         }},
        {"removed", [&] { ASSERT_TRUE(QFile::remove(path)); }},
        {"readable by others", [&] { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther); }},
    };
    for (const auto &[what, change] : changes) {
        SCOPED_TRACE(what);
        TActivityLog log;
        start(log, path, fileOf(Ended));
        change();
        s_writes.clear();
        log.SwitchActivity(Prog, "", at(5, 8, 0));
        EXPECT_EQ(s_writes.value(path).renamed, 1);
        EXPECT_EQ(readFile(path), fileOf(Ended + Rows{rec(Prog, 5, "08:00")}));
        EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);
    }
}

// A ten-year log: the start's records go to the end of the file; the years before are
// neither written nor cut into cells.
TEST_F(ActivityLogAppendTest, ALongLogsStartAppendsWithoutWritingOrDecodingTheYearsBefore)
{
    Rows records;
    for (int i = 0; i < 6000; ++i)
        records << rec(i % 2 ? "B" : "A\u00afTeil", 1 + i % 28, "08:00", "09:00");
    records << Ended;
    const QString path = dir.path() + QString::fromUtf8("/Aktivitäten.log");
    TActivityLog log;
    start(log, path, fileOf(records));
    const qint64 before = QFileInfo(path).size();
    returningStart(log);
    EXPECT_EQ(s_writes.value(path).renamed, 0);
    EXPECT_LT(log.DecodedCells(), 60) << "the start decoded more than the last rows";
    EXPECT_EQ(readFile(path), fileOf(records + Rows{rec(Prog, 5, "08:00"), rec("B", 5, "08:00")}));
    EXPECT_GT(QFileInfo(path).size(), before);
}

} // namespace logappend
