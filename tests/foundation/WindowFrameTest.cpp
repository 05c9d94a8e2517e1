// The set-up every window shares: font at once, scaling and stored position at the first
// show, the position saved when the window is hidden, and a window fitted into the work area.

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

#include "foundation/FormStorage.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramState.h"
#include "foundation/WindowFrame.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/WaitUntil.h"

namespace
{

class WindowFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        UserDir = dir.path() + QLatin1Char('/');
        savedFont = AppFont;
        savedZ = ScaleZ;
        savedN = ScaleN;
        savedPpi = UsePixelsPerInch;
        AppFont = QFont(QStringLiteral("DejaVu Sans"), 13);
        ScaleZ = ScaleN = 96;
        UsePixelsPerInch = false;
    }
    void TearDown() override
    {
        UserDir.clear();
        AppFont = savedFont;
        ScaleZ = savedZ;
        ScaleN = savedN;
        UsePixelsPerInch = savedPpi;
    }
    QTemporaryDir dir;
    QFont savedFont;
    int savedZ = 96, savedN = 96;
    bool savedPpi = false;
};

TEST_F(WindowFrameTest, AWindowGetsFontScalingAndItsStoredPlace)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        TMemIniFile ini(FormPosFileName(UserDir));
        ini.WriteInteger(QStringLiteral("Beispiel"), QStringLiteral("Left"), area.left() + 40);
        ini.WriteInteger(QStringLiteral("Beispiel"), QStringLiteral("Top"), area.top() + 50);
        ini.WriteInteger(QStringLiteral("Beispiel"), QStringLiteral("Width"), 300);
        ini.WriteInteger(QStringLiteral("Beispiel"), QStringLiteral("Height"), 200);
        ASSERT_TRUE(ini.UpdateFile());
    }
    ScaleZ = 120;
    QDialog window;
    auto *frame = new TWindowFrame(&window, QStringLiteral("Beispiel"), QSize(200, 100));
    EXPECT_EQ(TWindowFrame::of(&window), frame);
    // The font is there for the controls made after the frame.
    auto *label = new QLabel(QStringLiteral("x"), &window);
    EXPECT_EQ(label->font().family(), AppFont.family());
    EXPECT_EQ(window.font().pointSize(), 13);

    window.show();
    // Scaled by 120/96 (the font too), then placed where it was stored.
    EXPECT_NEAR(window.font().pointSizeF(), 13 * 120 / 96.0, 0.01);
    EXPECT_EQ(window.geometry(), QRect(area.left() + 40, area.top() + 50, 300, 200));

    window.move(area.left() + 70, area.top() + 80);
    const QRect moved = window.geometry();
    ASSERT_NE(moved.topLeft(), QPoint(area.left() + 40, area.top() + 50));
    window.hide();
    TMemIniFile stored(FormPosFileName(UserDir));
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("Beispiel"), QStringLiteral("Left"), -1), moved.x());
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("Beispiel"), QStringLiteral("Top"), -1), moved.y());
}

TEST_F(WindowFrameTest, AWindowPlacingItselfIsNotMovedOrSaved)
{
    QDialog window;
    new TWindowFrame(&window, QStringLiteral("Selbst"), QSize(200, 100), TWindowFrame::Placement::ByWindow);
    window.show();
    EXPECT_EQ(window.size(), QSize(200, 100));
    window.hide();
    EXPECT_FALSE(TMemIniFile(FormPosFileName(UserDir)).SectionExists(QStringLiteral("Selbst")));
}

TEST_F(WindowFrameTest, AWindowTallerThanTheWorkAreaIsFittedIntoIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog window;
    new TWindowFrame(&window, QStringLiteral("Gross"), QSize(300, area.height() + 400));
    window.show();
    EXPECT_TRUE(area.contains(window.geometry())) << window.geometry().y() << "+" << window.height();
}

