// FtpSession over libcurl (opened at the first session, CurlLibrary.h). One easy handle per
// session keeps the control connection open
// between requests; every request names its directory absolutely, so that a reconnect by
// libcurl in between changes nothing. Passwords go to libcurl as options, never into a URL,
// and only the server's replies are kept for messages (the sent PASS line never is).

#include <curl/curl.h>
#include <netdb.h>

#include <QUrl>

#include "platform/CurlLibrary.h"
#include "platform/FtpSession.h"

namespace
{

constexpr long RequestSeconds = 15;

// libcurl 7.87 up to 8.0 does not start TLS on a data connection the server opens (active
// mode): a download then waits for data that never comes, and an upload leaves an empty
// file on the server while it reports success.
bool ActiveTlsDataWorks(const CurlApi &api)
{
    const unsigned version = api.versionInfo(CURLVERSION_NOW)->version_num;
    return version < 0x075700 || version >= 0x080000;
}

// A name or path that could end a command line early and start another one.
bool SafeOnWire(const QByteArray &bytes)
{
    for (char c : bytes)
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    return true;
}

QByteArray HostPart(const QString &host)
{
    const QByteArray h = QUrl::toAce(host).isEmpty() ? host.toUtf8() : QUrl::toAce(host);
    return host.contains(u':') ? '[' + h + ']' : h;
}

class CurlFtpSession final : public FtpSession
{
public:
    CurlFtpSession(const QString &caFile, const CurlApi *api)
        : m_caFile(caFile.toLocal8Bit()), m_givenApi(api)
    {
    }
    ~CurlFtpSession() override { close(); }

    bool open(const FtpEndpoint &endpoint) override
    {
        close();
        m_endpoint = endpoint;
        m_error.clear();
        m_failure = FtpFailure::None;
        const bool viaProxy = endpoint.via == FtpEndpoint::Via::Proxy;
        const int port = FtpServicePort(viaProxy ? endpoint.proxyPort : endpoint.port);
        const QString host = viaProxy ? endpoint.proxyHost : endpoint.host;
        if (host.trimmed().isEmpty() || port <= 0)
            return fail(FtpFailure::NoServer, "no server or port");
        // A SOCKS proxy without a host or port would leave libcurl to guess where to go.
        const bool viaSocks = endpoint.via != FtpEndpoint::Via::Direct && !viaProxy;
        if (viaSocks && (endpoint.proxyHost.trimmed().isEmpty() || FtpServicePort(endpoint.proxyPort) <= 0))
            return fail(FtpFailure::NoSocksServer, "no SOCKS server or port");
        m_base = "ftp://" + HostPart(host.trimmed()) + ':' + QByteArray::number(port);
        m_api = m_givenApi ? m_givenApi : CurlLibrary(m_error);
        if (!m_api) {
            m_failure = FtpFailure::NoLibrary;
            return false;
        }
        // The login goes in the team's code page first, as the other programs send it; a
        // server that refuses it may read its logins as UTF-8, and is asked once more so.
        m_loginUtf8 = !singleByteLogin();
        if (login())
            return true;
        if (m_lastCode != CURLE_LOGIN_DENIED || m_loginUtf8 || !loginDiffersInUtf8())
            return false;
        m_loginUtf8 = true;
        return login();
    }
    bool isOpen() const override { return m_curl != nullptr; }
    bool usesTls() const override { return m_curl && m_tls; }
    bool utf8Names() const override { return m_curl && m_utf8; }

