// The suite's windows find each other by their X role, also on a display without a window
// manager (the README's start on a virtual display has none).

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/X11Session.h"
#include "tests/common/WaitUntil.h"

TEST(WindowRoles, WithoutAWindowManagerTheShownWindowsOfARoleAreFound)
{
    const QString role = QStringLiteral("tymclock-test-role");
    QWidget bar(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    bar.setWindowRole(role);
    bar.setGeometry(100, 50, 200, 20);
    QWidget other(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    other.setGeometry(400, 50, 100, 20);
    bar.show();
    other.show();
    const auto found = [&role](quintptr except = 0) {
        const auto frames = platform::x11::windowFramesWithRole({role}, except);
        return frames ? *frames : QList<QRect>{QRect(-1, -1, 1, 1)};
    };
    ASSERT_TRUE(waitUntil([&] { return found() == QList<QRect>{QRect(100, 50, 200, 20)}; }, 5000))
        << found().size();
    EXPECT_TRUE(found(bar.winId()).isEmpty());
    bar.hide();
    EXPECT_TRUE(waitUntil([&] { return found().isEmpty(); }, 5000));
}
