/*
 * Decides how reminder rows behave apart from any widget: when a snoozed row is due, what the
 * buttons offer, which command takes an activity over and how the lists change. The rule functions
 * hand back a result and leave the manager alone, while ReminderTabActions edits its Reminders and
 * Snoozed lists in place and saves them. The picture number selects the rule that applies. Columns
 * have fixed meanings: 1 start, 2 end, 4 period index and, in snoozed rows, 7 the due time.
 */
#include "reminders/ReminderTab.h"

#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/Texts.h"
#include "reminders/ReminderManager.h"
#include "reminders/RuleStrings.h"

namespace
{
bool withinRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

void selectOnlyRow(ListViewData &list, int index)
{
    for (int i = 0; i < list.items.size(); ++i)
        list.items[i].selected = i == index;
}
} // namespace

TDateTime SnoozePeriod(int index)
{
    static constexpr int minutes[SnoozePeriodCount] = {5,   10,  15,   20,   25,   30,   60,    120,  240,
                                                       480, 720, 1440, 2880, 4320, 5760, 10080, 20160};
    const int m = index >= 0 && index < SnoozePeriodCount ? minutes[index] : 60;
    // The result is a fraction of a day, so index 6 gives 60 / MinsPerDay, one hour; the cast
    // keeps the division from being cut to a whole number.
    return double(m) / MinsPerDay;
}

TDateTime SnoozeDue(int index, TDateTime now)
{
    return RoundToMinute(now) + SnoozePeriod(index);
}

int SnoozeIndexOf(const ListViewItem &row)
{
    bool ok = false;
    const int v = row.subItems.value(4).toInt(&ok);
    return ok && v >= 0 && v < SnoozePeriodCount ? v : 0;
}

ContextButtons ContextButtonsFor(int picture, const ReminderContext &c)
{
    ContextButtons b;
    b.actualEnabled = withinRange(picture, 0, 3) || withinRange(picture, 18, 19) || (picture == 10 && !c.miniTimerExists);
    if (withinRange(picture, 0, 3))
        b.planEnabled = !c.chooserExists && c.datedToday && c.startNotBeforeLastLog;
    else if (picture == 10)
        b.planEnabled = c.miniTimerVisible;
    else
        b.planEnabled = withinRange(picture, 15, 17);

    // The captions come after planEnabled because the branch for pictures 1 to 3 reads it. Picture
    // 2 with the chooser open leaves the rules above disabled and is enabled here as a done task,
    // while picture 0 in the same state stays disabled.
    if (picture == 10) {
        b.planCaption = CaptionCloseMiniTimer;
        b.actualCaption = CaptionOpenMiniTimer;
    } else if (withinRange(picture, 15, 17)) {
        b.planCaption = CaptionTaskDone;
    } else if (withinRange(picture, 1, 3) && !b.planEnabled) {
        // A due task that cannot be taken over by its plan can still be marked done.
        b.planEnabled = true;
        b.planCaption = CaptionTaskDone;
    } else if (withinRange(picture, 18, 19)) {
        b.actualCaption = CaptionWeekOverview;
    }
    return b;
}

QString ReminderWhenText(int picture, const QString &date, const QString &start, const QString &end)
{
    if (!withinRange(picture, 0, 3))
        return Format(text(3492), {date, start});
    // An empty end would read "from 8:00 to ".
    if (!end.isEmpty() && start != end)
        return Format(text(3491), {date, start, end});
    return Format(text(3490), {date, start});
}

CommandMessage TakeOverCommand(const ListViewItem &reminder, bool plannedTime, bool chooserExists)
{
    CommandMessage m{QStringLiteral("ACTIVITY")};
    if (plannedTime)
        m << QStringLiteral("NEU_MIT_BEGINN");
    else
        m << (chooserExists ? QStringLiteral("UPDATE") : QStringLiteral("NEU"));
    m << reminder.caption << reminder.subItems.value(3);
    // The start goes last and only with NEU_MIT_BEGINN; the other two commands carry just the
    // caption and column 3.
    if (plannedTime)
        m << reminder.subItems.value(1);
    return m;
}

std::optional<ListViewItem> ActivityEndRow(const ListViewItem &reminder, int period, bool plannedTime,
                                           TDateTime now)
{
    TDateTime start = 0, end = 0;
    if (!ParseClockTime(reminder.subItems.value(1), start) ||
        !ParseClockTime(reminder.subItems.value(2), end) ||
        reminder.subItems.value(1) == reminder.subItems.value(2))
        return std::nullopt;
    // For 8:00 to 9:30 taken over at 10:15, the actual time gives 10:15 plus 1:30, due at 11:45,
    // and the planned time gives 9:30 today.
    const TDateTime due = plannedTime ? DateOf(now) + end : RoundToMinute(now) + (end - start);
    ListViewItem row;
    row.caption = reminder.caption;
    row.imageIndex = 11;
    row.subItems = {reminder.subItems.value(0),
                    QString(),
                    QString(),
                    reminder.subItems.value(3),
                    QString::number(period),
                    reminder.subItems.value(5),
                    reminder.subItems.value(6),
                    RowDateTimeSeconds(due)};
    return row;
}

