/*
 * Polls the power source at most once a minute unless forced, condenses the reading into a load
 * state and writes it to a daily log. The queries that take a time first run UpdatePowerStatus, so
 * asking is what drives the polling; the plain getters return what the last poll left. BatteryLog
 * makes sure of a battery first and then formats that reading as one line.
 */
#include "foundation/Battery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/Codec1252.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/SafeFile.h"
#include "foundation/TestHooks.h"
#include "foundation/Texts.h"
#include "platform/PowerSupply.h"

QString LoadStateName(TLoadState state)
{
    // Indexed by the enum value, so the names must stay in the order of TLoadState.
    static const char *const names[] = {"lsNoBattery", "lsFull",     "lsHigh",  "lsNormal",
                                        "lsLow",       "lsCritical", "lsEmpty", "lsLoading"};
    return QLatin1String(names[int(state)]);
}

TLoadState ClassifyBattery(int flag, int percent, bool acOnline, bool &hasBattery)
{
    // Every state of a present battery counts as one, so that low and critical are reported.
    hasBattery = true;
    // This must come before the test of bit 8: 255 has that bit set too and would otherwise count
    // as charging.
    if (flag == 128 || flag == 255) {
        hasBattery = false;
        return lsNoBattery;
    }
    if (flag & 8)
        return lsLoading;
    // From here the flag is compared as a whole and wins over the percentage, which only tells
    // full from high and empty from critical.
    switch (flag) {
    case 1:
        return percent == 100 ? lsFull : lsHigh;
    case 2:
        return lsLow;
    case 4:
        return percent == 0 ? lsEmpty : lsCritical;
    default:
        break;
    }
    if (percent > 100) {
        hasBattery = false;
        return lsNoBattery;
    }
    if (acOnline)
        return lsLoading;
    // Off the mains the percentage decides: 0 is empty, 1 to 4 critical, 5 to 32 low, 33 to 66
    // normal, 67 to 99 high, 100 full.
    if (percent <= 0)
        return lsEmpty;
    if (percent <= 4)
        return lsCritical;
    if (percent <= 32)
        return lsLow;
    if (percent <= 66)
        return lsNormal;
    if (percent <= 99)
        return lsHigh;
    return lsFull;
}

BatteryState::BatteryState(std::shared_ptr<platform::PowerSource> source) : m_source(std::move(source)) {}

bool BatteryState::UpdatePowerStatus(TDateTime now)
{
    const TDateTime minute = EncodeTime(0, 1, 0);
    if (!m_due && now < m_nextCheck)
        return false;
    // A first or forced poll restarts the minute grid at now; from the initial 0 the loop below
    // would have to step through every minute since 1899.
    if (m_due)
        m_nextCheck = now;
    m_due = false;
    // Missed checks are not made up: with one due at 10:00:00 and a call at 10:03:20, the next
    // falls at 10:04:00.
    while (m_nextCheck <= now)
        m_nextCheck += minute;
    ++m_polls;
    const platform::PowerFacts facts = m_source ? m_source->read() : platform::PowerFacts();
    // A failed read still counts as a poll: the status is available and says no battery, while
    // m_lastRead keeps the time of the last good read.
    if (!facts.read) {
        m_hasBattery = false;
        m_state = lsNoBattery;
        m_available = true;
        return true;
    }
    m_lastRead = now;
    m_acOnline = facts.acOnline;
    m_flag = platform::BatteryFlagOf(facts);
    // A negative percentage becomes 255, which the test below and ClassifyBattery treat as
    // unknown, being above 100.
    const int percent = facts.percent < 0 ? 255 : facts.percent;
    if (percent > 100) {
        m_percent = 0;
        m_remaining = 0;
    } else {
        m_percent = percent;
        // TDateTime counts in days, so 3600 seconds become 3600 / 86400, which formats as 01:00.
        m_remaining = facts.secondsLeft > 0 ? facts.secondsLeft / 86400.0 : 0;
    }
    m_state = ClassifyBattery(m_flag, percent, m_acOnline, m_hasBattery);
    m_available = true;
    return true;
}

bool BatteryState::PowerStatusAvailable(TDateTime now)
{
    UpdatePowerStatus(now);
    return m_available;
}

