#pragma once
// A small HTTP server on 127.0.0.1 for the update tests, in the test's own event loop:
// each path answers with a status, a body and optional extra headers, or takes the
// connection and never answers, answers late, or answers and keeps the connection open. HEAD answers carry
// the GET's headers without the body. Every request line is recorded.

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class LocalHttpServer : public QObject
{
public:
    struct Answer {
        Answer(int status_ = 200, QByteArray body_ = {}) : status(status_), body(std::move(body_)) {}
        int status = 200;
        QByteArray body;
        QByteArray extraHeaders; // "Name: value\r\n" lines
        bool silent = false;     // accepts and never answers
        qint64 announced = -1;   // Content-Length sent in place of the body's size
        bool hold = false;       // the connection stays open after the answer
        int delayMs = 0;         // the answer comes this late
    };

    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::disconnected, this, [this] { ++disconnects; });
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            }
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }
    void set(const QString &path, const Answer &a) { m_answers[path] = a; }
    QStringList requests;
    int disconnects = 0; // connections the other side ended

private:
    void serve(QTcpSocket *s)
    {
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buf.left(end);
        buf.remove(0, end + 4);
        const QList<QByteArray> parts = head.split('\n').value(0).trimmed().split(' ');
        const QByteArray method = parts.value(0);
        const QString path = QString::fromLatin1(parts.value(1));
        requests << QString::fromLatin1(method) + u' ' + path;
        if (!m_answers.contains(path)) {
            s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            s->disconnectFromHost();
            return;
        }
        const Answer a = m_answers[path];
        if (a.silent)
            return;
        if (a.delayMs > 0)
            QTimer::singleShot(a.delayMs, s, [this, s, a, method] { answer(s, a, method); });
        else
            answer(s, a, method);
    }

    void answer(QTcpSocket *s, const Answer &a, const QByteArray &method)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n";
        out +=
            "Content-Length: " + QByteArray::number(a.announced >= 0 ? a.announced : a.body.size()) + "\r\n";
        out += a.extraHeaders;
        out += "Connection: close\r\n\r\n";
        if (method != "HEAD")
            out += a.body;
        s->write(out);
        if (!a.hold || method == "HEAD")
            s->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
