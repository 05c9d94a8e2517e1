// The clock's second while nothing else happens: it comes on the wall clock's whole second,
// repaints only the text that changed, within the tick itself, and asks the session for its
// idle time only while a break reminder needs it. The panel on its own: a change repaints its
// own part, and of a new text only where it differs, leaving the screen as the whole new text.

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>

#include "StartedClock.h"
#include "clock/ActivityMenus.h"
#include "clock/ClockPanel.h"
#include "clock/ClockWindow.h"
#include "clock/DesktopTools.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsStore.h"
#include "tests/common/WaitUntil.h"

namespace
{

// Collects the paint events of the widgets it watches, with the region each one paints.
class PaintCounter : public QObject
{
public:
    void watch(QWidget *w)
    {
        w->installEventFilter(this);
        regions[w];
    }
    void clear()
    {
        for (auto it = regions.begin(); it != regions.end(); ++it)
            it->clear();
    }
    int count(QWidget *w) const { return int(regions.value(w).size()); }
    QRegion painted(QWidget *w) const
    {
        QRegion all;
        for (const QRegion &r : regions.value(w))
            all += r;
        return all;
    }
    QHash<QObject *, QList<QRegion>> regions;
    std::function<void(QObject *)> onPaint;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            regions[o] << static_cast<QPaintEvent *>(e)->region();
            if (onPaint)
                onPaint(o);
        }
        return false;
    }
};

// Lets the event loop paint what is pending: repaints are asked of the window and come a few
// milliseconds later, and a window just shown is activated (and repainted) after a while.
void settle()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 150)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(ClockPanel, AChangeRepaintsOnlyItsOwnPartAndNeverTheButtonOnIt)
{
    QWidget window;
    auto *col = new QHBoxLayout(&window);
    auto *panel = new TClockPanel(&window);
    col->addWidget(panel);
    // A button on the panel's right end, as the clock button sits there.
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto *button = new QToolButton(panel);
    button->setText(QStringLiteral("X"));
    row->addWidget(button);
    panel->setRightReserve(button->sizeHint().width());
    panel->setText(QStringLiteral("08:00:00"));
    panel->setGauge(true, 0, 60000, 0, Qt::white, Qt::black);
    panel->setStatusPicture(1);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible() && button->isVisible(); }, 5000));
    settle();

    PaintCounter paints;
    paints.watch(panel);
    paints.watch(button);
    const QRect buttonArea = button->geometry();

    // What each change repaints: nothing, or the panel's own part; the button only where
    // the gauge runs under it.
    struct Step {
        const char *what;
        std::function<void()> change;
        bool panelPaints;
    };
    const std::vector<Step> steps = {
        {"the same text", [&] { panel->setText(QStringLiteral("08:00:00")); }, false},
        {"a new second", [&] { panel->setText(QStringLiteral("08:00:01")); }, true},
        {"the same colours", [&] { panel->setColours(panel->backColour(), panel->fontColour()); }, false},
        // One step of 60000 on a gauge far narrower than that: no pixel moves.
        {"a gauge step below a pixel", [&] { panel->setGauge(true, 0, 60000, 1, Qt::white, Qt::black); },
         false},
        // A tenth of the way: the strip that filled lies at the left, far from the button.
        {"a gauge step of some pixels", [&] { panel->setGauge(true, 0, 60000, 6000, Qt::white, Qt::black); },
         true},
        {"the same picture", [&] { panel->setStatusPicture(1); }, false},
        {"another picture", [&] { panel->setStatusPicture(3); }, true},
    };
    for (const Step &s : steps) {
        paints.clear();
        s.change();
        settle();
        EXPECT_EQ(paints.count(panel) > 0, s.panelPaints) << s.what;
        EXPECT_FALSE(paints.painted(panel).intersects(buttonArea)) << s.what;
        EXPECT_EQ(paints.count(button), 0) << s.what;
    }
    paints.clear();
    panel->setGauge(true, 0, 60000, 60000, Qt::white, Qt::black);
    settle();
    EXPECT_GT(paints.count(panel), 0) << "the gauge at its end";
    // A new colour repaints the whole panel, the button on it too.
    paints.clear();
    panel->setColours(Qt::red, Qt::yellow);
    settle();
    EXPECT_GT(paints.count(panel), 0);
}

