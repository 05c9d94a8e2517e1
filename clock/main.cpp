// tymclock: the work-time clock.

#include <QApplication>

#include "clock/Main_Werkuhr.h"
#include "clock/SplashScreen.h"
#include "clock/StartGate.h"
#include "clock/StartupChain.h"
#include "foundation/AppFont.h"
#include "foundation/FormatSettings.h"
#include "foundation/Var_und_Const.h"
#include "platform/Session.h"

int main(int argc, char *argv[])
{
    platform::sendImagesOverTheXConnection();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVX Stundenwerk"));
    InitFormatSettings();
    if (const int rc = RunStartGate(QApplication::arguments().mid(1)); rc >= 0)
        return rc;
    InitStartScaling();

    // The end of the session (SIGTERM) or Ctrl+C ends the program the orderly way: the day
    // is recorded and saved before the program quits.
    platform::onTerminationSignal([](int) {
        WindowsShuttingDown = true;
        if (frmUhr)
            frmUhr->EndProgram();
        QCoreApplication::quit();
    });

    StartupChain chain;
    const int exitNumber = chain.run();
    if (exitNumber == 0) {
        if (frmUhr)
            frmUhr->show();
    } else if (!(SplashScreen && SplashScreen->isVisible())) {
        // Nothing is left to show: the program ends at once.
        DestroyStartupWindows();
        return 0;
    }
    const int rc = QApplication::exec();
    Terminating = true;
    DestroyStartupWindows();
    return rc;
}
