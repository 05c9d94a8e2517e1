// The set-up every window shares: font at once, scaling and stored position at the first
// show, the position saved when the window is hidden, and a window fitted into the work area.

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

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

TEST_F(WindowFrameTest, ABarInViewNeverLiesOverTheClockNotEvenWhereTheUserPutsIt)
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

    // The user puts it over the clock: it stands right below it, the nearest place clear of it.
    QCoreApplication::processEvents();
    bar.move(area.left() + 20, area.top() + 20);
    EXPECT_TRUE(waitUntil([&] { return bar.pos() == area.topLeft() + QPoint(20, 60); }, 5000))
        << testing::PrintToString(bar.frameGeometry());
    // The user puts it beside the clock: it stays there, also when the clock grows elsewhere.
    const QPoint beside = area.topLeft() + QPoint(300, 10);
    bar.move(beside);
    clock.resize(260, 100);
    EXPECT_FALSE(waitUntil([&] { return bar.pos() != beside; }, 1000));
    // The clock grows over it: the bar moves clear of it again.
    clock.resize(360, 100);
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

// The client bar's place through every run of the events that move the clock or the bar: a
// new font (the clock and the bar grow, and shrink back), the presence and times panels
// shown and hidden in every order, a longer activity, a wizard step that hides and shows the
// clock, and a restart of the bar. After each event the bar lies whole on the screen, clear
// of the clock and right beside it (its own place, under the clock, is taken), and the clock
// of one size always has the bar at one place: where another size pushed it earlier never
// counts. A restart brings it back to that same place.
class ClientBarPlace : public WindowFrameTest
{
protected:
    struct State {
        bool large = false, presence = false, times = false, longActivity = false;
        auto key() const { return std::tuple(large, presence, times, longActivity); }
    };
    enum Event {
        FontLarger,
        FontBack,
        PresenceOn,
        PresenceOff,
        TimesOn,
        TimesOff,
        LongActivity,
        WizardStep,
        Restart
    };
    static const char *name(Event e)
    {
        static const char *const names[] = {"font 14",      "font back",   "presence on",
                                            "presence off", "times on",    "times off",
                                            "activity",     "wizard step", "restart"};
        return names[e];
    }
    // The clock's size in a state: a larger font makes it wider and higher, the presence panel
    // and the times panel each add a strip below.
    static QSize clockSize(const State &s)
    {
        return QSize(s.large ? 306 : 260, (s.large ? 69 : 54) + (s.presence ? 33 : 0) + (s.times ? 106 : 0));
    }
    static QSize barSize(const State &s)
    {
        return QSize(s.longActivity ? 488 : s.large ? 340 : 288, s.large ? 28 : 23);
    }

    // Every order of the panels' shows and hides (each shown before it is hidden), with the
    // font made larger before them, between them (and back after), or not at all, a restart
    // after the second step or none, and an activity and a wizard step at the end.
    static std::vector<std::vector<Event>> runs()
    {
        std::vector<std::vector<Event>> panelOrders;
        std::vector<Event> panels{PresenceOn, PresenceOff, TimesOn, TimesOff};
        std::sort(panels.begin(), panels.end());
        do {
            const auto at = [&panels](Event e) { return std::find(panels.begin(), panels.end(), e); };
            if (at(PresenceOn) < at(PresenceOff) && at(TimesOn) < at(TimesOff))
                panelOrders.push_back(panels);
        } while (std::next_permutation(panels.begin(), panels.end()));
        std::vector<std::vector<Event>> out;
        for (const auto &order : panelOrders)
            for (int font = 0; font < 3; ++font)
                for (const bool restart : {false, true}) {
                    std::vector<Event> run = order;
                    if (restart)
                        run.insert(run.begin() + 2, Restart);
                    if (font == 1)
                        run.insert(run.begin(), FontLarger);
                    if (font == 2) {
                        run.insert(run.begin() + 1, FontLarger);
                        run.insert(run.begin() + 4, FontBack);
                    }
                    run.push_back(LongActivity);
                    run.push_back(WizardStep);
                    out.push_back(run);
                }
        return out;
    }
};

