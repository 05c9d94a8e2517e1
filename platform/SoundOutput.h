#pragma once
// Wave sounds: one interface, played by the desktop's sound player as an outside program
// (pw-play, paplay or aplay, whichever is installed), a fake in tests. Playing never waits:
// without a sound server the player fails on its own and nothing hangs.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // Plays a wave file without waiting. A sound of priority p does not cut off a playing
    // sound that was started with a priority of at least p (both above 0); it then plays
    // only when nothing plays. An empty name stops playback. False when nothing is played.
    virtual bool PlaySoundFile(const QString &fileName, int priority) = 0;
    // The same for one of the program's built-in sounds ("WAVE_NEW_REMINDER", ...); an
    // unknown name stops playback.
    virtual bool PlaySoundResource(const QString &name, int priority) = 0;
    // The built-in sounds names one after the other as one sound of priority: each starts
    // when the one before has ended, and the caller's thread never waits. done runs once,
    // when the last has ended or the sequence was cut off by another sound. False (and
    // done never runs) when nothing is played.
    virtual bool PlaySoundSequence(const QStringList &names, int priority, std::function<void()> done) = 0;
    // Whether the built-in sound name can be played (a build from a sound folder of the
    // user's own may lack some).
    virtual bool HasSoundResource(const QString &name) const = 0;
    // The desktop's beep: 0 exclamation, 1 error, 2 information, 3 question, 4 default,
    // other values the plain beep. The desktop has one beep for all of them.
    virtual void BeepByKind(int kind);
};

// The names of the built-in sounds, and the resource path of one (empty when unknown).
QStringList SoundResourceNames();
QString SoundResourcePath(const QString &name);

class ProcessSoundOutput : public SoundOutput
{
public:
    ProcessSoundOutput();
    ~ProcessSoundOutput() override;
    bool PlaySoundFile(const QString &fileName, int priority) override;
    bool PlaySoundResource(const QString &name, int priority) override;
    bool PlaySoundSequence(const QStringList &names, int priority, std::function<void()> done) override;
    bool HasSoundResource(const QString &name) const override;

private:
    bool play(const QString &fileName, int priority);
    void stop();
    // The file the player is given for a built-in sound; empty when there is none.
    QString resourceFile(const QString &name);
    void playedOne();
    void endSequence();
    QStringList m_sequence; // files still to come
    std::function<void()> m_sequenceDone;
    bool playing() const { return m_process.state() != QProcess::NotRunning; }
    QString m_player;
    QString m_cacheDir; // the built-in sounds as files for the player, made on first use
    QProcess m_process;
    int m_priority = 0; // of the sound started last; kept when it ends
};

// The priority rule alone: whether a new sound of priority may cut off the one started last
// with current (true), or may only play when nothing plays (false).
bool SoundMayInterrupt(int priority, int current);
