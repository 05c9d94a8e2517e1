// The automatic FTP runs of a started clock against a server on 127.0.0.1: the hourly
// download on the clock's real timer, the upload after the own absences were saved, and the
// team calendar's FTP button.

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "StartedClock.h"
#include "exchange/FtpClientWindow.h"
#include "foundation/DateTime.h"
#include "foundation/Durations.h"
#include "foundation/ProgramState.h"
#include "protocol/AbsenceWindow.h"
#include "protocol/DayKindYear.h"
#include "protocol/ProtocolWindow.h"
#include "settings/OptionsWindow.h"
#include "tests/common/TestFiles.h"
#include "tests/common/WaitUntil.h"
#include "tests/exchange/LocalFtpServer.h"

namespace
{

// Notes whether the watched window was ever shown.
class ShowWatcher : public QObject
{
public:
    ShowWatcher(QObject *watched, bool &shown) : QObject(watched), m_shown(shown) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            m_shown = true;
        return false;
    }

private:
    bool &m_shown;
};

class AbsenceExchange : public ShownClock
{
protected:
    void SetUp() override
    {
        ShownClock::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_GT(server.port, 0);
        ASSERT_TRUE(optionsWindow);
        optionsWindow->Settings().setBool(QStringLiteral("cbxPublishAbsence"), true);
        optionsWindow->Settings().setBool(QStringLiteral("cbxPublishFtp"), true);
        remote = server.file(QStringLiteral("Abwesenheit"));
        ASSERT_TRUE(QDir().mkpath(remote));
    }
    void TearDown() override
    {
        ClockWindow::TickClock = nullptr;
        delete ftpClientWindow.data();
        ShownClock::TearDown();
    }
    // The FTP window with the local server as its first server.
    static void configure(FtpClientWindow *w, int port)
    {
        w->cbxAktiv[0]->setChecked(true);
        w->cbxPassive[0]->setChecked(true);
        w->edtHost[0]->setText(QStringLiteral("127.0.0.1"));
        w->edtPort[0]->setText(QString::number(port));
        w->edtUser[0]->setText(QStringLiteral("anna"));
        w->SetPassword(0, QString::fromLatin1(LocalFtpServer::Password));
        w->edtDir[0]->setText(QStringLiteral("Abwesenheit"));
    }
    QString local(const char *name) const
    {
        return UserDir + QStringLiteral("Abwesenheit/") + QLatin1String(name);
    }

    LocalFtpServer server;
    QString remote;
};

// The clock's time runs a minute a second on its real timer: when the sync is due, the
// hidden window fetches the colleague's file, closes itself, and the next sync is an hour on.
// The user has published nothing yet, so the absence folder is made on the way.
TEST_F(AbsenceExchange, TheHourlyDownloadRunsOnTheClocksOwnTimer)
{
    writeFile(remote + QString::fromUtf8("/Bert_2026¯261213100000.awh"), "bert");
    ASSERT_FALSE(QFileInfo::exists(UserDir + QStringLiteral("Abwesenheit")));
    FtpClientWindow *w = OpenFtpClient(false);
    ASSERT_TRUE(w);
    configure(w, server.port);
    bool shown = false;
    w->installEventFilter(new ShowWatcher(w, shown));

    const TDateTime start = FromQDateTime(QDateTime::currentDateTime());
    QElapsedTimer running;
    running.start();
    ClockWindow::TickClock = [&] { return start + 60.0 * double(running.elapsed()) / MSecsPerDay; };
    NextAbsenceSync = RoundToMinute(start + EncodeTime(0, 2, 0));

    ASSERT_TRUE(waitUntil([] { return ftpClientWindow.isNull(); }, 30000))
        << "the window closes after the run";
    ClockWindow::TickClock = nullptr;
    EXPECT_EQ(readFile(local("Bert_2026.awh")), "bert");
    EXPECT_FALSE(shown) << "the hourly run works unseen";
    EXPECT_GE(NextAbsenceSync, start + EncodeTime(0, 59, 0));
    EXPECT_LE(NextAbsenceSync, start + EncodeTime(1, 10, 0));
}