TEST_F(ClientBarPlace, TheBarStandsBesideTheClockAfterEveryEventAndKeepsItsOwnPlace)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint clockAt = area.topLeft() + QPoint(200, 0);
    // Where the client makes its bar: under the clock, so that it stands beside it.
    const QPoint barMade = area.topLeft() + QPoint(350, 0);
    const auto describe = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .toStdString();
    };
    const std::vector<std::vector<Event>> all = runs();
    ASSERT_EQ(all.size(), 36u);
    for (const auto &run : all) {
        std::string trace;
        for (const Event e : run)
            trace += std::string(trace.empty() ? "" : ", ") + name(e);
        SCOPED_TRACE(trace);
        QFile::remove(FormPosFileName(UserDir));
        State state;
        QWidget clock(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        TWindowFrame::KeepInView(&clock, QLatin1String(ClockWindowRole));
        clock.setGeometry(QRect(clockAt, clockSize(state)));
        clock.show();
        std::unique_ptr<QWidget> bar;
        const auto makeBar = [&] {
            bar = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
            new TWindowFrame(bar.get(), QStringLiteral("Client-Fenster"), QSize());
            TWindowFrame::KeepInView(bar.get(), QLatin1String(ClientBarRole));
            bar->setGeometry(QRect(barMade, barSize(state)));
            bar->show();
        };
        makeBar();
        // Where the bar stood for each size of the clock and the bar.
        std::map<std::tuple<bool, bool, bool, bool>, QPoint> seen;
        const auto settled = [&] {
            auto *watch = TWindowFrame::of(bar.get())->findChild<QTimer *>(QStringLiteral("inViewWatch"));
            const QRect b = bar->frameGeometry(), c = clock.frameGeometry();
            // Beside the clock: touching it below or at its side, no further than a bar's height.
            const int gapX = std::max({0, c.left() - b.right() - 1, b.left() - c.right() - 1});
            const int gapY = std::max({0, c.top() - b.bottom() - 1, b.top() - c.bottom() - 1});
            return !(watch && watch->isActive()) && !b.intersects(c) && area.contains(b) &&
                   std::max(gapX, gapY) <= b.height() && b.size() == barSize(state);
        };
        const auto check = [&](const char *after) {
            EXPECT_TRUE(waitUntil(settled, 3000))
                << "after " << after << ": the bar " << describe(bar->frameGeometry()) << ", the clock "
                << describe(clock.frameGeometry());
            const auto [it, first] = seen.emplace(state.key(), bar->pos());
            EXPECT_TRUE(first || it->second == bar->pos())
                << "after " << after << ": the bar stands at " << describe(bar->frameGeometry())
                << ", with the clock of that size before at " << it->second.x() << "," << it->second.y();
        };
        check("the start");
        for (const Event e : run) {
            switch (e) {
            case FontLarger:
            case FontBack:
                state.large = e == FontLarger;
                clock.resize(clockSize(state));
                bar->resize(barSize(state));
                break;
            case PresenceOn:
            case PresenceOff:
                state.presence = e == PresenceOn;
                clock.resize(clockSize(state));
                break;
            case TimesOn:
            case TimesOff:
                state.times = e == TimesOn;
                clock.resize(clockSize(state));
                break;
            case LongActivity:
                state.longActivity = true;
                bar->resize(barSize(state));
                break;
            case WizardStep:
                // The clock goes and comes back; so does the bar, hidden for a while.
                clock.hide();
                bar->hide();
                QCoreApplication::processEvents();
                clock.show();
                bar->show();
                break;
            case Restart:
                bar.reset();
                makeBar();
                break;
            }
            check(name(e));
        }
        // The place kept over a restart is the one beside the clock.
        const QPoint before = bar->pos();
        bar.reset();
        makeBar();
        check("the last restart");
        EXPECT_EQ(bar->pos(), before);
        bar.reset();
        if (HasFailure())
            break; // one run that fails says it all
    }
}

// Where a bar stands for its own place, the clock and the screen: the same whatever came
// before, whole on the screen and clear of the clock, beside it where its own place is under
// it, and at its own place where that is clear.
TEST(GivingWayPlace, ClearOfTheClockOnTheScreenAndBesideIt)
{
    const QRect screen(0, 0, 1280, 800), small(0, 0, 800, 600);
    const QRect clock(200, 0, 306, 69);
    const struct {
        const char *what;
        QRect own, area, expected;
    } cases[] = {
        {"its own place is clear", QRect(600, 300, 288, 23), screen, QRect(600, 300, 288, 23)},
        {"under the clock: right below it", QRect(350, 0, 288, 23), screen, QRect(350, 69, 288, 23)},
        {"a long activity under the clock", QRect(350, 0, 488, 23), screen, QRect(350, 69, 488, 23)},
        {"off the right of a smaller screen", QRect(700, 0, 288, 23), small, QRect(512, 0, 288, 23)},
        {"above the screen", QRect(350, -20, 288, 23), small, QRect(350, 69, 288, 23)},
        {"below the screen", QRect(350, 790, 288, 23), small, QRect(350, 577, 288, 23)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QRect place = GivingWayPlace(c.own, c.area, {clock});
        EXPECT_EQ(place, c.expected);
        EXPECT_FALSE(place.intersects(clock));
        EXPECT_TRUE(c.area.contains(place));
    }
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
    // The clock stays on top: its title bar clear all the same, squeezed into the room below it.
    EXPECT_EQ(FirstPlacement({5, 30, 790, 565}, frame, area, {clock}, {400, 520}, Squeeze::BelowSmallest),
              QRect(5, 85, 790, 510));
    EXPECT_EQ(FirstPlacement({5, 30, 790, 565}, frame, area, {clock}, {}, Squeeze::BelowSmallest),
              QRect(5, 30, 790, 565));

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
