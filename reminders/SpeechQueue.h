#pragma once
// Speech output through the outside synthesizer espeak-ng, from one queue so that
// utterances never overlap and a stale one is dropped.
//
// The synthesizer is always started with an argument list: texts reach it on its standard
// input, never as an argument, so a text can hold quotes, blanks or a leading "-" (such as
// "-w x.wav") and is still only spoken. Voices are checked against those espeak-ng offers.
//
// The queue itself is plain logic driven by tick(now); a QTimer calls it in the program
// (first 10 ms after queueing, then every 500 ms while entries wait).

#include "settings/SpeechPage.h"
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "foundation/DateTime.h"

class QTemporaryFile;
class QTimer;
class SettingsStore;

// The outside program: one utterance at a time.
class SpeechSynth
{
public:
    virtual ~SpeechSynth() = default;
    // Starts program with args and feeds input to its standard input. False when it could
    // not be started.
    virtual bool start(const QString &program, const QStringList &args, const QByteArray &input) = 0;
    // The other start method: the program runs on its own, not as a child of this one,
    // and is followed by its process id. By default the same as start().
    virtual bool startDetached(const QString &program, const QStringList &args, const QByteArray &input)
    {
        return start(program, args, input);
    }
    virtual bool isRunning() const = 0;
    virtual void stop() = 0;
};

// espeak-ng as a child process that is waited for (the start method "execute and wait"),
// or started on its own and followed by its process id (the start method "window
// handle"): it then reads its text from a private file and is ended with SIGTERM.
class EspeakProcess : public SpeechSynth
{
public:
    EspeakProcess();
    ~EspeakProcess() override;
    bool start(const QString &program, const QStringList &args, const QByteArray &input) override;
    bool startDetached(const QString &program, const QStringList &args, const QByteArray &input) override;
    bool isRunning() const override;
    void stop() override;
    // The process id of a program started on its own while it runs; 0 otherwise.
    qint64 detachedPid() const;
    // Waits for the running utterance; false on time-out.
    bool waitForFinished(int ms);
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    qint64 m_detachedPid = 0;
    QString m_detachedProgram; // its canonical path, to tell it from a later owner of the id
    std::unique_ptr<QTemporaryFile> m_detachedInput;
};

// The language codes espeak-ng offers (from "--voices"); empty when it cannot be run.
QStringList EspeakVoiceCodes(const QString &program);
// The voice to use: the caller's voice lower-cased and cut to two characters when offered,
// else the interface language's voice (text 2).
QString SpeechVoice(const QString &voice, const QStringList &offered);
// "yyyymmddhhnnss" of a moment.
QString SpeechDueText(TDateTime value);

struct SpeechEntry {
    enum Kind { Text, TextFile, WaveFile };
    int id = 0;
    QString due; // "yyyymmddhhnnss", empty: no limit
    Kind kind = Text;
    QStringList args;  // the synthesizer's arguments
    QString text;      // Text: what is spoken (fed on standard input)
    QString ownedFile; // a temporary text file the queue deletes once the entry has run
};

class SpeechQueue : public QObject
{
    Q_OBJECT
public:
    // program: the synthesizer to run ("" means none is available). voices: the voice
    // codes it offers. settings supply variant, volume and speed (may be null: defaults).
    SpeechQueue(SpeechSynth *synth, const SettingsStore *settings, const QString &userDir,
                QObject *parent = nullptr);
    ~SpeechQueue() override;

    // The synthesizer: the path of the setting fnmEspeak, or espeak-ng on the search path
    // when the setting is empty.
    QString program() const;
    void setProgramOverride(const QString &program) { m_programOverride = program; }
    void setVoices(const QStringList &voices)
    {
        m_voices = voices;
        m_voicesKnown = true;
    }

    // Queue a text (at the end), a text file (at the front) or a text file rendered into a
    // wave file (at the end). The entry's id, 0 when nothing was queued.
    int SpeakText(const QStringList &options, const QString &text, bool withDueLimit, const QString &voice,
                  TDateTime now);
    // With owned, the text file is a temporary file of the caller's that the queue takes
    // over: it is kept until its entry has been spoken or saved (or dropped), then deleted,
    // so the caller may go away before that.
    int SpeakFile(const QString &fileName, const QString &voice, bool owned = false);
    int SpeakToWave(const QString &textFile, const QString &waveFile, const QString &voice,
                    bool owned = false);

    void StopSpeaking();
    // Drops every queued entry that speaks exactly text; a running utterance goes on.
    void RemoveSpeech(const QString &text);
    // Empties the queue, stops speaking, deletes the temporary text file.
    void ClearSpeechQueue();
    int NextSpeechId() { return ++m_counter; }

    // One run of the timer: starts the next entry unless an utterance is running.
    void tick(TDateTime now);
    // Takes the first entry and starts it (or drops it when stale or without synthesizer).
    void RunNextSpeech(TDateTime now);

    const QList<SpeechEntry> &entries() const { return m_queue; }
    QTimer *timer() const { return m_timer; }

private:
    QStringList voiceArgs(const QString &voice);
    void armTimer();
    void releaseRunningFile();

    SpeechSynth *m_synth;
    const SettingsStore *m_settings;
    QString m_userDir;
    QString m_programOverride;
    QStringList m_voices;
    bool m_voicesKnown = false;
    QList<SpeechEntry> m_queue;
    QString m_runningFile; // the owned file of the entry that runs
    int m_counter = 0;
    bool m_running = false, m_timerBusy = false;
    QTimer *m_timer;
};
