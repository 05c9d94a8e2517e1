#pragma once
// A stand-in for udisks2 on a private bus (PrivateBus of FakeLogind.h): it answers the
// calls that open, mount and close a container, records each with its arguments, and
// "mounts" by making a folder under the media folder it is given.
//
//     PrivateBus bus;
//     FakeUDisks udisks(bus, media, "geheim");  // unlocks with this password only
//     udisks.refuse = {"LoopSetup", "org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain"};
//     udisks.calls   // "LoopSetup fd=<first bytes of the file> no-part-scan=true", ...

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QPair>

#include "tests/common/FakeLogind.h"

class FakeUDisks : public QDBusVirtualObject
{
public:
    static constexpr const char *Loop = "/org/freedesktop/UDisks2/block_devices/loop7";
    static constexpr const char *Clear = "/org/freedesktop/UDisks2/block_devices/dm_2d3";

    FakeUDisks(const PrivateBus &bus, const QString &media, const QString &password)
        : m_bus(bus.connect()), m_media(media), m_password(password)
    {
        m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/UDisks2"), this,
                                    QDBusConnection::SubPath);
        m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.UDisks2"));
    }
    ~FakeUDisks() override
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.UDisks2"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/UDisks2"), QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(m_bus.name());
    }
    bool ok() const { return m_registered && m_bus.isConnected(); }
    QString mountPath() const { return m_media + QStringLiteral("/VOLUME"); }
    bool mounted() const { return m_mounted; }

    QStringList calls;
    QPair<QString, QString> refuse; // method and the error it answers with

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        QString call = member + QStringLiteral(" ") + message.path().section(u'/', -1);
        for (const QVariant &a : args)
            call += QStringLiteral(" ") + shown(a);
        calls << call;
        auto reply = [&](const QVariant &v) {
            QDBusConnection(connection).send(v.isValid() ? message.createReply(v) : message.createReply());
        };
        if (member == refuse.first) {
            QDBusConnection(connection)
                .send(message.createErrorReply(refuse.second, QStringLiteral("refused")));
        } else if (member == QLatin1String("LoopSetup")) {
            reply(QVariant::fromValue(QDBusObjectPath(Loop)));
        } else if (member == QLatin1String("Unlock")) {
            if (args.value(0).toString() != m_password)
                QDBusConnection(connection)
                    .send(message.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.Failed"),
                                                   QStringLiteral("wrong passphrase")));
            else
                reply(QVariant::fromValue(QDBusObjectPath(Clear)));
        } else if (member == QLatin1String("Mount")) {
            QDir().mkpath(mountPath());
            m_mounted = true;
            reply(mountPath());
        } else if (member == QLatin1String("Unmount")) {
            m_mounted = false;
            reply({});
        } else if (member == QLatin1String("Get")) {
            reply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(Loop)))));
        } else {
            reply({});
        }
        return true;
    }

private:
    // An argument as the recorded call shows it: a descriptor by the first bytes of its
    // file, options as sorted "name=value" pairs.
    static QString shown(const QVariant &a)
    {
        if (a.userType() == qMetaTypeId<QDBusUnixFileDescriptor>()) {
            char head[16] = {};
            const ssize_t n =
                ::pread(a.value<QDBusUnixFileDescriptor>().fileDescriptor(), head, sizeof head, 0);
            return QStringLiteral("fd=") + QString::fromLatin1(head, int(qMax<ssize_t>(0, n)));
        }
        if (a.userType() == qMetaTypeId<QDBusArgument>()) {
            const QVariantMap options = qdbus_cast<QVariantMap>(a.value<QDBusArgument>());
            QStringList pairs;
            for (auto it = options.cbegin(); it != options.cend(); ++it)
                pairs << it.key() + u'=' +
                             (it.value().userType() == QMetaType::QStringList
                                  ? it.value().toStringList().join(u'|')
                                  : it.value().toString());
            return QStringLiteral("{") + pairs.join(u',') + u'}';
        }
        return a.toString();
    }

    QDBusConnection m_bus;
    QString m_media, m_password;
    bool m_registered = false;
    bool m_mounted = false;
};
