// The client window over the real link, with a stand-in for the main program in this test:
// finding the main program and losing it, info items and the list, choices from the chooser
// and the inline list, the shut-down, and what the client refuses.

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <set>

#include "client/ClientActivityChooser.h"
#include "client/ClientWindow.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"
#include "foundation/WindowFrame.h"
#include "foundation/WindowTextCheck.h"
#include "link/LinkTransport.h"
#include "platform/ScreenSaverState.h"
#include "tests/common/FakeLogind.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/TestUser.h"
#include "tests/common/WaitUntil.h"
#include "tools/Switcher.h"

using namespace tymlink;

namespace
{

// The main program as the client sees it: it listens as the clock and keeps every request.
struct FakeMain {
    LinkServer server;
    QStringList requests;

    bool start()
    {
        QObject::connect(&server, &LinkServer::received, &server,
                         [this](int message, const QByteArray &record) {
                             if (message == WM_REQUEST)
                                 requests << QString::number(TRequestRecord::decode(record)->Kind) +
                                                 TRequestRecord::decode(record)->Text;
                         });
        return server.listen(QLatin1String(ClockClass));
    }
    int info(int kind, const QString &text)
    {
        return SendLinkMessage(QLatin1String(ClientClass), WM_INFOITEM,
                               TInfoRecord{kind, text, false}.encode());
    }
    bool has(const QString &request) const { return requests.contains(request); }
};

class ClientWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { OverlayTextTable(QStringLiteral(":/tymclient/texts-client.txt")); }

    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(data.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("TYM_TEST_EVENT_LOG", QFile::encodeName(data.filePath("events.log")));
        UserDir = data.path() + u'/';
        UserIniFile = UserDir + QStringLiteral("tymclock.ini");
        client = new ClientWindow();
        client->Switcher(true); // as the program's main block does
        LanguageOffset = LanguageGerman;
        client->ApplyLanguage();
        client->show();
    }
    void TearDown() override
    {
        delete client.data();
        qunsetenv("TYM_TEST_EVENT_LOG");
        LanguageOffset = LanguageGerman;
    }

