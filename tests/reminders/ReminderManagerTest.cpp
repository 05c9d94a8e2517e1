/*
 * Exercises the reminder lists from the bare rules up to the files they are saved in. The first
 * tests call the rules directly: which picture a kind gets, which rows a new reminder replaces and
 * when the window shows itself. The others drive a ReminderManager through the fixture, whose
 * fakes note sounds, speech, programs and notices in "calls". The first call of manager() loads
 * the lists from userDir, so a test that needs stored rows writes the file before it; later calls
 * return the same manager.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "../common/TestFiles.h"
#include "ManagerFixture.h"
#include "foundation/DateTimeFormat.h"

namespace
{

// Fills columns 0 to 6. Column 4 is the snooze period and column 5 the program; a snoozed row
// needs its due time appended as column 7, which the tests do themselves.
ListViewItem reminderRow(const QString &text, int picture, const QString &date = QStringLiteral("04.05.2026"))
{
    ListViewItem row;
    row.caption = text;
    row.subItems = {date,     QStringLiteral("09:00"), QString(), QString(), QStringLiteral("0"), QString(),
                    QString()};
    row.imageIndex = picture;
    return row;
}

TEST(ReminderKinds, PicturesAndTheWayBack)
{
    for (int kind = 0; kind <= 22; ++kind) {
        const int picture = PictureOfReminderKind(kind);
        ASSERT_GE(picture, 0) << kind;
        // Raising a snoozed row gives it its picture again.
        EXPECT_EQ(PictureOfReminderKind(ReminderKindOfPicture(picture)), picture) << kind;
    }
    // 22 is the last kind; one past it gives -1 instead of a picture.
    EXPECT_EQ(PictureOfReminderKind(23), -1);
    EXPECT_EQ(ReminderKindOfPicture(19), 11);
}

// The third column is the picture of the row already listed, not its kind. Some kinds replace
// whatever the text (6 over picture 6), some only a row with the same text (2 over picture 1), and
// some replace nothing even then (20 over picture 20). Kind 15 clears both 13 and 14 for its text.
TEST(ReminderKinds, SupersedingRules)
{
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    struct Case {
        int kind;
        QString text;
        int picture;
        QString rowText;
        bool removes;
    } cases[] = {
        {2, a, 1, a, true},    {2, a, 1, b, false},   {6, a, 6, b, true},    {6, a, 7, a, false},
        {13, a, 11, b, true},  {10, a, 18, b, true},  {11, a, 19, b, true},  {11, a, 18, b, false},
        {15, a, 13, a, true},  {15, a, 14, a, true},  {16, a, 13, b, false}, {17, a, 16, a, true},
        {19, a, 15, b, false}, {12, a, 10, a, false}, {14, a, 12, a, false}, {20, a, 20, a, false},
        {17, a, 1, a, false},  {1, a, 15, a, false},  {0, a, 0, a, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReminderSupersedes(c.kind, c.text, c.picture, c.rowText), c.removes)
            << "kind " << c.kind << " over picture " << c.picture;
}

TEST(AutoShow, DecidesOncePerArming)
{
    struct Case {
        bool created, reminders, snoozed;
        AutoShowDecision::Action action;
    } cases[] = {{true, true, true, AutoShowDecision::Show},
                 {true, false, true, AutoShowDecision::Hide},
                 {true, false, false, AutoShowDecision::Close}};
    for (const Case &c : cases) {
        // A fresh decision per row, so that an earlier arming cannot leak into the "not armed"
        // check.
        AutoShowDecision d;
        EXPECT_EQ(d.Decide(c.created, c.reminders, c.snoozed), AutoShowDecision::Wait) << "not armed";
        d.Request();
        EXPECT_EQ(d.Decide(c.created, c.reminders, c.snoozed), c.action);
        EXPECT_EQ(d.Decide(c.created, c.reminders, c.snoozed), AutoShowDecision::Wait) << "once per arming";
    }
    // A window that does not finish its creation within 10 s is closed.
    AutoShowDecision d;
    d.Request();
    // 50 calls still wait and the 51st closes, which for 10 s means one call every 200 ms. Giving
    // up also disarms, so the close is not repeated.
    for (int tick = 1; tick <= 50; ++tick)
        ASSERT_EQ(d.Decide(false, true, false), AutoShowDecision::Wait) << tick;
    EXPECT_EQ(d.Decide(false, true, false), AutoShowDecision::Close);
    EXPECT_FALSE(d.armed());
}

TEST_F(ManagerTest, AddReminderSupersedesInBothListsAndSavesThem)
{
    ReminderManager &m = manager();
    m.list(ReminderManager::Snoozed).items = {reminderRow("Count A", 13), reminderRow("Count B", 13)};
    // "Warn 2" replaces "Warn 1" although the texts differ, as kind 6 ignores them. Both timers
    // stay, since kind 12 replaces nothing. Kind 15 takes only "Count A" out of the snoozed rows,
    // because there the text counts.
    m.AddReminder("Warn 1", "04.05.2026", "09:00", "", "", "0", "", "", 6, false, false);
    m.AddReminder("Warn 2", "04.05.2026", "09:05", "", "", "0", "", "", 6, false, false);
    m.AddReminder("Timer", "04.05.2026", "09:06", "", "", "0", "", "", 12, false, false);
    m.AddReminder("Timer", "04.05.2026", "09:07", "", "", "0", "", "", 12, false, false);
    m.AddReminder("Count A", "04.05.2026", "09:08", "", "", "0", "", "", 15, false, false);
    EXPECT_EQ(captions(ReminderManager::Reminders), QStringList({"Warn 2", "Timer", "Timer", "Count A"}));
    EXPECT_EQ(captions(ReminderManager::Snoozed), QStringList({"Count B"}));
    EXPECT_TRUE(m.list(ReminderManager::Reminders).items.last().selected);

    ListViewData onDisk;
    // The test never asks for a save: AddReminder itself has to have written both lists, the
    // snoozed one included, as it lost a row.
    ASSERT_TRUE(LoadListView(onDisk, userDir + "Erinnern.lst", false).ok());
    EXPECT_EQ(onDisk.items.size(), 4);
    // The file holds the picture, not the kind: 15 was added, 13 is stored.
    EXPECT_EQ(onDisk.items.last().imageIndex, 13);
    ASSERT_TRUE(LoadListView(onDisk, userDir + "Wiederholen.lst", false).ok());
    EXPECT_EQ(onDisk.items.size(), 1);
    // Masks out the owner's bits; what is left must be empty, so the group and others may neither
    // read nor write the lists.
    for (const char *name : {"Erinnern.lst", "Wiederholen.lst"})
        EXPECT_EQ(QFile::permissions(userDir + name) &
                      (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions())
            << name;
}

TEST_F(ManagerTest, SignalSpeechAndProgram)
{
    ReminderManager &m = manager();
    const QString wav = userDir + "gong.wav";
    writeFile(wav, "RIFF");
    struct Case {
        const char *radio; // the new-reminder choice
        bool signal, speakOnly;
        // The radio choice and the two flags must agree: a sound needs "On" and signal, speech
        // needs "Espeak" and speakOnly. A flag without its choice stays silent.
        int sounds, speech;
    } cases[] = {
        {"rbtnNeueErinnerungOn", true, false, 1, 0},     {"rbtnNeueErinnerungOff", true, false, 0, 0},
        {"rbtnNeueErinnerungOff", true, true, 0, 0},     {"rbtnNeueErinnerungOn", false, true, 0, 0},
        {"rbtnNeueErinnerungEspeak", false, true, 0, 1}, {"rbtnNeueErinnerungEspeak", false, false, 0, 0},
    };
    for (const Case &c : cases) {
        calls = {};
        settings.setBool(QString::fromLatin1(c.radio), true);
        // The "¯" between group and task has to reach the sound and the speech as a space.
        m.AddReminder(QStringLiteral("Gruppe¯Aufgabe"), "04.05.2026", "09:00", "", "", "0", "", "", 14,
                      c.signal, c.speakOnly);
        EXPECT_EQ(calls.sounds.size(), c.sounds) << c.radio << c.signal << c.speakOnly;
        EXPECT_EQ(calls.speech.size(), c.speech) << c.radio << c.signal << c.speakOnly;
        for (const QString &t : calls.sounds + calls.speech)
            EXPECT_EQ(t, "Gruppe Aufgabe");
    }
    calls = {};
    // Quotes around the path are stripped, and an existing wav is played even with signal off. The
    // missing one goes to the program runner instead, its parameters split so that "b c" stays a
    // single argument.
    m.AddReminder("x", "", "", "", "", "0", "\"" + wav + "\"", "", 14, false, false);
    m.AddReminder("x", "", "", "", "", "0", userDir + "missing.WAV", "-a \"b c\"", 14, false, false);
    EXPECT_EQ(calls.wavs, QStringList({wav}));
    EXPECT_EQ(calls.programs, QStringList({userDir + "missing.WAV|-a|b c"}));
}

TEST_F(ManagerTest, RaisedSnoozedRemindersComeBackWithoutStartingTheirProgram)
{
    ReminderManager &m = manager();
    ListViewItem task = reminderRow("Backup", 16);
    task.subItems[5] = "/usr/bin/true";
    task.subItems << "04.05.2026 09:30:00";
    ListViewItem alert = reminderRow("Alert", 6);
    alert.subItems[4] = "3";
    alert.subItems << "04.05.2026 09:30:00";
    m.list(ReminderManager::Snoozed).items = {task, alert};
    m.list(ReminderManager::Reminders).items = {reminderRow("Other alert", 6)};

    m.CheckDueItems(dt(2026, 5, 4, 9, 29));
    EXPECT_EQ(m.list(ReminderManager::Snoozed).items.size(), 2) << "not due yet";
    // Due at exactly 9:30 counts as due; the check a minute earlier left both rows alone.
    m.CheckDueItems(dt(2026, 5, 4, 9, 30));
    EXPECT_TRUE(m.list(ReminderManager::Snoozed).items.isEmpty());
    // The task comes back as a new row; the alert finds a row of its picture and gives it
    // its snooze period.
    EXPECT_EQ(captions(ReminderManager::Reminders), QStringList({"Other alert", "Backup"}));
    // "Alert" gets no row of its own: its "3" moves into "Other alert", which keeps its caption.
    EXPECT_EQ(m.list(ReminderManager::Reminders).items[0].subItems[4], "3");
    EXPECT_EQ(m.list(ReminderManager::Reminders).items[1].imageIndex, 16);
    EXPECT_EQ(m.list(ReminderManager::Reminders).items[1].subItems[5], "/usr/bin/true");
    // The path is still in the raised row, so it is the raising that must not start it.
    EXPECT_TRUE(calls.programs.isEmpty());
    EXPECT_TRUE(calls.sounds.isEmpty()) << "raised without the new-reminder signal";
    // The repeat is reported for the merged alert too, not just for the row that was added.
    EXPECT_EQ(calls.repeats, QStringList({"Backup", "Alert"}));
}

TEST_F(ManagerTest, SnoozedActivityEnd)
{
    ReminderManager &m = manager();
    ListViewItem end = reminderRow("Projekt", 11);
    end.subItems << "04.05.2026 10:00:00";
    ListViewItem other = reminderRow("Anderes", 11);
    other.subItems << "04.05.2026 10:00:00";
    m.list(ReminderManager::Snoozed).items = {other, end};
    // Only "Projekt" matches, so "Anderes" leaves the snoozed list without a row, a notice or a
    // repeat.
    currentActivity = "Projekt";
    m.CheckDueItems(dt(2026, 5, 4, 10, 0));
    // The end of an activity that is no longer current is dropped silently.
    EXPECT_TRUE(m.list(ReminderManager::Snoozed).items.isEmpty());
    ASSERT_EQ(m.list(ReminderManager::Reminders).items.size(), 1);
    EXPECT_EQ(m.list(ReminderManager::Reminders).items[0].subItems[3], "Aktivität »Projekt« beenden");
    EXPECT_EQ(m.list(ReminderManager::Reminders).items[0].imageIndex, 11);
    EXPECT_EQ(calls.repeats, QStringList({"Projekt"}));

    settings.setBool("rbtnMeldefenster", true);
    m.list(ReminderManager::Snoozed).items = {end};
    m.CheckDueItems(dt(2026, 5, 4, 10, 1));
    // "calls" was not cleared, so the single entry also shows that the first check, with the
    // option off, raised no notice.
    EXPECT_EQ(calls.notices, QStringList({"Projekt"}));
}

TEST_F(ManagerTest, AlertsOfOtherDaysAreDroppedAtLoad)
{
    ListViewData rows;
    // The caption counts as a column too: 1 + 7 sub-items.
    rows.columnCount = 8;
    rows.items = {reminderRow("old alert", 6, "03.05.2026"), reminderRow("alert", 6, "04.05.2026"),
                  reminderRow("old task", 16, "03.05.2026"), reminderRow("no columns", 7)};
    // A row without a date cannot be judged by its day; it has to be kept, and loading must cope
    // with the absent columns.
    rows.items.last().subItems.clear();
    ASSERT_TRUE(SaveListView(rows, userDir + "Erinnern.lst", false).ok());
    // The day of this time decides: the alert of 3 May goes, while the task of the same day stays,
    // since only alerts expire.
    manager(dt(2026, 5, 4, 8, 0));
    EXPECT_EQ(captions(ReminderManager::Reminders), QStringList({"alert", "old task", "no columns"}));
    EXPECT_TRUE(manager().list(ReminderManager::Reminders).items.last().selected);
}

TEST_F(ManagerTest, EditedListsAreWrittenAtProgramEnd)
{
    ReminderManager &m = manager();
    m.SaveAtProgramEnd();
    EXPECT_FALSE(QFile::exists(userDir + "ToDo.lst")) << "nothing to keep";
    ListViewItem task;
    task.caption = "sorted";
    task.subItems = QStringList(14, QString());
    m.list(ReminderManager::Tasks).items = {task};
    // The rows were put in through the list reference, which the manager cannot notice; the flag
    // tells it there is something to write. Saving clears it again.
    m.setTasksChanged(true);
    m.list(ReminderManager::CountDowns).items = {task};
    m.setCountDownsChanged(true);
    m.SaveAtProgramEnd();
    EXPECT_FALSE(m.tasksChanged());
    EXPECT_FALSE(m.countDownsChanged());
    for (const char *name : {"ToDo.lst", "CountDown.lst"}) {
        ListViewData onDisk;
        ASSERT_TRUE(LoadListView(onDisk, userDir + name, false).ok()) << name;
        ASSERT_EQ(onDisk.items.size(), 1) << name;
        EXPECT_EQ(onDisk.items[0].caption, "sorted");
    }
}

TEST_F(ManagerTest, OlderTaskRowsArePaddedOnReload)
{
    ListViewData rows;
    ListViewItem row;
    row.caption = "old";
    // 13 sub-items, one short of the 14 a task row has now; loading must add the last one, so that
    // code reading it finds it.
    row.subItems = QStringList(13, QStringLiteral("x"));
    rows.items = {row};
    rows.columnCount = 14;
    ASSERT_TRUE(SaveListView(rows, userDir + "ToDo.lst", false).ok());
    EXPECT_EQ(manager().list(ReminderManager::Tasks).items[0].subItems.size(), 14);
}

} // namespace
