#pragma once
// The activities window's planned-activity reminders handed to the program's reminder
// module: kind 0, spoken only; the reminder window brought up and the new-reminder signal
// played once per check, both left out in presentation mode.

#include <QObject>

#include "activities/PlanReminderSink.h"

class ClockWindow;

// The reminder window, made when missing, brought to the front (not in presentation mode).
void ShowReminderWindowInFront(ClockWindow &clock);

class TPlanReminderLink : public QObject, public PlanReminderSink
{
public:
    TPlanReminderLink(ClockWindow &clock, QObject *parent);

    void AddReminder(const QString &activity, const QString &date, const QString &start, const QString &end,
                     const QString &note) override;
    void ShowInFront() override;
    void PlayNewReminderSound(const QString &text) override;

private:
    ClockWindow &m_clock;
};
