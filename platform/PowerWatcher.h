#pragma once
// Standby, hibernation and shutdown as logind announces them on the system bus.
//
// The watcher holds a delay inhibitor for sleep and shutdown: the system waits (up to
// logind's InhibitDelayMaxSec) until the program has written its day and calls release().
// After the wake-up the inhibitor is taken again for the next sleep. Without logind (no
// system bus, another init system) start() says so and the program carries on without it.

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace platform
{

class PowerWatcher : public QObject
{
    Q_OBJECT
public:
    // bus: the system bus; tests hand in a private one.
    explicit PowerWatcher(const QDBusConnection &bus = QDBusConnection::systemBus(),
                          QObject *parent = nullptr);
    ~PowerWatcher() override;

    // Listens for the announcements and asks for the inhibitor (lockTaken() when held);
    // who and why are shown by "systemd-inhibit --list". False when no bus is offered.
    bool start(const QString &who, const QString &why);
    // Only listens for the announcements, without holding the system back: for a program
    // with nothing to save before a sleep. False when no bus is offered.
    bool listen();
    // True while the inhibitor is held.
    bool holdsLock() const { return m_fd >= 0; }
    // The work before the sleep or the shutdown is done: the system may go on.
    void release();

signals:
    void lockTaken();
    void aboutToSleep();
    void resumed();
    void aboutToShutDown();
    // The power supply changed as UPower broadcasts it (mains plugged or pulled, the
    // battery's charge or state), or the system woke up: the battery is worth a new look.
    void powerChanged();

private slots:
    void onPrepareForSleep(bool starting);
    void onPrepareForShutdown(bool starting);
    void onPowerPropertiesChanged();

private:
    bool takeLock();

    QDBusConnection m_bus;
    QString m_who, m_why;
    int m_fd = -1;
    bool m_asking = false;
    bool m_inhibit = false;
};

} // namespace platform
