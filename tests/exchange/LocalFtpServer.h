#pragma once
// A pyftpdlib server and proxies on 127.0.0.1 for tests, started by the test itself. The
// server serves its own temporary folder to the user "anna" (or one given), with names, user
// names and passwords as single bytes, or as pyftpdlib ships (Stock: all of them in UTF-8),
// one that drops every download halfway, or one that answers NLST in "ls -l" form.
// Secrets go to the scripts on stdin, never on their command lines.

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

// Starts a test script with secret as the first line of its input; the port it printed
// ("PORT n"), 0 when it did not start.
inline int StartTestScript(QProcess &process, const QString &script, const QStringList &args,
                           const QByteArray &secret)
{
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(python, QStringList{QStringLiteral(TYM_FIXTURES_DIR "/../common/") + script} + args);
    process.write(secret + "\n");
    process.closeWriteChannel();
    while (process.canReadLine() || process.waitForReadyRead(20000)) {
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith("PORT "))
            return line.mid(5).toInt();
    }
    return 0;
}

inline void StopTestScript(QProcess &process)
{
    process.kill();
    process.waitForFinished(5000);
}

class LocalFtpServer
{
public:
    // tls: explicit TLS required on the control and the data connections, or (dataTls false)
    // offered on the control connection only, with plain logins taken too.
    enum class Kind { Bytes, Stock, DropsDownloads, LongListing };
    explicit LocalFtpServer(bool tls = false, bool dataTls = true, Kind kind = Kind::Bytes,
                            const QString &user = QStringLiteral("anna"), const QString &password = QString())
    {
        QStringList args{QStringLiteral("--root"), root.path(), QStringLiteral("--user"), user};
        if (kind == Kind::Stock)
            args << QStringLiteral("--stock");
        if (kind == Kind::DropsDownloads)
            args << QStringLiteral("--drop-retr");
        if (kind == Kind::LongListing)
            args << QStringLiteral("--long-nlst");
        if (tls)
            args << QStringLiteral("--tls") << certs.path();
        if (tls && !dataTls)
            args << QStringLiteral("--tls-control-only");
        port = StartTestScript(process, QStringLiteral("ftp_server.py"), args,
                               password.isNull() ? Password : password.toUtf8());
    }
    explicit LocalFtpServer(Kind kind) : LocalFtpServer(false, true, kind) {}
    // A server of kind for one user with a password of its own.
    LocalFtpServer(Kind kind, const QString &user, const QString &password)
        : LocalFtpServer(false, true, kind, user, password)
    {
    }
    ~LocalFtpServer() { StopTestScript(process); }
    QString file(const QString &name) const { return root.filePath(name); }
    QString caFile() const { return certs.filePath(QStringLiteral("cert.pem")); }

    static inline const QByteArray Password = "s3cret-Pw";
    QTemporaryDir root, certs;
    QProcess process;
    int port = 0;
};

// A SOCKS 4/4A/5 proxy (SOCKS 5 with the user "proxy-anna" and ProxyPassword) or an FTP
// proxy that is given "user@host:port" as its user; it logs every connection it tunnels.
class LocalProxy
{
public:
    enum class Kind { Socks, Ftp };
    explicit LocalProxy(Kind kind)
    {
        port = StartTestScript(process, QStringLiteral("ftp_proxies.py"),
                               {kind == Kind::Socks ? QStringLiteral("socks") : QStringLiteral("ftp"),
                                QStringLiteral("--user"), QStringLiteral("proxy-anna")},
                               ProxyPassword);
    }
    ~LocalProxy() { StopTestScript(process); }
    // The connections logged so far, as "CONNECT <kind> <host>:<port> <user>".
    QStringList connections()
    {
        while (process.waitForReadyRead(300)) {
        }
        while (process.canReadLine())
            logged << QString::fromLatin1(process.readLine().trimmed());
        return logged;
    }

    static inline const QByteArray ProxyPassword = "pr0xy-Secret";
    QProcess process;
    QStringList logged;
    int port = 0;
};
