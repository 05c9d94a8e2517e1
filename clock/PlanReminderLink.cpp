/*
 * Connects the clock window with the reminder module: planned activities become reminders, the
 * reminder window is brought up and the sound for a new reminder is played. Adding and showing
 * first ask the clock for the module, while the sound only uses one that already exists.
 */
#include "clock/PlanReminderLink.h"

#include <QDateTime>

#include "clock/ClockOptions.h"
#include "clock/ClockWindow.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"
#include "reminders/NoticeDialog.h"
#include "reminders/ReminderManager.h"
#include "reminders/ReminderModule.h"
#include "reminders/ReminderSignals.h"
#include "reminders/ReminderWindow.h"

TPlanReminderLink::TPlanReminderLink(ClockWindow &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

void TPlanReminderLink::AddReminder(const QString &activity, const QString &date, const QString &start,
                                    const QString &end, const QString &note)
{
    m_clock.ensureReminders();
    // The pointer is tested even after ensureReminders, so without a module the call does nothing.
    if (Reminders)
        Reminders->Manager().AddReminder(activity, date, start, end, note, QStringLiteral("0"), QString(),
                                         QString(), KindPlannedActivity, false, true);
}

void ShowReminderWindowInFront(ClockWindow &clock)
{
    clock.ensureReminders();
    if (PresentationMode || !Reminders)
        return;
    // A hook set on the module takes precedence over opening the window directly.
    QWidget *w = Reminders->EnsureReminderWindow ? Reminders->EnsureReminderWindow() : OpenReminderWindow();
    if (w)
        BringWindowToFront(w);
}

void TPlanReminderLink::ShowInFront()
{
    ShowReminderWindowInFront(m_clock);
}

void TPlanReminderLink::PlayNewReminderSound(const QString &text)
{
    // Sounds only with the On option set and the Off option clear.
    if (PresentationMode || !Reminders || !clockoptions::boolValue(QStringLiteral("rbtnNeueErinnerungOn")) ||
        clockoptions::boolValue(QStringLiteral("rbtnNeueErinnerungOff")))
        return;
    // Works on a copy, since replace changes the string in place.
    Reminders->Signals().PlayNewReminderSound(QString(text).replace(QChar(0x00AF), u' '),
                                              FromQDateTime(QDateTime::currentDateTime()));
}
