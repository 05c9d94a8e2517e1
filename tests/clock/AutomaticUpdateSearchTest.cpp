// The clock's automatic search for a newer version, driven by the clock's own running
// timer against an update server on 127.0.0.1: the window is made hidden when the search is
// due, shown only for a newer version that was not declined, and closed otherwise; the
// search time and the next search are kept.

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <cmath>

#include "StartedClock.h"
#include "exchange/WebUpdate.h"
#include "foundation/DateTime.h"
#include "foundation/IniFile.h"
#include "foundation/Locations.h"
#include "foundation/MyMd5.h"
#include "settings/Optionen.h"
#include "settings/SettingsStore.h"
#include "settings/UpdateBookkeeping.h"
#include "tests/common/WaitUntil.h"
#include "tests/exchange/LocalHttpServer.h"

namespace
{

TDateTime Now()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

class AutomaticUpdateSearch : public ShownClock
{
protected:
    void SetUp() override
    {
        ShownClock::SetUp();
        if (HasFatalFailure())
            return;
        oldVersion = ProgramVersion;
        ProgramVersion = QStringLiteral("2.5.0.2");
        ASSERT_TRUE(
            OpenMainIni().WriteString(QStringLiteral("Update"), QStringLiteral("Address"), server.base()));
    }
    void TearDown() override
    {
        frmOptionen->Settings().setBool(QStringLiteral("cbxUpdate"), false);
        delete frmUpdate.data();
        ProgramVersion = oldVersion;
        ShownClock::TearDown();
    }
    QString stored(const QString &key) const
    {
        TMemIniFile ini(UserIniFile);
        return ini.ReadString(SettingsStore::optionsSection(), key + QStringLiteral("_Caption"), QString());
    }

    LocalHttpServer server;
    QString oldVersion;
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
                   {200, (QString::fromLatin1(c.offered).leftJustified(12, u' ') + QStringLiteral("\t\r\n") +
                          MD5OfBytes("package") + QStringLiteral("\r\n"))
                             .toLatin1()});
        frmOptionen->Settings().setText(QStringLiteral("lblAbgelehnteVersion"),
                                        QString::fromLatin1(c.declined));
        // The last search long ago, the next one due.
        ASSERT_TRUE(frmOptionen->SaveLastUpdateSearch(EncodeDate(2020, 1, 1)));
        frmOptionen->SetNextUpdateCheck(Now() - EncodeTime(0, 1, 0));
        frmOptionen->Settings().setBool(QStringLiteral("cbxUpdate"), true);

        // The clock's tick makes the window, hidden, and the window asks the server.
        ASSERT_TRUE(waitUntil([] { return !frmUpdate.isNull(); }, 5000));
        const QPointer<TfrmUpdate> w = frmUpdate.data();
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
        EXPECT_NEAR(frmOptionen->GetNextUpdateCheck(), searched + c.nextInDays, 5.0 / SecsPerDay);
        TDateTime when = 0;
        ASSERT_TRUE(updatebook::ReadSearchTime(stored(QStringLiteral("lblLetzteSuche")), when));
        EXPECT_NEAR(when, searched, 5.0 / SecsPerDay);

        frmOptionen->Settings().setBool(QStringLiteral("cbxUpdate"), false);
        delete w.data();
    }
}

} // namespace
