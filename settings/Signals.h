#pragma once
// The program's acoustic signals: the six event signals (program start, closing time, time
// to go home, reminder, new reminder entry, repeated reminder), the four break signals, the
// quarter-hour gong and the ship's bell. Each is the user's wave file, the built-in sound
// when no usable file is chosen, or a spoken text when speech is chosen and usable.
//
// The players do not ask whether a signal is wanted at all; their callers do. Nothing
// sounds in presentation mode. A test button plays with priority 0, which cuts off
// whatever plays; an event plays with its own priority and leaves a louder one alone.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "foundation/DateTime.h"

class SettingsStore;
class SoundOutput;

class SignalPlayers
{
public:
    // Hands a text to the speech queue; expiring: dropped when not spoken within a minute.
    using SpeakFunction = std::function<void(const QString &text, bool expiring)>;
    SignalPlayers(const SettingsStore *settings, SoundOutput *sound, SpeakFunction speak);

    // Whether the speech program is usable; no speech without it.
    std::function<bool()> speechAvailable;
    // The program-start sound's file on the program's drive (USB mode with sound files on
    // the stick); unset: the file as it is.
    std::function<QString(const QString &)> onProgramDrive;

    enum class Event { ProgramStart, EndOfWork, GoHome, Reminder, NewReminder, Repeat };
    // text: what is spoken when speech is chosen. test: a test button (priority 0).
    void PlayEvent(Event event, const QString &text, bool test);
    // The text a test button of an event speaks.
    static int EventTextId(Event event);

    enum class Break { MicroBegin, MicroEnd, RestBegin, RestEnd };
    void PlayBreak(Break signal, bool test);

    enum class Gong { FullHour, QuarterPast, HalfHour, QuarterTo };
    // A gong signal; the gong presses the test buttons, so it always plays with priority 0.
    void PlayGong(Gong gong, TDateTime now);
    // What the gong says at now in the current language.
    static QString GongText(Gong gong, TDateTime now);

private:
    struct Spec {
        const char *speech;
        const char *file;
        const char *resource;
        int priority;
    };
    void play(const Spec &spec, const QString &text, bool expiring, bool test, bool onDrive = false);

    const SettingsStore *m_settings;
    SoundOutput *m_sound;
    SpeakFunction m_speak;
};

// The ship's bell: one stroke per half hour of a four-hour watch, struck in pairs, and at
// the half hour one single stroke after the pairs. The strokes play as one sequence on the
// sound output, each after the last, without blocking; one bell rings at a time.
class ShipsBell : public QObject
{
    Q_OBJECT
public:
    explicit ShipsBell(SoundOutput *sound, QObject *parent = nullptr);
    // The sounds that strike time (rounded to the minute), in order.
    static QStringList Strikes(TDateTime time);
    // The time a test button strikes: "&1 Glasen" 0:30 ... "&7 Glasen" 3:30, "&8 Glasen" 0:00.
    static TDateTime TestTime(int bells);
    // Starts striking time; false (and nothing) while a bell still rings, in presentation
    // mode, or when the sound output lacks either of the bell's two sounds.
    bool Strike(TDateTime time);
    bool IsStriking() const { return m_striking; }

private:
    SoundOutput *m_sound;
    bool m_striking = false;
};
