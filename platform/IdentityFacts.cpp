/*
 * Collects identifying facts from the running Linux system: files for the machine id, the password
 * database for the user, Qt for the host name and a sysfs-style tree for the network adapters. The
 * paths are fixed at construction and no result is stored, so each query reads its source again.
 * Callers reach the facts through identityFacts, which prefers an object set by setIdentityFacts
 * over the one it builds itself.
 */
#include "platform/IdentityFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <algorithm>
#include <climits>

#include <pwd.h>
#include <unistd.h>

namespace platform
{

namespace
{

// A file that cannot be opened gives the same empty result as a blank one, which lets machineId
// simply go on to the next path. At most 4096 bytes are read.
QByteArray readTrimmed(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(4096).trimmed();
}

// "aa:bb:cc:dd:ee:ff" -> 6 bytes; empty for anything else or an all-zero address.
QByteArray parseHardwareAddress(const QByteArray &text)
{
    const QList<QByteArray> parts = text.split(':');
    if (parts.size() != 6)
        return {};
    QByteArray out;
    for (const QByteArray &p : parts) {
        bool ok = false;
        const uint v = p.toUInt(&ok, 16);
        // The length test refuses groups that would parse but are not two characters long: "1a"
        // becomes the byte 26, while "5" voids the whole address.
        if (!ok || p.size() != 2 || v > 0xFF)
            return {};
        out += static_cast<char>(v);
    }
    if (out.count('\0') == 6)
        return {};
    return out;
}

} // namespace

LinuxIdentityFacts::LinuxIdentityFacts()
    : LinuxIdentityFacts({QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")},
                         QStringLiteral("/sys/class/net"))
{
}

LinuxIdentityFacts::LinuxIdentityFacts(QStringList machineIdFiles, QString netClassDir)
    : m_machineIdFiles(std::move(machineIdFiles)), m_netClassDir(std::move(netClassDir))
{
}

QString LinuxIdentityFacts::machineId() const
{
    for (const QString &path : m_machineIdFiles) {
        const QByteArray id = readTrimmed(path);
        if (!id.isEmpty())
            return QString::fromLatin1(id);
    }
    return {};
}

QString LinuxIdentityFacts::userName() const
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when the system sets no limit, so a fixed size takes its place.
    if (size <= 0)
        size = 16384;
    QByteArray buffer(size, '\0');
    passwd pw{};
    passwd *found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, so found has to be tested too. pw_name
    // points into buffer and is copied into the QString before buffer goes away.
    if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name;
}

QString LinuxIdentityFacts::computerName() const
{
    return QSysInfo::machineHostName();
}

QList<QByteArray> LinuxIdentityFacts::adapterAddresses() const
{
    struct Adapter {
        bool device;
        int index;
        QByteArray address;
    };
    QList<Adapter> adapters;
    const QDir dir(m_netClassDir);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString base = dir.filePath(name);
        const QByteArray address = parseHardwareAddress(readTrimmed(base + QStringLiteral("/address")));
        if (address.isEmpty())
            continue;
        bool ok = false;
        int index = readTrimmed(base + QStringLiteral("/ifindex")).toInt(&ok);
        // An adapter without a readable index is kept, but sorts last within its group.
        if (!ok)
            index = INT_MAX;
        adapters.append({QFileInfo::exists(base + QStringLiteral("/device")), index, address});
    }
    // Device-backed adapters first, then ascending index: a virtual one with index 2 comes after
    // real ones with 3 and 4. Being stable, the sort leaves adapters with equal keys in listing
    // order.
    std::stable_sort(adapters.begin(), adapters.end(), [](const Adapter &a, const Adapter &b) {
        if (a.device != b.device)
            return a.device;
        return a.index < b.index;
    });
    QList<QByteArray> out;
    for (const Adapter &a : adapters)
        out.append(a.address);
    return out;
}

namespace
{
const IdentityFacts *injected = nullptr;
}

const IdentityFacts &identityFacts()
{
    if (injected)
        return *injected;
    // Built on the first call that finds nothing injected, then shared by later ones.
    static const LinuxIdentityFacts system;
    return system;
}

void setIdentityFacts(const IdentityFacts *facts)
{
    injected = facts;
}

} // namespace platform
