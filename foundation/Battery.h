#pragma once
// The battery: the power status read at most once a minute, its load state, and the battery
// log (one record per line in a file per day). The status comes from a platform::PowerSource
// (the kernel's power-supply folder by default; a fake tree in tests). Every call takes "now".

#include <QString>
#include <memory>

#include "foundation/DateTime.h"

namespace platform
{
class PowerSource;
}

enum TLoadState { lsNoBattery, lsFull, lsHigh, lsNormal, lsLow, lsCritical, lsEmpty, lsLoading };

// "lsNormal", ...
QString LoadStateName(TLoadState state);

// The load state by the system's battery flag byte, the percentage (above 100: unknown) and
// the mains line; hasBattery says whether the state counts as a battery.
TLoadState ClassifyBattery(int batteryFlag, int percent, bool acOnline, bool &hasBattery);

class BatteryState
{
public:
    explicit BatteryState(std::shared_ptr<platform::PowerSource> source);

    // Polls when due (the first call, then once a minute); false when not yet due.
    bool UpdatePowerStatus(TDateTime now);
    bool PowerStatusAvailable(TDateTime now);
    bool ForcePowerStatusUpdate(TDateTime now);
    bool BatteryPresent(TDateTime now);
    TLoadState GetLoadState(TDateTime now);
    bool IsBatteryCritical(TDateTime now) { return GetLoadState(now) == lsCritical; }
    bool IsBatteryCharging(TDateTime now) { return GetLoadState(now) == lsLoading; }
    int GetBatteryPercent(TDateTime now);
    bool IsOnAcPower(TDateTime now);

    // What the last poll read.
    TDateTime LastRead() const { return m_lastRead; }
    int BatteryFlag() const { return m_flag; }
    TDateTime Remaining() const { return m_remaining; }
    int Polls() const { return m_polls; }

private:
    std::shared_ptr<platform::PowerSource> m_source;
    bool m_available = false, m_hasBattery = false, m_acOnline = false, m_due = true;
    TLoadState m_state = lsNoBattery;
    int m_percent = 0, m_flag = 255, m_polls = 0;
    TDateTime m_remaining = 0, m_lastRead = 0, m_nextCheck = 0;
};

// The battery of this machine (the kernel's power-supply folder); tests replace the source.
BatteryState &Battery();
void SetBatterySource(std::shared_ptr<platform::PowerSource> source);

// The battery log: "<dir>/yyyy.mm.dd_Akku.log", header for a new file, a separator line before
// the first record of a run in an existing file, then the record. Nothing without a battery.
// The file is rewritten whole through a temporary file, owner-only. A folder or file that
// cannot be written is reported once (text 102) until a write works again.
class BatteryLog
{
public:
    // True when a record was written.
    bool Write(const QString &dir, BatteryState &battery, TDateTime now);
    static QString FileName(const QString &dir, TDateTime day);
    // The record line of the last poll (without line end).
    static QString RecordLine(BatteryState &battery, TDateTime now);

private:
    bool m_firstWrite = true;
    bool m_reported = false;
};
