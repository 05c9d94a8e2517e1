#include "reminders/ReminderSignals.h"

#include <QFileInfo>

#include "foundation/Var_und_Const.h"
#include "platform/SoundOutput.h"
#include "reminders/SpeechQueue.h"
#include "settings/SettingsStore.h"

ReminderSignals::ReminderSignals(const SettingsStore *settings, SoundOutput *sound, SpeechQueue *speech)
    : m_settings(settings), m_sound(sound), m_speech(speech)
{
}

void ReminderSignals::PlayNewReminderSound(const QString &text, TDateTime now)
{
    play("rbtnNeueErinnerungOff", "rbtnNeueErinnerungEspeak", "fnmNeueErinnerung", "WAVE_NEW_REMINDER", 120,
         text, now);
}

void ReminderSignals::PlayRepeatSound(const QString &text, TDateTime now)
{
    play("rbtnRepeatOff", "rbtnRepeatEspeak", "fnmRepeat", "WAVE_REPEAT", 90, text, now);
}

void ReminderSignals::play(const char *off, const char *speak, const char *file, const char *resource,
                           int priority, const QString &text, TDateTime now)
{
    if (PresentationMode || !m_settings || m_settings->boolValue(QLatin1String(off)))
        return;
    if (m_settings->boolValue(QLatin1String(speak))) {
        if (m_speech)
            m_speech->SpeakText({}, text, true, QString(), now);
        return;
    }
    if (!m_sound)
        return;
    const QString wave = m_settings->pathValue(QLatin1String(file));
    if (!wave.isEmpty() && QFileInfo(wave).isFile())
        m_sound->PlaySoundFile(wave, priority);
    else
        m_sound->PlaySoundResource(QLatin1String(resource), priority);
}
