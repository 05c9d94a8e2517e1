// The main() of every test executable: runs offscreen unless told otherwise (test
// discovery starts the binary without the test's environment), with a private runtime
// folder, and a QApplication for the window tests.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "foundation/InterfaceStyle.h"

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // CTest runs the cases of one test program side by side: each process gets a runtime
    // folder of its own, so the link's sockets and shared blocks of one case never reach a
    // listener of another.
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        runtime += "/p" + QByteArray::number(QCoreApplication::applicationPid());
        qputenv("XDG_RUNTIME_DIR", runtime);
        QDir().mkpath(QString::fromLocal8Bit(runtime));
        QFile::setPermissions(QString::fromLocal8Bit(runtime),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    UseInterfaceStyle();
    const int result = RUN_ALL_TESTS();
    // Windows that closed themselves are deleted by the event loop, which no test runs to
    // its end: delete them now, so that the leak check sees only real leaks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
