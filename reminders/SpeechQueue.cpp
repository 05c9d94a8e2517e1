/*
 * Speaks queued texts and files through an outside synthesizer process, one utterance at a time.
 * The Speak calls build the complete argument list, put an entry into the queue and arm a
 * single-shot timer. Each tick checks whether the synthesizer is idle; if so, it deletes the
 * previous entry's owned file and lets RunNextSpeech start or drop the next entry, and it re-arms
 * the timer while entries wait. EspeakProcess runs the program either as a child fed through a
 * pipe or detached with a temporary file as its input.
 */
#include "reminders/SpeechQueue.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <utility>

#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "reminders/EspeakVoices.h"
#include "settings/SettingsStore.h"

EspeakProcess::EspeakProcess()
{
    // Standard output goes to the null device, so there is no output pipe that somebody would have
    // to read.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
}

EspeakProcess::~EspeakProcess()
{
    // A detached program would outlive this object, so it is asked to end before the file it reads
    // is deleted.
    stop();
}

bool EspeakProcess::startDetached(const QString &program, const QStringList &args, const QByteArray &input)
{
    // There is room for one process id and one input file, so the previous utterance has to end
    // first.
    stop();
    // A program on its own has no pipe to this one: its text waits in an owner-only file
    // in the user's runtime folder until it has ended.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // The file deletes itself with its owner: on each early return below it goes at once, after a
    // successful start it lives in m_detachedInput until stop().
    auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/tymclock-speech-XXXXXX"));
    // The program opens the file by name, so the text must have left this object's buffer before
    // the start; hence the flush.
    if (!file->open() || file->write(input) != input.size() || !file->flush())
        return false;
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setStandardInputFile(file->fileName());
    p.setStandardOutputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!p.startDetached(&pid) || pid <= 0)
        return false;
    m_detachedPid = pid;
    // Symbolic links are resolved because /proc names the real program file; a plain path could
    // differ and make detachedPid() report 0.
    m_detachedProgram = QFileInfo(program).canonicalFilePath();
    m_detachedInput = std::move(file);
    return true;
}

qint64 EspeakProcess::detachedPid() const
{
    if (m_detachedPid <= 0)
        return 0;
    // The id is still the synthesizer's while its program file is the one started.
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(m_detachedPid)).symLinkTarget();
    // An ended process has no link target, so exe is empty and the result is 0.
    return !exe.isEmpty() && exe == m_detachedProgram ? m_detachedPid : 0;
}

bool EspeakProcess::start(const QString &program, const QStringList &args, const QByteArray &input)
{
    stop();
    m_process.start(program, args, QIODevice::ReadWrite);
    if (!m_process.waitForStarted(5000))
        return false;
    m_process.write(input);
    // Closing sends the end of input once the pending bytes are written; without it a synthesizer
    // reading standard input would keep waiting for more text.
    m_process.closeWriteChannel();
    return true;
}

bool EspeakProcess::isRunning() const
{
    return m_process.state() != QProcess::NotRunning || detachedPid() != 0;
}

void EspeakProcess::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Waiting after the kill lets m_process return to its idle state, so that start() can use
        // it again.
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    // Asked to end while it still runs, at most 51 times.
    for (int i = 0; i < 51 && detachedPid() != 0; ++i) {
        ::kill(pid_t(m_detachedPid), SIGTERM);
        // detachedPid() is asked anew in each round, so the signals stop as soon as the id no
        // longer belongs to the program. The rounds add up to about half a second.
        QThread::msleep(10);
    }
    m_detachedPid = 0;
    m_detachedInput.reset();
}

bool EspeakProcess::waitForFinished(int ms)
{
    // This covers the child process only; for a detached program it returns true at once.
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms);
}

QStringList EspeakVoiceCodes(const QString &program)
{
    const EspeakVoiceList voices = ReadEspeakVoices(program);
    // Codes keep the order in which they first appear. "de" yields itself twice and is added once.
    QStringList codes;
    // "en-gb" also offers its base language "en"; a voice that serves further languages
    // offers them too.
    for (const QString &code : voices.codes + voices.others)
        for (const QString &c : {code, code.section(u'-', 0, 0)})
            if (!codes.contains(c))
                codes << c;
    return codes;
}

QString SpeechVoice(const QString &voice, const QStringList &offered)
{
    // "EN-GB" becomes "en". An empty voice or one not offered falls through to text(2), which is
    // not checked against the list.
    const QString wanted = voice.toLower().left(2);
    if (!wanted.isEmpty() && offered.contains(wanted))
        return wanted;
    return text(2);
}