TEST_F(WindowFrameTest, AFirstPlacementKeepsClearOfTheWindowsInViewAndAStoredOneStays)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget clock(nullptr, Qt::Window);
    TWindowFrame::KeepInView(&clock, QLatin1String(ClockWindowRole));
    clock.setGeometry(area.left(), area.top(), 260, 60);
    clock.show();
    EXPECT_TRUE(TWindowFrame::InViewRects().contains(clock.frameGeometry()));
    EXPECT_FALSE(TWindowFrame::InViewRects(&clock).contains(clock.frameGeometry()));

    // Dialogs opened where the clock is: the new one moves off it, the stored one stays.
    {
        TMemIniFile ini(FormPosFileName(UserDir));
        ini.WriteInteger(QStringLiteral("Gespeichert"), QStringLiteral("Left"), area.left() + 40);
        ini.WriteInteger(QStringLiteral("Gespeichert"), QStringLiteral("Top"), area.top() + 50);
        ini.WriteInteger(QStringLiteral("Gespeichert"), QStringLiteral("Width"), 300);
        ini.WriteInteger(QStringLiteral("Gespeichert"), QStringLiteral("Height"), 200);
        ASSERT_TRUE(ini.UpdateFile());
    }
    QDialog fresh, stored;
    new TWindowFrame(&fresh, QStringLiteral("Neu"), QSize(300, 200));
    new TWindowFrame(&stored, QStringLiteral("Gespeichert"), QSize(300, 200));
    for (QDialog *d : {&fresh, &stored}) {
        d->move(area.topLeft() + QPoint(40, 50));
        d->show();
    }
    EXPECT_FALSE(fresh.frameGeometry().intersects(clock.frameGeometry())) << fresh.geometry().y();
    EXPECT_TRUE(area.contains(fresh.geometry()));
    EXPECT_EQ(stored.geometry(), QRect(area.left() + 40, area.top() + 50, 300, 200));

    // Once the clock is hidden, nothing is in the way.
    clock.hide();
    EXPECT_TRUE(TWindowFrame::InViewRects().isEmpty());
}

// Tool windows opened one after the other where the clock sends them (each with no place of
// its own): none opens on top of one already open. With room beside it a window keeps
// clear of the others; without, it opens a step down and right of the one in its place.
TEST_F(WindowFrameTest, WindowsOpenedOneAfterTheOtherDoNotStack)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget clock(nullptr, Qt::Window);
    TWindowFrame::KeepInView(&clock, QLatin1String(ClockWindowRole));
    clock.setGeometry(area.left(), area.top(), 260, 60);
    clock.show();
    for (const QSize size : {QSize(200, 150), QSize(area.width() - 60, area.height() - 120)}) {
        SCOPED_TRACE(size.width());
        std::vector<std::unique_ptr<QDialog>> opened;
        for (int i = 0; i < 3; ++i) {
            auto d = std::make_unique<QDialog>();
            new TWindowFrame(d.get(), QStringLiteral("Werkzeug%1").arg(i), size);
            d->move(area.topLeft() + QPoint(0, 100));
            d->show();
            opened.push_back(std::move(d));
        }
        for (size_t i = 0; i < opened.size(); ++i)
            for (size_t j = 0; j < i; ++j) {
                const QRect a = opened[i]->frameGeometry(), b = opened[j]->frameGeometry();
                EXPECT_NE(a.topLeft(), b.topLeft()) << i << " on " << j;
                if (size.width() < area.width() / 3)
                    EXPECT_FALSE(a.intersects(b)) << i << " over " << j;
            }
    }
}

TEST_F(WindowFrameTest, AWindowShownAgainUnderTheGrownClockMovesItsTitleBarClear)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget clock(nullptr, Qt::Window);
    TWindowFrame::KeepInView(&clock, QLatin1String(ClockWindowRole));
    clock.setGeometry(area.left(), area.top(), 260, 60);
    clock.show();
    QDialog window;
    new TWindowFrame(&window, QStringLiteral("Wieder"), QSize(300, 200));
    window.move(area.topLeft() + QPoint(40, 50));
    window.show();
    ASSERT_TRUE(waitUntil([&] { return !window.frameGeometry().intersects(clock.frameGeometry()); }, 5000));
    window.hide();

    // The clock shows its times: it now reaches over where the window was.
    clock.resize(260, 300);
    ASSERT_TRUE(clock.frameGeometry().intersects(window.frameGeometry()));
    window.show();
    const auto titleBarClear = [&] {
        const QRect frame = window.frameGeometry();
        return !QRect(frame.left(), frame.top(), frame.width(), window.geometry().top() - frame.top() + 1)
                    .intersects(clock.frameGeometry());
    };
    EXPECT_TRUE(waitUntil(titleBarClear, 5000)) << testing::PrintToString(window.frameGeometry());
    EXPECT_TRUE(area.contains(window.frameGeometry()));
}

