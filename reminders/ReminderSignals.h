#pragma once
// The signals of reminders: a new reminder and a reminder raised again after snoozing,
// each a sound file of the user, the built-in sound, or the text spoken, as the settings
// choose; a spoken text not started within a minute is dropped. Nothing sounds in
// presentation mode.

#include <QString>
#include <memory>

#include "foundation/DateTime.h"
#include "settings/Signals.h"

class SettingsStore;
class SoundOutput;
class SpeechQueue;

class ReminderSignals
{
public:
    ReminderSignals(const SettingsStore *settings, SoundOutput *sound, SpeechQueue *speech);
    ~ReminderSignals();
    void PlayNewReminderSound(const QString &text, TDateTime now);
    void PlayRepeatSound(const QString &text, TDateTime now);

private:
    void play(const char *off, SignalPlayers::Event event, const QString &text, TDateTime now);
    const SettingsStore *m_settings;
    SpeechQueue *m_speech;
    TDateTime m_now = 0;
    std::unique_ptr<SignalPlayers> m_players;
};
