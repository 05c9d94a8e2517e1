// The client's bar over the X server's own screen saver, on a private X display: `xset`
// turns the saver on and off as the server's timeout or a locker would, and the bar follows
// it through the server's notify events with its own timer running. Without the server's
// saver extension the bar stays as it is.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>

#include "client/ClientWindow.h"
#include "foundation/Locations.h"
#include "foundation/Texts.h"
#include "platform/ScreenSaverState.h"
#include "tests/common/WaitUntil.h"

// Xlib last: its macros clash with Qt's and GoogleTest's names.
#include <X11/Xlib.h>

namespace
{

bool xset(const char *what)
{
    return QProcess::execute(QStringLiteral("xset"), {QStringLiteral("s"), QLatin1String(what)}) == 0;
}

Display *display()
{
    auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->display() : nullptr;
}

class SaverBarTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { OverlayTextTable(QStringLiteral(":/tymclient/texts-client.txt")); }

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(display());
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(data.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        UserDir = data.path() + u'/';
        UserIniFile = UserDir + QStringLiteral("tymclock.ini");
        // The saver off at the start, whatever an earlier case left.
        ASSERT_TRUE(xset("reset"));
        client = new ClientWindow(); // with the program's own look at the saver
        client->show();
        ASSERT_TRUE(waitUntil([&] { return client->isVisible(); }, 10000));
    }
    void TearDown() override
    {
        delete client.data();
        xset("reset");
    }

    QTemporaryDir runtime, data;
    QPointer<ClientWindow> client;
};

using ServerSaver = SaverBarTest;
using NoServerSaver = SaverBarTest;

} // namespace

TEST_F(ServerSaver, TheBarHidesWhileTheServersSaverShowsAndComesBackAfter)
{
    EXPECT_FALSE(platform::screenSaverActive());
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(xset("activate"));
        ASSERT_TRUE(waitUntil([&] { return !client->isVisible(); }, 10000))
            << "round " << round << ": the bar stays over the saver";
        EXPECT_TRUE(platform::screenSaverActive());
        ASSERT_TRUE(xset("reset"));
        ASSERT_TRUE(waitUntil([&] { return client->isVisible(); }, 10000))
            << "round " << round << ": the bar stays hidden after the saver";
        EXPECT_FALSE(platform::screenSaverActive());
    }
}

TEST_F(ServerSaver, ALookAsksTheServerNothing)
{
    Display *d = display();
    ASSERT_TRUE(xset("activate"));
    ASSERT_TRUE(waitUntil([] { return platform::screenSaverActive(); }, 10000));
    // Each question to the server is a request of this connection: none may go out, however
    // often the bar looks.
    const unsigned long next = NextRequest(d);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(platform::screenSaverActive());
    EXPECT_EQ(NextRequest(d), next);
}

TEST_F(NoServerSaver, WithoutTheExtensionTheBarStays)
{
    int opcode = 0, event = 0, error = 0;
    ASSERT_FALSE(XQueryExtension(display(), "MIT-SCREEN-SAVER", &opcode, &event, &error))
        << "this case runs on a server without the saver extension";
    ASSERT_TRUE(xset("activate"));
    // Two of the bar's seconds with their looks at the saver.
    waitUntil([] { return false; }, 2500);
    EXPECT_FALSE(platform::screenSaverActive());
    EXPECT_TRUE(client->isVisible());
}
