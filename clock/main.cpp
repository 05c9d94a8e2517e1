// tymclock: the work-time clock.

#include <QApplication>
#include <QFile>

#include "clock/ClockWindow.h"
#include "clock/SplashScreen.h"
#include "clock/StartGate.h"
#include "clock/StartupChain.h"
#include "foundation/AppFont.h"
#include "foundation/Delay.h"
#include "foundation/FormatSettings.h"
#include "foundation/InterfaceStyle.h"
#include "foundation/ProgramState.h"
#include "foundation/TestHooks.h"
#include "platform/Session.h"

int main(int argc, char *argv[])
{
    platform::sendImagesOverTheXConnection();
    QApplication app(argc, argv);
    UseInterfaceStyle();
    QApplication::setApplicationName(QStringLiteral("KVX Stundenwerk"));
    InitFormatSettings();
    if (const int rc = RunStartGate(QApplication::arguments().mid(1)); rc >= 0)
        return rc;
    InitStartScaling();

    // The end of the session (SIGTERM), a hang-up (SIGHUP) or Ctrl+C ends the program the
    // orderly way: the day is recorded and saved before the program quits. The windows are
    // asked to close as at any quit; then every event loop ends, also that of a message box
    // waiting for a click the session never gives: a quit does nothing before the main loop
    // runs, as while the clock's first show waits on a message of the start.
    // Before the clock's first show the day is not read yet: nothing of it is saved then,
    // so that the stored day stays as it is.
    platform::onTerminationSignal([](int) {
        WindowsShuttingDown = true;
        if (clockWindow && clockWindow->Stage.value() >= 4)
            clockWindow->EndProgram();
        QCoreApplication::quit();
        QCoreApplication::exit(0);
    });

    StartupChain chain;
    // Tests end the program in the middle of its start: while the named file exists, the
    // start waits at its first checkpoint (and says so beside the file).
    if (const QString pause = TestHookVariable("TYM_TEST_START_PAUSE"); !pause.isEmpty())
        chain.onCheckpoint = [pause](StartupChain::Checkpoint) {
            QFile reached(pause + QStringLiteral(".reached"));
            if (!QFile::exists(pause) || !reached.open(QIODevice::WriteOnly))
                return;
            reached.close();
            while (QFile::exists(pause) && !WindowsShuttingDown)
                Delay(10);
        };
    const int exitNumber = chain.run();
    if (WindowsShuttingDown) {
        // The session ends (or the program was told to): an exit message on the start
        // window would wait for a click the session never gives, and the request to quit
        // came before the event loop that would have taken it.
        DestroyStartupWindows();
        return 0;
    }
    if (exitNumber == 0) {
        if (clockWindow)
            clockWindow->show();
        // Ended while the first show waited on a message: the end has run once the show was
        // done, and the main loop is not started for it.
        if (WindowsShuttingDown) {
            DestroyStartupWindows();
            return 0;
        }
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
