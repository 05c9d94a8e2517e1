// tymstart: waits while the computer sleeps and starts tymclock again when it wakes up.

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <memory>

#include "companions/starter/StarterWindow.h"
#include "foundation/AppFont.h"
#include "foundation/FormatSettings.h"
#include "foundation/InterfaceStyle.h"
#include "foundation/Locations.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/TestHooks.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "platform/Session.h"
#include "platform/SingleInstance.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    UseInterfaceStyle();
    QApplication::setApplicationName(QStringLiteral("KVX Stundenwerk Starter"));
    InitFormatSettings();
    OverlayTextTable(QStringLiteral(":/tymstart/texts-starter.txt"));
    const QStringList parameters = QApplication::arguments().mid(1);

    // One starter per user; a second start ends at once and leaves the first alone.
    const platform::InstanceEndpoint endpoint = platform::instanceEndpoint(text(0));
    std::unique_ptr<platform::InstanceLock> lock;
    if (!endpoint.lockFile.isEmpty()) {
        lock = std::make_unique<platform::InstanceLock>(endpoint.lockFile);
        if (lock->tryAcquire() == platform::InstanceLock::Result::HeldByOther)
            return 0;
    }

    // Whole-program tests read the messages from their log instead of boxes.
    if (!TestHookVariable("TYM_TEST_MESSAGE_LOG").isEmpty())
        SetMessageSink([](MessageKind, const QString &message) {
            AppendTestRecord("TYM_TEST_MESSAGE_LOG", QStringLiteral("message"), message);
        });

    // The language is the main program's, from its main parameter file.
    Locations locations(SessionLocationEnvironment(parameters));
    locations.GetMainIniFileName();
    locations.DetermineUserSection();
    locations.publish();

    InitStartScaling();

    StarterWindow starter(QCoreApplication::applicationDirPath(), parameters, QDBusConnection::systemBus());
    if (!starter.Listening()) {
        // Without the system's wake-up signal a starter left by the clock for its restart
        // would wait for nothing; one opened by hand stays for its Start button.
        const bool autostart = starter.cbxAutostart->isChecked();
        ShowMessage(autostart ? MessageKind::Error : MessageKind::Warning, text(autostart ? 9151 : 9152),
                    starter.windowTitle());
        if (autostart)
            return 1;
    }
    platform::onTerminationSignal([&starter](int) { starter.close(); });
    starter.show();
    starter.raise();
    starter.activateWindow();
    return QApplication::exec();
}
