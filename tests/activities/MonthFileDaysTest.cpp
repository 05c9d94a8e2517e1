// Past month files read once for the analysis and the clean-up: a month is read from disk
// again whenever its file changed, however it changed.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "activities/Analysis.h"
#include "activities/AnalysisProtocol.h"
#include "activities/MonthFileDays.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "protocol/MonthFile.h"
#include "tests/common/TestFiles.h"

using namespace analysis;

namespace
{

// The members are public because the cases below are lambdas that get the fixture as a
// MonthFileDays reference; from the test class derived from it, protected members could not be
// reached that way.
class MonthFileDays : public ::testing::Test
{
public:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        DateFormat = QStringLiteral("dd.mm.yyyy");
        FormatSettings.DecimalSeparator = u',';
        FormatSettings.TimeSeparator = u':';
        UserDir = dir.path() + u'/';
        path = MonthFilePaths(2024, 3).txt;
        fixture = readFile(QStringLiteral(TYM_FIXTURES_DIR "/month/Arbeitszeit_202403.txt"));
        // withBegin() searches for this text, and QByteArray::replace() changes nothing when it is
        // absent; a fixture without it would let the changed files equal the old one.
        ASSERT_TRUE(fixture.contains("04.03.2024\tMo\t7:30\t0:45\t"));
    }
    void TearDown() override { UserDir.clear(); }

    // The file as if written an hour ago: long enough for its times to tell any later write.
    void putOld(const QString &to, const QByteArray &bytes)
    {
        writeFile(to, bytes);
        // Comes after the write, which itself sets the modification time to now.
        setModified(to, QDateTime::currentDateTime().addSecs(-3600));
    }
    static void setModified(const QString &file, const QDateTime &when)
    {
        // ReadWrite keeps the content; WriteOnly alone would empty the file on opening.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    static QDateTime modified(const QString &file)
    {
        QFile f(file);
        return f.fileTime(QFileDevice::FileModificationTime);
    }
    // Day 4's begin: 7:30 in the fixture.
    static QString beginOfDay4(const Protocol::Month &m) { return m.days.value(3).begin; }
    // Works on a copy, so the fixture stays as loaded. The begins used, 7:45 and 6:15, are as long
    // as 7:30, which leaves the file size unchanged.
    static QByteArray withBegin(QByteArray bytes, const char *begin)
    {
        return bytes.replace("04.03.2024\tMo\t7:30\t", QByteArray("04.03.2024\tMo\t") + begin + '\t');
    }

    QTemporaryDir dir;
    QString path;
    QByteArray fixture;
};

TEST_F(MonthFileDays, AMonthIsReadOnceWhileItsFileStays)
{
    putOld(path, fixture);
    TMonthFileDays files;
    // Read past the object under test, so it is the yardstick for the values and does not count in
    // MonthsRead().
    const Protocol::Month direct = ReadMonthFileDays(2024, 3);
    for (int i = 0; i < 3; ++i) {
        const Protocol::Month m = files.Read(2024, 3);
        ASSERT_TRUE(m.read);
        ASSERT_EQ(m.days.size(), direct.days.size());
        for (qsizetype d = 0; d < m.days.size(); ++d) {
            EXPECT_EQ(m.days[d].begin, direct.days[d].begin) << d;
            EXPECT_EQ(m.days[d].end, direct.days[d].end) << d;
            EXPECT_EQ(m.days[d].hasPause, direct.days[d].hasPause) << d;
            EXPECT_EQ(m.days[d].pause, direct.days[d].pause) << d;
            EXPECT_EQ(m.days[d].hasAbsent, direct.days[d].hasAbsent) << d;
            EXPECT_EQ(m.days[d].absent, direct.days[d].absent) << d;
        }
    }
    EXPECT_EQ(files.MonthsRead(), 1);
    EXPECT_EQ(beginOfDay4(files.Read(2024, 3)), "7:30");

    // A month without a file is not read, and is asked for again each time.
    EXPECT_FALSE(files.Read(2024, 4).read);
    // The earlier miss must not be remembered: once the file is there, the same object has to find
    // it. Its content is March's, as just the success of the read matters here.
    putOld(MonthFilePaths(2024, 4).txt, fixture);
    EXPECT_TRUE(files.Read(2024, 4).read);
}

// Each way a month file changes on disk after it was read: the next read gives what the file
// now holds.
TEST_F(MonthFileDays, AChangedMonthFileIsReadAgain)
{
    struct Case {
        const char *what;
        std::function<void(MonthFileDays &)> change;
        bool read;
        QString begin, pause; // day 4's, when read
    } cases[] = {
        {"the analysis writes a recorded break into it",
         [](MonthFileDays &) {
             // Day 4 gets a break of 3600 seconds in place of its 45 minutes, hence the 1:00
             // expected. Today is put in April 2024, which makes March a past month.
             Protocol::Change c;
             c.day = 4;
             c.pauseChanged = true;
             c.pause = 60 * 60;
             TodayYear = 2024;
             TodayMonth = 4;
             ASSERT_TRUE(WriteMonthFileChanges(2024, 3, {c}, DayKindYear{}, MonthOptions{}));
         },
         true, "7:30", "1:00"},
        {"rewritten in place to the same size, its old time set again",
         [](MonthFileDays &t) {
             // Neither size nor modification time gives this change away, so a comparison of these
             // two alone would return the old 7:30.
             const QDateTime before = modified(t.path);
             writeFile(t.path, withBegin(t.fixture, "7:45"));
             setModified(t.path, before);
         },
         true, "7:45", "0:45"},
        {"a restored copy of the same size and time moved into its place",
         [](MonthFileDays &t) {
             const QString copy = t.path + QStringLiteral(".copy");
             writeFile(copy, withBegin(t.fixture, "6:15"));
             setModified(copy, modified(t.path));
             // QFile::rename() does not overwrite, so the old file has to go first.
             ASSERT_TRUE(QFile::remove(t.path));
             ASSERT_TRUE(QFile::rename(copy, t.path));
         },
         true, "6:15", "0:45"},
        {"removed", [](MonthFileDays &t) { ASSERT_TRUE(QFile::remove(t.path)); }, false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the folder itself away with whatever the case before wrote, so putOld() relies on
        // writeFile() to create it again.
        QDir(UserDir).removeRecursively();
        putOld(path, fixture);
        TMonthFileDays files;
        ASSERT_EQ(beginOfDay4(files.Read(2024, 3)), "7:30");
        c.change(*this);
        const Protocol::Month m = files.Read(2024, 3);
        EXPECT_EQ(m.read, c.read);
        // value(3) gives a default day when the list has no fourth one, so the removed file
        // compares as an empty begin and, below, as no break.
        EXPECT_EQ(beginOfDay4(m), c.begin);
        const Protocol::Day d = m.days.value(3);
        EXPECT_EQ(d.hasPause ? ClockText(d.pause, false) : QString(), c.pause);
    }
}

} // namespace
