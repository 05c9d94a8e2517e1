#pragma once
// The power supply as the system reports it: the kernel's /sys/class/power_supply (the same
// source UPower reads), given as a root folder so that tests can hand over a fake tree.

#include <QString>

namespace platform
{

struct PowerFacts {
    bool read = false;       // the folder could be read
    bool hasBattery = false; // a system battery (type "Battery", scope not "Device")
    bool acOnline = false;   // a mains supply reports online
    bool acKnown = false;    // there is a mains supply at all
    int percent = -1;        // 0..100; -1 unknown
    bool charging = false;
    QString level;           // capacity_level: "Critical", "Low", "Normal", "High", "Full", ...
    qint64 secondsLeft = -1; // until empty (on battery) or full (charging); -1 unknown
};

class PowerSource
{
public:
    virtual ~PowerSource() = default;
    virtual PowerFacts read() = 0;
};

class SysPowerSupply : public PowerSource
{
public:
    explicit SysPowerSupply(QString root = QStringLiteral("/sys/class/power_supply"))
        : m_root(std::move(root))
    {
    }
    PowerFacts read() override;

private:
    QString m_root;
};

// The system's battery flag byte from the facts: 1 high, 2 low, 4 critical, 8 charging (added
// to the level bits), 128 no system battery, 255 unknown, 0 for a battery whose level the
// system does not name (it is then judged by its percentage).
int BatteryFlagOf(const PowerFacts &facts);

} // namespace platform