// The per-minute task's own entry: the download starts once the sync is due, with absences
// published by FTP, in a hidden window (an open one stays as it is), and the next sync is an
// hour after the task ran; before that, or without FTP publishing, nothing happens.
TEST_F(AbsenceExchange, TheMinuteTaskStartsTheDownloadOnlyWhenDue)
{
    const struct {
        const char *what;
        int secondsAfterDue;
        bool publishAbsence, publishFtp, windowOpen;
        bool runs;
    } cases[] = {
        {"a second early", -1, true, true, false, false},
        {"due", 0, true, true, false, true},
        {"an hour and a half late", 5400, true, true, false, true},
        {"due, the window open", 0, true, true, true, true},
        {"absences not published", 0, false, true, false, false},
        {"published to folders only", 0, true, false, false, false},
    };
    // A day ahead, so that the clock's own timer never finds the sync due meanwhile.
    const TDateTime due = RoundToMinute(FromQDateTime(QDateTime::currentDateTime()) + 1.0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        delete ftpClientWindow.data();
        optionsWindow->Settings().setBool(QStringLiteral("cbxPublishAbsence"), c.publishAbsence);
        optionsWindow->Settings().setBool(QStringLiteral("cbxPublishFtp"), c.publishFtp);
        if (c.windowOpen)
            ASSERT_TRUE(OpenFtpClient(true, FtpClientWindow::TabLog));
        NextAbsenceSync = due;
        const TDateTime now = due + double(c.secondsAfterDue) / SecsPerDay;
        clockWindow->syncAbsenceFilesWhenDue(now);

        if (!c.runs) {
            EXPECT_EQ(NextAbsenceSync, due);
            EXPECT_EQ(ftpClientWindow.isNull(), !c.windowOpen);
            continue;
        }
        EXPECT_EQ(NextAbsenceSync, RoundToMinute(now + EncodeTime(1, 0, 0)));
        ASSERT_TRUE(ftpClientWindow);
        EXPECT_TRUE(ftpClientWindow->timDownloadStart->isActive());
        EXPECT_FALSE(ftpClientWindow->btnRetryList->isEnabled()) << "a download is on its way";
        EXPECT_EQ(ftpClientWindow->isVisible(), c.windowOpen);
    }
}

// Saving a marked absence writes the own absence file, and the writer hands it to the FTP
// window, which shows and uploads it.
TEST_F(AbsenceExchange, SavingTheAbsencesUploadsTheAbsenceFile)
{
    configure(OpenFtpClient(false), server.port);
    const int year = QDate::currentDate().year();
    ASSERT_TRUE(protocolWindow);
    ASSERT_TRUE(protocolWindow->SetYearDayKind(6, DaySlot(year, 6, 10), u'U'));
    ASSERT_TRUE(protocolWindow->SaveCurrentYear());
    ASSERT_TRUE(ftpClientWindow);
    EXPECT_TRUE(ftpClientWindow->isVisible());

    ASSERT_TRUE(waitUntil([this] { return !QDir(remote).entryList(QDir::Files).isEmpty(); }, 30000));
    ASSERT_TRUE(waitUntil([] { return ftpClientWindow && !ftpClientWindow->Busy(); }, 30000));
    const QStringList published = QDir(remote).entryList(QDir::Files);
    ASSERT_EQ(published.size(), 1);
    const QStringList written =
        QDir(UserDir + QStringLiteral("Abwesenheit")).entryList({QStringLiteral("*_????.a??")}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(published[0].startsWith(written[0].chopped(4))) << published[0].toStdString();
    EXPECT_EQ(readFile(remote + u'/' + published[0]),
              readFile(UserDir + QStringLiteral("Abwesenheit/") + written[0]));
}

// Publishing to folders only: the absence file is written, and no FTP window comes up.
TEST_F(AbsenceExchange, SavingWithoutFtpPublishingStartsNoUpload)
{
    optionsWindow->Settings().setBool(QStringLiteral("cbxPublishFtp"), false);
    const int year = QDate::currentDate().year();
    ASSERT_TRUE(protocolWindow);
    ASSERT_TRUE(protocolWindow->SetYearDayKind(6, DaySlot(year, 6, 10), u'U'));
    ASSERT_TRUE(protocolWindow->SaveCurrentYear());
    EXPECT_EQ(QDir(UserDir + QStringLiteral("Abwesenheit"))
                  .entryList({QStringLiteral("*_????.a??")}, QDir::Files)
                  .size(),
              1);
    EXPECT_TRUE(ftpClientWindow.isNull());
}

// The team calendar's FTP button shows the window on its download tab; that tab's button
// fetches the colleagues' files.
TEST_F(AbsenceExchange, TheCalendarsButtonOpensTheDownloadTab)
{
    writeFile(remote + QString::fromUtf8("/Carla_2026¯261201080000.abw"), "carla");
    AbsenceWindow *calendar = ShowAbsenceWindow();
    ASSERT_TRUE(calendar);
    auto *button = calendar->findChild<QPushButton *>(QStringLiteral("btnFtp"));
    ASSERT_TRUE(button);
    button->click();
    ASSERT_TRUE(ftpClientWindow);
    FtpClientWindow *w = ftpClientWindow;
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->pcntFtpClient->currentIndex(), FtpClientWindow::TabDownload);

    configure(w, server.port);
    w->btnRetryGet->click();
    ASSERT_TRUE(waitUntil([this] { return QFileInfo::exists(local("Carla_2026.abw")); }, 30000));
    EXPECT_EQ(readFile(local("Carla_2026.abw")), "carla");
    ASSERT_TRUE(waitUntil([] { return ftpClientWindow && !ftpClientWindow->Busy(); }, 30000));
}

} // namespace
