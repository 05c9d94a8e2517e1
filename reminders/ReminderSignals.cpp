/*
 * Brings both kinds of reminder event onto one path through play, which stops at missing settings
 * or a set off switch, notes the time and hands the event to SignalPlayers, whose speech callback
 * queues the text.
 */
#include "reminders/ReminderSignals.h"

#include "foundation/ProgramState.h"
#include "reminders/SpeechQueue.h"
#include "settings/SettingsStore.h"
#include "settings/Signals.h"

ReminderSignals::ReminderSignals(const SettingsStore *settings, SoundOutput *sound, SpeechQueue *speech)
    : m_settings(settings), m_speech(speech),
      // A reminder spoken more than a minute late is no longer news: its speech expires.
      m_players(std::make_unique<SignalPlayers>(settings, sound, [this](const QString &text, bool) {
          m_speech->SpeakText({}, text, true, QString(), m_now);
      }))
{
    m_players->speechAvailable = [this] { return m_speech != nullptr; };
}

ReminderSignals::~ReminderSignals() = default;

void ReminderSignals::PlayNewReminderSound(const QString &text, TDateTime now)
{
    play("rbtnNeueErinnerungOff", SignalPlayers::Event::NewReminder, text, now);
}

void ReminderSignals::PlayRepeatSound(const QString &text, TDateTime now)
{
    play("rbtnRepeatOff", SignalPlayers::Event::Repeat, text, now);
}

void ReminderSignals::play(const char *off, SignalPlayers::Event event, const QString &text, TDateTime now)
{
    if (!m_settings || m_settings->boolValue(QLatin1String(off)))
        return;
    // The speech callback takes its time from m_now, so this has to be set before PlayEvent;
    // otherwise the text would carry the time of an earlier call.
    m_now = now;
    m_players->PlayEvent(event, text, false);
}