TEST_F(WindowFrameTest, AnOpenWindowWhoseTitleBarTheClockGrowsOverMovesClear)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The clock places itself.
    QWidget clock(nullptr, Qt::Window);
    new TWindowFrame(&clock, QStringLiteral("Uhr"), QSize(), TWindowFrame::Placement::ByWindow);
    TWindowFrame::KeepInView(&clock, QLatin1String(ClockWindowRole));
    clock.setGeometry(area.left(), area.top(), 260, 60);
    clock.show();
    QDialog window;
    new TWindowFrame(&window, QStringLiteral("Offen"), QSize(300, 200));
    window.move(area.topLeft() + QPoint(40, 90));
    window.show();
    const auto titleBarClear = [&] {
        const QRect frame = window.frameGeometry();
        return !QRect(frame.left(), frame.top(), frame.width(), window.geometry().top() - frame.top() + 1)
                    .intersects(clock.frameGeometry());
    };
    ASSERT_TRUE(waitUntil([&] { return window.isVisible() && titleBarClear(); }, 5000));
    // Let the checks of the show run out, so that only the clock's change can move it.
    const QPoint before = window.pos();
    EXPECT_FALSE(waitUntil([&] { return window.pos() != before; }, 2500));

    // The clock shows its times while the window stays open, and later moves down onto it.
    for (const QRect &clockPlace :
         {QRect(area.left(), area.top(), 260, 300), QRect(area.left() + 200, area.top() + 250, 260, 60)}) {
        clock.setGeometry(clockPlace);
        EXPECT_TRUE(waitUntil(titleBarClear, 5000))
            << testing::PrintToString(clockPlace) << " " << testing::PrintToString(window.frameGeometry());
        EXPECT_TRUE(area.contains(window.frameGeometry()));
    }
}