    QString label() const { return client->lblMeldung->text(); }
    int logged(const QString &event) const
    {
        QFile f(data.filePath("events.log"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return int(f.readAll().count(QStringLiteral("\"event\":\"%1\"").arg(event).toUtf8()));
    }
    void sendList(FakeMain &main, const QStringList &entries)
    {
        ASSERT_EQ(main.info(3, QStringLiteral("Akti\u00e4ten\u00afLADEN")), LINK_HANDLED);
        for (const QString &e : entries)
            ASSERT_EQ(main.info(3, e), LINK_HANDLED);
        ASSERT_EQ(main.info(3, QStringLiteral("Akti\u00e4ten\u00afENDE")), LINK_HANDLED);
        ASSERT_TRUE(waitUntil([&] { return client->Side.ActivityList.size() == entries.size() + 1; }, 10000));
    }

    QTemporaryDir runtime, data;
    QPointer<ClientWindow> client;
};

} // namespace

TEST_F(ClientWindowTest, WithoutTheMainProgramItSaysSoWaitsAndFindsItAgainAfterItWentAway)
{
    ASSERT_TRUE(waitUntil([&] { return label() == text(txtMainNotRunning); }, 10000))
        << label().toStdString();
    // A choice made meanwhile waits in the queue with the hello.
    client->Side.Queue(QStringLiteral("1Pause\t"));

    auto main = std::make_unique<FakeMain>();
    ASSERT_TRUE(main->start());
    const QString hello = QStringLiteral("2Client ist da\t%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(waitUntil([&] { return main->has(QStringLiteral("1Pause\t")); }, 10000))
        << main->requests.join(u'|').toStdString();
    EXPECT_EQ(main->requests.first(), hello) << "oldest first";

    // The activity with its running time, acknowledged.
    FormatSettings = TFormatSettings{};
    ASSERT_EQ(main->info(1, QStringLiteral("Projekt\u00afBesprechung\t01.01.2020 08:00:00")), LINK_HANDLED);
    ASSERT_TRUE(
        waitUntil([&] { return label().startsWith(QStringLiteral("Projekt\u00afBesprechung [")); }, 10000))
        << label().toStdString();
    ASSERT_TRUE(waitUntil([&] { return main->has(QStringLiteral("0Info angekommen")); }, 10000));

    // The main program goes without a word: the client notices and says so.
    main.reset();
    ASSERT_TRUE(waitUntil([&] { return label() == text(txtMainNotRunning); }, 10000))
        << label().toStdString();
    EXPECT_EQ(client->MainRunning, false);

    // It comes back: the client says hello again and shows what it is told.
    main = std::make_unique<FakeMain>();
    ASSERT_TRUE(main->start());
    ASSERT_TRUE(waitUntil([&] { return main->has(hello); }, 10000))
        << main->requests.join(u'|').toStdString();
    ASSERT_EQ(main->info(1, QStringLiteral("Pause")), LINK_HANDLED);
    ASSERT_TRUE(waitUntil([&] { return label().startsWith(QStringLiteral("Pause [00:00:0")); }, 10000))
        << label().toStdString();
}

TEST_F(ClientWindowTest, AtRestTheBarWakesOnceASecondAndALineQueuedGoesOutAtOnce)
{
    FakeMain main;
    ASSERT_TRUE(main.start());
    FormatSettings = TFormatSettings{};
    ASSERT_EQ(main.info(1, QStringLiteral("Pause")), LINK_HANDLED);
    ASSERT_TRUE(waitUntil([&] { return main.has(QStringLiteral("0Info angekommen")); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return client->Side.SendQueue.isEmpty(); }, 10000));

    // Nothing under way: the real timer runs once a second, each run just after a whole
    // second, and the running time on the bar still moves on with each.
    struct Run {
        qint64 at;
        QString label;
    };
    std::vector<Run> runs;
    QObject::connect(client->timRefresh, &QTimer::timeout, client, [&] {
        runs.push_back({QDateTime::currentMSecsSinceEpoch(), label()});
    });
    QElapsedTimer period;
    period.start();
    ASSERT_TRUE(waitUntil([&] { return runs.size() >= 4; }, 15000));
    const qint64 elapsed = period.elapsed();
    EXPECT_LE(qint64(runs.size()), elapsed / 1000 + 2) << "runs in " << elapsed << " ms";
    std::set<QString> labels;
    for (const Run &r : runs)
        labels.insert(r.label);
    EXPECT_GE(labels.size(), 2u) << label().toStdString();
    EXPECT_TRUE(label().startsWith(QStringLiteral("Pause ["))) << label().toStdString();

    // A line queued from the bar (a page of the menu) does not wait for the next second.
    const qint64 queuedAt = QDateTime::currentMSecsSinceEpoch();
    client->mnuAktivitaetenPlanen->trigger();
    EXPECT_LE(client->timRefresh->remainingTime(), 100);
    ASSERT_TRUE(waitUntil([&] { return main.has(QStringLiteral("3AKT_PLAN")); }, 10000));
    EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [&](const Run &r) { return r.at >= queuedAt; }));
}

