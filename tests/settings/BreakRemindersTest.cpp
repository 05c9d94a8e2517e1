// The break reminders and the end-of-work limit over a simulated working day: the clock's
// per-second updates and minute checks are driven with a made-up "now", and what the user
// would see and hear is written down as a (time, event) table.

#include <QStringList>
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "settings/BreakReminders.h"
#include "settings/SettingsStore.h"
#include "settings/WorkEndLimit.h"

namespace
{

TDateTime at(int h, int m, int s = 0)
{
    return EncodeDate(2026, 3, 10) + EncodeTime(h, m, s);
}

struct Recorder : BreakReminderView, PauseNotice {
    QStringList events;
    TDateTime now = 0;
    int title = 0;
    bool open = false;
    int lastPercent[2] = {0, 0};
    QString lastCaption[2];

    void log(const QString &e) { events << FormatDateTime(QStringLiteral("hh:nn:ss"), now) + u' ' + e; }
    void setNextBar(bool micro, int percent, const QString &caption) override
    {
        lastPercent[micro] = percent;
        lastCaption[micro] = caption;
    }
    void setDurationBar(bool, int, const QString &) override {}
    void setIdleIndicators(int) override {}
    void playSignal(SignalPlayers::Break b) override
    {
        static const char *names[] = {"micro begin signal", "micro end signal", "rest begin signal",
                                      "rest end signal"};
        log(QLatin1String(names[int(b)]));
    }
    void showBalloon(const QString &t) override { log("balloon " + t); }
    void normalizeStayOnTop() override {}
    bool exists() const override { return open; }
    int titleId() const override { return title; }
    void close() override
    {
        open = false;
        log("notice closed");
    }
    void setNotice(int id, const QString &, qint64, const QString &) override
    {
        open = true;
        title = id;
        log("notice " + text(id));
    }
    void setProgress(int, const QString &, qint64) override {}
    void showInFront(bool) override {}
    void hide() override {}
};

// The options as the pause notice's buttons reach them.
struct Options : PauseOptions {
    SettingsStore &store;
    BreakReminders &breaks;
    Options(SettingsStore &s, BreakReminders &b) : store(s), breaks(b) {}
    BreakReminders &Breaks() override { return breaks; }
    SettingsStore &Settings() override { return store; }
    bool ApplyEnabled() const override { return false; }
    void PressApply() override {}
};

class BreakRemindersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        PresentationMode = false;
        reminders.setNotice(&rec);
    }
    // The per-second updates after from up to and including to, as the clock runs them.
    void run(TDateTime from, TDateTime to, bool saver = false)
    {
        for (qint64 s = Round(from * 86400) + 1; s <= Round(to * 86400); ++s) {
            rec.now = s / 86400.0;
            reminders.Tick(false, false, saver, 1000);
        }
    }
    void start(TDateTime now)
    {
        rec.now = now;
        reminders.ResetMicroPause();
        reminders.ResetRestPause();
    }

    SettingsStore store{at(8, 0)};
    Recorder rec;
    BreakReminders reminders{store, rec};
    Options options{store, reminders};
};