bool BatteryState::ForcePowerStatusUpdate(TDateTime now)
{
    m_due = true;
    return PowerStatusAvailable(now);
}

bool BatteryState::BatteryPresent(TDateTime now)
{
    return PowerStatusAvailable(now) && m_hasBattery;
}

TLoadState BatteryState::GetLoadState(TDateTime now)
{
    return BatteryPresent(now) ? m_state : lsNoBattery;
}

int BatteryState::GetBatteryPercent(TDateTime now)
{
    return BatteryPresent(now) ? m_percent : 0;
}

bool BatteryState::IsOnAcPower(TDateTime now)
{
    return PowerStatusAvailable(now) && m_acOnline;
}

namespace
{
std::unique_ptr<BatteryState> &batteryInstance()
{
    static std::unique_ptr<BatteryState> instance;
    return instance;
}
} // namespace

BatteryState &Battery()
{
    auto &b = batteryInstance();
    if (!b) {
        // Tests of the whole program hand over a power-supply folder of their own.
        const QString fake = TestHookVariable("TYM_TEST_POWER_SUPPLY");
        b = std::make_unique<BatteryState>(fake.isEmpty() ? std::make_shared<platform::SysPowerSupply>()
                                                          : std::make_shared<platform::SysPowerSupply>(fake));
    }
    return *b;
}

void SetBatterySource(std::shared_ptr<platform::PowerSource> source)
{
    // The old BatteryState is destroyed, so a reference from an earlier Battery() call must not be
    // used after this. The new one polls at its first query.
    batteryInstance() = std::make_unique<BatteryState>(std::move(source));
}

QString BatteryLog::FileName(const QString &dir, TDateTime day)
{
    QString folder = dir;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return Format(QStringLiteral("%s%s_%s.log"),
                  {folder, FormatDateTime(QStringLiteral("yyyy\".\"mm\".\"dd"), day), text(1329)});
}

// Call this after a poll with the same now, as Write does: otherwise GetLoadState could start a
// new poll after the remaining time was fetched, and the line would mix two readings.
QString BatteryLog::RecordLine(BatteryState &battery, TDateTime now)
{
    // While charging the time until full stands where the remaining time goes.
    const TDateTime remaining = battery.Remaining();
    return FormatDateTime(QStringLiteral("c"), battery.LastRead()) + u'\t' +
           LoadStateName(battery.GetLoadState(now)) + u'\t' +
           QString::number(battery.GetBatteryPercent(now)) + QStringLiteral("%\t") +
           FormatDateTime(text(1205), remaining) + u'\t' +
           FormatDateTime(QStringLiteral("hh:nn"), remaining) + u'\t' +
           QString::number(battery.BatteryFlag());
}

bool BatteryLog::Write(const QString &dir, BatteryState &battery, TDateTime now)
{
    if (!battery.BatteryPresent(now))
        return false;
    const QString file = FileName(dir, DateOf(now));
    QByteArray bytes;
    bool ok = QDir().mkpath(dir);
    const bool existed = QFileInfo::exists(file);
    if (ok && existed) {
        QFile f(file);
        // An existing log that cannot be read must fail here; going on with empty bytes would
        // replace the day's records by a single one.
        ok = f.open(QIODevice::ReadOnly);
        if (ok)
            bytes = f.readAll();
    }
    if (ok) {
        QString lines;
        if (!existed)
            lines = text(4100) + u'\t' + text(1571) + u'\t' + text(14) + u'\t' + text(15) + u'\t' +
                    text(4936) + u'\t' + text(16) + QStringLiteral("\r\n");
        else if (m_firstWrite)
            lines = QStringLiteral("-------------------\t---------\t----\t-------------\t-----\t--\r\n");
        lines += RecordLine(battery, now) + QStringLiteral("\r\n");
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            bytes += "\r\n";
        bytes += cp1252::encode(lines);
        ok = WriteFileSafely(file, bytes);
    }
    if (!ok) {
        // Said once, not at every record, until the log can be written again.
        if (!m_reported)
            ShowMessage(MessageKind::Error, Format(text(102), {file}));
        m_reported = true;
        return false;
    }
    m_reported = false;
    // Cleared only after a successful write, so a failed first write leaves the separator line
    // due.
    m_firstWrite = false;
    return true;
}
