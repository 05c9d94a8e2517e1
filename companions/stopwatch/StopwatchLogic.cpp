/*
 * Turns command-line words into options, places the settings file, formats elapsed milliseconds
 * and measures time from one kept start point. StopwatchClock takes that point on a fresh Start;
 * Stop merely clears the running flag, and Reset makes the next Start fresh. ElapsedMs is worked
 * out from the time source on demand, so nothing has to tick in between.
 */
#include "companions/stopwatch/StopwatchLogic.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include "foundation/Codec1252.h"
#include "foundation/IniFile.h"

StopwatchOptions ParseStopwatchCommandLine(const QStringList &parameters)
{
    StopwatchOptions o;
    for (const QString &parameter : parameters) {
        const QString upper = parameter.toUpper();
        const QString word = upper.mid(1);
        if (parameter.size() == 12 && word == QLatin1String("PORTABLEAPP")) {
            o.Portable = true;
        } else if (parameter.startsWith(u'#') && parameter.size() >= 2 && parameter.size() <= 4) {
            // The id names the settings sections "Window<id>" and "Color<id>".
            const QString id = parameter.mid(1);
            // A rejected id leaves the previous one, "1" by default, in place.
            if (TMemIniFile::isSafeSection(QStringLiteral("Window") + id) && id.trimmed() == id &&
                cp1252::canEncode(id))
                o.Id = id;
        } else if (parameter.size() == 6 && word == QLatin1String("START")) {
            o.Start = true;
        } else if (parameter.size() == 7 && word == QLatin1String("SYSTEM")) {
            o.System = true;
        } else if (parameter.size() >= 8 && word.startsWith(QLatin1String("TITEL="))) {
            // Skips the switch character and "TITEL=", seven characters in all, and keeps at most
            // 16 of the rest.
            const QString title = parameter.mid(7, 16);
            if (TMemIniFile::isSafeValue(title) && cp1252::canEncode(title))
                o.TitleSuffix = QStringLiteral(" [") + title + u']';
        }
    }
    return o;
}

QString StopwatchSettingsFile(const QString &programFile, bool portable, const QString &configDir)
{
    const QFileInfo program(programFile);
    const QString name = program.completeBaseName() + QStringLiteral(".ini");
    if (!portable)
        return QDir(configDir).filePath(name);
    // Two folders up by name: the folders need not exist yet.
    const QString base = QDir::cleanPath(program.absolutePath() + QStringLiteral("/../.."));
    return QDir(base).filePath(QStringLiteral("Data/Settings/") + name);
}

QString StopwatchDisplayText(qint64 elapsedMs)
{
    if (elapsedMs < 0)
        elapsedMs = 0;
    // Cuts off rather than rounds: 3723456 ms gives 37234 tenths and 3723 seconds, shown as
    // "01:02:03,4".
    const qint64 tenths = elapsedMs / 100;
    const qint64 seconds = tenths / 10;
    return QStringLiteral("%1:%2:%3,%4")
        .arg(seconds / 3600 % 24, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'))
        .arg(tenths % 10);
}

StopwatchClock::StopwatchClock(Source now) : m_now(std::move(now)) {}

void StopwatchClock::Start()
{
    if (m_running)
        return;
    // Started at 1000, stopped at 4000 and started again at 9000, the clock goes on from 8000 ms,
    // not from 3000.
    if (m_fresh)
        m_start = m_now();
    m_running = true;
    m_fresh = false;
}

void StopwatchClock::Stop()
{
    m_running = false;
}

bool StopwatchClock::Reset()
{
    if (m_running)
        return false;
    m_fresh = true;
    return true;
}

void StopwatchClock::StartedAgo(qint64 ms)
{
    m_start = m_now() - ms;
    // Not fresh any more, so a following Start keeps this start point.
    m_fresh = false;
}

qint64 StopwatchClock::ElapsedMs() const
{
    if (m_fresh)
        return 0;
    const qint64 elapsed = m_now() - m_start;
    return elapsed < 0 ? -elapsed : elapsed;
}

qint64 MonotonicMs()
{
    // Counts from the first call, so only differences between two readings mean anything.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}