TEST_F(BreakRemindersTest, ASimulatedDayWithBreaksAndTheEndOfWorkLimit)
{
    store.setBool("cbxMikropause", true); // every 10 minutes for 30 seconds
    store.setBool("cbxRuhepause", true);  // every 60 minutes for 5 minutes
    store.setBool("cbxHoechstArbeitszeit", true);
    store.setText("edtHoechstArbeitszeit", "01:30");
    start(at(8, 0));
    WorkEndLimit limit;
    // Work began at 8:00; the clock's minute check runs at every new minute.
    for (int minute = 8 * 60; minute < 9 * 60 + 40; ++minute) {
        run(at(minute / 60, minute % 60), at((minute + 1) / 60, (minute + 1) % 60));
        rec.now = at((minute + 1) / 60, (minute + 1) % 60);
        const TDateTime worked = rec.now - at(8, 0);
        if (limit.Check(store, rec.now, worked, DateFormat).outcome == WorkEndLimit::Outcome::Reached) {
            store.setText("lblLetzteErinnerungArbeitszeitende", WorkEndLimit::MemoryText(rec.now));
            rec.log("end-of-work action");
        }
    }
    const QStringList expected = {
        "08:10:00 notice Mikropause", "08:10:00 micro begin signal", "08:10:30 notice closed",
        "08:10:30 micro end signal", "08:20:30 notice Mikropause", "08:20:30 micro begin signal",
        "08:21:00 notice closed", "08:21:00 micro end signal", "08:31:00 notice Mikropause",
        "08:31:00 micro begin signal", "08:31:30 notice closed", "08:31:30 micro end signal",
        "08:41:30 notice Mikropause", "08:41:30 micro begin signal", "08:42:00 notice closed",
        "08:42:00 micro end signal", "08:52:00 notice Mikropause", "08:52:00 micro begin signal",
        "08:52:30 notice closed", "08:52:30 micro end signal",
        // The rest pause takes over; the micro pause falling due inside it shows nothing.
        "09:00:00 notice Ruhepause", "09:00:00 rest begin signal", "09:05:00 notice closed",
        "09:05:00 rest end signal",
        // After a rest pause the micro pause starts over too (and counts the second of
        // the same update, as it runs after the rest pause).
        "09:14:59 notice Mikropause", "09:14:59 micro begin signal", "09:15:29 notice closed",
        "09:15:29 micro end signal", "09:25:29 notice Mikropause", "09:25:29 micro begin signal",
        "09:25:59 notice closed", "09:25:59 micro end signal",
        // 1:30 worked at 9:30 is not above the limit; the next minute is, once.
        "09:31:00 end-of-work action", "09:35:59 notice Mikropause", "09:35:59 micro begin signal",
        "09:36:29 notice closed", "09:36:29 micro end signal"};
    EXPECT_EQ(rec.events, expected);
}

TEST_F(BreakRemindersTest, AnIdleSpellAsLongAsAPauseRestartsTheCountDownWithoutANotice)
{
    store.setBool("cbxMikropause", true);
    store.setBool("cbxMikropauseUntaetig", true);
    start(at(8, 0));
    reminders.UpdateIdleState(true, 0);
    run(at(8, 0), at(8, 9));
    EXPECT_EQ(reminders.remaining(true), 60000);
    // Idle from 8:09:00: the count-down stands still, and after 30 idle seconds it is full again.
    for (int s = 1; s <= 30; ++s) {
        reminders.UpdateIdleState(false, s * 1000);
        run(at(8, 9, s - 1), at(8, 9, s));
        EXPECT_EQ(reminders.remaining(true), s < 30 ? 60000 : 600000) << s;
    }
    reminders.UpdateIdleState(true, 0);
    run(at(8, 9, 30), at(8, 19, 29));
    EXPECT_TRUE(rec.events.isEmpty()) << rec.events.join(" | ").toStdString();
    EXPECT_EQ(reminders.remaining(true), 1000);
}

TEST_F(BreakRemindersTest, PostponingARestPauseMovesAMicroPauseDueEarlier)
{
    store.setBool("cbxMikropause", true);
    store.setBool("cbxRuhepause", true);
    start(at(8, 0));
    run(at(8, 0), at(9, 0, 1));
    ASSERT_TRUE(rec.open);
    ASSERT_EQ(rec.title, 1492);
    PauseNoticeButton(options, rec.title, true);
    EXPECT_EQ(reminders.remaining(false), 5 * 60000);
    EXPECT_EQ(reminders.remaining(true), 5 * 60000 + 1000);
    EXPECT_EQ(rec.lastCaption[false], "0:05:00");
    EXPECT_EQ(rec.lastPercent[false], 92);
    // Skipping gives both the full interval again.
    PauseNoticeButton(options, rec.title, false);
    EXPECT_EQ(reminders.remaining(false), 60 * 60000);
    EXPECT_EQ(reminders.remaining(true), 10 * 60000);
}

TEST_F(BreakRemindersTest, NoNoticeWhileTheScreenSaverRunsButTheCountDownGoesOn)
{
    store.setBool("cbxMikropause", true);
    start(at(8, 0));
    run(at(8, 0), at(8, 10, 5), true);
    EXPECT_TRUE(rec.events.isEmpty());
    EXPECT_EQ(reminders.remaining(true), 0);
    // The saver ends during the pause: the notice comes with the next update.
    run(at(8, 10, 5), at(8, 10, 6));
    EXPECT_EQ(rec.events, QStringList({"08:10:06 notice Mikropause", "08:10:06 micro begin signal"}));
}