    bool changeDir(const QByteArray &absoluteDir) override
    {
        if (!SafeOnWire(absoluteDir))
            return fail(FtpFailure::InvalidName, "invalid directory name");
        if (!perform(dirUrl(absoluteDir), Request::Probe))
            return false;
        m_dir = absoluteDir.endsWith('/') ? absoluteDir : absoluteDir + '/';
        return true;
    }
    bool makeDir(const QByteArray &absoluteDir) override
    {
        if (!SafeOnWire(absoluteDir))
            return fail(FtpFailure::InvalidName, "invalid directory name");
        return command("MKD " + absoluteDir);
    }
    bool listNames(QList<QByteArray> &names) override
    {
        names.clear();
        m_buffer.clear();
        if (!perform(dirUrl(m_dir), Request::List))
            return false;
        for (QByteArray line : m_buffer.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            // Some servers answer with the path they were asked for in front of each name.
            const int slash = line.lastIndexOf('/');
            if (slash >= 0)
                line = line.mid(slash + 1);
            if (!line.isEmpty())
                names << line;
        }
        return true;
    }
    bool store(const QByteArray &name, const QByteArray &data) override
    {
        if (!SafeOnWire(name) || name.contains('/'))
            return fail(FtpFailure::InvalidName, "invalid file name");
        m_upload = data;
        m_uploadPos = 0;
        return perform(dirUrl(m_dir) + name.toPercentEncoding(), Request::Store);
    }
    bool retrieve(const QByteArray &name, QByteArray &data, qint64 maxBytes) override
    {
        data.clear();
        if (!SafeOnWire(name) || name.contains('/'))
            return fail(FtpFailure::InvalidName, "invalid file name");
        m_buffer.clear();
        m_limit = maxBytes;
        const bool ok = perform(dirUrl(m_dir) + name.toPercentEncoding(), Request::Retrieve);
        m_limit = -1;
        if (ok)
            data = m_buffer;
        m_buffer.clear();
        return ok;
    }
    bool remove(const QByteArray &name) override
    {
        if (!SafeOnWire(name) || name.contains('/'))
            return fail(FtpFailure::InvalidName, "invalid file name");
        return command("DELE " + m_dir + name);
    }
    void quit() override { close(); }
    QString errorText() const override { return m_error; }
    FtpFailure failure() const override { return m_failure; }

private:
    enum class Request { Probe, List, Store, Retrieve, Quote };
    // Connects and logs in with the login's current encoding.
    bool login()
    {
        m_curl = m_api->easyInit();
        if (!m_curl)
            return fail(FtpFailure::Other, "libcurl has no handle");
        // Explicit TLS first; only a server that does not offer it at all gets a plain
        // connection (a certificate that does not check out is an error, never a downgrade).
        // A server that took AUTH TLS but will not protect the data connections has had the
        // password over TLS already: it is not sent again in plain text.
        m_tls = true;
        m_tlsAccepted = false;
        if (perform(m_base + '/', Request::Probe))
            return askFeatures();
        if (m_lastCode != CURLE_USE_SSL_FAILED || m_tlsAccepted)
            return close(), false;
        close();
        m_curl = m_api->easyInit();
        if (!m_curl)
            return fail(FtpFailure::Other, "libcurl has no handle");
        m_tls = false;
        if (perform(m_base + '/', Request::Probe))
            return askFeatures();
        close();
        return false;
    }
    // The user name the server (or the FTP proxy, as "user@host") is given.
    QString loginUser() const
    {
        if (m_endpoint.via != FtpEndpoint::Via::Proxy)
            return m_endpoint.user;
        return m_endpoint.user + u'@' + m_endpoint.host.trimmed() +
               (FtpServicePort(m_endpoint.port) == 21 ? QString() : u':' + m_endpoint.port.trimmed());
    }
    bool singleByteLogin() const
    {
        return m_endpoint.singleByte && m_endpoint.singleByte(loginUser()) &&
               m_endpoint.singleByte(m_endpoint.password);
    }
    bool loginDiffersInUtf8() const
    {
        return m_endpoint.singleByte(loginUser()) != loginUser().toUtf8() ||
               m_endpoint.singleByte(m_endpoint.password) != m_endpoint.password.toUtf8();
    }
    QByteArray onWire(const QString &text) const
    {
        if (!m_loginUtf8 && m_endpoint.singleByte)
            if (const std::optional<QByteArray> bytes = m_endpoint.singleByte(text))
                return *bytes;
        return text.toUtf8();
    }

