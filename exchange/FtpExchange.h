#pragma once
// Exchanging absence files over up to five FTP servers: the names the files carry there,
// the reading of a server's listing, and the three runs (upload, download, delete) and the
// server test over an FtpSession. Plain code: the FTP window runs it on a worker thread and
// receives its log rows; tests run it against a fake session or a local server.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/FtpSession.h"

using TDateTime = double;

inline constexpr int FtpServerCount = 5;
// The name mask of every published absence file.
inline const QString PublishedMask = QStringLiteral("*_????\u00AF????????????.a??");

// The name of a local absence file on the servers: stem + "¯" + the file time as
// "yymmddhhnnss" + extension (the last four characters).
QString PublishedName(const QString &localName, TDateTime fileTime);

// One row of the download list: the remote name, its full stamp "yyyymmddhhnnss", the action
// ("" or "Dele") and the local name.
struct FtpDownloadRow {
    QString remote, stamp, action, local;
    bool operator==(const FtpDownloadRow &) const = default;
};

// The download list of one server's listed names in the year currentYear: names ending in
// exactly ".awh" or ".abw" whose local name is a safe absence-file name (no "/", "\", "..",
// control characters), the century taken from the current year, lowered by one for a stamp
// year above the current one; then of the copies of one local name all but the newest are
// marked "Dele".
QList<FtpDownloadRow> ReadServerListing(const QStringList &names, int currentYear);

// The file name in one line of a name listing: the line itself, or, from a server that
// answers with a long listing ("ls -l" or DOS form), the name at its end; empty for a
// folder, a link and a line that names nothing.
QByteArray ListedFileName(const QByteArray &line);

// A listed name that was an absence file once but whose characters the server replaced
// (a "?" or U+FFFD where a character it could not read stood): it can no longer be read.
bool DamagedPublishedName(const QString &name);

// The server time of a full stamp; 0 when it is empty or no valid date and time.
TDateTime StampToDateTime(const QString &stamp);

// The key that a listed name is deleted by: the text before its first "¯" and its last
// four characters.
QString DeleteKey(const QString &listedName);

// The remote directory of a directory edit: "/Abwesenheit/" when empty, backslashes as "/",
// a leading and a trailing "/".
QString RemoteDir(const QString &edit);

enum class LogKind { Warning = 0, Error = 1, Information = 2, Step = 3 };

struct FtpServerSettings {
    bool active = false, passive = false, proxy = false;
    QString host, port = QStringLiteral("ftp"), user, password, dir; // password in plain text
};
struct FtpProxySettings {
    int type = 0; // 0 proxy, 1 SOCKS 4, 2 SOCKS 4A, 3 SOCKS 5, anything else direct
    QString proxyServer, proxyPort, socksServer, socksPort, socksUser, socksPassword;
};

// A row of the upload, delete and list tabs: a file name and one column per server.
struct FtpFileRow {
    QString name;
    std::array<QString, FtpServerCount> cols;
    bool operator==(const FtpFileRow &) const = default;
};

// What a run tells its window.
class FtpRunHost
{
public:
    virtual ~FtpRunHost() = default;
    // A log row: text textId formatted with arg.
    virtual void log(int textId, const QString &arg, LogKind kind) = 0;
    // The connection to host was opened (true) or closed (false).
    virtual void connectionChanged(bool connected, const QString &host) = 0;
};

struct FtpRunSetup {
    std::array<FtpServerSettings, FtpServerCount> servers; // dir already made by RemoteDir
    FtpProxySettings proxy;
    QString absenceDir;             // ends with "/"
    QString ownUserId;              // a fetched file never replaces a file of this User-ID
    QString userSection;            // the test file's name starts with it
    std::function<TDateTime()> now; // the current time
    std::function<std::unique_ptr<FtpSession>()> newSession;
    const std::atomic<bool> *aborted = nullptr; // the abort request of the window
    std::function<bool()> ending;               // the program is ending (may be empty)
};

class FtpRuns
{
public:
    FtpRuns(FtpRunHost &host, FtpRunSetup setup);
    ~FtpRuns();

    // Uploads every row's file to the servers marked "x"; done and inactive columns are
    // cleared. Returns the rows still to do.
    void UploadRun(QList<FtpFileRow> &uploads);
    // Fetches the newer colleagues' files and removes outdated copies; listTab gets each
    // local name with the server times. Returns the number of files fetched.
    int DownloadRun(QList<FtpFileRow> &listTab);
    void DeleteRun(QList<FtpFileRow> &deletes);
    // Stores, reads back and deletes a small generated file on server index (0-based).
    bool TestServer(int index);

    // The endpoint of server index (0-based); false when the host is empty or an abort was
    // requested.
    bool ConfigureServer(int index, FtpEndpoint &endpoint) const;

    // The largest file a download takes: absence files are a few kilobytes.
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

private:
    bool stop() const;
    bool connect(int index);
    // The start of a run's work on one server: false (logged) when it is not ticked, when
    // rows (if given) hold nothing for it, or when it cannot be reached.
    bool openServer(int index, QList<FtpFileRow> *rows);
    void removeOutdated(const QString &remoteName);
    void disconnect(int index);
    bool request(bool ok);
    bool ChangeToRemoteDir(const QString &dir);
    bool listInto(int index, const char *listingPrefix, QStringList &names, LogKind failKind);
    // False when the listing holds no copy under the name just stored.
    bool RemoveOlderCopies(int index, const QString &stem, const QString &stamp, const QString &ext);
    bool isOwnFile(const QString &localName) const;
    // The bytes a name travels as: a listed name as the server gave it, another one in the
    // server's encoding; and a listed name's text.
    QByteArray wire(const QString &name) const;
    QString fromWire(const QByteArray &bytes) const;
    void chooseNaming();
    bool fetch(const FtpDownloadRow &row, TDateTime serverTime);

    FtpRunHost &m_host;
    FtpRunSetup m_setup;
    std::unique_ptr<FtpSession> m_session;
    QString m_connectedHost;
    bool m_utf8 = false, m_namingChosen = false;
    QHash<QString, QByteArray> m_listed;
};