TEST(ClockPanel, ANewTextRepaintsWhereItDiffersAndNoOldPixelStays)
{
    QWidget window;
    auto *col = new QHBoxLayout(&window);
    auto *panel = new TClockPanel(&window);
    col->addWidget(panel);
    QFont big = panel->font();
    big.setPointSize(20);
    panel->setFont(big);
    panel->setText(QStringLiteral("08:00:00"));
    window.show();
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }, 5000));
    settle();
    PaintCounter paints;
    paints.watch(panel);

    // Each pair of texts one second, a mode or a display apart. The pixels that differ
    // between the two texts painted whole must all lie in what the change repainted; a
    // change of the last digits repaints a narrow part of the panel.
    struct Change {
        const char *before, *after;
        bool narrow;
    };
    const std::vector<Change> changes = {
        {"08:00:00", "08:00:01", true},
        {"08:00:09", "08:00:10", true},
        {"08:59:59", "09:00:00", false},
        {"9:59:59", "10:00:00", false},
        {"T 00:00:05", "T 00:00:04", true},
        {"A -00:00:01", "A +00:00:00", false},
        {"A -00:30:02", "\u00dc 000:00:00", false},
        {"Akku 99%", "Akku 100%", false},
        {"\u00fc 11:11:11", "\u00fc 11:11:17", true},
    };
    const QRect full = panel->rect();
    for (const Change &c : changes) {
        const QString before = QString::fromUtf8(c.before), after = QString::fromUtf8(c.after);
        panel->setText(before);
        settle();
        const QImage was = panel->grab().toImage();
        paints.clear();
        panel->setText(after);
        settle();
        const QRegion repainted = paints.painted(panel);
        const QImage is = panel->grab().toImage();
        ASSERT_EQ(was.size(), is.size());
        int differing = 0, outside = 0;
        for (int y = 0; y < is.height(); ++y)
            for (int x = 0; x < is.width(); ++x)
                if (was.pixel(x, y) != is.pixel(x, y)) {
                    ++differing;
                    outside += !repainted.contains(QPoint(x, y));
                }
        EXPECT_GT(differing, 0) << c.before << " -> " << c.after;
        EXPECT_EQ(outside, 0) << c.before << " -> " << c.after;
        // What the screen shows is the new text painted whole: the repainted stretch drew its
        // characters where the whole text has them.
        const QImage shown = window.screen()
                                 ->grabWindow(window.winId(), panel->x(), panel->y(), panel->width(), panel->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage whole = is.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), whole.size());
        int wrong = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                wrong += shown.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(wrong, 0) << c.before << " -> " << c.after;
        if (c.narrow) {
            EXPECT_LT(repainted.boundingRect().width(), full.width() / 2) << c.before << " -> " << c.after;
        }
    }
}

