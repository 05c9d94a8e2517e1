// A returning user with years of month files and a long activity log: the start reads the
// months the clock and the protocol's current pages show, and leaves the older years' files
// alone until a window that lists them asks (watched with inotify, so any open of a file
// counts, by any reader); of the log it decodes only the last rows, while every reader of
// the log afterwards sees all of it.

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTableView>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "StartedClock.h"
#include "activities/ActivitiesWindow.h"
#include "activities/ActivityArchive.h"
#include "activities/ActivityLogModel.h"
#include "activities/ActivityNames.h"
#include "clock/ClockWindow.h"
#include "clock/StartupChain.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/IniFile.h"
#include "foundation/Texts.h"
#include "tests/common/WaitUntil.h"

namespace
{

// The names of the files opened in a folder since the watch began.
class OpenedFiles
{
public:
    explicit OpenedFiles(const QString &folder)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenedFiles()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool watching() const { return m_fd >= 0 && m_watch >= 0; }
    QStringList names()
    {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
                if (e->len > 0)
                    m_names << QFile::decodeName(e->name);
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return m_names;
    }

private:
    int m_fd = -1, m_watch = -1;
    QStringList m_names;
};

// A month file's place in the data folder.
QString monthFile(int year, int month)
{
    return UserDir + QStringLiteral("%1/Arbeitszeit_%1%2.txt").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

TEST_F(ShownClock, AReturningUsersStartLeavesTheOlderYearsMonthFilesUnread)
{
    // The first start is over (the settings and the day state are written); years of month
    // files lie beside it, as a long-time user has them.
    DestroyStartupWindows();
    const int year = QDate::currentDate().year();
    for (int y = year - 6; y <= year; ++y) {
        ASSERT_TRUE(QDir().mkpath(UserDir + QString::number(y)));
        for (int m = 1; m <= 12; ++m) {
            QFile f(monthFile(y, m));
            if (f.exists())
                continue;
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not read at the start\r\n");
        }
    }
    OpenedFiles old(UserDir + QString::number(year - 4));
    OpenedFiles current(UserDir + QString::number(year));
    ASSERT_TRUE(old.watching() && current.watching());

    StartupChain chain;
    chain.delay = [](int) {};
    ASSERT_EQ(chain.run(), 0);
    clockWindow->show();
    ASSERT_GE(clockWindow->Stage.value(), 7);

    // The current year's months are read (the watch works); a year long past is not.
    EXPECT_FALSE(current.names().isEmpty());
    EXPECT_EQ(old.names(), QStringList());
}

// Two years of records up to today, twelve a day, the last of them today's open one, written
// as the activity log of a returning user whose last archiving ran in ArchivedMonth. The number
// of records.
int writeTwoYearsOfRecords(TDateTime today, const QString &archivedMonth)
{
    QByteArray bytes = "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n";
    int records = 0;
    for (TDateTime day = today - 730; day < today; day += 1) {
        const QByteArray date = cp1252::encode(FormatDateTime(DateFormat, day));
        for (int h = 7; h < 19; ++h, ++records)
            bytes += (h % 2 ? "Projekt\t" : "Telefon\t") + date +
                     QByteArray("\t%1:00\t%2:00\t1:00\t\r\n")
                         .replace("%1", QByteArray::number(h).rightJustified(2, '0'))
                         .replace("%2", QByteArray::number(h + 1).rightJustified(2, '0'));
    }
    bytes += "Heute\t" + cp1252::encode(FormatDateTime(DateFormat, today)) + "\t07:00\t\t\t\r\n";
    ++records;
    // The once-only conversion is done, as the program's end stores it.
    TMemIniFile ini(UserIniFile);
    ini.WriteString(QStringLiteral("Aktivitaeten"), QStringLiteral("lblArchiv_Caption"), archivedMonth);
    ini.WriteString(QStringLiteral("Aktivitaeten"), QStringLiteral("cbxConvAway_Checked"),
                    QStringLiteral("True"));
    EXPECT_TRUE(ini.UpdateFile());
    QFile log(ActivitiesWindow::LogFileName());
    EXPECT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(bytes);
    return records;
}

// The start-up chain and the clock's first show, as the program runs them.
void showClock()
{
    StartupChain chain;
    chain.delay = [](int) {};
    ASSERT_EQ(chain.run(), 0);
    clockWindow->show();
    ASSERT_GE(clockWindow->Stage.value(), 7);
    ASSERT_TRUE(activitiesWindow);
}

// A user of an older version whose log may still hold a row that said "went home": the start
// opens the log once, whether it converts such rows (done once, then stored as done) or not,
// and the rows, the file and the stored mark agree.
TEST_F(ShownClock, TheStartOpensTheLogOnceWhetherOrNotItConvertsItsWentHomeRows)
{
    const QByteArray heading = "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n";
    const QByteArray date = cp1252::encode(FormatDateTime(DateFormat, FromQDate(QDate::currentDate().addDays(-1))));
    const QByteArray work = "Projekt\t" + date + "\t08:00\t17:00\t9:00\t\r\n";
    const QByteArray tail = "\t" + date + "\t17:00\t23:59:59\t\tmit Notiz\r\n";
    const QByteArray wentHome = "Bin nach Hause gegangen ..." + tail;
    const QByteArray away = cp1252::encode(text(txtAway)) + tail;
    struct Case {
        const char *what;
        QByteArray rows;  // below the heading
        bool done;        // the conversion stored as done
        QByteArray after; // the file after the start
        QString second;   // the activity of the second record read, if any
    };
    const Case cases[] = {
        {"a went-home row, the conversion due", work + wentHome, false, work + away, text(txtAway)},
        {"nothing to convert, the conversion due", work, false, work, {}},
        {"a went-home row, the conversion done before", work + wentHome, true, work + wentHome,
         QStringLiteral("Bin nach Hause gegangen ...")},
    };
    const QString logName = QFileInfo(ActivitiesWindow::LogFileName()).fileName();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DestroyStartupWindows();
        TMemIniFile ini(UserIniFile);
        ini.WriteString(QStringLiteral("Aktivitaeten"), QStringLiteral("cbxConvAway_Checked"),
                        c.done ? QStringLiteral("True") : QStringLiteral("False"));
        ASSERT_TRUE(ini.UpdateFile());
        QFile log(ActivitiesWindow::LogFileName());
        ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
        log.write(heading + c.rows);
        log.close();
        OpenedFiles opened(UserDir);
        ASSERT_TRUE(opened.watching());

        ASSERT_NO_FATAL_FAILURE(showClock());
        EXPECT_EQ(opened.names().count(logName), 1) << opened.names().join(u' ').toStdString();
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_EQ(log.readAll(), heading + c.after);
        log.close();
        const TActivityLog &read = activitiesWindow->Log;
        ASSERT_GE(read.RowCount(), 2);
        EXPECT_EQ(read.Cell(1, TActivityLog::colActivity), "Projekt");
        if (!c.second.isEmpty())
            EXPECT_EQ(read.Cell(2, TActivityLog::colActivity), c.second);
        EXPECT_TRUE(activitiesWindow->cbxConvAway->isChecked());
    }
}

TEST_F(ShownClock, ALongActivityLogIsDecodedOnlyAtItsEndBeforeTheClockShowsAndWholeAfterwards)
{
    DestroyStartupWindows();
    const TDateTime today = FromQDate(QDate::currentDate());
    const TDateTime first = today - 730;
    // The user has started in this month before: its archiving is done.
    const int records =
        writeTwoYearsOfRecords(today, QDate::currentDate().toString(QStringLiteral("yyyyMM")));

    ASSERT_NO_FATAL_FAILURE(showClock());
    TActivityLog &read = activitiesWindow->Log;
    EXPECT_EQ(read.CurrentActivity, "Heute");
    EXPECT_LT(read.DecodedCells(), 12 * 6) << "the start decoded more than today's rows";

    // The records grid and the analysis's reading of the log see every record.
    ASSERT_GE(read.RowCount(), records + 1);
    activitiesWindow->EnsureRecordsView();
    const auto *grid = activitiesWindow->findChild<QTableView *>(QStringLiteral("grdLog"));
    ASSERT_TRUE(grid && grid->model());
    EXPECT_EQ(grid->model()->rowCount(), read.RowCount());
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), FormatDateTime(DateFormat, first));
    const QList<archive::HistoryRow> history = archive::LoadHistory(UserDir, first, today - 1, today, read);
    EXPECT_EQ(history.size(), records - 1);
    EXPECT_EQ(history.first().cells.value(0), "Projekt");
}

