#pragma once
// One connection to an FTP server, used synchronously from one thread: each call returns
// when the server has answered or the request failed. Remote names and paths are the bytes
// that travel on the wire (the callers' peers send Windows-1252; a server that announces
// UTF-8 path names expects UTF-8).

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct FtpEndpoint {
    // How the server is reached: directly, through an FTP proxy that is given "user@host" as
    // its user, or through a SOCKS proxy.
    enum class Via { Direct, Proxy, Socks4, Socks4A, Socks5 };
    QString host;
    QString port = QStringLiteral("ftp"); // a number or a service name
    QString user, password;
    // The user name and password as the server is sent them first: the single bytes of the
    // team's code page (Windows-1252, as the other programs send them), or nullopt for a
    // text that code page cannot hold. Without it, or when the server refuses that login,
    // they go as UTF-8.
    std::function<std::optional<QByteArray>(const QString &)> singleByte;
    bool passive = false;
    Via via = Via::Direct;
    QString proxyHost, proxyPort, proxyUser, proxyPassword;
};

// Why the last request failed. Refused: the server said no, and errorText() is its reply;
// every other cause is told in the user's language by the caller (errorText() then holds
// the transport's own English words, for the program's error output only).
enum class FtpFailure {
    None,
    Refused,
    NoServer,       // no host or port given
    NoSocksServer,  // a SOCKS proxy without a host or port
    NoLibrary,      // libcurl could not be opened
    HostNotFound,   // the server's name could not be resolved
    ProxyNotFound,  // the proxy's name could not be resolved
    CannotConnect,  // nobody answers at the server's (or the proxy's) address
    TimedOut,       // no answer within the time allowed
    LoginDenied,    // the login was refused without a reply to show
    ProxyFailed,    // the proxy refused or broke the tunnel
    TlsFailed,      // TLS could not be set up
    Certificate,    // the server's certificate does not check out
    DataConnection, // the data connection could not be set up (active or passive mode)
    Broken,         // the connection broke off during the request
    OddReply,       // the server answered something that makes no sense
    TooLarge,       // a download larger than allowed
    InvalidName,    // a name or folder that cannot be sent
    ActiveTls,      // active mode with TLS needs a newer libcurl
    NotConnected,
    Aborted,
    Other,
};

class FtpSession
{
public:
    virtual ~FtpSession() = default;
    // Connects and logs in. TLS (explicit, AUTH TLS, certificate and host name checked) is
    // used whenever the server offers it.
    virtual bool open(const FtpEndpoint &endpoint) = 0;
    virtual bool isOpen() const = 0;
    // Whether the open connection is protected by TLS.
    virtual bool usesTls() const = 0;
    // Whether the server announced UTF-8 path names (FEAT lists UTF8, RFC 2640): it reads the
    // names it is sent as UTF-8, and a byte that is no UTF-8 is lost there.
    virtual bool utf8Names() const = 0;
    // Changes to an absolute directory ("/a/b/"); later names are taken relative to it.
    virtual bool changeDir(const QByteArray &absoluteDir) = 0;
    // Makes the absolute directory (its parent must exist).
    virtual bool makeDir(const QByteArray &absoluteDir) = 0;
    // The names in the current directory (NLST without a pattern: servers need not glob).
    virtual bool listNames(QList<QByteArray> &names) = 0;
    virtual bool store(const QByteArray &name, const QByteArray &data) = 0;
    // Fails (and leaves data empty) for a file larger than maxBytes.
    virtual bool retrieve(const QByteArray &name, QByteArray &data, qint64 maxBytes) = 0;
    virtual bool remove(const QByteArray &name) = 0;
    // Says goodbye and closes the connection (nothing when it is not open).
    virtual void quit() = 0;
    // The message of the last failed request: the server's reply or the transport's error.
    virtual QString errorText() const = 0;
    virtual FtpFailure failure() const = 0;

    // Asked while a request waits; true ends the request at once as failed.
    std::function<bool()> shouldAbort;
};

// A session over libcurl. caFile: the certificates trusted for TLS ("" = the system's).
std::unique_ptr<FtpSession> CreateFtpSession(const QString &caFile = QString());

// The port of a port edit: a number, or a service name such as "ftp" looked up in the
// system's service table; -1 when neither.
int FtpServicePort(const QString &text);
