/*
 * Mounts or dismounts one container as a chain of asynchronous D-Bus calls, where each reply
 * starts the next step. Mounting goes through LoopSetup, Unlock, Mount and linkFolder(); a step
 * that fails takes down what the earlier ones built, in reverse order. Dismounting first finds the
 * loop and cleartext objects, then runs Unmount, Lock and Delete. The chains end in finish(),
 * which lets one outcome through per object, so an object serves a single operation.
 */
#include "platform/UDisksVolume.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QTimer>

namespace platform
{

namespace
{
const QString UdService = QStringLiteral("org.freedesktop.UDisks2");
const QString UdRoot = QStringLiteral("/org/freedesktop/UDisks2");
const QString UdManager = QStringLiteral("org.freedesktop.UDisks2.Manager");
const QString UdBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString UdEncrypted = QStringLiteral("org.freedesktop.UDisks2.Encrypted");
const QString UdFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString UdLoop = QStringLiteral("org.freedesktop.UDisks2.Loop");

// The loop and the cleartext object of every volume this process mounted, by its folder.
QHash<QString, QPair<QString, QString>> &mountedHere()
{
    // Shared by the whole process, because the object that dismounts is not the one that mounted.
    // The table is lost at exit, which is why dismount() has a second way to find the objects.
    static QHash<QString, QPair<QString, QString>> objects;
    return objects;
}

// Errors that mean "not here" or "not for you" rather than "this volume will not open".
bool notOffered(const QDBusMessage &reply)
{
    const QString name = reply.errorName();
    static const QStringList absent{QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
                                    QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
                                    QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
                                    QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                                    QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
                                    QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                                    QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                    QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                    QStringLiteral("org.freedesktop.DBus.Error.SpawnFailed")};
    // The name is searched for NotAuthorized because udisks2 has longer forms such as
    // NotAuthorizedCanObtain. The suffix test takes NotSupported from the bus as well as from
    // udisks2.
    return absent.contains(name) || name.contains(QLatin1String("NotAuthorized")) ||
           name.endsWith(QLatin1String(".NotSupported"));
}

QString objectOf(const QDBusMessage &reply)
{
    // LoopSetup and Unlock return the path itself, a property read returns it wrapped in a
    // variant. A reply without arguments gives an empty path.
    const QVariant v = reply.arguments().value(0);
    if (v.userType() == qMetaTypeId<QDBusVariant>())
        return qvariant_cast<QDBusVariant>(v).variant().value<QDBusObjectPath>().path();
    return v.value<QDBusObjectPath>().path();
}
} // namespace

// timeoutMs bounds each single call, not the chain: the three calls of a mount may together take
// three times as long.
UDisksVolume::UDisksVolume(const QDBusConnection &bus, int timeoutMs, QObject *parent)
    : QObject(parent), m_bus(bus), m_timeoutMs(timeoutMs)
{
}

QString UDisksVolume::BlockObject(const QString &device)
{
    // udisks2 names a device's object after its kernel name, every character outside
    // [A-Za-z0-9] written as "_" and two hex digits.
    const QString name = QFileInfo(device).fileName();
    QString escaped;
    // Works on UTF-8 bytes: "dm-10" becomes "dm_2d10" and "ä" becomes "_c3_a4". Without the uchar
    // cast a byte above 0x7f would be negative and not come out as two digits.
    for (const char c : name.toUtf8()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            escaped += QLatin1Char(c);
        else
            escaped += QStringLiteral("_%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
    }
    return UdRoot + QStringLiteral("/block_devices/") + escaped;
}

void UDisksVolume::call(const QString &object, const QString &interface, const QString &method,
                        const QVariantList &args, const Next &next, const Next &onError)
{
    QDBusMessage m = QDBusMessage::createMethodCall(UdService, object, interface, method);
    m.setArguments(args);
    // Unlocking may wait for the user to answer polkit's question.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(m, m_timeoutMs), this);
    // The watcher is a child of this object and this is the context of the connection, so a reply
    // that comes after the object is gone runs no handler.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, next, onError](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                const QDBusMessage reply = w->reply();
                if (reply.type() != QDBusMessage::ErrorMessage)
                    next(reply);
                else if (onError)
                    onError(reply);
                else
                    finish(notOffered(reply) ? NotOffered : Failed);
            });
}