    // FEAT: a server that lists UTF8 reads path names as UTF-8; some only switch to it after
    // OPTS UTF8 ON (its refusal changes nothing). A server that does not know FEAT is an old
    // one that takes names as bytes.
    bool askFeatures()
    {
        m_utf8 = false;
        m_replies.clear();
        m_keepReplies = true;
        const bool listed = command("*FEAT"); // "*": a refusal ends nothing
        m_keepReplies = false;
        if (listed)
            for (const QByteArray &line : std::as_const(m_replies))
                if (line.trimmed().toUpper() == "UTF8")
                    m_utf8 = true;
        m_replies.clear();
        if (m_utf8)
            command("*OPTS UTF8 ON");
        m_error.clear();
        m_failure = FtpFailure::None;
        return true;
    }

    bool fail(FtpFailure failure, const char *why)
    {
        m_failure = failure;
        m_error = QString::fromLatin1(why);
        return false;
    }
    static FtpFailure failureOf(CURLcode code)
    {
        switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return FtpFailure::HostNotFound;
        case CURLE_COULDNT_RESOLVE_PROXY:
            return FtpFailure::ProxyNotFound;
        case CURLE_COULDNT_CONNECT:
            return FtpFailure::CannotConnect;
        case CURLE_OPERATION_TIMEDOUT:
            return FtpFailure::TimedOut;
        case CURLE_LOGIN_DENIED:
            return FtpFailure::LoginDenied;
        case CURLE_PROXY:
            return FtpFailure::ProxyFailed;
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_CONNECT_ERROR:
            return FtpFailure::TlsFailed;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return FtpFailure::Certificate;
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_ACCEPT_TIMEOUT:
        case CURLE_FTP_PORT_FAILED:
        case CURLE_FTP_CANT_GET_HOST:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_WEIRD_227_FORMAT:
            return FtpFailure::DataConnection;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
            return FtpFailure::Broken;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_FTP_WEIRD_PASS_REPLY:
            return FtpFailure::OddReply;
        case CURLE_WRITE_ERROR: // only a download past its limit stops the writing
        case CURLE_FILESIZE_EXCEEDED:
            return FtpFailure::TooLarge;
        case CURLE_ABORTED_BY_CALLBACK:
            return FtpFailure::Aborted;
        default:
            return FtpFailure::Other;
        }
    }
    void close()
    {
        // Cleaning up the handle says QUIT on the open control connection.
        if (m_curl)
            m_api->easyCleanup(m_curl);
        m_curl = nullptr;
        m_dir = "/";
    }
    // The URL of an absolute directory: "%2F" makes libcurl's single CWD absolute.
    QByteArray dirUrl(const QByteArray &absoluteDir) const
    {
        QByteArray path = absoluteDir;
        while (path.startsWith('/'))
            path.remove(0, 1);
        if (!path.isEmpty() && !path.endsWith('/'))
            path += '/';
        QByteArray encoded;
        for (const QByteArray &part : path.split('/'))
            if (!part.isEmpty())
                encoded += part.toPercentEncoding() + '/';
        return m_base + "/%2F" + encoded;
    }
    bool command(const QByteArray &line)
    {
        curl_slist *list = m_api->slistAppend(nullptr, line.constData());
        m_api->easySetopt(m_curl, CURLOPT_QUOTE, list);
        const bool ok = perform(m_base + '/', Request::Quote);
        m_api->easySetopt(m_curl, CURLOPT_QUOTE, nullptr);
        m_api->slistFreeAll(list);
        return ok;
    }