void ReminderTabActions::Snooze(int index, int period, TDateTime now)
{
    ListViewData &reminders = m_manager.list(ReminderManager::Reminders);
    if (index < 0 || index >= reminders.items.size())
        return;
    const ListViewItem reminder = reminders.items[index];
    const int picture = reminder.imageIndex;
    ListViewData &snoozed = m_manager.list(ReminderManager::Snoozed);
    // Pictures 4 to 9 replace on the picture alone, pictures 15 to 17 need the same caption too;
    // other pictures remove nothing here, so several of their rows can be snoozed side by side.
    snoozed.items.removeIf([&](const ListViewItem &row) {
        return row.imageIndex == picture &&
               (withinRange(picture, 4, 9) || (withinRange(picture, 15, 17) && row.caption == reminder.caption));
    });
    ListViewItem row;
    row.caption = reminder.caption;
    row.imageIndex = picture;
    for (int c = 0; c < 4; ++c)
        row.subItems << reminder.subItems.value(c);
    // Columns 4 to 7 follow the order ActivityEndRow uses, with the period index where
    // SnoozeIndexOf reads it.
    row.subItems << QString::number(period) << reminder.subItems.value(5) << reminder.subItems.value(6)
                 << RowDateTimeSeconds(SnoozeDue(period, now));
    snoozed.items.append(row);
    m_manager.SaveList(ReminderManager::Snoozed);
    // The snoozed list is saved before the reminder goes, so an interruption between the two
    // writes leaves the row in both files and not in neither.
    Delete(index);
}

int ReminderTabActions::Delete(int index)
{
    ListViewData &reminders = m_manager.list(ReminderManager::Reminders);
    if (index < 0 || index >= reminders.items.size())
        return reminders.items.isEmpty() ? -1 : 0;
    // The queued speech is found by the caption, which has to be read before the row is removed.
    m_manager.DropSpeech(reminders.items[index].caption);
    reminders.items.removeAt(index);
    // The row that moves up takes the selection: removing index 0 of 3 selects 0, removing index 2
    // of 3 selects 1, and the -1 of an emptied list selects none.
    const int next = reminders.items.isEmpty() ? -1 : qMin<int>(index, int(reminders.items.size()) - 1);
    selectOnlyRow(reminders, next);
    m_manager.SaveList(ReminderManager::Reminders);
    return next;
}

void ReminderTabActions::DeleteAll()
{
    ListViewData &reminders = m_manager.list(ReminderManager::Reminders);
    while (!reminders.items.isEmpty()) {
        m_manager.DropSpeech(reminders.items.first().caption);
        reminders.items.removeFirst();
    }
    // One write after the loop covers all removals; a list that was empty already is written too.
    m_manager.SaveList(ReminderManager::Reminders);
}

CommandMessage ReminderTabActions::TakeOver(int index, bool plannedTime, bool chooserExists, TDateTime now)
{
    ListViewData &reminders = m_manager.list(ReminderManager::Reminders);
    if (index < 0 || index >= reminders.items.size())
        return {};
    const ListViewItem reminder = reminders.items[index];
    ListViewData &snoozed = m_manager.list(ReminderManager::Snoozed);
    // Earlier end rows go even when this reminder yields none of its own; changed then still gets
    // the list saved.
    bool changed = snoozed.items.removeIf([](const ListViewItem &row) { return row.imageIndex == 11; }) > 0;
    if (const auto end = ActivityEndRow(reminder, SnoozeIndexOf(reminder), plannedTime, now)) {
        snoozed.items.append(*end);
        changed = true;
    }
    if (changed)
        m_manager.SaveList(ReminderManager::Snoozed);
    return TakeOverCommand(reminder, plannedTime, chooserExists);
}

CloseAction DecideClose(const CloseFacts &f)
{
    // The first match wins, so an open editor cannot hold the window at the program end.
    if (f.programEnding)
        return CloseAction::Free;
    if (f.editorOpen)
        return CloseAction::KeepOpen;
    if (!f.hasReminders && !f.hasSnoozed && !f.hasCountDowns && !f.anyTaskTicked)
        return CloseAction::Free;
    return CloseAction::Hide;
}

quintptr ReturnWindowFor(quintptr active, const QList<quintptr> &ownWindows,
                         const QList<std::pair<quintptr, quintptr>> &selectorSwitchBack)
{
    if (active == 0 || ownWindows.contains(active))
        return 0;
    // A selector whose switch-back window is one of the program's own gives 0 as well.
    for (const auto &[selector, back] : selectorSwitchBack)
        if (selector == active)
            return ownWindows.contains(back) ? 0 : back;
    return active;
}
