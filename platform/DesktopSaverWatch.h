#pragma once
// The desktop's screen saver (org.freedesktop.ScreenSaver) as it reports itself on a bus.

#include <QDBusConnection>
#include <QObject>

namespace platform
{

// Follows the saver through its ActiveChanged signal, so that a look costs no call on the
// bus: one asynchronous GetActive at the start gives the state until the first change.
class DesktopSaverWatch : public QObject
{
    Q_OBJECT
public:
    explicit DesktopSaverWatch(const QDBusConnection &bus, QObject *parent = nullptr);
    bool active() const { return m_active; }

private slots:
    void activeChanged(bool on);

private:
    QDBusConnection m_bus;
    bool m_active = false;
    bool m_changed = false;
};

} // namespace platform