QString SpeechDueText(TDateTime value)
{
    // Fixed width from the year down to the second, so comparing two of these as strings compares
    // the moments. RunNextSpeech relies on that.
    return FormatDateTime(QStringLiteral("yyyymmddhhnnss"), value);
}

SpeechQueue::SpeechQueue(SpeechSynth *synth, const SettingsStore *settings, const QString &userDir,
                         QObject *parent)
    : QObject(parent), m_synth(synth), m_settings(settings), m_userDir(userDir), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("timEspeak"));
    // Single-shot, because tick() decides after each run whether another one is needed.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { tick(FromQDateTime(QDateTime::currentDateTime())); });
}

SpeechQueue::~SpeechQueue()
{
    // Entries that never ran still own their files, so they are deleted here. The synthesizer
    // itself belongs to the caller and is neither stopped nor deleted.
    for (const SpeechEntry &e : std::as_const(m_queue))
        if (!e.ownedFile.isEmpty())
            QFile::remove(e.ownedFile);
    releaseRunningFile();
}

void SpeechQueue::releaseRunningFile()
{
    // Emptying the member in the same step keeps a second call from deleting a file of that name
    // again.
    if (!m_runningFile.isEmpty())
        QFile::remove(std::exchange(m_runningFile, QString()));
}

QString SpeechQueue::program() const
{
    // The override wins over the setting, the setting over the search path. If all three give
    // nothing the result is empty, and RunNextSpeech drops its entries.
    if (!m_programOverride.isEmpty())
        return m_programOverride;
    const QString path = m_settings ? m_settings->pathValue(QStringLiteral("fnmEspeak")) : QString();
    if (!path.isEmpty())
        return path;
    return QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
}

QStringList SpeechQueue::voiceArgs(const QString &voice)
{
    // The synthesizer is asked for its voices once, at the first use. Even an empty answer counts
    // as known, and a later change of program does not refresh the list; setVoices does.
    if (!m_voicesKnown)
        setVoices(EspeakVoiceCodes(program()));
    const auto setting = [this](const char *name, int def) {
        return m_settings ? m_settings->intValue(QLatin1String(name)) : def;
    };
    // Settings outside the range are pulled to its edge: a volume of 500 becomes 200, a speed of
    // 60 becomes 80.
    const int volume = qBound(0, setting("edtEspeakVolume", 100), 200);
    const int speed = qBound(80, setting("edtWorteProMinute", 170), 390);
    return {QStringLiteral("-v"), SpeechVoice(voice, m_voices) + EspeakVariant(setting("edtVoice", 0)),
            QStringLiteral("-a"), QString::number(volume),
            QStringLiteral("-s"), QString::number(speed)};
}

void SpeechQueue::armTimer()
{
    // A running timer keeps its interval, and a call during tick() leaves the restart to the end
    // of tick().
    if (!m_timer->isActive() && !m_timerBusy) {
        m_timer->setInterval(10);
        m_timer->start();
    }
}

int SpeechQueue::SpeakText(const QStringList &options, const QString &text, bool withDueLimit,
                           const QString &voice, TDateTime now)
{
    // Presentation mode silences texts only; SpeakFile and SpeakToWave do not look at it.
    if (Terminating || PresentationMode || text.isEmpty())
        return 0;
    SpeechEntry e;
    // TDateTime counts in days, so this adds one minute: a text queued at 12:00:00 may start up to
    // and including 12:01:00.
    e.due = withDueLimit ? SpeechDueText(now + 1.0 / MinsPerDay) : QString();
    e.kind = SpeechEntry::Text;
    // Options are the caller's own switches ("--punct"); only switches are taken.
    QStringList switches;
    for (const QString &o : options)
        if (o.startsWith(QLatin1String("--")))
            switches << o;
    e.args = voiceArgs(voice) + switches + QStringList{QStringLiteral("--stdin")};
    e.text = text;
    e.id = NextSpeechId();
    m_queue.append(e);
    armTimer();
    return e.id;
}

