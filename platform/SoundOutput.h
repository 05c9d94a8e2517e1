#pragma once
// Wave sounds: one interface, played by the desktop's sound player as an outside program
// (pw-play, paplay or aplay, whichever is installed), a fake in tests.

#include <QProcess>
#include <QString>

class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // Plays a wave file without waiting. A sound whose priority is not above that of the
    // sound still playing does not interrupt it; an empty name stops playback. False when
    // nothing is played.
    virtual bool PlaySoundFile(const QString &fileName, int priority) = 0;
    // The same for one of the program's built-in sounds ("WAVE_NEW_REMINDER", ...).
    virtual bool PlaySoundResource(const QString &name, int priority) = 0;
};

class ProcessSoundOutput : public SoundOutput
{
public:
    ProcessSoundOutput();
    ~ProcessSoundOutput() override;
    bool PlaySoundFile(const QString &fileName, int priority) override;
    // The program has no wave files of its own yet: a built-in sound is the desktop's beep.
    bool PlaySoundResource(const QString &name, int priority) override;

private:
    bool mayInterrupt(int priority) const;
    QString m_player;
    QProcess m_process;
    int m_priority = 0;
};
