/*
 * Gathers battery and mains state from small text files, one sub-folder per supply, into a
 * PowerFacts, which BatteryFlagOf condenses into a flag value without reading files again. An
 * attribute that cannot be read becomes an empty string or -1, so it leaves a fact unknown instead
 * of ending the read.
 */
#include "platform/PowerSupply.h"

#include <QDir>
#include <QFile>
#include <limits>

namespace platform
{

namespace
{
QString readValue(const QString &dir, const char *name)
{
    QFile f(dir + u'/' + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.read(256)).trimmed();
}

// A missing, empty or non-numeric file gives -1, which read() recognises as below zero.
qint64 readNumber(const QString &dir, const char *name)
{
    bool ok = false;
    const qint64 v = readValue(dir, name).toLongLong(&ok);
    return ok ? v : -1;
}
} // namespace

PowerFacts SysPowerSupply::read()
{
    PowerFacts f;
    QDir root(m_root);
    if (!root.exists())
        return f;
    f.read = true;
    for (const QString &entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString dir = root.filePath(entry);
        const QString type = readValue(dir, "type");
        if (type == QLatin1String("Mains")) {
            // With several mains supplies one that is online is enough; a later offline one does
            // not reset acOnline.
            f.acKnown = true;
            if (readValue(dir, "online") == QLatin1String("1"))
                f.acOnline = true;
            continue;
        }
        // A mouse's or a headset's battery is not the system's.
        if (type != QLatin1String("Battery") || readValue(dir, "scope") == QLatin1String("Device") ||
            readValue(dir, "present") == QLatin1String("0") || f.hasBattery)
            continue;
        // The first system battery fills the facts; the hasBattery test above skips later ones.
        f.hasBattery = true;
        const qint64 capacity = readNumber(dir, "capacity");
        f.percent = capacity >= 0 && capacity <= 100 ? int(capacity) : -1;
        const QString status = readValue(dir, "status");
        f.charging = status == QLatin1String("Charging");
        f.level = readValue(dir, "capacity_level");
        // Remaining time from energy and power (or charge and current), as UPower does.
        qint64 now = readNumber(dir, "energy_now"), full = readNumber(dir, "energy_full"),
               rate = readNumber(dir, "power_now");
        // All three values are replaced together, so that amount and rate stay in matching units
        // and their quotient is in hours.
        if (now < 0 || rate < 0) {
            now = readNumber(dir, "charge_now");
            full = readNumber(dir, "charge_full");
            rate = readNumber(dir, "current_now");
        }
        // A charge too large for the arithmetic is no reading: the time stays unknown.
        const auto hoursToSeconds = [rate](qint64 amount) {
            // Multiplying first keeps fractions of an hour: 30000000 at a rate of 20000000 gives
            // 5400 seconds, not 3600.
            return amount <= std::numeric_limits<qint64>::max() / 3600 ? amount * 3600 / rate : qint64(-1);
        };
        // A rate of zero would divide by zero in hoursToSeconds.
        if (rate > 0 && now >= 0) {
            if (f.charging && full > now)
                f.secondsLeft = hoursToSeconds(full - now);
            else if (status == QLatin1String("Discharging"))
                f.secondsLeft = hoursToSeconds(now);
        }
    }
    return f;
}

int BatteryFlagOf(const PowerFacts &facts)
{
    if (!facts.read)
        return 255;
    if (!facts.hasBattery)
        return 128;
    // Stays 0 for "Normal" or an unnamed level.
    int flag = 0;
    if (facts.level == QLatin1String("Critical"))
        flag = 4;
    else if (facts.level == QLatin1String("Low"))
        flag = 2;
    else if (facts.level == QLatin1String("High") || facts.level == QLatin1String("Full"))
        flag = 1;
    // A charging battery at "Low" gives 2 | 8 = 10.
    if (facts.charging)
        flag |= 8;
    return flag;
}

} // namespace platform
