/*
 * Answers the calls of an FTP session from maps in memory. Folders and files belong to the
 * FakeFtpServer behind the shared pointer, so what one session stores another one finds, while the
 * open flag and the current folder belong to the session. changeDir picks the folder in which the
 * listing, store, retrieve and remove calls then work; before it that is "/". A refused call
 * returns false, and the error text and kind of failure are the same whatever was refused.
 */
#pragma once
// An FTP server in memory for tests of the runs that need no network: folders of files by
// their wire names, shared by every session made from one FakeFtpServer.

#include <QMap>
#include <functional>
#include <memory>

#include "platform/FtpSession.h"

struct FakeFtpServer {
    // Folder names are compared byte for byte, including the slash at the end. Being a QMap, it
    // lists file names in sorted order.
    QMap<QByteArray, QMap<QByteArray, QByteArray>> dirs;    // "/a/b/" -> name -> bytes
    bool utf8 = false;                                      // announces UTF-8 names
    // May be left empty; store then keeps the name it was given.
    std::function<QByteArray(const QByteArray &)> storedAs; // the name a stored file gets
};

class FakeFtpSession : public FtpSession
{
public:
    explicit FakeFtpSession(std::shared_ptr<FakeFtpServer> server) : m_server(std::move(server)) {}
    // Any host name that is not empty can be reached. The result is also kept as the open flag.
    bool open(const FtpEndpoint &endpoint) override { return m_open = !endpoint.host.isEmpty(); }
    bool isOpen() const override { return m_open; }
    bool usesTls() const override { return true; }
    bool utf8Names() const override { return m_open && m_server->utf8; }
    bool changeDir(const QByteArray &dir) override
    {
        if (!m_server->dirs.contains(dir))
            return failed();
        m_dir = dir;
        return true;
    }
    bool makeDir(const QByteArray &dir) override
    {
        if (m_server->dirs.contains(dir))
            return failed();
        // Looking up a missing key with [] inserts it, and that alone makes the empty folder.
        // Parent folders are not asked for.
        m_server->dirs[dir];
        return true;
    }
    bool listNames(QList<QByteArray> &names) override
    {
        // value() works on a copy and adds nothing to the map, so a folder that does not exist
        // gives an empty list and still counts as success.
        names = m_server->dirs.value(m_dir).keys();
        return true;
    }
    bool store(const QByteArray &name, const QByteArray &data) override
    {
        // Here [] is wanted: it makes a missing folder on the way, and a file of the same name is
        // overwritten.
        m_server->dirs[m_dir][m_server->storedAs ? m_server->storedAs(name) : name] = data;
        return true;
    }
    bool retrieve(const QByteArray &name, QByteArray &data, qint64) override
    {
        // On a refusal data keeps what it held before. The last parameter is not used.
        if (!m_server->dirs.value(m_dir).contains(name))
            return failed();
        data = m_server->dirs.value(m_dir).value(name);
        return true;
    }
    bool remove(const QByteArray &name) override
    {
        // QMap::remove returns how many entries it took out, so 0 means there was no such file and
        // becomes a refusal.
        return m_server->dirs[m_dir].remove(name) ? true : failed();
    }
    void quit() override { m_open = false; }
    QString errorText() const override { return QStringLiteral("550 refused"); }
    FtpFailure failure() const override { return FtpFailure::Refused; }

private:
    bool failed() { return false; }
    std::shared_ptr<FakeFtpServer> m_server;
    QByteArray m_dir = "/";
    bool m_open = false;
};
