// tymclient: shows the main program's current activity and switches it.

#include <QApplication>
#include <QMessageBox>

#include "client/ClientWindow.h"
#include "foundation/AppFont.h"
#include "foundation/Delay.h"
#include "foundation/FormatSettings.h"
#include "foundation/InterfaceStyle.h"
#include "foundation/Locations.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/SingleInstanceGuard.h"
#include "foundation/TestHooks.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "platform/Session.h"
#include "tools/Switcher.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    UseInterfaceStyle();
    QApplication::setApplicationName(QStringLiteral("KVX Stundenwerk-Client"));
    // The bar is a tool window; the program ends when the bar closes, not before.
    QApplication::setQuitOnLastWindowClosed(false);
    InitFormatSettings();
    OverlayTextTable(QStringLiteral(":/tymclient/texts-client.txt"));
    LanguageOffset = LanguageEnglish;
    const QStringList parameters = QApplication::arguments().mid(1);

    // Whole-program tests read the messages from their log instead of boxes.
    const bool logged = !TestHookVariable("TYM_TEST_MESSAGE_LOG").isEmpty();
    if (logged)
        SetMessageSink([](MessageKind, const QString &message) {
            AppendTestRecord("TYM_TEST_MESSAGE_LOG", QStringLiteral("message"), message);
        });
    // One client per user: a later start hands its parameters to the running one.
    SingleInstanceGuard guard(text(0), text(1300));
    guard.onMessage = [logged](const QString &message) {
        qWarning("%s", qPrintable(message));
        if (logged)
            AppendTestRecord("TYM_TEST_MESSAGE_LOG", QStringLiteral("message"), message);
        else
            QMessageBox::warning(nullptr, text(1300), message);
    };
    QObject::connect(&guard, &SingleInstanceGuard::guarding, &guard,
                     [] { AppendTestRecord("TYM_TEST_RECEIVED_LOG", QStringLiteral("guarding")); });
    if (!SingleInstanceGuard::runs(guard.start(parameters)))
        return 1;

    // The folders the main program was given: "/U=" and "/I=" (not in portable mode).
    Locations locations(SessionLocationEnvironment(parameters));
    locations.GetMainIniFileName();
    locations.DetermineUserSection();
    locations.ReadUsbSettings();
    locations.DetermineUserDir(false);
    if (!locations.state().Portable)
        locations.ApplyUserDirParam();
    locations.DetermineUserIniFile(false);
    if (!locations.state().Portable)
        locations.ApplyIniParam();
    locations.CreateFolders();
    locations.publish();

    InitStartScaling();

    auto *client = new ClientWindow();
    clientWindow = client;
    while (!client->IsInitialized())
        Delay(10);
    // The window selector of the client lists the bar from the start.
    client->Switcher(true);
    QObject::connect(&guard, &SingleInstanceGuard::commandLineReceived, client,
                     [client](const QString &handedOver) {
                         AppendTestRecord("TYM_TEST_RECEIVED_LOG", QStringLiteral("received"), handedOver);
                         client->HandleRestart(SplitHandOver(handedOver));
                     });
    // The end of the session (SIGTERM), a hang-up (SIGHUP) or Ctrl+C closes the bar the
    // orderly way.
    platform::onTerminationSignal([](int) {
        if (clientWindow)
            clientWindow->close();
        QCoreApplication::quit();
    });
    client->show();
    const int rc = QApplication::exec();
    delete client;
    return rc;
}