// The running time on the bar moves on each second by repainting its changed digits: no
// layout pass, no repaint of the rest of the bar, and no pixel of the old time stays.
TEST_F(ClientWindowTest, EachSecondRepaintsOnlyTheChangedDigitsOfTheRunningTime)
{
    FakeMain main;
    ASSERT_TRUE(main.start());
    FormatSettings = TFormatSettings{};
    const QString begin =
        FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), LocalNow() - EncodeTime(1, 2, 3, 0));
    ASSERT_EQ(main.info(1, QStringLiteral("Projekt\u00afBesprechung\t") + begin), LINK_HANDLED);
    ASSERT_TRUE(waitUntil(
        [&] { return label().startsWith(QStringLiteral("Projekt\u00afBesprechung [01:02")); }, 10000))
        << label().toStdString();
    ASSERT_TRUE(waitUntil([&] { return client->Side.SendQueue.isEmpty(); }, 10000));

    struct Watch : QObject {
        QWidget *text, *bar;
        QRegion painted;
        int layouts = 0, barPaints = 0;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && o == text)
                painted += static_cast<QPaintEvent *>(e)->region();
            else if (e->type() == QEvent::Paint && o == bar)
                barPaints += !static_cast<QPaintEvent *>(e)->region().subtracted(text->geometry()).isEmpty();
            else if (e->type() == QEvent::LayoutRequest)
                ++layouts;
            return false;
        }
    } watch;
    watch.text = client->lblMeldung;
    watch.bar = client->panAktivitaet;
    client->lblMeldung->installEventFilter(&watch);
    client->panAktivitaet->installEventFilter(&watch);
    client->installEventFilter(&watch);

    // Three seconds of the real timer: each new text against the last one.
    for (int second = 0; second < 3; ++second) {
        const QString before = label();
        const QImage was = client->lblMeldung->grab().toImage();
        watch.painted = QRegion();
        ASSERT_TRUE(waitUntil([&] { return label() != before && !watch.painted.isEmpty(); }, 5000))
            << label().toStdString();
        QApplication::processEvents();
        // What the second repainted (the grab below paints the whole text once more).
        const QRegion repainted = watch.painted;
        const QImage is = client->lblMeldung->grab().toImage();
        ASSERT_EQ(was.size(), is.size());
        int differing = 0, outside = 0;
        for (int y = 0; y < is.height(); ++y)
            for (int x = 0; x < is.width(); ++x)
                if (was.pixel(x, y) != is.pixel(x, y)) {
                    ++differing;
                    outside += !repainted.contains(QPoint(x, y));
                }
        EXPECT_GT(differing, 0) << before.toStdString() << " -> " << label().toStdString();
        EXPECT_EQ(outside, 0) << before.toStdString() << " -> " << label().toStdString();
        // The change of the last digits is a narrow part of the text.
        if (before.size() == label().size() &&
            before.left(before.size() - 3) == label().left(before.size() - 3))
            EXPECT_LT(repainted.boundingRect().width(), client->lblMeldung->width() / 3)
                << before.toStdString() << " -> " << label().toStdString();
    }
    EXPECT_EQ(watch.layouts, 0);
    EXPECT_EQ(watch.barPaints, 0);
    EXPECT_TRUE(label().startsWith(QStringLiteral("Projekt\u00afBesprechung [01:02")))
        << label().toStdString();
}

TEST_F(ClientWindowTest, TheChooserAndTheInlineListSendTheChoice)
{
    FakeMain main;
    ASSERT_TRUE(main.start());
    sendList(main, {QStringLiteral("Pause"), QStringLiteral("Projekt\u00afBesprechung")});

    // The chooser (the list as a window is the default): the second activity with a remark.
    client->btnSwitchClick();
    ASSERT_TRUE(client->Chooser);
    ClientActivityChooser *chooser = client->Chooser;
    EXPECT_TRUE(chooser->windowTitle().at(0).isUpper()) << chooser->windowTitle().toStdString();
    QFont bold = chooser->font();
    bold.setBold(true);
    EXPECT_GT(chooser->width(), QFontMetrics(bold).horizontalAdvance(chooser->windowTitle()) + 60);
    EXPECT_EQ(chooser->lbxAktivitaeten->count(), 3);
    chooser->RestoreSelection(2);
    EXPECT_TRUE(chooser->edtRemark->isEnabled());
    chooser->edtRemark->setText(QStringLiteral("mit Kunde"));
    chooser->btnOKClick();
    ASSERT_TRUE(
        waitUntil([&] { return main.has(QStringLiteral("1Projekt\u00afBesprechung\tmit Kunde")); }, 10000))
        << main.requests.join(u'|').toStdString();
    EXPECT_EQ(client->ListIndex, 2);
    ASSERT_TRUE(waitUntil([&] { return !client->Chooser; }, 5000));

    // The inline list: the end of work takes no remark but keeps the one typed before.
    client->mnuListeAlsFenster->setChecked(false);
    client->mnuListeAlsFensterClick();
    client->btnSwitchClick();
    ASSERT_TRUE(client->ListOpen());
    EXPECT_GT(client->height(), client->panAktivitaet->height());
    client->edtRemark->setEnabled(true);
    client->edtRemark->setText(QStringLiteral("Feierabend"));
    client->lbxAktivitaeten->setCurrentRow(0);
    EXPECT_FALSE(client->edtRemark->isEnabled());
    client->btnOKClick();
    ASSERT_TRUE(waitUntil([&] { return main.has(QStringLiteral("2GEHE_NACH_HAUSE\tFeierabend")); }, 10000))
        << main.requests.join(u'|').toStdString();
    EXPECT_TRUE(client->ListOpen()); // the list stays open
    client->btnCancelClick();
    EXPECT_FALSE(client->ListOpen());

    // A list too short to choose from asks the main program for its menus.
    sendList(main, {QStringLiteral("Pause")});
    client->btnSwitchClick();
    EXPECT_FALSE(client->ListOpen());
    ASSERT_TRUE(waitUntil([&] { return main.has(QStringLiteral("2kein Men\u00fc")); }, 10000));
}