void UDisksVolume::finish(Outcome outcome)
{
    // The first outcome counts. The flag is set before the signal is queued, so a second call in
    // between adds nothing.
    if (m_finished)
        return;
    m_finished = true;
    // From the event loop, so a caller never sees the end before the start returned.
    QTimer::singleShot(0, this, [this, outcome] { emit finished(outcome); });
}

void UDisksVolume::mount(const VolumeSpec &spec)
{
    // Kept as a copy: the handlers below run long after mount() has returned, when the caller's
    // spec may be gone.
    m_spec = spec;
    if (!m_bus.isConnected()) {
        finish(NotOffered);
        return;
    }
    // udisks2 gets an open descriptor instead of a path, so the file is opened with this user's
    // own rights. A container that cannot be opened for writing ends as Failed, which does not
    // lead to another way of mounting.
    QFile container(spec.container);
    if (!container.open(QIODevice::ReadWrite)) {
        finish(Failed);
        return;
    }
    QVariantMap loopOptions{{QStringLiteral("no-part-scan"), true}};
    // The descriptor travels as a copy; this one closes with the file.
    const QDBusUnixFileDescriptor fd(container.handle());
    // No error handler here: nothing has been built yet, so the default ending of call() is
    // enough.
    call(UdRoot + QStringLiteral("/Manager"), UdManager, QStringLiteral("LoopSetup"),
         {QVariant::fromValue(fd), loopOptions}, [this](const QDBusMessage &reply) {
             m_loop = objectOf(reply);
             QVariantMap options;
             const QStringList keyFiles = ExpandKeyFiles(m_spec.keyFiles);
             if (!keyFiles.isEmpty())
                 options.insert(QStringLiteral("keyfiles"), keyFiles);
             // The PIM has to travel as an unsigned number, not as text: "485" is sent as 485, and
             // text that is no number as 0.
             if (m_spec.usePim)
                 options.insert(QStringLiteral("pim"), QVariant::fromValue(m_spec.pim.toUInt()));
             // If unlocking fails, its own error decides the outcome and the reply to Delete does
             // not: a wrong password ends as Failed, a refused permission as NotOffered.
             call(
                 m_loop, UdEncrypted, QStringLiteral("Unlock"), {m_spec.password, options},
                 [this](const QDBusMessage &unlocked) {
                     m_clear = objectOf(unlocked);
                     // Once the container is unlocked, a failing Mount counts as Failed whatever
                     // its error. Nothing is mounted yet, so the way back starts at Lock.
                     call(
                         m_clear, UdFilesystem, QStringLiteral("Mount"), {QVariantMap()},
                         [this](const QDBusMessage &mounted) {
                             linkFolder(mounted.arguments().value(0).toString());
                         },
                         [this](const QDBusMessage &) { lockAndDelete(Failed); });
                 },
                 [this](const QDBusMessage &error) {
                     // The loop device goes again whatever happens next.
                     call(
                         m_loop, UdLoop, QStringLiteral("Delete"), {QVariantMap()},
                         [this, error](const QDBusMessage &) {
                             finish(notOffered(error) ? NotOffered : Failed);
                         },
                         [this, error](const QDBusMessage &) {
                             finish(notOffered(error) ? NotOffered : Failed);
                         });
                 });
         });
}

void UDisksVolume::linkFolder(const QString &mountPath)
{
    // The volume's folder (empty, made for the mount) becomes a link to udisks2's place,
    // so paths inside it keep working as on a volume mounted there.
    const QString folder = QDir::cleanPath(m_spec.mountPoint);
    const QFileInfo fi(folder);
    // A link is removed, a missing folder is fine, and a directory goes only when empty, since
    // rmdir refuses one that holds files. Such a folder makes the mount be undone and keeps its
    // files.
    const bool cleared = fi.isSymLink() ? QFile::remove(folder) : (!fi.exists() || QDir().rmdir(folder));
    if (mountPath.isEmpty() || !cleared || !QFile::link(mountPath, folder)) {
        // Puts back the folder that was removed above when only the link could not be made; an
        // existing folder stays as it is.
        QDir().mkpath(folder);
        undoMount(Failed);
        return;
    }
    mountedHere().insert(folder, {m_loop, m_clear});
    finish(Done);
}

