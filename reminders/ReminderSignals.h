#pragma once
// The signals of reminders: a new reminder and a reminder raised again after snoozing,
// each a sound file of the user, the built-in sound, or the text spoken, as the settings
// choose. Nothing sounds in presentation mode.

#include <QString>

#include "foundation/DateTime.h"

class SettingsStore;
class SoundOutput;
class SpeechQueue;

class ReminderSignals
{
public:
    ReminderSignals(const SettingsStore *settings, SoundOutput *sound, SpeechQueue *speech);
    void PlayNewReminderSound(const QString &text, TDateTime now);
    void PlayRepeatSound(const QString &text, TDateTime now);

private:
    void play(const char *off, const char *speak, const char *file, const char *resource, int priority,
              const QString &text, TDateTime now);
    const SettingsStore *m_settings;
    SoundOutput *m_sound;
    SpeechQueue *m_speech;
};
