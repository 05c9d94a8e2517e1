#pragma once
// A private D-Bus bus and a stand-in for logind on it, for tests of standby and shutdown.
//
//     PrivateBus bus;                       // its own dbus-daemon
//     FakeLogind logind(bus.address());     // owns org.freedesktop.login1
//     logind.sleep(true);                   // PrepareForSleep(true)
//     logind.inhibitorsHeld()               // inhibitors not yet released

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <poll.h>
#include <unistd.h>

class PrivateBus
{
public:
    PrivateBus()
    {
        const QString config = m_dir.path() + QStringLiteral("/bus.conf");
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return;
        // The socket gets a name of the daemon's choosing inside the temporary folder, so the
        // address has to be read back from the daemon. The open policy lets a test connection own
        // a system service's name.
        f.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>system</type><listen>unix:dir=" +
                m_dir.path().toUtf8() +
                "</listen><auth>EXTERNAL</auth>"
                "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/><allow user=\"*\"/></policy></busconfig>\n");
        f.close();
        // Without forking, the daemon stays the process that m_daemon can terminate. It prints its
        // address to standard output, which is read below.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(10000))
            return;
        // Ends with the first non-blank line, or leaves the address empty when 30 seconds pass
        // without output or the daemon exits.
        while (m_address.isEmpty() && m_daemon.waitForReadyRead(30000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
    QString address() const { return m_address; }
    // A connection of this process to the bus under a fresh name.
    QDBusConnection connect() const
    {
        // Qt hands back the existing connection when a name is reused, so a fresh one keeps each
        // caller's connection separate.
        return QDBusConnection::connectToBus(m_address, QUuid::createUuid().toString());
    }

private:
    // Declared before the process, so it is destroyed after it and the folder outlasts the daemon.
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

class FakeLogind : public QDBusVirtualObject
{
public:
    explicit FakeLogind(const PrivateBus &bus) : m_bus(bus.connect())
    {
        // The object goes up before the name is claimed, so a client that sees the service can
        // already call it.
        m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), this);
        m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.login1"));
    }
    ~FakeLogind() override
    {
        for (int fd : m_readEnds)
            ::close(fd);
        m_bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
        QDBusConnection::disconnectFromBus(m_bus.name());
    }
    bool ok() const { return m_registered && m_bus.isConnected(); }

    void sleep(bool starting) { announce(QStringLiteral("PrepareForSleep"), starting); }
    void shutdown(bool starting) { announce(QStringLiteral("PrepareForShutdown"), starting); }

    // Inhibitors handed out so far, with what/who/why/mode of the last one.
    int inhibitorsGiven() const { return int(m_readEnds.size()); }
    QStringList lastInhibit() const { return m_lastInhibit; }
    // Inhibitors whose holder has not closed them yet.
    int inhibitorsHeld() const
    {
        int held = 0;
        for (int fd : m_readEnds) {
            // A zero timeout makes this a snapshot. Poll reports a hang-up even though only POLLIN
            // is asked for, so with two inhibitors given and one closed it returns 0 and 1, and
            // held is 1.
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) == 0)
                ++held; // no hang-up: the writing end is still open somewhere
        }
        return held;
    }

    QString introspect(const QString &) const override
    {
        return QStringLiteral("<interface name=\"org.freedesktop.login1.Manager\">"
                              "<method name=\"Inhibit\"><arg type=\"s\" direction=\"in\"/>"
                              "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
                              "<arg type=\"s\" direction=\"in\"/><arg type=\"h\" direction=\"out\"/></method>"
                              "<signal name=\"PrepareForSleep\"><arg type=\"b\"/></signal>"
                              "<signal name=\"PrepareForShutdown\"><arg type=\"b\"/></signal></interface>");
    }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Returning false leaves the call unhandled, and Qt answers it with an error.
        if (message.member() != QLatin1String("Inhibit"))
            return false;
        m_lastInhibit.clear();
        for (const QVariant &a : message.arguments())
            m_lastInhibit << a.toString();
        // The descriptor object duplicates fds[1], so this process must close its own or the pipe
        // would never hang up and the inhibitor would count as held forever.
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        m_readEnds.push_back(fds[0]);
        QDBusConnection(connection)
            .send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]))));
        ::close(fds[1]); // the reply carried its own copy
        return true;
    }

private:
    void announce(const QString &name, bool starting)
    {
        // The flag is true before the sleep or shutdown and false once it is over or called off.
        QDBusMessage s = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                    QStringLiteral("org.freedesktop.login1.Manager"), name);
        s << starting;
        m_bus.send(s);
    }

    QDBusConnection m_bus;
    bool m_registered = false;
    std::vector<int> m_readEnds;
    QStringList m_lastInhibit;
};
