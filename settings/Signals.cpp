/*
 * Turns a signal into speech or sound and works out the strokes of a ship's bell. PlayEvent,
 * PlayBreak and PlayGong pick their data by enum value and pass it to play, which tries speech,
 * then the user's file, then the built-in sound. The bell bypasses play: Strike hands the whole
 * list from Strikes to the sound output as one sequence, and m_striking blocks a second bell until
 * the output reports the end.
 */
#include "settings/Signals.h"

#include <QFileInfo>
#include <QPointer>

#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/SpeechTexts.h"
#include "foundation/Texts.h"
#include "platform/SoundOutput.h"
#include "settings/SettingsStore.h"

namespace
{

struct EventRow {
    const char *speech;
    const char *file;
    const char *resource;
    int priority;
    int textId;
};
// Indexed by the value of Event without a range check, so the rows must keep the order of the enum
// and a new event needs its row at the same place.
const EventRow EventRows[] = {
    {"rbtnSoundEspeak", "fnmProgrammStart", "WAVE_START", 100, 1208},
    {"rbtnSoundEspeak", "fnmFeierabend", "WAVE_SIRENE", 150, 1209},
    {"rbtnSoundEspeak", "fnmGehNachHause", "WAVE_ALARM", 200, 1210},
    {"rbtnSoundEspeak", "fnmErinnerung", "WAVE_REMIND", 110, 1211},
    {"rbtnNeueErinnerungEspeak", "fnmNeueErinnerung", "WAVE_NEW_REMINDER", 120, 1211},
    {"rbtnRepeatEspeak", "fnmRepeat", "WAVE_REPEAT", 90, 1211},
};

struct BreakRow {
    const char *speech;
    const char *file;
    const char *resource;
    int priority;
    int textId;
    bool expiring;
};
// In the order of Break, which indexes it. Only the end of the rest break does not expire, so its
// text is still spoken when the speech queue is late.
const BreakRow BreakRows[] = {
    {"rbtnMikropauseEspeak", "fnmMikropauseBeginn", "WAVE_MIKRO_START", 60, 1491, true},
    {"rbtnMikropauseEspeak", "fnmMikropauseEnde", "WAVE_MIKRO_ENDE", 60, 1498, true},
    {"rbtnRuhepauseEspeak", "fnmRuhepauseBeginn", "WAVE_RUHE_START", 70, 1493, true},
    {"rbtnRuhepauseEspeak", "fnmRuhepauseEnde", "WAVE_RUHE_ENDE", 70, 1499, false},
};

// Both lists follow the order of Gong and must be changed together.
const char *const GongFiles[] = {"fnmVolleStunde", "fnmViertelNach", "fnmHalbeStunde", "fnmViertelVor"};
const char *const GongResources[] = {"WAVE_VOLLE_STUNDE", "WAVE_VIERTEL_NACH", "WAVE_HALBE_STUNDE",
                                     "WAVE_VIERTEL_VOR"};

} // namespace

SignalPlayers::SignalPlayers(const SettingsStore *settings, SoundOutput *sound, SpeakFunction speak)
    : m_settings(settings), m_sound(sound), m_speak(std::move(speak))
{
}

int SignalPlayers::EventTextId(Event event)
{
    return EventRows[int(event)].textId;
}

void SignalPlayers::PlayEvent(Event event, const QString &text, bool test)
{
    const EventRow &r = EventRows[int(event)];
    play({r.speech, r.file, r.resource, r.priority}, text, false, test, event == Event::ProgramStart);
}

void SignalPlayers::PlayBreak(Break signal, bool test)
{
    const BreakRow &r = BreakRows[int(signal)];
    play({r.speech, r.file, r.resource, r.priority}, ::text(r.textId), r.expiring, test);
}

void SignalPlayers::PlayGong(Gong gong, TDateTime now)
{
    play({"rbtnStundengongEspeak", GongFiles[int(gong)], GongResources[int(gong)], 50}, GongText(gong, now),
         true, true);
}

