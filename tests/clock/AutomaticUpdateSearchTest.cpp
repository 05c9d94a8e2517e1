// The clock's automatic search for a newer version, driven by the clock's own running
// timer against an update server on 127.0.0.1: the window is made hidden when the search is
// due, shown only for a newer version that was not declined, and closed otherwise; the
// search time and the next search are kept. The remote command UPDATE= reaches the same
// window through the clock's own command interpreter.

#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <cmath>

#include "UpdateServerClock.h"
#include "clock/ClockRemote.h"
#include "exchange/WebUpdate.h"
#include "foundation/DateTime.h"
#include "foundation/IniFile.h"
#include "foundation/Locations.h"
#include "foundation/MyMd5.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsStore.h"
#include "settings/UpdateBookkeeping.h"
#include "tests/common/WaitUntil.h"

namespace
{

TDateTime Now()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

class AutomaticUpdateSearch : public UpdateServerClock
{
protected:
    // Runs the remote commands through the clock's interpreter, to their end.
    static bool command(const QString &line)
    {
        clockWindow->QueueRemoteCommands({line}, false);
        return waitUntil([] { return clockWindow->Remote()->Runner().idle(); }, 30000);
    }
    static bool questionShown(const UpdateWindow *w)
    {
        return w && w->InstallQuestion() && w->InstallQuestion()->isVisible();
    }
    QString stored(const QString &key) const
    {
        TMemIniFile ini(UserIniFile);
        return ini.ReadString(SettingsStore::optionsSection(), key + QStringLiteral("_Caption"), QString());
    }
};

TEST_F(AutomaticUpdateSearch, ClockTimerSearchesAndShowsOnlyANewerVersionNotDeclined)
{
    struct Case {
        const char *name;
        const char *offered;
        const char *declined;
        bool shown;
        double nextInDays;
    };
    const Case cases[] = {
        {"newer", "2.5.0.3", "", true, 1},
        {"newer, but declined before", "2.5.0.3", "2.5.0.3", false, 1},
        {"the same version", "2.5.0.2", "", false, 1.0 / 24},
        {"older", "2.5.0.1", "", false, 1.0 / 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.requests.clear();
        server.set(QStringLiteral("/version.txt"),
                   {200, versionFile(QString::fromLatin1(c.offered), MD5OfBytes("package"))});
        optionsWindow->Settings().setText(QStringLiteral("lblAbgelehnteVersion"),
                                          QString::fromLatin1(c.declined));
        // The last search long ago, the next one due.
        ASSERT_TRUE(optionsWindow->SaveLastUpdateSearch(EncodeDate(2020, 1, 1)));
        optionsWindow->SetNextUpdateCheck(Now() - EncodeTime(0, 1, 0));
        optionsWindow->Settings().setBool(QStringLiteral("cbxUpdate"), true);

        // The clock's tick makes the window, hidden, and the window asks the server.
        ASSERT_TRUE(waitUntil([] { return !updateWindow.isNull(); }, 5000));
        const QPointer<UpdateWindow> w = updateWindow.data();
        EXPECT_FALSE(w->isVisible());
        ASSERT_TRUE(
            waitUntil([&] { return server.requests.contains(QStringLiteral("GET /version.txt")); }, 5000));
        const TDateTime searched = Now();

        // What the following ticks make of the answer.
        bool everShown = false;
        waitUntil(
            [&] {
                everShown = everShown || (w && w->isVisible());
                return w.isNull() || w->isVisible();
            },
            10000);
        EXPECT_EQ(everShown, c.shown);
        EXPECT_EQ(w.isNull(), !c.shown) << "closed and freed when nothing is shown";
        if (c.shown) {
            EXPECT_EQ(w->edtNeueVersion->text(), QString::fromLatin1(c.offered));
            EXPECT_TRUE(w->btnDownload->isEnabled());
            EXPECT_TRUE(w->StatusIs(3010));
            EXPECT_EQ(stored(QStringLiteral("lblGefundenesUpdate")), QString::fromLatin1(c.offered));
        }
        EXPECT_NEAR(optionsWindow->GetNextUpdateCheck(), searched + c.nextInDays, 5.0 / SecsPerDay);
        TDateTime when = 0;
        ASSERT_TRUE(updatebook::ReadSearchTime(stored(QStringLiteral("lblLetzteSuche")), when));
        EXPECT_NEAR(when, searched, 5.0 / SecsPerDay);

        optionsWindow->Settings().setBool(QStringLiteral("cbxUpdate"), false);
        delete w.data();
    }
}

const QByteArray Package = QByteArray("!<arch>\ndebian-binary   ").repeated(200);

QByteArray contentOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// UPDATE=NOW opens the window, which downloads and verifies a newer version without a click
// and then asks before the package is handed on; the same version fetches nothing.
TEST_F(AutomaticUpdateSearch, UpdateNowFetchesAndVerifiesOnlyANewerVersionAndStillAsks)
{
    struct Case {
        const char *name;
        const char *offered;
        bool fetched;
    };
    const Case cases[] = {{"newer", "2.5.0.3", true}, {"the same version", "2.5.0.2", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.requests.clear();
        const QString offered = QString::fromLatin1(c.offered);
        server.set(QStringLiteral("/version.txt"), {200, versionFile(offered, MD5OfBytes(Package))});
        server.set(packagePath(offered), {200, Package});
        ASSERT_TRUE(command(QStringLiteral("UPDATE=NOW")));
        ASSERT_TRUE(updateWindow && updateWindow->isVisible());
        const QPointer<UpdateWindow> w = updateWindow.data();
        if (c.fetched) {
            ASSERT_TRUE(waitUntil([&] { return questionShown(w); }, 15000));
            const QString local = w->LocalPackageFile();
            EXPECT_EQ(contentOf(local), Package);
            EXPECT_TRUE(w->InstallQuestion()->text().contains(local));
        } else {
            ASSERT_TRUE(waitUntil([&] { return w->StatusIs(3009); }, 10000));
            waitUntil([] { return false; }, 300);
            EXPECT_FALSE(w->btnDownload->isEnabled());
            EXPECT_EQ(w->InstallQuestion(), nullptr);
        }
        EXPECT_EQ(server.requests.count(QStringLiteral("GET ") + packagePath(offered)), c.fetched ? 1 : 0);
        EXPECT_TRUE(opener.opened.isEmpty());
        delete w.data();
    }
}

// UPDATE=DOWNLOAD and UPDATE=INSTALL press the buttons of the window the search showed, each
// only while it is enabled; the package is handed on only after the user agreed.
TEST_F(AutomaticUpdateSearch, DownloadAndInstallCommandsPressOnlyEnabledButtons)
{
    server.set(QStringLiteral("/version.txt"),
               {200, versionFile(QStringLiteral("2.5.0.3"), MD5OfBytes(Package))});
    server.set(packagePath(QStringLiteral("2.5.0.3")), {200, Package});
    optionsWindow->SetNextUpdateCheck(Now() - EncodeTime(0, 1, 0));
    optionsWindow->Settings().setBool(QStringLiteral("cbxUpdate"), true);
    ASSERT_TRUE(waitUntil([] { return updateWindow && updateWindow->isVisible(); }, 15000));
    const QPointer<UpdateWindow> w = updateWindow.data();
    ASSERT_TRUE(w->btnDownload->isEnabled());

    // Nothing downloaded yet: Install is not enabled, so the command does nothing.
    ASSERT_TRUE(command(QStringLiteral("UPDATE=INSTALL")));
    EXPECT_EQ(w->InstallQuestion(), nullptr);

    ASSERT_TRUE(command(QStringLiteral("UPDATE=DOWNLOAD")));
    ASSERT_TRUE(waitUntil([&] { return w->btnInstallieren->isEnabled(); }, 15000));
    EXPECT_EQ(server.requests.count(QStringLiteral("GET ") + packagePath(QStringLiteral("2.5.0.3"))), 1);
    EXPECT_TRUE(opener.opened.isEmpty());

    ASSERT_TRUE(command(QStringLiteral("UPDATE=INSTALL")));
    ASSERT_TRUE(waitUntil([&] { return questionShown(w); }, 5000));
    EXPECT_TRUE(opener.opened.isEmpty());
    const QString local = w->LocalPackageFile();
    EXPECT_EQ(contentOf(local), Package);
    w->InstallQuestion()->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(waitUntil([&] { return !opener.opened.isEmpty(); }, 5000));
    EXPECT_EQ(opener.opened, QStringList{local});
}

} // namespace