    static size_t onWrite(char *data, size_t size, size_t count, void *self)
    {
        auto *s = static_cast<CurlFtpSession *>(self);
        const size_t n = size * count;
        if (s->m_limit >= 0 && s->m_buffer.size() + qint64(n) > s->m_limit)
            return 0;
        s->m_buffer.append(data, qsizetype(n));
        return n;
    }
    static size_t onRead(char *buffer, size_t size, size_t count, void *self)
    {
        auto *s = static_cast<CurlFtpSession *>(self);
        const qsizetype n = qMin<qsizetype>(qsizetype(size * count), s->m_upload.size() - s->m_uploadPos);
        memcpy(buffer, s->m_upload.constData() + s->m_uploadPos, size_t(n));
        s->m_uploadPos += n;
        return size_t(n);
    }
    static int onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto *s = static_cast<CurlFtpSession *>(self);
        return s->shouldAbort && s->shouldAbort() ? 1 : 0;
    }
    // Keeps the server's last reply line; what the client sends (PASS among it) is never kept.
    static int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *self)
    {
        if (type == CURLINFO_HEADER_IN) {
            auto *s = static_cast<CurlFtpSession *>(self);
            const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
            s->m_reply = QString::fromLatin1(line);
            if (s->m_keepReplies)
                s->m_replies << QByteArray(data, qsizetype(size));
            // 234 is the one reply that accepts AUTH.
            if (line.startsWith("234"))
                s->m_tlsAccepted = true;
        }
        return 0;
    }

    void configure(Request kind)
    {
        CURL *c = m_curl;
        m_api->easySetopt(c, CURLOPT_NOSIGNAL, 1L);
        m_api->easySetopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
        m_api->easySetopt(c, CURLOPT_CONNECTTIMEOUT, RequestSeconds);
        m_api->easySetopt(c, CURLOPT_TIMEOUT, RequestSeconds);
        m_api->easySetopt(c, CURLOPT_ERRORBUFFER, m_errorBuffer);
        m_api->easySetopt(c, CURLOPT_NOPROGRESS, 0L);
        m_api->easySetopt(c, CURLOPT_XFERINFOFUNCTION, &CurlFtpSession::onProgress);
        m_api->easySetopt(c, CURLOPT_XFERINFODATA, this);
        m_api->easySetopt(c, CURLOPT_VERBOSE, 1L);
        m_api->easySetopt(c, CURLOPT_DEBUGFUNCTION, &CurlFtpSession::onDebug);
        m_api->easySetopt(c, CURLOPT_DEBUGDATA, this);
        m_api->easySetopt(c, CURLOPT_WRITEFUNCTION, &CurlFtpSession::onWrite);
        m_api->easySetopt(c, CURLOPT_WRITEDATA, this);
        m_api->easySetopt(c, CURLOPT_READFUNCTION, &CurlFtpSession::onRead);
        m_api->easySetopt(c, CURLOPT_READDATA, this);
        m_api->easySetopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
        m_api->easySetopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
        m_api->easySetopt(c, CURLOPT_USE_SSL, m_tls ? long(CURLUSESSL_ALL) : long(CURLUSESSL_NONE));
        m_api->easySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        m_api->easySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_caFile.isEmpty())
            m_api->easySetopt(c, CURLOPT_CAINFO, m_caFile.constData());
        m_api->easySetopt(c, CURLOPT_FTPPORT, m_endpoint.passive ? nullptr : "-");
        m_api->easySetopt(c, CURLOPT_FTP_USE_EPSV, 1L);

        const QByteArray user = onWire(loginUser());
        const QByteArray password = onWire(m_endpoint.password);
        m_api->easySetopt(c, CURLOPT_USERNAME, user.isEmpty() ? "anonymous" : user.constData());
        m_api->easySetopt(c, CURLOPT_PASSWORD, password.constData());

        const char *scheme = nullptr;
        switch (m_endpoint.via) {
        case FtpEndpoint::Via::Socks4:
            scheme = "socks4://";
            break;
        case FtpEndpoint::Via::Socks4A:
            scheme = "socks4a://";
            break;
        case FtpEndpoint::Via::Socks5:
            scheme = "socks5://";
            break;
        default:
            break;
        }
        if (scheme) {
            const QByteArray proxy = QByteArray(scheme) + HostPart(m_endpoint.proxyHost.trimmed()) + ':' +
                                     QByteArray::number(FtpServicePort(m_endpoint.proxyPort));
            const QByteArray pu = m_endpoint.proxyUser.toUtf8(), pp = m_endpoint.proxyPassword.toUtf8();
            m_api->easySetopt(c, CURLOPT_PROXY, proxy.constData());
            m_api->easySetopt(c, CURLOPT_PROXYUSERNAME, pu.constData());
            m_api->easySetopt(c, CURLOPT_PROXYPASSWORD, pp.constData());
        } else {
            m_api->easySetopt(c, CURLOPT_PROXY, "");
        }

        m_api->easySetopt(c, CURLOPT_NOBODY, long(kind == Request::Probe || kind == Request::Quote));
        m_api->easySetopt(c, CURLOPT_DIRLISTONLY, long(kind == Request::List));
        m_api->easySetopt(c, CURLOPT_UPLOAD, long(kind == Request::Store));
        if (kind == Request::Store)
            m_api->easySetopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(m_upload.size()));
    }

    bool perform(const QByteArray &url, Request kind)
    {
        if (!m_curl)
            return fail(FtpFailure::NotConnected, "not connected");
        const bool dataChannel = kind == Request::List || kind == Request::Store || kind == Request::Retrieve;
        if (dataChannel && m_tls && !m_endpoint.passive && !ActiveTlsDataWorks(*m_api))
            return fail(FtpFailure::ActiveTls,
                        "active mode with TLS needs libcurl 8.0 or newer: use passive mode");
        configure(kind);
        m_api->easySetopt(m_curl, CURLOPT_URL, url.constData());
        m_errorBuffer[0] = '\0';
        m_reply.clear();
        m_lastCode = m_api->easyPerform(m_curl);
        if (m_lastCode == CURLE_OK)
            return true;
        const QString transport = m_errorBuffer[0] ? QString::fromLatin1(m_errorBuffer)
                                                   : QString::fromLatin1(m_api->easyStrerror(m_lastCode));
        // The server's reply says why only when it is a refusal (4xx, 5xx): after "150" a
        // transfer that broke off is told by the transport.
        const bool refused = m_reply.startsWith(u'4') || m_reply.startsWith(u'5');
        m_error = refused ? m_reply : transport;
        m_failure = refused ? FtpFailure::Refused : failureOf(m_lastCode);
        return false;
    }

    QByteArray m_caFile;
    const CurlApi *m_givenApi;
    FtpEndpoint m_endpoint;
    const CurlApi *m_api = nullptr;
    CURL *m_curl = nullptr;
    bool m_tls = false, m_tlsAccepted = false, m_utf8 = false, m_keepReplies = false;
    bool m_loginUtf8 = false; // the login goes as UTF-8 rather than in single bytes
    QList<QByteArray> m_replies;
    QByteArray m_base, m_dir = "/";
    QByteArray m_buffer, m_upload;
    qsizetype m_uploadPos = 0;
    qint64 m_limit = -1;
    CURLcode m_lastCode = CURLE_OK;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    QString m_error, m_reply;
    FtpFailure m_failure = FtpFailure::None;
};

} // namespace

std::unique_ptr<FtpSession> CreateFtpSession(const QString &caFile)
{
    return std::make_unique<CurlFtpSession>(caFile, nullptr);
}

std::unique_ptr<FtpSession> CreateCurlFtpSession(const CurlApi &api, const QString &caFile)
{
    return std::make_unique<CurlFtpSession>(caFile, &api);
}

int FtpServicePort(const QString &text)
{
    const QString t = text.trimmed();
    bool number = false;
    const int port = t.toInt(&number);
    if (number)
        return port > 0 && port < 65536 ? port : -1;
    if (t.isEmpty())
        return -1;
    servent result{};
    servent *found = nullptr;
    char buffer[1024];
    if (getservbyname_r(t.toLatin1().constData(), "tcp", &result, buffer, sizeof buffer, &found) != 0 ||
        !found)
        return -1;
    return ntohs(uint16_t(found->s_port));
}
