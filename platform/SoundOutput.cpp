#include "platform/SoundOutput.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>

ProcessSoundOutput::ProcessSoundOutput()
{
    for (const char *player : {"pw-play", "paplay", "aplay"}) {
        m_player = QStandardPaths::findExecutable(QLatin1String(player));
        if (!m_player.isEmpty())
            break;
    }
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(QProcess::nullDevice());
}

ProcessSoundOutput::~ProcessSoundOutput()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
}

bool ProcessSoundOutput::mayInterrupt(int priority) const
{
    // Priority 0 (a test, or a sound without priority) always cuts off what plays; a
    // sound with priority only a higher one.
    return m_process.state() == QProcess::NotRunning || priority == 0 || m_priority == 0 ||
           priority > m_priority;
}

bool ProcessSoundOutput::PlaySoundFile(const QString &fileName, int priority)
{
    if (fileName.isEmpty()) {
        m_process.kill();
        return false;
    }
    if (!mayInterrupt(priority) || m_player.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
    m_priority = priority;
    m_process.start(m_player, {fileName});
    return true;
}

bool ProcessSoundOutput::PlaySoundResource(const QString &name, int priority)
{
    if (name.isEmpty() || !mayInterrupt(priority))
        return false;
    QApplication::beep();
    return true;
}
