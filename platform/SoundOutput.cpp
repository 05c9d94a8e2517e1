/*
 * Plays sounds by running one outside player program at a time in a single reused QProcess. The
 * public calls turn a name into a file on disk and hand it to play(), which applies the priority
 * rule, stops what runs and starts the player. Sequences move along on the process's own signals:
 * playedOne() starts the next file, and endSequence() reports back when none is left or the
 * sequence is cut off. A set m_sequenceDone is the mark that a sequence is under way.
 */
#include "platform/SoundOutput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

#include "platform/PrivateFolder.h"

namespace
{
const char *const kNames[] = {
    "WAVE_START",        "WAVE_SIRENE",      "WAVE_ALARM",         "WAVE_REMIND",
    "WAVE_NEW_REMINDER", "WAVE_REPEAT",      "WAVE_MIKRO_START",   "WAVE_MIKRO_ENDE",
    "WAVE_RUHE_START",   "WAVE_RUHE_ENDE",   "WAVE_VOLLE_STUNDE",  "WAVE_VIERTEL_NACH",
    "WAVE_HALBE_STUNDE", "WAVE_VIERTEL_VOR", "WAVE_GLASEN_SCHLAG", "WAVE_GLASEN_DOPPELSCHLAG",
    "WAVE_START_SCHUSS"};
const QString kTest = QStringLiteral("_TEST_");
} // namespace

void SoundOutput::BeepByKind(int)
{
    QApplication::beep();
}

QStringList SoundResourceNames()
{
    QStringList names;
    for (const char *n : kNames)
        names << QLatin1String(n);
    return names;
}

QString SoundResourcePath(const QString &name)
{
    if (!SoundResourceNames().contains(name))
        return {};
    return QStringLiteral(":/sounds/") + name + QStringLiteral(".wav");
}

bool SoundMayInterrupt(int priority, int current)
{
    // Priority 2 against a current 3 or 2 gives false, 3 against 2 gives true. A 0 on either side
    // gives true.
    return !(priority > 0 && current > 0 && current >= priority);
}

ProcessSoundOutput::ProcessSoundOutput()
{
    for (const char *player : {"pw-play", "paplay", "aplay"}) {
        m_player = QStandardPaths::findExecutable(QLatin1String(player));
        if (!m_player.isEmpty())
            break;
    }
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // A player that fails to start sends no finished signal, so that error has to move the
    // sequence on. A crash does send it, and reacting to its error as well would step twice.
    QObject::connect(&m_process, &QProcess::finished, &m_process, [this] { playedOne(); });
    QObject::connect(&m_process, &QProcess::errorOccurred, &m_process, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            playedOne();
    });
}

ProcessSoundOutput::~ProcessSoundOutput()
{
    // Dropped first, because stop() would otherwise run the caller's callback in the middle of
    // destruction.
    m_sequenceDone = nullptr;
    stop();
}

void ProcessSoundOutput::endSequence()
{
    m_sequence.clear();
    // The member is emptied before the call, so done runs once even if it starts a new sequence
    // itself.
    if (std::function<void()> done = std::exchange(m_sequenceDone, nullptr))
        done();
}

void ProcessSoundOutput::playedOne()
{
    if (!m_sequenceDone || playing())
        return;
    if (m_sequence.isEmpty())
        return endSequence();
    m_process.start(m_player, {m_sequence.takeFirst()});
}

void ProcessSoundOutput::stop()
{
    // A sequence that is cut off ends here; its next sound never starts.
    endSequence();
    // The process object is reused and cannot start while it still runs, so the kill is waited
    // for, one second at most.
    if (playing()) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
}

bool ProcessSoundOutput::play(const QString &fileName, int priority)
{
    if (m_player.isEmpty())
        return false;
    // m_priority outlives its sound, so a lower priority is refused only while something really
    // plays.
    if (!SoundMayInterrupt(priority, m_priority)) {
        if (playing())
            return false;
    } else {
        stop();
    }
    m_priority = priority;
    m_process.start(m_player, {fileName});
    return true;
}

bool ProcessSoundOutput::PlaySoundFile(const QString &fileName, int priority)
{
    if (fileName.isEmpty()) {
        stop();
        return true;
    }
    if (fileName == kTest)
        return !m_player.isEmpty(); // a probe: a player is there
    if (!QFileInfo(fileName).isFile())
        return false;
    return play(fileName, priority);
}

QString ProcessSoundOutput::resourceFile(const QString &name)
{
    const QString resource = SoundResourcePath(name);
    // A build from a sound folder of the user's own may lack a sound: nothing to copy.
    if (resource.isEmpty() || !QFileInfo::exists(resource))
        return {};
    // The player needs a file: the sound is copied once into a folder of this user's own.
    if (m_cacheDir.isEmpty()) {
        const QString runtime = platform::privateRuntimeDirectory();
        if (runtime.isEmpty())
            return {};
        const QString dir = runtime + QStringLiteral("/tymclock-sounds");
        if (platform::ensurePrivateFolder(dir) == platform::PrivateFolder::Refused)
            return {};
        m_cacheDir = dir;
    }
    const QString file = m_cacheDir + u'/' + name + QStringLiteral(".wav");
    // A missing copy has size 0 and so differs; a copy of another length is replaced. QFile::copy
    // does not overwrite, hence the remove.
    if (QFileInfo(file).size() != QFileInfo(resource).size()) {
        QFile::remove(file);
        if (!QFile::copy(resource, file))
            return {};
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return file;
}

bool ProcessSoundOutput::HasSoundResource(const QString &name) const
{
    const QString resource = SoundResourcePath(name);
    return !resource.isEmpty() && QFileInfo::exists(resource);
}

bool ProcessSoundOutput::PlaySoundResource(const QString &name, int priority)
{
    if (name == kTest)
        return !m_player.isEmpty();
    if (SoundResourcePath(name).isEmpty()) {
        stop();
        return false;
    }
    const QString file = resourceFile(name);
    return !file.isEmpty() && play(file, priority);
}

bool ProcessSoundOutput::PlaySoundSequence(const QStringList &names, int priority, std::function<void()> done)
{
    // Files are resolved before anything starts: one missing sound refuses the sequence and leaves
    // the current sound alone.
    QStringList files;
    for (const QString &name : names) {
        const QString file = resourceFile(name);
        if (file.isEmpty())
            return false;
        files << file;
    }
    if (files.isEmpty() || !play(files.first(), priority))
        return false;
    // Set after play(), whose stop() would clear the new list and run the new done. With three
    // names, one is playing by now and two wait here.
    m_sequence = files.mid(1);
    m_sequenceDone = std::move(done);
    return true;
}
