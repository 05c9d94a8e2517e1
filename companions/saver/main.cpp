// tymsaver: the dot-matrix screen saver. "/S" shows it at once, "/C" opens its settings,
// "/W" stays resident and shows it when the X server's screen-saver time-out runs out, and
// xscreensaver runs it inside the window it hands over ("-window-id" or
// XSCREENSAVER_WINDOW; a window that does not exist is refused, and the saver ends when its
// host's window goes); anything else ends at once.

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>

#include "companions/saver/SaverSettingsDialog.h"
#include "companions/saver/SaverWindow.h"
#include "foundation/AppFont.h"
#include "foundation/FormatSettings.h"
#include "foundation/InterfaceStyle.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/TestHooks.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "foundation/Tools.h"
#include "platform/IdleTime.h"
#include "platform/Session.h"
#include "platform/SingleInstance.h"
#include "platform/X11Session.h"

namespace
{
// Whether a saver started with "/S" shows now (it holds its lock).
bool savingElsewhere(const QString &showLockFile)
{
    if (showLockFile.isEmpty())
        return false;
    platform::InstanceLock probe(showLockFile);
    return probe.tryAcquire() == platform::InstanceLock::Result::HeldByOther;
}
} // namespace

int main(int argc, char *argv[])
{
    const SaverCommand command = ParseSaverCommandLine(
        [&] {
            QStringList args;
            for (int i = 1; i < argc; ++i)
                args << QString::fromLocal8Bit(argv[i]);
            return args;
        }(),
        qEnvironmentVariable("XSCREENSAVER_WINDOW"));
    if (command.mode == SaverCommand::End)
        return 0;

    QApplication app(argc, argv);
    UseInterfaceStyle();
    QApplication::setApplicationName(QStringLiteral("KVX Stundenwerk Bildschirmschoner"));
    InitFormatSettings();
    OverlayTextTable(QStringLiteral(":/tymsaver/texts-saver.txt"));
    // The saver and its dialog speak German.
    LanguageOffset = LanguageGerman;
    FontSize = 9;
    InitAppFont();
    ReadScaling();
    if (!TestHookVariable("TYM_TEST_MESSAGE_LOG").isEmpty())
        SetMessageSink([](MessageKind, const QString &message) {
            AppendTestRecord("TYM_TEST_MESSAGE_LOG", QStringLiteral("message"), message);
        });

    // One shown saver ("/S") and one resident saver ("/W") at a time, each under a lock of
    // its own: a second of the same kind ends at once, while "/S" started beside a resident
    // saver shows, and the resident one does not show over it.
    const QString showLockFile = platform::instanceEndpoint(text(0)).lockFile;
    const QString residentLockFile =
        platform::instanceEndpoint(text(0) + QStringLiteral("-resident")).lockFile;
    std::unique_ptr<platform::InstanceLock> lock;
    if (command.mode == SaverCommand::Show || command.mode == SaverCommand::Resident) {
        const QString lockFile = command.mode == SaverCommand::Show ? showLockFile : residentLockFile;
        if (!lockFile.isEmpty()) {
            lock = std::make_unique<platform::InstanceLock>(lockFile);
            if (lock->tryAcquire() == platform::InstanceLock::Result::HeldByOther) {
                qWarning("tymsaver: a saver of this kind runs already");
                return 0;
            }
        }
    }

    const bool hosted = command.mode == SaverCommand::Hosted;
    // A window to show in that is not there (a mistyped id, a host already gone) is refused:
    // a saver drawing nowhere would run on unseen.
    if (hosted && !platform::x11::foreignWindowGeometry(command.window)) {
        fprintf(stderr, "tymsaver: there is no window 0x%llx to show in\n",
                static_cast<unsigned long long>(command.window));
        return 2;
    }

    SaverSettingsDialog cfg(SaverSettingsFile(GetSpecialFolder(CSIDL_APPDATA)));
    SaverWindow scrn(&cfg, hosted ? SaverWindow::Host::Foreign : SaverWindow::Host::Own);
    cfg.OnPreview = [&scrn] { scrn.show(); };
    // A host whose window is gone cannot end the show any more: the saver ends itself.
    QObject::connect(&scrn, &SaverWindow::hostGone, &scrn, [&scrn] {
        qWarning("tymsaver: the window it showed in is gone");
        scrn.close();
        // Queued: the host may be gone before the event loop runs.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    // Every way out (SIGTERM from xscreensaver or the session) closes the window first,
    // which gives back grabs and pointer and tells the main program.
    platform::onTerminationSignal([&scrn](int) {
        scrn.close();
        QCoreApplication::quit();
    });

    switch (command.mode) {
    case SaverCommand::Show:
        scrn.show();
        break;
    case SaverCommand::Configure:
        cfg.show();
        break;
    case SaverCommand::Hosted: {
        QWindow *host = QWindow::fromWinId(WId(command.window));
        scrn.winId();
        scrn.windowHandle()->setParent(host);
        scrn.FollowHost(command.window);
        scrn.show();
        break;
    }
    case SaverCommand::Resident: {
        // The saver comes when the server's time-out runs out, and goes at input; the
        // program stays for the next time.
        QApplication::setQuitOnLastWindowClosed(false);
        auto *watch = new QTimer(&app);
        QObject::connect(watch, &QTimer::timeout, &scrn, [&scrn, showLockFile] {
            if (scrn.isVisible())
                return;
            const int timeout = platform::x11::screenSaverTimeoutSeconds().value_or(0);
            const std::optional<qint64> idle = platform::sessionIdleMs();
            if (timeout > 0 && idle && *idle >= qint64(timeout) * 1000 && !savingElsewhere(showLockFile)) {
                platform::x11::suspendServerScreenSaver(true);
                scrn.show();
            }
        });
        QObject::connect(&scrn, &SaverWindow::hidden, &scrn,
                         [] { platform::x11::suspendServerScreenSaver(false); });
        watch->start(250);
        break;
    }
    case SaverCommand::End:
        break;
    }
    return QApplication::exec();
}
