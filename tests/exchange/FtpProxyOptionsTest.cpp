// What a server's proxy settings make of the libcurl options: the settings go through the
// runs' endpoint into a libcurl session whose functions record every option instead of
// connecting, so no network is needed.

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "exchange/FtpExchange.h"
#include "platform/CurlLibrary.h"

namespace
{

// The options a request was performed with (strings; nullptr as "<null>").
using OptionSet = std::map<CURLoption, std::string>;

struct Recorder {
    OptionSet current;
    std::vector<OptionSet> performed;
};
Recorder *Recording = nullptr;

bool IsTextOption(CURLoption option)
{
    switch (option) {
    case CURLOPT_URL:
    case CURLOPT_USERNAME:
    case CURLOPT_PASSWORD:
    case CURLOPT_PROXY:
    case CURLOPT_PROXYUSERNAME:
    case CURLOPT_PROXYPASSWORD:
    case CURLOPT_FTPPORT:
        return true;
    default:
        return false;
    }
}

// Of curl_easy_setopt's type, whose option before the "..." is an enum, as libcurl's own
// definition takes it.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
CURLcode RecordOption(CURL *, CURLoption option, ...)
{
    va_list args;
    va_start(args, option);
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        Recording->current[option] = std::to_string(va_arg(args, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        const void *value = va_arg(args, const void *);
        if (IsTextOption(option))
            Recording->current[option] = value ? static_cast<const char *>(value) : "<null>";
    } else if (option < CURLOPTTYPE_OFF_T) {
        (void)va_arg(args, void *);
    } else {
        (void)va_arg(args, curl_off_t);
    }
    va_end(args);
    return CURLE_OK;
}
#pragma clang diagnostic pop

CURLcode RecordPerform(CURL *)
{
    Recording->performed.push_back(Recording->current);
    return CURLE_OK;
}

curl_version_info_data *RecentVersion(CURLversion)
{
    static curl_version_info_data data{};
    data.version_num = 0x080500;
    return &data;
}

CURL *NewHandle()
{
    static int handle;
    return &handle;
}
void FreeHandle(CURL *) {}
const char *ErrorText(CURLcode)
{
    return "failed";
}
curl_slist *Append(curl_slist *list, const char *text)
{
    auto *item = static_cast<curl_slist *>(calloc(1, sizeof(curl_slist)));
    item->data = strdup(text);
    if (!list)
        return item;
    curl_slist *last = list;
    while (last->next)
        last = last->next;
    last->next = item;
    return list;
}
void FreeAll(curl_slist *list)
{
    while (list) {
        curl_slist *next = list->next;
        free(list->data);
        free(list);
        list = next;
    }
}

CurlApi RecordingApi()
{
    CurlApi api;
    api.globalInit = [](long) { return CURLE_OK; };
    api.versionInfo = &RecentVersion;
    api.easyInit = &NewHandle;
    api.easyCleanup = &FreeHandle;
    api.easySetopt = &RecordOption;
    api.easyPerform = &RecordPerform;
    api.easyStrerror = &ErrorText;
    api.slistAppend = &Append;
    api.slistFreeAll = &FreeAll;
    return api;
}

class NoHost : public FtpRunHost
{
public:
    void log(int, const QString &, LogKind) override {}
    void connectionChanged(bool, const QString &) override {}
};

// Each proxy setting: the server's port, the proxy box and type, the SOCKS host and port;
// then where libcurl is sent (the URL of the first request), the user it logs in with and
// the proxy options. "-" = the option was never set. An empty SOCKS host or an unknown port
// opens nothing.
TEST(FtpProxyOptionsTest, EachProxySettingGivesLibcurlItsOwnOptions)
{
    const struct {
        const char *what;
        const char *port;
        bool proxyBox;
        int type;
        const char *socksHost, *socksPort;
        bool opens;
        const char *url, *user, *proxy, *proxyUser, *proxyPassword;
    } cases[] = {
        // Direct connections also clear the proxy, so that a proxy of the environment
        // (ftp_proxy, all_proxy) never sees the password.
        {"proxy box unticked", "ftp", false, 3, "socks.example.org", "1080", true,
         "ftp://ftp.example.org:21/", "anna", "", "-", "-"},
        {"unknown type", "2121", true, 7, "socks.example.org", "1080", true, "ftp://ftp.example.org:2121/",
         "anna", "", "-", "-"},
        // The FTP proxy is told the server in the user name; the SOCKS user stays out.
        {"proxy, port ftp", "ftp", true, 0, "socks.example.org", "1080", true, "ftp://gate.example.org:8021/",
         "anna@ftp.example.org", "", "-", "-"},
        {"proxy, other port", "2121", true, 0, "socks.example.org", "1080", true,
         "ftp://gate.example.org:8021/", "anna@ftp.example.org:2121", "", "-", "-"},
        {"SOCKS 4", "ftp", true, 1, "socks.example.org", "1080", true, "ftp://ftp.example.org:21/", "anna",
         "socks4://socks.example.org:1080", "sam", "s0cks-Pw"},
        {"SOCKS 4A", "ftp", true, 2, "socks.example.org", "1080", true, "ftp://ftp.example.org:21/", "anna",
         "socks4a://socks.example.org:1080", "sam", "s0cks-Pw"},
        {"SOCKS 5", "21", true, 3, "socks.example.org", "1080", true, "ftp://ftp.example.org:21/", "anna",
         "socks5://socks.example.org:1080", "sam", "s0cks-Pw"},
        {"SOCKS 5, IPv6 host, service port", "ftp", true, 3, " ::1 ", "socks", true,
         "ftp://ftp.example.org:21/", "anna", "socks5://[::1]:1080", "sam", "s0cks-Pw"},
        {"SOCKS 5 without a host", "ftp", true, 3, "", "1080", false, "", "", "", "", ""},
        {"SOCKS 4 with an unknown port", "ftp", true, 1, "socks.example.org", "no-such-service", false, "",
         "", "", "", ""},
    };
    const CurlApi api = RecordingApi();
    NoHost host;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Recorder recorder;
        Recording = &recorder;
        FtpRunSetup setup;
        FtpServerSettings &server = setup.servers[0];
        server.active = true;
        server.passive = true;
        server.proxy = c.proxyBox;
        server.host = QStringLiteral("ftp.example.org");
        server.port = QString::fromLatin1(c.port);
        server.user = QStringLiteral("anna");
        server.password = QStringLiteral("s3cret-Pw");
        setup.proxy = {c.type,
                       QStringLiteral("gate.example.org"),
                       QStringLiteral("8021"),
                       QString::fromLatin1(c.socksHost),
                       QString::fromLatin1(c.socksPort),
                       QStringLiteral("sam"),
                       QStringLiteral("s0cks-Pw")};
        FtpEndpoint endpoint;
        ASSERT_TRUE(FtpRuns(host, setup).ConfigureServer(0, endpoint));

        const std::unique_ptr<FtpSession> session = CreateCurlFtpSession(api);
        ASSERT_EQ(session->open(endpoint), c.opens) << session->errorText().toStdString();
        if (!c.opens) {
            EXPECT_TRUE(recorder.performed.empty());
            EXPECT_FALSE(session->errorText().isEmpty());
            continue;
        }
        // Every request carries the settings: libcurl may connect anew for any of them.
        ASSERT_TRUE(session->changeDir("/Abwesenheit/"));
        ASSERT_TRUE(session->store("Anna_2026.awh", "rows"));
        // The login, FEAT, the directory and the file.
        ASSERT_EQ(recorder.performed.size(), 4u);
        EXPECT_EQ(recorder.performed[0][CURLOPT_URL], c.url);
        for (OptionSet &o : recorder.performed) {
            EXPECT_EQ(o[CURLOPT_USERNAME], c.user);
            EXPECT_EQ(o[CURLOPT_PASSWORD], "s3cret-Pw");
            EXPECT_EQ(o[CURLOPT_PROXY], c.proxy);
            const auto value = [&o](CURLoption option) {
                return o.count(option) ? o[option] : std::string("-");
            };
            EXPECT_EQ(value(CURLOPT_PROXYUSERNAME), c.proxyUser);
            EXPECT_EQ(value(CURLOPT_PROXYPASSWORD), c.proxyPassword);
            // Secrets travel as options only, never inside an address that might be logged.
            for (const CURLoption shown : {CURLOPT_URL, CURLOPT_PROXY})
                for (const char *secret : {"s3cret", "s0cks"})
                    EXPECT_EQ(o[shown].find(secret), std::string::npos) << o[shown];
        }
        EXPECT_EQ(recorder.performed[3][CURLOPT_URL].rfind(c.url, 0), 0u) << "the same server for the data";
    }
    Recording = nullptr;
}

} // namespace