// The hint is made when it shows, not each second: while none shows, a second asks nothing
// of it; a hint on the screen follows the second; a note stands in for it for its time.
TEST(ClockPanel, TheHintIsMadeWhenItShowsAndFollowsTheSecondWhileShown)
{
    QWidget window;
    auto *col = new QHBoxLayout(&window);
    auto *panel = new TClockPanel(&window);
    col->addWidget(panel);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }, 5000));
    int made = 0, second = 0;
    panel->setHintSource([&] {
        ++made;
        return QStringLiteral("Jetzt: 08:00:%1").arg(second, 2, 10, QLatin1Char('0'));
    });
    for (second = 1; second <= 5; ++second)
        panel->hintMayChange();
    EXPECT_EQ(made, 0);

    // The mouse rests on the panel: its hint shows the second of now, and the next.
    QHelpEvent help(QEvent::ToolTip, panel->rect().center(), panel->mapToGlobal(panel->rect().center()));
    QApplication::sendEvent(panel, &help);
    ASSERT_TRUE(waitUntil([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Jetzt: 08:00:06"));
    ++second;
    panel->hintMayChange();
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Jetzt: 08:00:07"));
    EXPECT_EQ(panel->hint(), QStringLiteral("Jetzt: 08:00:07"));

    // A note stands in for the hint for its time, then the hint is back.
    panel->showNote(QStringLiteral("Noch bei Besprechung?"), 300);
    EXPECT_EQ(panel->hint(), QStringLiteral("Noch bei Besprechung?"));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Noch bei Besprechung?"));
    EXPECT_TRUE(waitUntil([&] { return panel->hint() == QStringLiteral("Jetzt: 08:00:07"); }, 5000));
    QToolTip::hideText();
}

class SecondAtRest : public ShownClock
{
protected:
    void TearDown() override
    {
        if (clockWindow && clockWindow->DesktopTools())
            clockWindow->DesktopTools()->Idle.IdleMs = nullptr;
        ShownClock::TearDown();
    }
};

TEST_F(SecondAtRest, TheSecondComesOnTheWholeSecondAndRepaintsOnlyThePanelText)
{
    auto *timer = clockWindow->findChild<QTimer *>(QStringLiteral("timUhrzeit"));
    ASSERT_TRUE(timer);
    TClockPanel *panel = clockWindow->clockPanel();
    auto *button = clockWindow->findChild<QWidget *>(QStringLiteral("btnSwitch"));
    auto *status = clockWindow->findChild<QWidget *>(QStringLiteral("shpStatus"));
    QLabel *activity = clockWindow->ActivityMenus->lblAktivitaet;
    ASSERT_TRUE(panel && button && status && activity);
    int idleAsked = 0;
    clockWindow->DesktopTools()->Idle.IdleMs = [&idleAsked]() -> std::optional<qint64> {
        ++idleAsked;
        return 60000;
    };
    // The clock's time of day on its panel, and the times under it (the begin of work takes
    // the caret; the break and the planned time show the day's values).
    clockWindow->SelectDisplayMode(0);
    clockWindow->findChild<QAction *>(QStringLiteral("mnuZeiten"))->trigger();
    auto *pause = clockWindow->findChild<QWidget *>(QStringLiteral("edtPause"));
    auto *planned = clockWindow->findChild<QWidget *>(QStringLiteral("edtPlanArbeitszeit"));
    ASSERT_TRUE(pause && planned);
    ASSERT_TRUE(waitUntil([&] { return pause->isVisible() && planned->isVisible(); }, 5000));
    settle();

    // Each run of the real timer: the wall clock's millisecond when it came, and where the
    // next one is due (the timer is armed again at the end of the run).
    // The text the panel was last painted with, at the end of each run, tells whether the tick
    // painted its new text itself (this handler runs after the clock's own).
    struct Run {
        qint64 at;
        qint64 nextDue;
        QString text, painted;
    };
    std::vector<Run> runs;
    PaintCounter paints;
    for (QWidget *w :
         {static_cast<QWidget *>(panel), button, status, static_cast<QWidget *>(activity), pause, planned})
        paints.watch(w);
    QString lastPainted;
    paints.onPaint = [&](QObject *o) {
        if (o == panel)
            lastPainted = panel->text();
    };
    QObject::connect(timer, &QTimer::timeout, clockWindow, [&] {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        runs.push_back({now, now + timer->remainingTime(), panel->text(), lastPainted});
    });

    ASSERT_TRUE(waitUntil([&] { return runs.size() >= 3; }, 10000));
    EXPECT_GE(paints.count(panel), 1);
    // The text of the time changes every second; the button, the status square, the
    // unchanged activity label and the edits of unchanged times are not painted again.
    EXPECT_EQ(paints.count(button), 0);
    EXPECT_EQ(paints.count(status), 0);
    EXPECT_EQ(paints.count(activity), 0);
    EXPECT_EQ(paints.count(pause), 0);
    EXPECT_EQ(paints.count(planned), 0);
    EXPECT_FALSE(paints.painted(panel).intersects(button->geometry()));
    for (const Run &r : runs) {
        // The next run is due just after a whole second of the wall clock.
        EXPECT_LT(r.nextDue % 1000, 50) << r.at;
        EXPECT_GT(r.nextDue - r.at, 0) << r.at;
    }
    for (size_t i = 1; i < runs.size(); ++i) {
        EXPECT_NE(runs[i].at / 1000, runs[i - 1].at / 1000) << "two runs in one second";
        // The new second is on the screen when its tick ends: no posted repaint wakes the
        // program a second time within the second.
        EXPECT_EQ(runs[i].painted.toStdString(), runs[i].text.toStdString()) << runs[i].at;
    }
    // No break reminder stops while the user is idle: the session is not asked.
    EXPECT_EQ(idleAsked, 0);

    // Switched on, the next second asks.
    SettingsStore &store = optionsWindow->Settings();
    store.setBool(QStringLiteral("cbxMikropause"), true);
    store.setBool(QStringLiteral("cbxMikropauseUntaetig"), true);
    EXPECT_TRUE(waitUntil([&] { return idleAsked > 0; }, 5000));
}

} // namespace