TEST_F(BreakRemindersTest, SignalOffOrWithoutSoundBoxesTheNoticeStillComesSilently)
{
    store.setBool("cbxMikropause", true);
    store.setBool("rbtnMikropauseAlsBalloon", true);
    store.setBool("rbtnMikropauseOff", true);
    start(at(8, 0));
    run(at(8, 0), at(8, 10, 31));
    EXPECT_EQ(rec.events,
              QStringList({"08:10:00 notice Mikropause", "08:10:00 balloon Es ist Zeit für eine Mikropause.",
                           "08:10:30 notice closed", "08:10:30 balloon Die Mikropause ist zu Ende."}));
}

TEST(WorkEndLimit, ComparesWholeSecondsAndRunsOncePerDay)
{
    SettingsStore store(at(8, 0));
    store.setBool("cbxNieArbeitNach", true);
    store.setText("edtNieArbeitNach", "21:00");
    WorkEndLimit limit;
    const auto check = [&](TDateTime now) { return limit.Check(store, now, 0, "DD.MM.YYYY").outcome; };
    EXPECT_EQ(check(at(21, 0)), WorkEndLimit::Outcome::NotReached);
    // 20:59:59.6 is 21:00:00 in whole seconds: not above.
    EXPECT_EQ(check(at(20, 59, 59) + 0.6 / 86400), WorkEndLimit::Outcome::NotReached);
    EXPECT_EQ(check(at(21, 0, 1)), WorkEndLimit::Outcome::Reached);

    // The memory is a date: another date format does not forget it; the older form
    // (the date in the date format of the time) is read too.
    struct Case {
        QString memory, dateFormat;
        WorkEndLimit::Outcome expected;
    } cases[] = {
        {WorkEndLimit::MemoryText(at(9, 0)), "DD.MM.YYYY", WorkEndLimit::Outcome::DoneToday},
        {WorkEndLimit::MemoryText(at(9, 0)), "MM/DD/YYYY", WorkEndLimit::Outcome::DoneToday},
        {"10.03.2026", "DD.MM.YYYY", WorkEndLimit::Outcome::DoneToday},
        {"09.03.2026", "DD.MM.YYYY", WorkEndLimit::Outcome::Reached},
        {"2026-03-09", "DD.MM.YYYY", WorkEndLimit::Outcome::Reached},
        {"rubbish", "DD.MM.YYYY", WorkEndLimit::Outcome::Reached},
    };
    for (const Case &c : cases) {
        store.setText("lblLetzteErinnerungArbeitszeitende", c.memory);
        EXPECT_EQ(limit.Check(store, at(22, 0), 0, c.dateFormat).outcome, c.expected)
            << c.memory.toStdString();
    }
    EXPECT_EQ(WorkEndLimit::MemoryText(at(9, 0)), "2026-03-10");
}

TEST(WorkEndLimit, AnUnreadableTimeCountsAsOffAndIsNamedOnce)
{
    SettingsStore store(at(8, 0));
    store.setBool("cbxHoechstArbeitszeit", true);
    store.setText("edtHoechstArbeitszeit", "9:99");
    store.setBool("cbxNieArbeitNach", true);
    store.setText("edtNieArbeitNach", "21:00");
    WorkEndLimit limit;
    auto r = limit.Check(store, at(12, 0), EncodeTime(23, 0, 0), DateFormat);
    EXPECT_EQ(r.outcome, WorkEndLimit::Outcome::NotReached);
    EXPECT_EQ(r.newlyUnreadable, QStringList{"edtHoechstArbeitszeit"});
    // The next minutes: still off, not named again; the other limit still works.
    r = limit.Check(store, at(12, 1), EncodeTime(23, 0, 0), DateFormat);
    EXPECT_TRUE(r.newlyUnreadable.isEmpty());
    EXPECT_EQ(limit.Check(store, at(21, 1), 0, DateFormat).outcome, WorkEndLimit::Outcome::Reached);
    // Another unreadable text is named again; a readable one works.
    store.setText("edtHoechstArbeitszeit", "ab:cd");
    EXPECT_EQ(limit.Check(store, at(12, 2), 0, DateFormat).newlyUnreadable,
              QStringList{"edtHoechstArbeitszeit"});
    store.setText("edtHoechstArbeitszeit", "10:30");
    EXPECT_EQ(limit.Check(store, at(12, 3), EncodeTime(10, 30, 1), DateFormat).outcome,
              WorkEndLimit::Outcome::Reached);
}

} // namespace