TEST_F(WindowFrameTest, ABarInViewLeavesTheClockOnlyWhenTheClockChangesNotWhereTheUserPutsIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget clock(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    TWindowFrame::KeepInView(&clock, QLatin1String(ClockWindowRole));
    clock.setGeometry(area.left(), area.top(), 260, 60);
    clock.show();
    QWidget bar(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    new TWindowFrame(&bar, QStringLiteral("Leiste"), QSize(300, 24));
    TWindowFrame::KeepInView(&bar, QLatin1String(ClientBarRole));
    bar.move(area.left() + 100, area.top());
    bar.show();
    // Without a frame the whole bar counts: it leaves the clock at its first show.
    const auto clear = [&] { return !bar.frameGeometry().intersects(clock.frameGeometry()); };
    ASSERT_TRUE(waitUntil(clear, 5000)) << testing::PrintToString(bar.frameGeometry());
    EXPECT_TRUE(area.contains(bar.frameGeometry()));

    // The user puts it over the clock (after the check at the show has run): it stays there
    // while the clock stays as it is.
    QCoreApplication::processEvents();
    const QPoint put(area.left() + 20, area.top() + 20);
    bar.move(put);
    EXPECT_FALSE(waitUntil([&] { return bar.pos() != put; }, 2500));
    // The clock grows: the bar moves clear of it again.
    clock.resize(260, 100);
    EXPECT_TRUE(waitUntil(clear, 5000)) << testing::PrintToString(bar.frameGeometry());
    EXPECT_TRUE(area.contains(bar.frameGeometry()));
}

TEST_F(WindowFrameTest, ABarPushedAwayByTheGrowingClockComesBackBesideItWhenTheClockShrinks)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint corner = area.topLeft();
    const struct {
        const char *what;
        QPoint put;     // where the bar is put once it shows
        QPoint besides; // where it lies beside the clock of its usual size
    } cases[] = {
        // Put beside the clock, at its right.
        {"beside the clock", corner + QPoint(300, 0), corner + QPoint(300, 0)},
        // Put (by the user or the window manager) over the clock at the screen's left edge:
        // the clock's growing pushes it far down, and it comes back right below the clock.
        {"over the clock", corner + QPoint(0, 20), corner + QPoint(0, 60)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget clock(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        TWindowFrame::KeepInView(&clock, QLatin1String(ClockWindowRole));
        clock.setGeometry(QRect(corner, QSize(260, 60)));
        clock.show();
        QWidget bar(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        new TWindowFrame(&bar, QStringLiteral("Leiste"), QSize(300, 24));
        TWindowFrame::KeepInView(&bar, QLatin1String(ClientBarRole));
        bar.move(corner + QPoint(300, 0));
        bar.show();
        const auto clear = [&] { return !bar.frameGeometry().intersects(clock.frameGeometry()); };
        ASSERT_TRUE(waitUntil(clear, 5000)) << testing::PrintToString(bar.frameGeometry());
        QCoreApplication::processEvents();
        bar.move(c.put);
        // The clock shows its times: the bar gives way.
        clock.resize(400, 140);
        ASSERT_TRUE(waitUntil(clear, 5000)) << testing::PrintToString(bar.frameGeometry());
        // The times close: the bar lies beside the clock again, not away from it.
        clock.resize(260, 60);
        EXPECT_TRUE(waitUntil([&] { return bar.pos() == c.besides; }, 5000))
            << testing::PrintToString(bar.frameGeometry());
        EXPECT_TRUE(clear());
    }
}

// The bar grows with a larger font or a longer activity: it cannot be taken hold of to be
// pulled back, so it stays on the screen by itself, beside the clock still.
TEST_F(WindowFrameTest, ABarThatGrowsPastTheScreensEdgeComesBackOntoIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget clock(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    TWindowFrame::KeepInView(&clock, QLatin1String(ClockWindowRole));
    // The clock at the top, the bar below it reaching past its right end.
    clock.setGeometry(QRect(QPoint(area.right() - 560, area.top()), QSize(260, 60)));
    clock.show();
    QWidget bar(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    new TWindowFrame(&bar, QStringLiteral("Leiste"), QSize(300, 24));
    TWindowFrame::KeepInView(&bar, QLatin1String(ClientBarRole));
    bar.move(area.right() - 400, area.top() + 60);
    bar.show();
    ASSERT_TRUE(waitUntil([&] { return bar.pos() == QPoint(area.right() - 400, area.top() + 60); }, 5000))
        << testing::PrintToString(bar.frameGeometry());
    // The clock grows with the new font first and pushes the bar down; then the bar grows.
    clock.resize(260, 80);
    ASSERT_TRUE(waitUntil([&] { return !bar.frameGeometry().intersects(clock.frameGeometry()); }, 5000))
        << testing::PrintToString(bar.frameGeometry());
    QCoreApplication::processEvents();
    bar.resize(500, 30);
    EXPECT_TRUE(waitUntil([&] { return area.contains(bar.frameGeometry()); }, 5000))
        << testing::PrintToString(bar.frameGeometry());
    EXPECT_FALSE(bar.frameGeometry().intersects(clock.frameGeometry()));
}

TEST(FirstPlacement, MovesTheLeastDistanceThatClearsTheObstaclesAndStaysInTheArea)
{
    const QRect area(0, 0, 1280, 800);
    const QMargins frame(5, 30, 5, 5);
    const QRect clock(0, 0, 300, 60), bar(300, 0, 400, 40);
    const struct {
        QRect client;
        QList<QRect> obstacles;
        QRect placed;
    } cases[] = {
        {{5, 30, 400, 300}, {}, {5, 30, 400, 300}},                           // nothing in the way
        {{800, 200, 400, 300}, {clock, bar}, {800, 200, 400, 300}},           // clear already
        {{5, 30, 400, 300}, {clock}, {5, 90, 400, 300}},                      // under the clock: below it
        {{100, 30, 400, 300}, {clock, bar}, {100, 90, 400, 300}},             // below both
        {{5, 30, 400, 300}, {QRect(0, 0, 60, 800)}, {65, 30, 400, 300}},      // a tall bar: beside it
        {{5, 500, 400, 300}, {QRect(0, 700, 1280, 100)}, {5, 395, 400, 300}}, // at the bottom: above
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirstPlacement(c.client, frame, area, c.obstacles), c.placed)
            << c.client.x() << "," << c.client.y();

    // Where no place is free the window still lies in the area, with the least overlap.
    const QRect placed = FirstPlacement({5, 30, 400, 300}, frame, area, {QRect(0, 0, 1280, 700)});
    EXPECT_EQ(placed, QRect(5, 495, 400, 300));
}

TEST(FirstPlacement, ShrinksIntoTheFreePartThatKeepsTheMostOfItWhereItsPagesScroll)
{
    // An 800 x 600 screen, the clock at the top.
    const QRect area(0, 0, 800, 600);
    const QMargins frame(5, 30, 5, 5);
    const QRect clock(200, 0, 250, 55);
    const struct {
        QRect client;
        QSize smallest;
        QRect placed;
    } cases[] = {
        // Taller than the room below the clock: shrunk to it, the bottom row on the screen.
        {{5, 30, 790, 565}, {400, 220}, {5, 85, 790, 510}},
        // Wider than the screen, its layout too: as wide as the screen, below the clock.
        {{0, 0, 900, 700}, {850, 250}, {5, 85, 790, 510}},
        // A narrow window that fits beside the clock keeps its height there.
        {{5, 30, 190, 565}, {100, 300}, {5, 30, 190, 565}},
        // Its layout needs more than the room below the clock: left where it overlaps least.
        {{5, 30, 790, 565}, {400, 520}, {5, 30, 790, 565}},
        // Without a smallest size it keeps its size.
        {{5, 30, 790, 565}, {}, {5, 30, 790, 565}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirstPlacement(c.client, frame, area, {clock}, c.smallest), c.placed)
            << testing::PrintToString(c.client) << " smallest " << testing::PrintToString(c.smallest);

    // Between the clock and a bar on the left, the larger free part wins.
    const QRect placed =
        FirstPlacement({5, 30, 790, 565}, frame, area, {clock, QRect(0, 0, 60, 600)}, QSize(300, 200));
    EXPECT_EQ(placed, QRect(65, 85, 730, 510));
}

TEST(FrameReported, OnlyAFrameAroundTheClientCounts)
{
    const QRect client(8, 109, 720, 483);
    const struct {
        QRect frame;
        bool reported;
    } cases[] = {
        {{7, 89, 722, 508}, true},   // title bar and borders
        {{8, 109, 720, 483}, false}, // the client itself: not heard of yet
        {{8, 109, 1, 1}, false},     // a pixel at the corner, as Qt gives before the first map
        {{0, 0, 1, 1}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FrameReported(client, c.frame), c.reported) << testing::PrintToString(c.frame);
}

TEST(FitIntoArea, KeepsWhatFitsAndShrinksOrMovesTheRest)
{
    const QRect area(0, 0, 1000, 700);
    const QMargins frame(5, 30, 5, 5);
    const struct {
        QRect client, fitted;
    } cases[] = {
        {{100, 100, 400, 300}, {100, 100, 400, 300}}, // fits
        {{100, 100, 400, 900}, {100, 30, 400, 665}},  // too tall: the whole height, OK row inside
        {{800, 100, 400, 300}, {595, 100, 400, 300}}, // off the right edge: moved back
        {{-50, -20, 400, 300}, {5, 30, 400, 300}},    // above and left of the area
        {{0, 0, 2000, 2000}, {5, 30, 990, 665}},      // larger than the area both ways
    };
    for (const auto &c : cases)
        EXPECT_EQ(FitIntoArea(c.client, frame, area), c.fitted) << c.client.x() << "," << c.client.y();
    EXPECT_EQ(FitIntoArea(QRect(1, 2, 3, 4), frame, QRect()), QRect(1, 2, 3, 4));
}

} // namespace
