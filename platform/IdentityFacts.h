#pragma once
// The facts that identify this computer and its user: the sources of the PC-ID and the
// user ID. Read through one interface so that tests can hand in values of their own.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform
{

class IdentityFacts
{
public:
    virtual ~IdentityFacts() = default;

    // The installation's own id (the machine id); "" when it cannot be read.
    virtual QString machineId() const = 0;
    // The login name of the user that runs the program; "" when unknown.
    virtual QString userName() const = 0;
    // The computer's host name.
    virtual QString computerName() const = 0;
    // The 6-byte hardware addresses of the network adapters in a stable order:
    // adapters of real devices first, each group by interface index. Adapters without an
    // Ethernet-style address (loopback, tunnels) are left out.
    virtual QList<QByteArray> adapterAddresses() const = 0;
};

// The facts of this Linux system. The folders are parameters so that a test can point
// them at a tree of its own.
class LinuxIdentityFacts : public IdentityFacts
{
public:
    LinuxIdentityFacts();
    LinuxIdentityFacts(QStringList machineIdFiles, QString netClassDir);

    QString machineId() const override;
    QString userName() const override;
    QString computerName() const override;
    QList<QByteArray> adapterAddresses() const override;

private:
    QStringList m_machineIdFiles;
    QString m_netClassDir;
};

// The source every caller reads: the system's own facts unless a test set others.
const IdentityFacts &identityFacts();

// Replaces the source (tests); nullptr returns to the system's facts. Not owned: the
// object must outlive its use.
void setIdentityFacts(const IdentityFacts *facts);

} // namespace platform
