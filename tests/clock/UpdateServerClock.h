#pragma once
// A started clock whose update server is a local HTTP server on 127.0.0.1 and whose own
// version is 2.5.0.2; what would be handed to the desktop is recorded, and the program runs
// as a normal user (the test machine's root would be refused the hand-over).

#include <QByteArray>
#include <QString>

#include "StartedClock.h"
#include "exchange/WebUpdate.h"
#include "foundation/IniFile.h"
#include "foundation/Locations.h"
#include "foundation/ProgramState.h"
#include "platform/DesktopOpen.h"
#include "settings/OptionsWindow.h"
#include "tests/common/RecordingOpener.h"
#include "tests/exchange/LocalHttpServer.h"

class UpdateServerClock : public ShownClock
{
protected:
    void SetUp() override
    {
        ShownClock::SetUp();
        if (HasFatalFailure())
            return;
        oldVersion = ProgramVersion;
        ProgramVersion = QStringLiteral("2.5.0.2");
        platform::setDesktopOpener(&opener);
        UpdateWindow::EffectiveUserId = [] { return 1000u; };
        ASSERT_TRUE(
            OpenMainIni().WriteString(QStringLiteral("Update"), QStringLiteral("Address"), server.base()));
    }
    void TearDown() override
    {
        optionsWindow->Settings().setBool(QStringLiteral("cbxUpdate"), false);
        delete updateWindow.data();
        UpdateWindow::EffectiveUserId = nullptr;
        UpdateWindow::WatchdogClock = nullptr;
        platform::setDesktopOpener(nullptr);
        ProgramVersion = oldVersion;
        ShownClock::TearDown();
    }

    // The version file offering version with no suffix, digest md5 and further lines.
    static QByteArray versionFile(const QString &version, const QString &md5, const QByteArray &extra = {})
    {
        return (version.leftJustified(12, u' ') + QStringLiteral("\t\r\n") + md5 + QStringLiteral("\r\n"))
                   .toLatin1() +
               extra;
    }
    // The package of version under its name on the server (the default pattern).
    static QString packagePath(const QString &version)
    {
        return QStringLiteral("/tymclock_%1_amd64.deb").arg(version);
    }

    LocalHttpServer server;
    RecordingOpener opener;
    QString oldVersion;
};
