// The transport of the link: a server in this test and real second processes (link_peer).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "link/LinkRecords.h"
#include "link/LinkTransport.h"
#include "tests/common/TestUser.h"
#include "tests/common/WaitUntil.h"

using namespace tymlink;

namespace
{

struct Received {
    int message;
    QByteArray record;
};

class LinkTransport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A runtime folder of each test's own: the tests run side by side.
        ASSERT_TRUE(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        ASSERT_TRUE(server.listen(QLatin1String(ClockClass))) << server.errorString().toStdString();
        QObject::connect(&server, &LinkServer::received, &server, [this](int m, const QByteArray &r) {
            received.push_back({m, r});
        });
        QObject::connect(&server, &LinkServer::refused, &server,
                         [this](const QString &why) { refused << why; });
    }

    QTemporaryDir runtime;
    LinkServer server;
    std::vector<Received> received;
    QStringList refused;
};

} // namespace

TEST_F(LinkTransport, AValidRecordIsAnsweredHandledAndDeliveredInOrder)
{
    const QByteArray first = TRequestRecord{0, QStringLiteral("Info angekommen")}.encode();
    const QByteArray second = TRequestRecord{1, QStringLiteral("Projekt A\tNotiz")}.encode();
    EXPECT_EQ(SendLinkMessage(QLatin1String(ClockClass), WM_REQUEST, first), LINK_HANDLED);
    EXPECT_EQ(SendLinkMessage(QLatin1String(ClockClass), WM_REQUEST, second), LINK_HANDLED);
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }, 10000));
    EXPECT_EQ(received[0].message, WM_REQUEST);
    EXPECT_EQ(received[0].record, first);
    EXPECT_EQ(received[1].record, second);
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_TRUE(PeerListening(QLatin1String(ClockClass)));
}

TEST_F(LinkTransport, ForgedFramesAndRecordsAreRefusedAndNeverDelivered)
{
    QByteArray longCaption = TTimesRecord{}.encode();
    longCaption[8] = char(51); // a caption of capacity 50 claiming 51 characters
    const struct {
        const char *what;
        int message;
        QByteArray record;
    } forged[] = {
        {"request one byte short", WM_REQUEST, QByteArray(259, '\0')},
        {"request one byte long", WM_REQUEST, QByteArray(261, '\0')},
        {"info item as a request", WM_REQUEST, TInfoRecord{}.encode()},
        {"settings of the wrong size", WM_CLIENTSETTINGS, QByteArray(48, '\0')},
        {"times record with a caption beyond its field", WM_TIMESRECORD, longCaption},
        {"a message the link does not know", 1300, TRequestRecord{}.encode()},
        {"a hand-over with a payload", WM_REMOTECONTROL, QByteArray(4, 'x')},
    };
    for (const auto &f : forged)
        EXPECT_EQ(SendLinkMessage(QLatin1String(ClockClass), f.message, f.record), LINK_REFUSED) << f.what;

    // A frame longer than any record is refused before it is read.
    const QString socketFile = LinkEndpoint(QLatin1String(ClockClass));
    EXPECT_EQ(SendLinkMessageTo(socketFile, WM_REQUEST, QByteArray(4096, 'x')), LINK_REFUSED);

    ASSERT_TRUE(waitUntil([&] { return refused.size() == int(std::size(forged)) + 1; }, 10000));
    // The server goes on serving after each refusal.
    EXPECT_EQ(SendLinkMessage(QLatin1String(ClockClass), WM_TIMESRECORD, TTimesRecord{}.encode()),
              LINK_HANDLED);
    ASSERT_TRUE(waitUntil([&] { return !received.empty(); }, 10000));
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_TIMESRECORD);
}

TEST_F(LinkTransport, NobodyListeningIsNoAnswerAtOnceAndASecondServerIsTurnedAway)
{
    EXPECT_EQ(SendLinkMessage(QLatin1String(SaverClass), WM_TIMESRECORD, TTimesRecord{}.encode()),
              LINK_NO_ANSWER);
    EXPECT_FALSE(PeerListening(QLatin1String(SaverClass)));
    LinkServer second;
    EXPECT_FALSE(second.listen(QLatin1String(ClockClass)));
    // The first one still serves.
    EXPECT_EQ(SendLinkMessage(QLatin1String(ClockClass), WM_REMOTECONTROL, {}), LINK_HANDLED);

    // A socket left by a run that died is replaced.
    server.close();
    QFile stale(LinkEndpoint(QLatin1String(ClientClass)));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    LinkServer client;
    EXPECT_TRUE(client.listen(QLatin1String(ClientClass))) << client.errorString().toStdString();
}