QString SignalPlayers::GongText(Gong gong, TDateTime now)
{
    int hour = 0, minute = 0, second = 0, ms = 0;
    DecodeTime(now, hour, minute, second, ms);
    // Twelve-hour values: 14 gives h 2 and next 3, while 12 gives h 12 and next 1. Midnight stays
    // 0, with next 1.
    const int h = hour > 12 ? hour - 12 : hour;
    const int next = h + 1 > 12 ? h + 1 - 12 : h + 1;
    switch (gong) {
    case Gong::FullHour:
        // Uses the hour of the 24-hour clock and drops the minutes, so a call shortly after the
        // hour still names the full hour.
        return ::text(1207) + TimeToSpeechText(EncodeTime(hour, 0, 0));
    case Gong::QuarterPast:
        return Format(::text(1213), {h});
    case Gong::HalfHour:
        // German says "halb drei" for 2:30, English "half past two".
        return Format(::text(1214), {LanguageOffset == 0 ? next : h});
    case Gong::QuarterTo:
        return Format(::text(1215), {next});
    }
    return QString();
}

void SignalPlayers::play(const Spec &spec, const QString &text, bool expiring, bool test, bool onDrive)
{
    if (PresentationMode || !m_settings)
        return;
    // Speech that is chosen but not usable falls through to the sound. Once speech is taken, no
    // sound follows, even if no speak function is set.
    if (m_settings->boolValue(QLatin1String(spec.speech)) && speechAvailable && speechAvailable()) {
        if (m_speak)
            m_speak(text, expiring);
        return;
    }
    if (!m_sound)
        return;
    QString file = m_settings->pathValue(QLatin1String(spec.file));
    // An empty path is not mapped to the drive, so it stays empty and leads to the built-in sound.
    if (onDrive && onProgramDrive && !file.isEmpty())
        file = onProgramDrive(file);
    const int priority = test ? 0 : spec.priority;
    // A file that has been deleted, or a path that names a folder, also ends at the built-in
    // sound.
    if (!QFileInfo(file).fileName().isEmpty() && QFileInfo(file).isFile())
        m_sound->PlaySoundFile(file, priority);
    else
        m_sound->PlaySoundResource(QLatin1String(spec.resource), priority);
}

// ---------------------------------------------------------------------------------------

ShipsBell::ShipsBell(SoundOutput *sound, QObject *parent) : QObject(parent), m_sound(sound) {}

TDateTime ShipsBell::TestTime(int bells)
{
    // Two bells make an hour: 5 gives 2:30, which Strikes turns into two pairs and one stroke.
    // Eight is the end of the watch and becomes midnight.
    return bells >= 8 ? 0.0 : EncodeTime(bells / 2, bells % 2 ? 30 : 0, 0);
}

QStringList ShipsBell::Strikes(TDateTime time)
{
    int hour = 0, minute = 0, second = 0, ms = 0;
    DecodeTime(RoundToMinute(time), hour, minute, second, ms);
    const bool half = minute >= 30;
    int n = hour;
    // Brings the hour into 1 to 4, with 0 left only for midnight: 14 goes to 10, 6 and 2, so 14:30
    // strikes two pairs and one stroke.
    while (n > 4)
        n -= 4;
    // The watch changes at n 0 or 4. On the full hour both mean eight strokes, four pairs; half an
    // hour later the count starts again, so 12:30 is one single stroke.
    if (n == 0 && !half)
        n = 4;
    else if (n == 4 && half)
        n = 0;
    QStringList strikes;
    for (int i = 0; i < n; ++i)
        strikes << QStringLiteral("WAVE_GLASEN_DOPPELSCHLAG");
    if (half)
        strikes << QStringLiteral("WAVE_GLASEN_SCHLAG");
    return strikes;
}

bool ShipsBell::Strike(TDateTime time)
{
    if (IsStriking() || PresentationMode || !m_sound)
        return false;
    // A bell is struck with both of its sounds or not at all: strokes of one kind alone
    // would strike a wrong time.
    for (const char *name : {"WAVE_GLASEN_SCHLAG", "WAVE_GLASEN_DOPPELSCHLAG"})
        if (!m_sound->HasSoundResource(QLatin1String(name)))
            return false;
    // The sequence can outlast this object, so the callback checks that the bell still exists
    // before it clears the flag.
    QPointer<ShipsBell> self(this);
    m_striking = m_sound->PlaySoundSequence(Strikes(time), 0, [self] {
        if (self)
            self->m_striking = false;
    });
    return m_striking;
}