TEST_F(ShownClock, TheStartsFirstRecordsAreWrittenAtTheFirstTickAfterTheClockShows)
{
    // A long log is not written while the clock window waits to show: the program-running
    // record of the start stays in memory until the running clock's first tick.
    DestroyStartupWindows();
    const QDate date = QDate::currentDate();
    writeTwoYearsOfRecords(FromQDate(date), date.toString(QStringLiteral("yyyyMM")));
    QFile file(ActivitiesWindow::LogFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    auto onDisk = [&] {
        QFile f(ActivitiesWindow::LogFileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    ASSERT_NO_FATAL_FAILURE(showClock());
    TActivityLog &log = activitiesWindow->Log;
    ASSERT_TRUE(clockWindow->isVisible());
    EXPECT_EQ(onDisk(), before) << "the log was written before the clock showed";
    bool programRow = false;
    for (int r = log.LastRow(); r >= 1 && !programRow; --r)
        programRow = IsProgramRun(log.Cell(r, TActivityLog::colActivity)) &&
                     log.Cell(r, TActivityLog::colDate) == FormatDateTime(DateFormat, FromQDate(date));
    EXPECT_TRUE(programRow) << "the start's program-running record is missing";

    // The clock's own timer writes it within its first second.
    ASSERT_TRUE(waitUntil([&] { return onDisk() != before; }, 5000));
    EXPECT_EQ(onDisk(), log.ToBytes());
    EXPECT_FALSE(log.SaveHeld());
}

TEST_F(ShownClock, AMonthsFirstStartShowsTheClockFirstAndArchivesAtTheNextMinute)
{
    // The last archiving ran a month ago: this start moves the oldest year, but only once the
    // clock runs, so the clock shows without reading the log.
    DestroyStartupWindows();
    const QDate date = QDate::currentDate();
    const TDateTime today = FromQDate(date);
    writeTwoYearsOfRecords(today, date.addMonths(-1).toString(QStringLiteral("yyyyMM")));
    int oldest, m, d;
    DecodeDate(today - 730, oldest, m, d);
    const QString archived = archive::ArchiveFileName(UserDir, oldest);

    ASSERT_NO_FATAL_FAILURE(showClock());
    EXPECT_LT(activitiesWindow->Log.DecodedCells(), 12 * 6)
        << "the first show decoded more than today's rows";
    EXPECT_FALSE(QFileInfo::exists(archived));
    const int rows = activitiesWindow->Log.RowCount();

    // The clock's own timer, a minute a second: the first minute of the running clock archives.
    const TDateTime start = FromQDateTime(QDateTime::currentDateTime());
    QElapsedTimer running;
    running.start();
    ClockWindow::TickClock = [&] { return start + 60.0 * double(running.elapsed()) / MSecsPerDay; };
    const bool moved = waitUntil([&] { return QFileInfo::exists(archived); }, 10000);
    ClockWindow::TickClock = nullptr;
    ASSERT_TRUE(moved);
    EXPECT_EQ(activitiesWindow->lblArchiv->text(), date.toString(QStringLiteral("yyyyMM")));
    EXPECT_LT(activitiesWindow->Log.RowCount(), rows);
    TDateTime firstLeft = 0;
    ASSERT_TRUE(activitiesWindow->Log.RowDate(1, firstLeft));
    int y;
    DecodeDate(firstLeft, y, m, d);
    EXPECT_GT(y, oldest);
}

} // namespace