// The list that opens inside the bar shows its widest entry whole, without a scroll bar
// sideways, at the usual font and at 14 pt, whether the bar fits its width to its text or
// keeps the user's: the window grows to the right within the screen, the bar stays where it
// was, and it goes back to its width when the list closes.
TEST_F(ClientWindowTest, TheInlineListShowsItsWidestEntryWholeWhereTheBarIs)
{
    FakeMain main;
    ASSERT_TRUE(main.start());
    const QString widest = QStringLiteral("Verwaltung\u00afArbeitszeiten melden und abrechnen");
    sendList(main,
             {QStringLiteral("Pause"), QStringLiteral("Administration\u00afReport working hours"), widest});
    client->mnuListeAlsFenster->setChecked(false);
    client->mnuListeAlsFensterClick();
    const QFont usual = client->font();
    const QRect area = client->screen()->availableGeometry();
    // With room to the right for the widest entry at 14 pt.
    client->move(area.left() + 10, client->y());
    QApplication::processEvents();
    for (const int points : {usual.pointSize(), 14})
        for (const bool automatic : {true, false}) {
            SCOPED_TRACE(testing::Message() << points << " pt, automatic width " << automatic);
            QFont f = usual;
            f.setPointSize(points);
            client->setFont(f);
            client->mnuAutomatischeBreite->setChecked(automatic);
            client->AdjustWidth();
            QApplication::processEvents();
            const QPoint bar = client->panAktivitaet->mapToGlobal(QPoint());
            const int before = client->width();
            client->btnSwitchClick();
            QApplication::processEvents();
            ASSERT_TRUE(client->ListOpen());
            QListWidget *list = client->lbxAktivitaeten;
            const int text = list->fontMetrics().horizontalAdvance(widest);
            EXPECT_GE(list->viewport()->width(), text);
            EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
            EXPECT_EQ(client->panAktivitaet->mapToGlobal(QPoint()), bar);
            EXPECT_LE(client->geometry().right(), area.right());
            client->btnSwitchClick();
            QApplication::processEvents();
            ASSERT_FALSE(client->ListOpen());
            if (!automatic)
                EXPECT_EQ(client->width(), before);
        }
    client->setFont(usual);
}

