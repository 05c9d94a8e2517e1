#pragma once
// A pyftpdlib server on 127.0.0.1 for tests, started by the test itself: it serves its own
// temporary folder to the user "anna", with names as single bytes.

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

class LocalFtpServer
{
public:
    explicit LocalFtpServer(bool tls = false)
    {
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStringLiteral("python3");
        QStringList args{QStringLiteral(TYM_FIXTURES_DIR "/../common/ftp_server.py"),
                         QStringLiteral("--root"), root.path(), QStringLiteral("--user"),
                         QStringLiteral("anna")};
        if (tls)
            args << QStringLiteral("--tls") << certs.path();
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(python, args);
        process.write(Password + "\n");
        process.closeWriteChannel();
        while (process.waitForReadyRead(20000)) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("PORT ")) {
                port = line.mid(5).toInt();
                break;
            }
        }
    }
    ~LocalFtpServer()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    QString file(const QString &name) const { return root.filePath(name); }
    QString caFile() const { return certs.filePath(QStringLiteral("cert.pem")); }

    static inline const QByteArray Password = "s3cret-Pw";
    QTemporaryDir root, certs;
    QProcess process;
    int port = 0;
};
