#pragma once
// A TrueCrypt or VeraCrypt container opened by udisks2 over the system bus: a loop device
// for the file, the TCRYPT header unlocked, the file system mounted where udisks2 puts it
// (under /media/<user>/), and the volume's own folder made a link to that place. udisks2
// lets the session's user do this without administrator rights where polkit allows it
// (the desktop default for one's own loop devices).
//
// Only VolumeTool uses this; the others see the outcome of the whole operation.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/VolumeTool.h"

namespace platform
{

class UDisksVolume : public QObject
{
    Q_OBJECT
public:
    enum Outcome {
        Done,      // mounted or dismounted
        Failed,    // udisks2 tried and failed (a wrong password, a busy file system)
        NotOffered // no udisks2, or it may not do it for this user: another way may
    };

    UDisksVolume(const QDBusConnection &bus, int timeoutMs, QObject *parent = nullptr);

    void mount(const VolumeSpec &spec);
    // Only a volume mounted through udisks2 (its folder a link) is dismounted here.
    void dismount(const VolumeSpec &spec);

    // The object udisks2 keeps for a block device ("/dev/dm-3" ->
    // "/org/freedesktop/UDisks2/block_devices/dm_2d3").
    static QString BlockObject(const QString &device);

signals:
    void finished(int outcome);

private:
    using Next = std::function<void(const QDBusMessage &reply)>;
    // Calls method on object; an error reply goes to onError, or ends the operation with
    // the outcome it stands for.
    void call(const QString &object, const QString &interface, const QString &method,
              const QVariantList &args, const Next &next, const Next &onError = {});
    void finish(Outcome outcome);
    void linkFolder(const QString &mountPath);
    void undoMount(Outcome outcome);
    void lockAndDelete(Outcome outcome);

    QDBusConnection m_bus;
    int m_timeoutMs;
    VolumeSpec m_spec;
    QString m_loop, m_clear;
    bool m_finished = false;
};

} // namespace platform