TEST_F(ClientWindowTest, ASwitchOfLanguageKeepsTheRunningTime)
{
    FakeMain main;
    ASSERT_TRUE(main.start());
    FormatSettings = TFormatSettings{};
    // The activity as the clock sends it before its switch, and again after it: the same
    // name (a special one in the new language) with no begin the client can read.
    const struct {
        const char *name;
        QString before, after;
    } cases[] = {
        {"an activity", "Verwaltung", "Verwaltung\theute früh"},
        {"the break", "Pause", "Break"},
        {"no recording", "keine Aktivitätenaufzeichnung", "no activity recording"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TClientSettings s = ClientStartSettings();
        s.LanguageOffset = LanguageGerman;
        ASSERT_EQ(SendLinkMessage(QLatin1String(ClientClass), WM_CLIENTSETTINGS, s.encode()), LINK_HANDLED);
        ASSERT_TRUE(waitUntil([&] { return LanguageOffset == LanguageGerman; }, 10000));
        ASSERT_EQ(main.info(1, c.before), LINK_HANDLED);
        const QString running = QStringLiteral("[00:00:02");
        ASSERT_TRUE(waitUntil([&] { return label().contains(running); }, 10000)) << label().toStdString();
        s.LanguageOffset = LanguageEnglish;
        ASSERT_EQ(SendLinkMessage(QLatin1String(ClientClass), WM_CLIENTSETTINGS, s.encode()), LINK_HANDLED);
        ASSERT_EQ(main.info(1, c.after), LINK_HANDLED);
        ASSERT_TRUE(waitUntil([&] { return label().startsWith(c.after.section(u'\t', 0, 0)); }, 10000))
            << label().toStdString();
        const QTime shown = QTime::fromString(label().section(u'[', 1).left(8), QStringLiteral("hh:mm:ss"));
        ASSERT_TRUE(shown.isValid()) << label().toStdString();
        EXPECT_GE(shown.msecsSinceStartOfDay(), 2000) << "started over: " << label().toStdString();
        // Another activity starts its own running time.
        ASSERT_EQ(main.info(1, QStringLiteral("Vertrieb")), LINK_HANDLED);
        EXPECT_TRUE(waitUntil([&] { return label().startsWith(QStringLiteral("Vertrieb [00:00:0")); }, 10000))
            << label().toStdString();
    }
}

TEST_F(ClientWindowTest, SettingsRecolourTheBarAndSwitchTheLanguage)
{
    FakeMain main;
    ASSERT_TRUE(main.start());
    TClientSettings s = ClientStartSettings();
    s.ClockColor = 0x0000FF; // red, as a Windows colour
    s.LanguageOffset = LanguageEnglish;
    s.MainAppHandle = 1234;
    s.StatusColor = {0x010203, 0x010203, 0x010203, 0x010203, 0x010203};
    ASSERT_EQ(SendLinkMessage(QLatin1String(ClientClass), WM_CLIENTSETTINGS, s.encode()), LINK_HANDLED);
    ASSERT_TRUE(waitUntil([&] { return LanguageOffset == LanguageEnglish; }, 10000));
    EXPECT_EQ(client->panAktivitaet->palette().color(QPalette::Window), QColor(0xFF, 0, 0));
    EXPECT_EQ(client->windowTitle(), QStringLiteral("KVX HourWorks Client"));
    EXPECT_EQ(client->btnOK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(client->btnCancel->text(), QStringLiteral("C&lose"));
    EXPECT_EQ(client->shpStatus->palette().color(QPalette::Window), QColor(0x03, 0x02, 0x01));
    // The main program's entry is in the client's window selector.
    ASSERT_TRUE(selectorWindow);
    EXPECT_EQ(selectorWindow->ItemCount(), 2);
}

TEST_F(ClientWindowTest, NoWindowOrMenuOffersAnAltKeyTwiceInEitherLanguage)
{
    for (const int offset : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = offset;
        client->ApplyLanguage();
        ClientActivityChooser chooser;
        chooser.show();
        for (const QWidget *w : {static_cast<QWidget *>(client), static_cast<QWidget *>(&chooser)})
            for (const QString &clash : windowtexts::MnemonicClashes(w) + windowtexts::MenuMnemonicClashes(w))
                ADD_FAILURE() << (offset ? "English: " : "German: ") << clash.toStdString();
    }
}

TEST_F(ClientWindowTest, ANewBarIsBarHighBeforeItsFirstShow)
{
    // The window system makes the bar's window at the size it has at its show; a busy window
    // manager kept a first size of Qt's default, a tall grey block over the other windows.
    delete client.data();
    ClientWindow fresh;
    fresh.AdjustWidth();
    EXPECT_EQ(fresh.height(), fresh.minimumHeight());
}

TEST_F(ClientWindowTest, TheBarMovesClearOfTheClockThatAppearsOrGrowsOverIt)
{
    const QRect area = client->screen()->availableGeometry();
    QWidget clock(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    TWindowFrame::KeepInView(&clock, QLatin1String(ClockWindowRole));
    const auto clear = [&] {
        return !client->frameGeometry().intersects(clock.frameGeometry()) &&
               area.contains(client->frameGeometry());
    };
    // The clock comes up over the start of the bar's text, then shows its times and grows down
    // and to the right over the bar's new place; its own timer moves the bar each time.
    clock.setGeometry(area.left(), area.top(), client->x() - area.left() + 40, 60);
    clock.show();
    ASSERT_TRUE(waitUntil(clear, 10000)) << testing::PrintToString(client->frameGeometry());
    clock.setGeometry(clock.geometry().united(client->frameGeometry().adjusted(-10, -10, 10, 10)));
    ASSERT_FALSE(clear());
    EXPECT_TRUE(waitUntil(clear, 10000)) << testing::PrintToString(client->frameGeometry());
}

TEST_F(ClientWindowTest, TheBarPushedByTheGrowingClockGoesBackWhenTheClockShrinks)
{
    const QRect area = client->screen()->availableGeometry();
    ASSERT_TRUE(waitUntil([&] { return client->isVisible(); }, 10000));
    const QPoint home = client->pos();
    QWidget clock(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    TWindowFrame::KeepInView(&clock, QLatin1String(ClockWindowRole));
    // The clock beside the bar, clear of it; then its times panel opens and it grows over
    // the bar, which moves clear; the panel closes and the clock is small again.
    const QRect bar = client->frameGeometry();
    const QRect small(bar.left(), bar.center().y() < area.center().y() ? bar.bottom() + 20 : bar.top() - 70,
                      120, 50);
    ASSERT_FALSE(small.intersects(bar)) << testing::PrintToString(bar);
    clock.setGeometry(small);
    clock.show();
    waitUntil([] { return false; }, 300);
    ASSERT_EQ(client->pos(), home) << "a clock clear of the bar moved it";
    clock.setGeometry(small.united(bar.adjusted(-10, -10, 10, 10)));
    ASSERT_TRUE(waitUntil([&] { return !client->frameGeometry().intersects(clock.frameGeometry()); }, 10000))
        << testing::PrintToString(client->frameGeometry()) << " "
        << testing::PrintToString(clock.frameGeometry()) << " " << testing::PrintToString(area);
    ASSERT_NE(client->pos(), home);
    clock.setGeometry(small);
    EXPECT_TRUE(waitUntil([&] { return client->pos() == home; }, 10000))
        << testing::PrintToString(client->pos()) << " not back at " << testing::PrintToString(home);

    // Moved by the user after a push, the bar stays where the user put it.
    clock.setGeometry(small.united(client->frameGeometry().adjusted(-10, -10, 10, 10)));
    ASSERT_TRUE(waitUntil([&] { return client->pos() != home; }, 10000));
    const QPoint chosen(area.right() - client->frameGeometry().width() - 20, area.bottom() - 80);
    client->move(chosen);
    clock.setGeometry(small);
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(client->pos(), chosen);
}

// The desktop's screen saver as it answers on the session bus (org.freedesktop.ScreenSaver),
// served from a thread of its own so that the client's waiting call is answered.
class DesktopSaver : public QDBusVirtualObject
{
public:
    explicit DesktopSaver(const PrivateBus &bus) : m_bus(bus.connect())
    {
        m_thread.start();
        moveToThread(&m_thread);
        m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this);
        m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }
    ~DesktopSaver() override
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        QDBusConnection::disconnectFromBus(m_bus.name());
        m_thread.quit();
        m_thread.wait();
    }
    bool ok() const { return m_registered; }
    std::atomic<bool> active{false};
    // As a desktop's saver does: the state changes and ActiveChanged tells the listeners.
    void setActive(bool on)
    {
        active = on;
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                         QStringLiteral("org.freedesktop.ScreenSaver"),
                                                         QStringLiteral("ActiveChanged"));
        signal << on;
        m_bus.send(signal);
    }

    QString introspect(const QString &) const override
    {
        return QStringLiteral("<interface name=\"org.freedesktop.ScreenSaver\">"
                              "<method name=\"GetActive\"><arg type=\"b\" direction=\"out\"/></method>"
                              "</interface>");
    }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QLatin1String("GetActive"))
            return false;
        QDBusConnection(connection).send(message.createReply(bool(active)));
        return true;
    }

