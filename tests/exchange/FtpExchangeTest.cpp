// Absence files over FTP: the names on the servers, the reading of a listing, and the
// runs against a real FTP server started on 127.0.0.1 (names as Windows-1252 bytes).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

#include "../common/TestFiles.h"
#include "FakeFtpSession.h"
#include "LocalFtpServer.h"
#include "exchange/FtpExchange.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"
#include "foundation/Tools.h"
#include "protocol/AbsenceFile.h"

namespace
{

QString M(const char *text)
{
    return QString::fromUtf8(text);
}

TDateTime At(int y, int mo, int d, int h, int mi, int s)
{
    return ComposeDateTime(EncodeDate(y, mo, d), EncodeTime(h, mi, s));
}

TEST(FtpNamesTest, PublishedNameCarriesTheFileTimeAsBytes)
{
    const QByteArray bytes =
        cp1252::encode(PublishedName(QStringLiteral("Anna_2026.awh"), At(2026, 12, 13, 18, 30, 4)));
    EXPECT_EQ(bytes, QByteArray("Anna_2026\xAF"
                                "261213183004.awh"));
    EXPECT_EQ(PublishedName(QStringLiteral("Team_2027.abw"), At(2001, 1, 2, 3, 4, 5)),
              M("Team_2027¯010102030405.abw"));
}

TEST(FtpNamesTest, ListingRowsInTheYear2026)
{
    struct Case {
        const char *name, *stamp, *action, *local;
    };
    const Case cases[] = {
        {"Anna_2026¯261213183004.awh", "20261213183004", "", "Anna_2026.awh"},
        {"Old_1999¯991231235959.abw", "19991231235959", "", "Old_1999.abw"},
        {"¯261213183004.awh", "", "Dele", ""}, // empty stem
        {"Upper_2026¯261213183004.AWH", nullptr, nullptr, nullptr},
        {"Anna_2026¯261213183004.txt", nullptr, nullptr, nullptr},
        {"x¯../..¯261213183004.awh", nullptr, nullptr, nullptr}, // would leave the folder
        {"a\\b_2026¯261213183004.awh", nullptr, nullptr, nullptr},
        {"Bell\x07_2026¯261213183004.awh", nullptr, nullptr, nullptr},
        {"Anna2026¯261213183004.awh", nullptr, nullptr, nullptr}, // no absence-file name
    };
    for (const Case &c : cases) {
        const QList<FtpDownloadRow> rows = ReadServerListing({M(c.name)}, 2026);
        if (!c.stamp) {
            EXPECT_TRUE(rows.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(rows.size(), 1) << c.name;
        EXPECT_EQ(rows[0], (FtpDownloadRow{M(c.name), M(c.stamp), M(c.action), M(c.local)})) << c.name;
    }
}

TEST(FtpNamesTest, OnlyTheNewestCopyOfAFileStays)
{
    const QList<FtpDownloadRow> rows =
        ReadServerListing({M("Anna_2026¯261212080000.awh"), M("Bert_2026¯261201080000.awh"),
                           M("Anna_2026¯261213080000.awh"), M("anna_2026¯261211080000.awh")},
                          2026);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].action, QStringLiteral("Dele"));
    EXPECT_EQ(rows[1].action, QString());
    EXPECT_EQ(rows[2].action, QString()) << "the newest, compared without regard to case";
    EXPECT_EQ(rows[3].action, QStringLiteral("Dele"));
    EXPECT_EQ(StampToDateTime(rows[2].stamp), At(2026, 12, 13, 8, 0, 0));
    EXPECT_EQ(StampToDateTime(QStringLiteral("20261332080000")), 0.0);
}

TEST(FtpNamesTest, DeleteKeysAndRemoteDirs)
{
    EXPECT_EQ(DeleteKey(M("Anna_2026¯261213183004.awh")), QStringLiteral("Anna_2026.awh"));
    EXPECT_EQ(DeleteKey(M("Team_2026¯¯261213183004.abw")), QStringLiteral("Team_2026.abw"));
    const std::pair<const char *, const char *> dirs[] = {
        {"", "/Abwesenheit/"}, {"data\\abs", "/data/abs/"}, {"/x/", "/x/"}, {"  ", "/Abwesenheit/"}};
    for (const auto &[edit, dir] : dirs)
        EXPECT_EQ(RemoteDir(QLatin1String(edit)), QLatin1String(dir)) << edit;
}

// Servers that answer NLST with long listings: the name is the end of the line; folders and
// links are no files.
TEST(FtpNamesTest, LongListingLinesGiveTheirNames)
{
    const std::pair<const char *, const char *> lines[] = {
        {"Anna_2026\xAF"
         "261213183004.awh",
         "Anna_2026\xAF"
         "261213183004.awh"},
        {"-rw-r--r--   1 anna     team          812 Dec 13 18:30 J\xF6rg M\xFCller 7_2026\xAF"
         "261213183004.awh",
         "J\xF6rg M\xFCller 7_2026\xAF"
         "261213183004.awh"},
        {"-rw-r--r-- 1 1000 1000 812 Dec 13  2025 Old_2025\xAF"
         "251213183004.abw",
         "Old_2025\xAF"
         "251213183004.abw"},
        {"-rw-rw-r--+  1 ftp  812 M\xE4r  3 09:15 Bert_2026\xAF"
         "260303091500.awh",
         "Bert_2026\xAF"
         "260303091500.awh"},
        {"12-13-26  06:30PM                  812 Carla_2026\xAF"
         "261213183000.awh",
         "Carla_2026\xAF"
         "261213183000.awh"},
        {"drwxr-xr-x   2 anna     team         4096 Dec 13 18:30 Abwesenheit", ""},
        {"lrwxrwxrwx   1 anna     team           20 Dec 13 18:30 x_2026\xAF"
         "261213183004.awh -> y",
         ""},
        {"12-13-26  06:30PM       <DIR>          Archiv", ""},
    };
    for (const auto &[line, name] : lines)
        EXPECT_EQ(ListedFileName(QByteArray(line)), QByteArray(name)) << line;
}

// ---- against a real server ---------------------------------------------------------------

struct LogRow {
    int id;
    QString arg;
    LogKind kind;
};

class CollectingHost : public FtpRunHost
{
public:
    void log(int textId, const QString &arg, LogKind kind) override
    {
        rows.push_back({textId, arg, kind});
        if (onLog)
            onLog(textId);
    }
    void connectionChanged(bool connected, const QString &) override { connections += connected ? 1 : 0; }
    bool has(int id) const
    {
        return std::any_of(rows.begin(), rows.end(), [id](const LogRow &r) { return r.id == id; });
    }
    int count(int id) const
    {
        return int(std::count_if(rows.begin(), rows.end(), [id](const LogRow &r) { return r.id == id; }));
    }
    std::vector<LogRow> rows;
    int connections = 0;
    std::function<void(int)> onLog;
};

class FtpRunsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(local.isValid());
        absenceDir = local.path() + QStringLiteral("/Abwesenheit/");
        ASSERT_TRUE(QDir().mkpath(absenceDir));
    }

    FtpRunSetup setup(const std::vector<std::pair<int, QString>> &servers, const QString &caFile = QString())
    {
        FtpRunSetup s;
        for (size_t i = 0; i < servers.size(); ++i) {
            FtpServerSettings &srv = s.servers[i];
            srv.active = servers[i].first != 0;
            srv.host = QStringLiteral("127.0.0.1");
            srv.port = QString::number(servers[i].first);
            srv.user = QStringLiteral("anna");
            srv.password = QString::fromLatin1(LocalFtpServer::Password);
            srv.passive = i % 2 == 0;
            srv.dir = RemoteDir(servers[i].second);
        }
        s.absenceDir = absenceDir;
        s.ownUserId = QStringLiteral("OWN-ID");
        s.userSection = QStringLiteral("anna");
        s.now = [this] { return now; };
        s.newSession = [caFile] { return CreateFtpSession(caFile); };
        s.aborted = &aborted;
        return s;
    }
    void localFile(const QString &name, const QByteArray &bytes, TDateTime time)
    {
        writeFile(absenceDir + name, bytes);
        ASSERT_TRUE(SetFileDateTime(absenceDir + name, time));
    }
    // The secret is in no log row and on no running process's command line.
    void expectShownNowhere(const QByteArray &secret) const
    {
        for (const LogRow &r : host.rows)
            EXPECT_FALSE(r.arg.contains(QString::fromLatin1(secret))) << r.id;
        for (const QString &pid :
             QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs))
            EXPECT_FALSE(
                readFile(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline")).contains(secret))
                << pid.toStdString();
    }
    static QStringList remoteNames(const QString &dir)
    {
        return QDir(dir).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir local;
    QString absenceDir;
    TDateTime now = At(2026, 12, 14, 9, 0, 0);
    std::atomic<bool> aborted{false};
    CollectingHost host;
};

// The upload makes the missing remote folder component by component, stores the file under
// its stamped name and removes the older copies of the same file only.
TEST_F(FtpRunsTest, UploadMakesTheFolderAndRemovesOlderCopies)
{
    LocalFtpServer server;
    ASSERT_GT(server.port, 0);
    ASSERT_TRUE(QDir().mkpath(server.file(QStringLiteral("team"))));
    localFile(QStringLiteral("Anna_2026.awh"), "anna rows", At(2026, 12, 13, 18, 30, 4));
    const QString remote = server.file(QStringLiteral("team/abs"));

    // Older copies of Anna's file, a copy of another file that must stay.
    FtpRuns first(host, setup({{server.port, QStringLiteral("team\\abs")}}));
    QList<FtpFileRow> rows{{QStringLiteral("Anna_2026.awh"), {QStringLiteral("x")}}};
    first.UploadRun(rows);
    EXPECT_TRUE(host.has(4049)) << "the folder was made";
    EXPECT_TRUE(host.has(4050));
    ASSERT_EQ(remoteNames(remote), QStringList{M("Anna_2026¯261213183004.awh")});
    EXPECT_EQ(readFile(remote + M("/Anna_2026¯261213183004.awh")), "anna rows");
    EXPECT_EQ(rows[0].cols[0], QString());

    writeFile(remote + M("/Anna_2026¯261201080000.awh"), "older");
    writeFile(remote + M("/Anna_2026¯251201080000.abw"), "other extension");
    writeFile(remote + M("/Bert_2026¯261201080000.awh"), "colleague");
    localFile(QStringLiteral("Anna_2026.awh"), "anna rows 2", At(2026, 12, 14, 8, 0, 0));
    host.rows.clear();
    FtpRuns second(host, setup({{server.port, QStringLiteral("team\\abs")}}));
    rows = {{QStringLiteral("Anna_2026.awh"), {QStringLiteral("x")}}};
    second.UploadRun(rows);
    EXPECT_FALSE(host.has(4049)) << "the folder is there now";
    EXPECT_EQ(remoteNames(remote),
              (QStringList{M("Anna_2026¯251201080000.abw"), M("Anna_2026¯261214080000.awh"),
                           M("Bert_2026¯261201080000.awh")}));
    EXPECT_EQ(host.count(4031), 2);
    EXPECT_TRUE(QFileInfo::exists(absenceDir + QStringLiteral("up_serv1.txt")));
}

// Two copies on the server: the newer is fetched once and gets its time locally, the older
// is deleted, unsafe and foreign names are left alone, the own sheet is never replaced.
TEST_F(FtpRunsTest, DownloadFetchesTheNewestCopyOnce)
{
    LocalFtpServer server;
    ASSERT_GT(server.port, 0);
    const QString remote = server.file(QStringLiteral("Abwesenheit"));
    writeFile(remote + M("/Bert_2026¯261213100000.awh"), "bert new");
    writeFile(remote + M("/Bert_2026¯261212100000.awh"), "bert old");
    writeFile(remote + M("/Own_2026¯261213100000.awh"), "colleague's file of the own name");
    writeFile(remote + M("/a.._2026¯261213100000.awh"), "unsafe");
    localFile(QStringLiteral("Bert_2026.awh"), "bert older still", At(2026, 12, 1, 0, 0, 0));
    AbsencePerson person;
    person.year = QStringLiteral("2026");
    person.userId = QStringLiteral("OWN-ID");
    person.name = QStringLiteral("Anna");
    const QByteArray own =
        cp1252::encode(QStringLiteral("x\r\n") + AbsencePersonLine(person) + QStringLiteral("\r\n"));
    localFile(QStringLiteral("Own_2026.awh"), own, At(2026, 12, 1, 0, 0, 0));

    QList<FtpFileRow> listTab;
    EXPECT_EQ(FtpRuns(host, setup({{0, QString()}, {server.port, QString()}})).DownloadRun(listTab), 1);
    EXPECT_EQ(readFile(absenceDir + QStringLiteral("Bert_2026.awh")), "bert new");
    EXPECT_EQ(GetFileDateTime(absenceDir + QStringLiteral("Bert_2026.awh")), At(2026, 12, 13, 10, 0, 0));
    EXPECT_TRUE(host.has(4016)) << "server 1 is not active";
    EXPECT_FALSE(QFileInfo::exists(remote + M("/Bert_2026¯261212100000.awh")));
    EXPECT_TRUE(QFileInfo::exists(remote + M("/a.._2026¯261213100000.awh")));
    const AbsenceFileContent kept = ParseAbsenceFile(readFile(absenceDir + QStringLiteral("Own_2026.awh")),
                                                     QStringLiteral("Own_2026.awh"));
    ASSERT_TRUE(kept.personRead);
    EXPECT_EQ(kept.person.userId, QStringLiteral("OWN-ID"));
    EXPECT_EQ(host.count(4045), 1);
    ASSERT_EQ(listTab.size(), 2);
    EXPECT_FALSE(listTab[0].cols[1].isEmpty());

    host.rows.clear();
    EXPECT_EQ(FtpRuns(host, setup({{0, QString()}, {server.port, QString()}})).DownloadRun(listTab), 0);
    EXPECT_FALSE(host.has(4043)) << "nothing is fetched a second time";
    EXPECT_TRUE(QDir(absenceDir).entryList({QStringLiteral("*.tmp*")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(FtpRunsTest, DeleteRunRemovesEveryCopyOfTheFile)
{
    LocalFtpServer server;
    ASSERT_GT(server.port, 0);
    const QString remote = server.file(QStringLiteral("Abwesenheit"));
    writeFile(remote + M("/Anna_2026¯261213100000.awh"), "a");
    writeFile(remote + M("/Anna_2026¯261212100000.awh"), "b");
    writeFile(remote + M("/Anna_2026¯261212100000.abw"), "other extension");
    QList<FtpFileRow> deletes{{QStringLiteral("Anna_2026.awh"), {QStringLiteral("x")}},
                              {QStringLiteral("Gone_2026.awh"), {QStringLiteral("x")}}};
    FtpRuns(host, setup({{server.port, QString()}})).DeleteRun(deletes);
    EXPECT_EQ(remoteNames(remote), QStringList{M("Anna_2026¯261212100000.abw")});
    EXPECT_EQ(host.count(4031), 2);
    EXPECT_EQ(deletes[0].cols[0], QString());
}

// A dead first server is logged and the second still runs; the password shows neither in
// the log nor in any process's command line.
TEST_F(FtpRunsTest, ADeadServerIsSkippedAndTheTestPasses)
{
    LocalFtpServer server;
    ASSERT_GT(server.port, 0);
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int deadPort = probe.serverPort();
    probe.close();
    localFile(QStringLiteral("Anna_2026.awh"), "anna", At(2026, 12, 13, 18, 30, 4));
    QList<FtpFileRow> rows{{QStringLiteral("Anna_2026.awh"), {QStringLiteral("x"), QStringLiteral("x")}}};
    FtpRuns(host, setup({{deadPort, QString()}, {server.port, QString()}})).UploadRun(rows);
    EXPECT_EQ(host.count(4025), 1);
    EXPECT_EQ(rows[0].cols[0], QStringLiteral("x")) << "stays to do for the dead server";
    EXPECT_EQ(rows[0].cols[1], QString());
    EXPECT_EQ(remoteNames(server.file(QStringLiteral("Abwesenheit"))),
              QStringList{M("Anna_2026¯261213183004.awh")});

    EXPECT_TRUE(FtpRuns(host, setup({{server.port, QStringLiteral("t")}})).TestServer(0));
    EXPECT_TRUE(host.has(4060));
    EXPECT_TRUE(remoteNames(server.file(QStringLiteral("t"))).isEmpty()) << "the test file is removed";
    EXPECT_TRUE(host.has(4077)) << "a connection without TLS is a warning";

    expectShownNowhere(LocalFtpServer::Password);

    FtpRunSetup noHost = setup({{server.port, QString()}});
    noHost.servers[0].host.clear();
    EXPECT_FALSE(FtpRuns(host, noHost).TestServer(0));
}

// Every kind of proxy carries the session: the proxy logs the tunnel to the server, with the
// login it was given. A SOCKS 5 proxy checks its password, and no password shows in the
// log or in any process's command line.
TEST_F(FtpRunsTest, ServersMarkedForTheProxyAreReachedThroughIt)
{
    LocalFtpServer server;
    ASSERT_GT(server.port, 0);
    LocalProxy socks(LocalProxy::Kind::Socks), ftpProxy(LocalProxy::Kind::Ftp);
    ASSERT_GT(socks.port, 0);
    ASSERT_GT(ftpProxy.port, 0);
    const QString target = QStringLiteral("127.0.0.1:%1 ").arg(server.port);
    const struct {
        int type;
        const char *logged;
    } cases[] = {
        {0, "CONNECT FTP "}, {1, "CONNECT SOCKS4 "}, {2, "CONNECT SOCKS4A "}, {3, "CONNECT SOCKS5 "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        FtpRunSetup s = setup({{server.port, QStringLiteral("t")}});
        s.servers[0].proxy = true;
        s.proxy = {c.type,
                   QStringLiteral("127.0.0.1"),
                   QString::number(ftpProxy.port),
                   QStringLiteral("127.0.0.1"),
                   QString::number(socks.port),
                   QStringLiteral("proxy-anna"),
                   QString::fromLatin1(LocalProxy::ProxyPassword)};
        EXPECT_TRUE(FtpRuns(host, s).TestServer(0));
        LocalProxy &proxy = c.type == 0 ? ftpProxy : socks;
        const QString user = c.type == 0 ? QStringLiteral("anna") : QStringLiteral("proxy-anna");
        EXPECT_TRUE(proxy.connections().contains(QLatin1String(c.logged) + target + user))
            << proxy.connections().join(u'\n').toStdString();
    }

    FtpRunSetup wrong = setup({{server.port, QStringLiteral("t")}});
    wrong.servers[0].proxy = true;
    wrong.proxy = {3,
                   {},
                   {},
                   QStringLiteral("127.0.0.1"),
                   QString::number(socks.port),
                   QStringLiteral("proxy-anna"),
                   QStringLiteral("not the password")};
    EXPECT_FALSE(FtpRuns(host, wrong).TestServer(0));
    EXPECT_TRUE(socks.connections().contains(QStringLiteral("REFUSED SOCKS5 proxy-anna")));

    expectShownNowhere(LocalFtpServer::Password);
    expectShownNowhere(LocalProxy::ProxyPassword);
}

// An abort during the first file stops the run: the rest stays to do, the other servers are
// not tried.
TEST_F(FtpRunsTest, AnAbortStopsTheRunAtTheNextStep)
{
    LocalFtpServer server;
    ASSERT_GT(server.port, 0);
    localFile(QStringLiteral("Anna_2026.awh"), "a", At(2026, 12, 13, 18, 30, 4));
    localFile(QStringLiteral("Bert_2026.awh"), "b", At(2026, 12, 13, 18, 30, 4));
    host.onLog = [this](int id) {
        if (id == 4020)
            aborted = true;
    };
    QList<FtpFileRow> rows{{QStringLiteral("Anna_2026.awh"), {QStringLiteral("x"), QStringLiteral("x")}},
                           {QStringLiteral("Bert_2026.awh"), {QStringLiteral("x"), QStringLiteral("x")}}};
    FtpRuns(host, setup({{server.port, QString()}, {server.port, QString()}})).UploadRun(rows);
    EXPECT_EQ(host.count(4018), 1);
    EXPECT_EQ(rows[1].cols, (std::array<QString, 5>{QStringLiteral("x"), QStringLiteral("x")}));
    EXPECT_EQ(host.connections, 1);
}

// A server that offers TLS gets it, with its certificate checked: one nobody vouches for ends
// the connection instead of falling back to plain text. The test server refuses plain data
// connections and any that do not resume the control connection's TLS session, so a run
// that moves files moved them encrypted.
TEST_F(FtpRunsTest, TlsProtectsTheControlAndTheDataConnections)
{
    LocalFtpServer server(true);
    ASSERT_GT(server.port, 0);
    const QString remote = server.file(QStringLiteral("Abwesenheit"));
    writeFile(remote + M("/Bert_2026¯261213100000.awh"), "bert over tls");
    localFile(QStringLiteral("Anna_2026.awh"), "anna over tls", At(2026, 12, 13, 18, 30, 4));

    QList<FtpFileRow> rows{{QStringLiteral("Anna_2026.awh"), {QStringLiteral("x")}}};
    FtpRuns(host, setup({{server.port, QString()}}, server.caFile())).UploadRun(rows);
    EXPECT_EQ(readFile(remote + M("/Anna_2026¯261213183004.awh")), "anna over tls");
    EXPECT_EQ(rows[0].cols[0], QString());
    QList<FtpFileRow> listTab;
    EXPECT_EQ(FtpRuns(host, setup({{server.port, QString()}}, server.caFile())).DownloadRun(listTab), 1);
    EXPECT_EQ(readFile(absenceDir + QStringLiteral("Bert_2026.awh")), "bert over tls");
    EXPECT_FALSE(host.has(4077)) << "no run went without TLS";

    FtpEndpoint endpoint;
    ASSERT_TRUE(FtpRuns(host, setup({{server.port, QString()}})).ConfigureServer(0, endpoint));
    QTemporaryDir otherCa;
    writeFile(otherCa.filePath(QStringLiteral("none.pem")), "");
    const std::unique_ptr<FtpSession> unknown =
        CreateFtpSession(otherCa.filePath(QStringLiteral("none.pem")));
    EXPECT_FALSE(unknown->open(endpoint));
    EXPECT_FALSE(unknown->usesTls());
}

// A server that takes AUTH TLS but will not protect the data connections had the login over
// TLS already: the session ends there rather than logging in again in plain text, although
// that server would take a plain login.
TEST_F(FtpRunsTest, TlsOnTheControlConnectionOnlyIsNoReasonToGoPlain)
{
    LocalFtpServer server(true, false);
    ASSERT_GT(server.port, 0);
    FtpEndpoint endpoint;
    ASSERT_TRUE(
        FtpRuns(host, setup({{server.port, QString()}}, server.caFile())).ConfigureServer(0, endpoint));
    const std::unique_ptr<FtpSession> session = CreateFtpSession(server.caFile());
    EXPECT_FALSE(session->open(endpoint));
    EXPECT_FALSE(session->isOpen());
    EXPECT_FALSE(session->errorText().isEmpty());

    localFile(QStringLiteral("Anna_2026.awh"), "anna rows", At(2026, 12, 13, 18, 30, 4));
    QList<FtpFileRow> rows{{QStringLiteral("Anna_2026.awh"), {QStringLiteral("x")}}};
    FtpRuns(host, setup({{server.port, QString()}}, server.caFile())).UploadRun(rows);
    EXPECT_TRUE(host.has(4025));
    EXPECT_FALSE(host.has(4077)) << "no plain connection";
    EXPECT_EQ(rows[0].cols[0], QStringLiteral("x")) << "still to upload";
    EXPECT_FALSE(QFileInfo::exists(server.file(QStringLiteral("Abwesenheit"))));
}

// In active mode the server opens the data connection. Some libcurl versions never start TLS
// on it and then report an upload as done that left an empty file: whatever the version,
// an upload either stores the whole file or fails and leaves the older copy in place.
TEST_F(FtpRunsTest, AnActiveUploadOverTlsNeverLeavesAnEmptyCopy)
{
    LocalFtpServer server(true);
    ASSERT_GT(server.port, 0);
    const QString remote = server.file(QStringLiteral("Abwesenheit"));
    writeFile(remote + M("/Anna_2026¯261201080000.awh"), "older copy");
    localFile(QStringLiteral("Anna_2026.awh"), "anna rows", At(2026, 12, 13, 18, 30, 4));
    // The second server's column is the active one.
    QList<FtpFileRow> rows{{QStringLiteral("Anna_2026.awh"), {QString(), QStringLiteral("x")}}};
    FtpRuns(host, setup({{0, QString()}, {server.port, QString()}}, server.caFile())).UploadRun(rows);
    const QString stored = remote + M("/Anna_2026¯261213183004.awh");
    if (rows[0].cols[1].isEmpty()) {
        EXPECT_EQ(readFile(stored), "anna rows");
        EXPECT_EQ(remoteNames(remote), QStringList{M("Anna_2026¯261213183004.awh")});
    } else {
        EXPECT_TRUE(host.has(4037)) << "the failure is logged";
        EXPECT_EQ(readFile(remote + M("/Anna_2026¯261201080000.awh")), "older copy");
        EXPECT_FALSE(QFileInfo::exists(stored) && readFile(stored).isEmpty());
    }
}

} // namespace

namespace
{

// A name with umlauts goes to a server that keeps bytes (in Windows-1252, as the team's
// other programs send it) and to pyftpdlib as shipped (in UTF-8, which it announces): on
// both the older copy goes, the new one lies under the intended name, and a download finds
// it again. A name the server mangled before is reported, not passed over.
TEST_F(FtpRunsTest, NamesWithUmlautsArePublishedAndFoundOnEveryServer)
{
    const struct {
        const char *what;
        LocalFtpServer::Kind kind;
    } servers[] = {{"bytes", LocalFtpServer::Kind::Bytes}, {"stock pyftpdlib", LocalFtpServer::Kind::Stock}};
    const QString local = M("Jörg Müller 7_2026.awh");
    for (const auto &c : servers) {
        SCOPED_TRACE(c.what);
        LocalFtpServer server(c.kind);
        ASSERT_GT(server.port, 0);
        const QString remote = server.file(QStringLiteral("Abwesenheit"));
        writeFile(remote + M("/Jörg Müller 7_2026¯261201080000.awh"), "older");
        localFile(local, "joerg rows", At(2026, 12, 13, 18, 30, 4));
        host.rows.clear();
        QList<FtpFileRow> rows{{local, {QStringLiteral("x")}}};
        FtpRuns(host, setup({{server.port, QString()}})).UploadRun(rows);
        EXPECT_EQ(remoteNames(remote), QStringList{M("Jörg Müller 7_2026¯261213183004.awh")});
        EXPECT_EQ(readFile(remote + M("/Jörg Müller 7_2026¯261213183004.awh")), "joerg rows");
        EXPECT_EQ(rows[0].cols[0], QString());
        EXPECT_EQ(host.count(4031), 1);
        EXPECT_FALSE(host.has(4037) || host.has(9100) || host.has(9101));

        QFile::remove(absenceDir + local);
        writeFile(remote + M("/J?rg M?ller 7_2026?261212100000.awh"), "mangled by an older upload");
        host.rows.clear();
        QList<FtpFileRow> listTab;
        EXPECT_EQ(FtpRuns(host, setup({{server.port, QString()}})).DownloadRun(listTab), 1);
        EXPECT_EQ(readFile(absenceDir + local), "joerg rows");
        ASSERT_EQ(listTab.size(), 1);
        EXPECT_EQ(listTab[0].name, local);
        // One mangled name is told in the singular, two in the plural.
        for (const int mangled : {1, 2}) {
            if (mangled == 2)
                writeFile(remote + M("/J?rg M?ller 7_2026?261211100000.awh"), "mangled as well");
            host.rows.clear();
            FtpRuns(host, setup({{server.port, QString()}})).DownloadRun(listTab);
            const int id = mangled == 1 ? 9102 : 9100;
            const auto damaged = std::find_if(host.rows.begin(), host.rows.end(),
                                              [id](const LogRow &r) { return r.id == id; });
            ASSERT_NE(damaged, host.rows.end()) << mangled;
            EXPECT_EQ(damaged->kind, LogKind::Error);
            const int savedLanguage = std::exchange(LanguageOffset, LanguageEnglish);
            const QString shown = Format(text(id), {damaged->arg});
            LanguageOffset = savedLanguage;
            EXPECT_TRUE(shown.startsWith(mangled == 1 ? QStringLiteral("1 file name on the server is ")
                                                      : QStringLiteral("2 file names on the server are ")))
                << shown.toStdString();
        }
    }
}

// A server that announces UTF-8 but keeps the bytes it is sent: where the folder holds the
// team's names in single bytes, the own file is sent the same way; an empty folder gets
// UTF-8. A server that changes the name it stores keeps the row to do and the older copy.
TEST_F(FtpRunsTest, TheOwnNameFollowsTheBytesAServerAlreadyHolds)
{
    localFile(QStringLiteral("Anna_2026.awh"), "anna rows", At(2026, 12, 13, 18, 30, 4));
    const struct {
        const char *what;
        QByteArray colleague, stored;
    } cases[] = {
        {"single bytes there",
         "Bert_2026\xAF"
         "261201080000.awh",
         "Anna_2026\xAF"
         "261213183004.awh"},
        {"UTF-8 there",
         "Bert_2026\xC2\xAF"
         "261201080000.awh",
         "Anna_2026\xC2\xAF"
         "261213183004.awh"},
        {"empty folder", "",
         "Anna_2026\xC2\xAF"
         "261213183004.awh"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto server = std::make_shared<FakeFtpServer>();
        server->utf8 = true;
        server->dirs["/Abwesenheit/"];
        if (!c.colleague.isEmpty())
            server->dirs["/Abwesenheit/"][c.colleague] = "bert";
        FtpRunSetup s = setup({{21, QString()}});
        s.newSession = [server] { return std::make_unique<FakeFtpSession>(server); };
        QList<FtpFileRow> rows{{QStringLiteral("Anna_2026.awh"), {QStringLiteral("x")}}};
        FtpRuns(host, s).UploadRun(rows);
        EXPECT_TRUE(server->dirs["/Abwesenheit/"].contains(c.stored));
        EXPECT_EQ(rows[0].cols[0], QString());
    }

    auto mangling = std::make_shared<FakeFtpServer>();
    mangling->dirs["/Abwesenheit/"]["Anna_2026\xAF"
                                    "261201080000.awh"] = "older";
    mangling->storedAs = [](const QByteArray &name) {
        QByteArray out = name;
        for (char &ch : out)
            if (uchar(ch) > 0x7F)
                ch = '?';
        return out;
    };
    FtpRunSetup s = setup({{21, QString()}});
    s.newSession = [mangling] { return std::make_unique<FakeFtpSession>(mangling); };
    host.rows.clear();
    QList<FtpFileRow> rows{{QStringLiteral("Anna_2026.awh"), {QStringLiteral("x")}}};
    FtpRuns(host, s).UploadRun(rows);
    EXPECT_TRUE(host.has(9101));
    EXPECT_FALSE(host.has(4031)) << "the older copy is the only readable one";
    EXPECT_TRUE(mangling->dirs["/Abwesenheit/"].contains("Anna_2026\xAF"
                                                         "261201080000.awh"));
    EXPECT_EQ(rows[0].cols[0], QStringLiteral("x")) << "still to do";
}

// A download that breaks off after the server's "125"/"150" is logged with what happened to
// it, not with that preliminary reply, and leaves no half file behind.
TEST_F(FtpRunsTest, ADroppedDownloadIsLoggedWithItsCause)
{
    LocalFtpServer server(LocalFtpServer::Kind::DropsDownloads);
    ASSERT_GT(server.port, 0);
    QByteArray rows(200000, 'r');
    writeFile(server.file(QStringLiteral("Abwesenheit")) + M("/Bert_2026¯261213100000.awh"), rows);
    QList<FtpFileRow> listTab;
    FtpRuns(host, setup({{server.port, QString()}})).DownloadRun(listTab);
    EXPECT_TRUE(host.has(4045));
    ASSERT_TRUE(host.has(4037));
    for (const LogRow &r : host.rows)
        if (r.id == 4037)
            EXPECT_EQ(r.arg, text(9122)) << r.arg.toStdString();
    EXPECT_FALSE(QFileInfo::exists(absenceDir + QStringLiteral("Bert_2026.awh")));
}

// A user name and password with umlauts log in on a server that reads them as single bytes
// (the team's code page, as the other programs send them) and on pyftpdlib as shipped, which
// reads them as UTF-8 and is asked again so after it refused the single bytes.
TEST_F(FtpRunsTest, AUserAndPasswordWithUmlautsLogInOnEveryServer)
{
    const QString user = QStringLiteral("jürgen"), password = QStringLiteral("Pässwort-ä");
    const struct {
        const char *what;
        LocalFtpServer::Kind kind;
    } servers[] = {{"bytes", LocalFtpServer::Kind::Bytes}, {"stock pyftpdlib", LocalFtpServer::Kind::Stock}};
    for (const auto &c : servers) {
        SCOPED_TRACE(c.what);
        LocalFtpServer server(c.kind, user, password);
        ASSERT_GT(server.port, 0);
        FtpRunSetup s = setup({{server.port, QStringLiteral("t")}});
        s.servers[0].user = user;
        s.servers[0].password = password;
        host.rows.clear();
        EXPECT_TRUE(FtpRuns(host, s).TestServer(0));
        EXPECT_TRUE(host.has(4060));
        for (const LogRow &r : host.rows)
            EXPECT_NE(r.id, 4037) << r.arg.toStdString();
        expectShownNowhere(password.toUtf8());
        expectShownNowhere(cp1252::encode(password));
    }
}

// What went wrong on the way to the server is logged in the user's language, not in
// libcurl's English; a server's own refusal stays in the server's words.
TEST_F(FtpRunsTest, TheCauseOfAFailureIsLoggedInTheUsersLanguage)
{
    LocalFtpServer server;
    ASSERT_GT(server.port, 0);
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int deadPort = probe.serverPort();
    probe.close();
    const int savedLanguage = LanguageOffset;
    for (const int language : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = language;
        const struct {
            const char *what;
            std::function<FtpRunSetup()> setUp;
            QString cause;
        } cases[] = {
            {"nobody listens",
             [&] {
                 return setup({{deadPort, QString()}});
             },
             language == LanguageGerman ? QStringLiteral("der Server ist nicht erreichbar")
                                        : QStringLiteral("the server cannot be reached")},
            {"wrong password",
             [&] {
                 FtpRunSetup s = setup({{server.port, QString()}});
                 s.servers[0].password = QStringLiteral("wrong");
                 return s;
             },
             QString()},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (language == LanguageGerman ? ", German" : ", English"));
            host.rows.clear();
            EXPECT_FALSE(FtpRuns(host, c.setUp()).TestServer(0));
            QStringList causes;
            for (const LogRow &r : host.rows)
                if (r.id == 4037)
                    causes << r.arg;
            ASSERT_FALSE(causes.isEmpty());
            if (!c.cause.isEmpty())
                EXPECT_EQ(causes.first(), c.cause);
            else
                EXPECT_TRUE(causes.first().startsWith(QStringLiteral("530"))) << causes.first().toStdString();
        }
    }
    LanguageOffset = savedLanguage;
}

// A server that lists names in "ls -l" form: the files are fetched under their own names.
TEST_F(FtpRunsTest, ALongListingIsReadByItsNames)
{
    LocalFtpServer server(LocalFtpServer::Kind::LongListing);
    ASSERT_GT(server.port, 0);
    const QString remote = server.file(QStringLiteral("Abwesenheit"));
    writeFile(remote + M("/Bert_2026¯261213100000.awh"), "bert new");
    writeFile(remote + M("/Bert_2026¯261212100000.awh"), "bert old");
    ASSERT_TRUE(QDir().mkpath(remote + M("/Sub_2026¯261213100000.awh")));
    QList<FtpFileRow> listTab;
    EXPECT_EQ(FtpRuns(host, setup({{server.port, QString()}})).DownloadRun(listTab), 1);
    EXPECT_EQ(readFile(absenceDir + QStringLiteral("Bert_2026.awh")), "bert new");
    ASSERT_EQ(listTab.size(), 1);
    EXPECT_EQ(listTab[0].name, QStringLiteral("Bert_2026.awh"));
    EXPECT_FALSE(host.has(4045));
    EXPECT_EQ(remoteNames(remote), QStringList{M("Bert_2026¯261213100000.awh")});
}

} // namespace