TEST_F(LinkTransport, TwoProcessesExchangeAHelloAndAnInfoItem)
{
    QProcess peer;
    peer.setProgram(QStringLiteral(TYM_LINK_PEER));
    peer.setArguments({QStringLiteral("client")});
    peer.setProcessChannelMode(QProcess::SeparateChannels);
    peer.start();
    ASSERT_TRUE(peer.waitForStarted(10000));

    // The clock answers the client's hello with an info item, as it does with the current
    // activity.
    ASSERT_TRUE(waitUntil([&] { return !received.empty(); }, 30000)) << peer.readAllStandardError().data();
    const auto hello = TRequestRecord::decode(received[0].record);
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->Kind, 2);
    EXPECT_EQ(hello->Text, QStringLiteral("Client ist da\t4711"));
    const TInfoRecord item{1, QStringLiteral("Projekt A\u00afAnalyse\t14.12.2026 08:00:00"), true};
    EXPECT_EQ(SendLinkMessage(QLatin1String(ClientClass), WM_INFOITEM, item.encode()), LINK_HANDLED);
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }, 30000));
    EXPECT_EQ(TRequestRecord::decode(received[1].record)->Text, QStringLiteral("Info angekommen"));
    const TInfoRecord end{3, QStringLiteral("Akti\u00e4ten\u00afENDE"), true};
    EXPECT_EQ(SendLinkMessage(QLatin1String(ClientClass), WM_INFOITEM, end.encode()), LINK_HANDLED);
    ASSERT_TRUE(peer.state() == QProcess::NotRunning || peer.waitForFinished(30000));
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().data();
    EXPECT_EQ(QString::fromUtf8(peer.readAllStandardOutput()),
              QStringLiteral("INFO 1 Projekt A\u00afAnalyse\t14.12.2026 08:00:00\n"
                             "INFO 3 Akti\u00e4ten\u00afENDE\n"));
}

TEST_F(LinkTransport, AProcessOfAnotherUserIsRefused)
{
    if (!TestUserAvailable())
        GTEST_SKIP() << "needs root to act as another user";
    const QString socketFile = server.socketFile();
    const auto sendAsTestUser = [&] {
        QProcess peer;
        DropToTestUser(peer);
        peer.setProgram(QStringLiteral(TYM_LINK_PEER));
        peer.setArguments(
            {QStringLiteral("send"), socketFile, QString::number(WM_REQUEST),
             QString::fromLatin1(TRequestRecord{2, QStringLiteral("GEHE_NACH_HAUSE")}.encode().toHex())});
        peer.start();
        EXPECT_TRUE(peer.waitForStarted(10000));
        EXPECT_TRUE(peer.state() == QProcess::NotRunning || peer.waitForFinished(30000));
        return QString::fromLatin1(peer.readAllStandardOutput()).trimmed();
    };
    MakeTraversable(QStringLiteral(TYM_LINK_PEER));

    // As installed, the other user does not even reach the socket.
    MakeTraversable(QFileInfo(socketFile).absolutePath());
    EXPECT_EQ(sendAsTestUser(), QStringLiteral("RESULT 0"));

    // And when the socket is opened to everybody, the receiver still turns the stranger
    // away by the user id on the connection.
    ::chmod(QFile::encodeName(socketFile).constData(), 0777);
    EXPECT_EQ(sendAsTestUser(), QStringLiteral("RESULT 0"));
    ASSERT_TRUE(waitUntil([&] { return !refused.isEmpty(); }, 10000));
    EXPECT_TRUE(refused.first().startsWith(QStringLiteral("connection from user id")))
        << refused.first().toStdString();
    EXPECT_TRUE(received.empty());
}

// A peer that takes the connection and never answers hangs: the send gives up after its
// time and says so; a peer that answers, and a socket nobody listens on, are no hang.
TEST_F(LinkTransport, ASendToAHungPeerEndsAtItsTimeAndIsToldApart)
{
    QLocalServer hung;
    const QString hungFile = runtime.path() + QStringLiteral("/hung.link");
    ASSERT_TRUE(hung.listen(hungFile));
    const QByteArray record = TRequestRecord{0, QStringLiteral("Info angekommen")}.encode();

    bool timedOut = false;
    EXPECT_EQ(SendLinkMessageTo(hungFile, WM_REQUEST, record, 100, &timedOut), LINK_NO_ANSWER);
    EXPECT_TRUE(timedOut);

    EXPECT_EQ(SendLinkMessage(QLatin1String(ClockClass), WM_REQUEST, record, 100, &timedOut), LINK_HANDLED);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(SendLinkMessage(QLatin1String(ClientClass), WM_REQUEST, record, 100, &timedOut),
              LINK_NO_ANSWER);
    EXPECT_FALSE(timedOut);
}