private:
    QThread m_thread;
    QDBusConnection m_bus;
    bool m_registered = false;
};

TEST_F(ClientWindowTest, TheBarHidesWhileTheScreenSaverRunsAndComesBackAfter)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    DesktopSaver saver(bus);
    ASSERT_TRUE(saver.ok());
    const QDBusConnection session = bus.connect();
    client->ScreenSaverActive = [session] { return platform::screenSaverActive(session); };
    client->SaverWindowShown = [session] { return platform::saverWindowShown(session); };
    ASSERT_TRUE(waitUntil([&] { return client->isVisible(); }, 10000));

    saver.setActive(true);
    ASSERT_TRUE(waitUntil([&] { return !client->isVisible(); }, 5000)) << "the bar stays over the saver";
    // Neither the main program's stay-on-top call nor a re-show brings it over the saver.
    client->EnsureStayOnTop(false);
    client->RequestReshow();
    waitUntil([] { return false; }, 2500);
    EXPECT_FALSE(client->isVisible());

    saver.setActive(false);
    EXPECT_TRUE(waitUntil([&] { return client->isVisible(); }, 5000));
    client->ScreenSaverActive = nullptr;
    client->SaverWindowShown = nullptr;
}

TEST_F(ClientWindowTest, TheMainProgramsShutDownClosesTheClientWithoutAnAcknowledgement)
{
    FakeMain main;
    ASSERT_TRUE(main.start());
    ASSERT_TRUE(waitUntil([&] { return main.requests.size() >= 1; }, 10000));
    ASSERT_EQ(main.info(2, QStringLiteral("Server will shut down")), LINK_HANDLED);
    ASSERT_TRUE(waitUntil([&] { return !client->isVisible(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return main.has(QStringLiteral("2SCH\u00dc\u00df")); }, 10000));
    EXPECT_FALSE(main.has(QStringLiteral("0Info angekommen")));
}

TEST_F(ClientWindowTest, RecordsOfTheWrongSizeAndStrangersAreRefusedAndLoggedOnceByKind)
{
    const QString socketFile = LinkEndpoint(QLatin1String(ClientClass));
    ASSERT_TRUE(QFileInfo::exists(socketFile));
    QByteArray shortItem = TInfoRecord{1, QStringLiteral("Verwaltung"), false}.encode();
    shortItem.chop(1);
    QByteArray longSettings = ClientStartSettings().encode() + QByteArray(1, '\0');
    EXPECT_EQ(SendLinkMessageTo(socketFile, WM_INFOITEM, shortItem), LINK_REFUSED);
    EXPECT_EQ(SendLinkMessageTo(socketFile, WM_CLIENTSETTINGS, longSettings), LINK_REFUSED);
    // A length byte beyond the client's fields: a screen saver's record sent to the client.
    TTimesRecord times;
    QByteArray forged = times.encode();
    forged[8] = char(200);
    EXPECT_EQ(SendLinkMessageTo(socketFile, WM_TIMESRECORD, forged), LINK_REFUSED);
    EXPECT_EQ(SendLinkMessageTo(socketFile, WM_INFOITEM, QByteArray(4096, 'x')), LINK_REFUSED);
    ASSERT_TRUE(
        waitUntil([&] { return client->Link->refusals(TMainLink::RefusalKind::Record) == 3; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return client->Link->refusals(TMainLink::RefusalKind::Frame) == 1; }, 10000));
    EXPECT_EQ(logged(QStringLiteral("link-refused")), 2);
    EXPECT_EQ(client->Side.ActivityName, QString());

    if (!TestUserAvailable())
        GTEST_SKIP() << "needs root to act as another user";
    // The client's own looks for the main program keep the runtime folder private: they
    // rest while the folder is opened to the stranger.
    client->timRefresh->stop();
    client->timDatenSenden->stop();
    ASSERT_TRUE(waitUntil([&] { return !client->Link->busy(); }, 10000));
    MakeTraversable(QStringLiteral(TYM_LINK_PEER));
    MakeTraversable(QFileInfo(socketFile).absolutePath());
    ::chmod(QFile::encodeName(socketFile).constData(), 0777);
    for (int i = 0; i < 2; ++i) {
        QProcess peer;
        DropToTestUser(peer);
        peer.setProgram(QStringLiteral(TYM_LINK_PEER));
        peer.setArguments(
            {QStringLiteral("send"), socketFile, QString::number(WM_INFOITEM),
             QString::fromLatin1(
                 TInfoRecord{2, QStringLiteral("Server will shut down"), false}.encode().toHex())});
        peer.start();
        ASSERT_TRUE(peer.waitForStarted(10000));
        ASSERT_TRUE(waitUntil([&] { return peer.state() == QProcess::NotRunning; }, 30000));
        // Turned away: nothing of the stranger's record reached the client.
        EXPECT_EQ(QString::fromLatin1(peer.readAllStandardOutput()).trimmed(), QStringLiteral("RESULT 0"))
            << peer.readAllStandardError().constData();
    }
    ASSERT_TRUE(
        waitUntil([&] { return client->Link->refusals(TMainLink::RefusalKind::OtherUser) == 2; }, 10000));
    EXPECT_EQ(logged(QStringLiteral("link-refused")), 3);
    EXPECT_TRUE(client->isVisible());
}