void UDisksVolume::undoMount(Outcome outcome)
{
    // Both replies lead on to the same step, so a failed unmount still tries to lock and delete.
    call(
        m_clear, UdFilesystem, QStringLiteral("Unmount"), {QVariantMap()},
        [this, outcome](const QDBusMessage &) { lockAndDelete(outcome); },
        [this, outcome](const QDBusMessage &) { lockAndDelete(outcome); });
}

void UDisksVolume::lockAndDelete(Outcome outcome)
{
    // Lock comes before Delete because the cleartext device sits on the loop device. Errors on the
    // way are passed over: the outcome given at the start is the one reported.
    const Next remove = [this, outcome](const QDBusMessage &) {
        const Next done = [this, outcome](const QDBusMessage &) { finish(outcome); };
        call(m_loop, UdLoop, QStringLiteral("Delete"), {QVariantMap()}, done, done);
    };
    call(m_loop, UdEncrypted, QStringLiteral("Lock"), {QVariantMap()}, remove, remove);
}

void UDisksVolume::dismount(const VolumeSpec &spec)
{
    m_spec = spec;
    const QString folder = QDir::cleanPath(spec.mountPoint);
    // A plain folder was not mounted by linkFolder(), so NotOffered hands it to the caller's other
    // way of dismounting.
    if (!m_bus.isConnected() || !QFileInfo(folder).isSymLink()) {
        finish(NotOffered);
        return;
    }
    // The reply is ignored, so this step can be run directly or as the handler of the property
    // read below. Unmount has no error handler: a busy file system ends as Failed with link and
    // table entry kept, and the dismount can be tried again.
    const Next unmount = [this, folder](const QDBusMessage &) {
        call(m_clear, UdFilesystem, QStringLiteral("Unmount"), {QVariantMap()},
             [this, folder](const QDBusMessage &) {
                 mountedHere().remove(folder);
                 // The folder is a plain empty folder again, as before the mount.
                 QFile::remove(folder);
                 QDir().mkpath(folder);
                 const Next deleted = [this](const QDBusMessage &) { finish(Done); };
                 call(
                     m_loop, UdEncrypted, QStringLiteral("Lock"), {QVariantMap()},
                     [this, deleted](const QDBusMessage &) {
                         // An error from Delete still ends as Done, as the volume is unmounted and
                         // locked by then; an error from Lock ends as Failed.
                         call(m_loop, UdLoop, QStringLiteral("Delete"), {QVariantMap()}, deleted, deleted);
                     },
                     [this](const QDBusMessage &) { finish(Failed); });
             });
    };
    if (const auto known = mountedHere().constFind(folder); known != mountedHere().cend()) {
        m_loop = known->first;
        m_clear = known->second;
        unmount({});
        return;
    }
    // Mounted by an earlier run: the device in the mount table leads to the objects.
    const QString target = QFileInfo(folder).canonicalFilePath();
    QFile table(QStringLiteral("/proc/self/mounts"));
    QString device;
    if (!target.isEmpty() && table.open(QIODevice::ReadOnly))
        for (const MountEntry &e : ParseMountTable(table.readAll()))
            if (e.mountPoint == target)
                device = e.device;
    if (device.isEmpty()) {
        finish(Failed);
        return;
    }
    // The table may show a /dev/mapper name, which is a link to a device such as /dev/dm-3. The
    // object is named after the latter.
    const QString real = QFileInfo(device).canonicalFilePath();
    m_clear = BlockObject(real.isEmpty() ? device : real);
    // The cleartext device names the device it was unlocked from, which is the loop object needed
    // for Lock and Delete.
    call(m_clear, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
         {UdBlock, QStringLiteral("CryptoBackingDevice")}, [this, unmount](const QDBusMessage &reply) {
             m_loop = objectOf(reply);
             unmount(reply);
         });
}

} // namespace platform
