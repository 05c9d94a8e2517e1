#pragma once
// Where the planned activities hand their due reminders: the program's reminder module.
// The activities window knows only this interface; the clock window supplies the real
// one, tests a recording one.

#include <QString>

class PlanReminderSink
{
public:
    virtual ~PlanReminderSink() = default;
    // One planned activity whose reminder has come (a reminder of kind 0 that is only
    // spoken, never signalled on its own).
    virtual void AddReminder(const QString &activity, const QString &date, const QString &start,
                             const QString &end, const QString &note) = 0;
    // Brings the reminder window to the front (nothing in presentation mode).
    virtual void ShowInFront() = 0;
    // The new-reminder signal with the text it may speak, when the settings have the
    // signal switched on.
    virtual void PlayNewReminderSound(const QString &text) = 0;
};
