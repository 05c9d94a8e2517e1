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

namespace
{
// Whether the X server shows the window (mapped, and its parents too).
bool viewable(QWidget *w)
{
    XWindowAttributes a{};
    return XGetWindowAttributes(display(), Window(w->winId()), &a) && a.map_state == IsViewable;
}
} // namespace

// The server's own saver covers every window by itself; it comes on after a while without
// input, however the session goes on. The bar stays shown under it, so that it is there once
// the saver ends, and it is neither raised nor shown anew meanwhile.
TEST_F(ServerSaver, TheBarStaysShownUnderTheServersSaverAndAfterIt)
{
    EXPECT_FALSE(platform::screenSaverActive());
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(xset("activate"));
        ASSERT_TRUE(waitUntil([] { return platform::screenSaverActive(); }, 10000));
        // Two of the bar's seconds with their looks at the saver.
        waitUntil([] { return false; }, 2500);
        EXPECT_TRUE(client->isVisible() && viewable(client)) << "round " << round << ": the bar went";
        ASSERT_TRUE(xset("reset"));
        ASSERT_TRUE(waitUntil([] { return !platform::screenSaverActive(); }, 10000));
        waitUntil([] { return false; }, 1500);
        EXPECT_TRUE(client->isVisible() && viewable(client))
            << "round " << round << ": the bar is gone after";
    }
}

// The first start of a session that waited long without input: the server's saver came on
// before the bar was made. The bar shows at its first show and stays (it stayed unmapped
// until the next input).
TEST_F(ServerSaver, ABarStartedWhileTheServersSaverIsOnShows)
{
    delete client.data();
    ASSERT_TRUE(xset("activate"));
    ASSERT_TRUE(waitUntil([] { return platform::screenSaverActive(); }, 10000));
    client = new ClientWindow();
    client->show();
    ASSERT_TRUE(waitUntil([&] { return viewable(client); }, 10000)) << "the bar was never mapped";
    waitUntil([] { return false; }, 2500);
    EXPECT_TRUE(client->isVisible() && viewable(client)) << "the bar went while the saver was on";
    EXPECT_TRUE(platform::screenSaverActive());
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