int SpeechQueue::SpeakFile(const QString &fileName, const QString &voice, bool owned)
{
    // When 0 is returned nothing has been taken over, and an owned file stays with the caller.
    if (Terminating || fileName.isEmpty())
        return 0;
    SpeechEntry e;
    e.kind = SpeechEntry::TextFile;
    e.ownedFile = owned ? fileName : QString();
    e.args = voiceArgs(voice) + QStringList{QStringLiteral("-f"), fileName};
    e.id = NextSpeechId();
    // The file goes ahead of all waiting entries, so of two files queued in a row the second is
    // spoken first. Its due limit stays empty, so it cannot become stale.
    m_queue.prepend(e);
    armTimer();
    return e.id;
}

int SpeechQueue::SpeakToWave(const QString &textFile, const QString &waveFile, const QString &voice,
                             bool owned)
{
    if (Terminating || textFile.isEmpty() || waveFile.isEmpty())
        return 0;
    SpeechEntry e;
    e.kind = SpeechEntry::WaveFile;
    e.ownedFile = owned ? textFile : QString();
    // The queue deletes at most the text file; the wave file is the result and stays.
    e.args = QStringList{QStringLiteral("-w"), waveFile} + voiceArgs(voice) +
             QStringList{QStringLiteral("-f"), textFile};
    e.id = NextSpeechId();
    m_queue.append(e);
    armTimer();
    return e.id;
}

void SpeechQueue::StopSpeaking()
{
    // Waiting entries are untouched, so the next tick goes on with the one at the front.
    if (m_synth)
        m_synth->stop();
}

void SpeechQueue::RemoveSpeech(const QString &text)
{
    // The kind is checked because file entries have an empty text and would otherwise match an
    // empty argument.
    m_queue.removeIf([&](const SpeechEntry &e) { return e.kind == SpeechEntry::Text && e.text == text; });
}

void SpeechQueue::ClearSpeechQueue()
{
    for (const SpeechEntry &e : std::as_const(m_queue))
        if (!e.ownedFile.isEmpty())
            QFile::remove(e.ownedFile);
    // The synthesizer is stopped before the running file is released, so the file is not deleted
    // while it is still being read.
    m_queue.clear();
    StopSpeaking();
    releaseRunningFile();
    // The name is attached directly, so m_userDir has to end with a separator.
    const QString tmp = m_userDir + QStringLiteral("eSpeak.tmp");
    if (QFileInfo::exists(tmp))
        QFile::remove(tmp);
}

void SpeechQueue::tick(TDateTime now)
{
    if (Terminating)
        return;
    m_timerBusy = true;
    m_timer->stop();
    // Repeats come every 500 ms; armTimer sets the short interval again for the first entry after
    // a pause.
    m_timer->setInterval(500);
    // While an utterance runs, its owned file must stay, so this tick does nothing but re-arm the
    // timer.
    if (!m_synth || !m_synth->isRunning()) {
        releaseRunningFile();
        RunNextSpeech(now);
    }
    m_timerBusy = false;
    if (!Terminating && !m_queue.isEmpty())
        m_timer->start();
}

void SpeechQueue::RunNextSpeech(TDateTime now)
{
    // m_running keeps a nested call from starting a second entry while the first is still being
    // started.
    if (Terminating || m_queue.isEmpty() || m_running || !m_synth)
        return;
    m_running = true;
    // The entry leaves the queue before anything is tried, so one that is stale or fails to start
    // is not tried again.
    const SpeechEntry e = m_queue.takeFirst();
    // An entry that waited past its limit is stale: a signal spoken a minute late would
    // only confuse. Exactly at the limit it still runs.
    const bool stale = !e.due.isEmpty() && SpeechDueText(now) > e.due;
    const QString synth = program();
    bool started = false;
    // A stale entry or a missing synthesizer is passed over silently; the beep below is for a
    // program that exists but does not start.
    if (!e.args.isEmpty() && !stale && !synth.isEmpty() && QFileInfo(synth).isFile()) {
        StopSpeaking();
        // The start method of the speech page: waited for as a child (the default), or on
        // its own, followed by its process id.
        const bool onItsOwn = m_settings && m_settings->boolValue(QStringLiteral("rbtnFensterHandle"));
        // Empty for file entries, whose arguments name the file to read.
        const QByteArray input = e.text.toUtf8();
        releaseRunningFile();
        started = !Terminating &&
                  (onItsOwn ? m_synth->startDetached(synth, e.args, input) : m_synth->start(synth, e.args, input));
        if (!started && !Terminating)
            QApplication::beep();
    }
    // The entry's own text file lives as long as the synthesizer reads it.
    if (started)
        m_runningFile = e.ownedFile;
    else if (!e.ownedFile.isEmpty())
        QFile::remove(e.ownedFile);
    m_running = false;
}
