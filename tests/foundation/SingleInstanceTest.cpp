/*
 * Follows a second start's parameters to the instance already running: PlanHandOver joins them
 * into one text, encodeHandOver puts a length in front, InstanceServer receives and checks the
 * message, and RemoteInbox splits the text into commands. InstanceLock settles which start is the
 * first. The client side blocks while the server needs the event loop, so the tests with a server
 * run the client on a second thread and serve events on their own.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "foundation/RemoteInbox.h"
#include "foundation/SingleInstanceGuard.h"
#include "platform/SingleInstance.h"
#include "platform/UserSession.h"

#include "tests/common/QtPrinters.h"

namespace
{

TEST(SingleInstance, HandOverJoinsParametersUpToGoOn)
{
    // A tab closes every parameter, the last one included. A tab inside a parameter is not
    // escaped, so "c\td" will be split in two by the receiver. GoOn ends the text: "B" after it is
    // not handed over.
    const struct {
        QStringList params;
        bool goOn;
        QString text;
    } rows[] = {
        {{}, false, ""},
        {{"SHOW=OPTIONS"}, false, "SHOW=OPTIONS\t"},
        {{"a b", "c\td", QString::fromUtf8("Grüße ☺")}, false, QString::fromUtf8("a b\tc\td\tGrüße ☺\t")},
        {{"A", "GoOn", "B"}, true, "A\t"},
        {{"goon", "GOON"}, false, "goon\tGOON\t"}, // only the exact spelling lets a start go on
    };
    for (const auto &r : rows) {
        const HandOverPlan plan = PlanHandOver(r.params);
        EXPECT_EQ(plan.goOn, r.goOn) << r.params.join(u' ').toStdString();
        EXPECT_EQ(plan.text, r.text) << r.params.join(u' ').toStdString();
    }
}

TEST(SingleInstance, InboxSplitsAtTabsAndAnEmptyTextAsksForTheWindow)
{
    RemoteInbox inbox;
    int queued = 0, show = 0;
    QObject::connect(&inbox, &RemoteInbox::commandsQueued, [&] { ++queued; });
    QObject::connect(&inbox, &RemoteInbox::showRequested, [&] { ++show; });

    // A start without parameters hands over an empty text, which asks for the window and queues
    // nothing.
    inbox.accept(QString());
    EXPECT_EQ(show, 1);
    EXPECT_EQ(queued, 0);
    EXPECT_TRUE(inbox.pending().isEmpty());

    inbox.accept(QStringLiteral("SHOW=OPTIONS\t"));
    inbox.accept(QStringLiteral("A\t\tB"));
    // The signal comes once for an accepted text, not once for a command: two texts, four
    // commands.
    EXPECT_EQ(queued, 2);
    // The empty piece between two tabs is kept, while the closing tab adds none, and "B" counts
    // without a closing tab. Commands come out in the order of arrival, and taking them empties
    // the inbox.
    EXPECT_EQ(inbox.takeAll(), (QStringList{"SHOW=OPTIONS", "A", "", "B"}));
    EXPECT_TRUE(inbox.pending().isEmpty());
}

// Builds a message whose stated length need not fit its payload. The length is four bytes, highest
// first: frame(2, "ab") gives 0, 0, 0, 2, 'a', 'b'.
QByteArray frame(quint32 length, const QByteArray &payload)
{
    QByteArray f(4, '\0');
    qToBigEndian(length, f.data());
    return f + payload;
}

TEST(SingleInstance, OnlyWellFormedMessagesAreTaken)
{
    const QString sample = QString::fromUtf8("SHOW=OPTIONS\ta b\tGrüße ☺ 日本\t");
    const QByteArray good = platform::encodeHandOver(sample);
    QString decoded;
    EXPECT_EQ(platform::decodeHandOver(good, &decoded), platform::FrameStatus::Complete);
    EXPECT_EQ(decoded, sample);

    // Incomplete means that more bytes could still finish the message; Malformed means that none
    // could. A length over the cap is therefore refused before any text has arrived. Arrays with a
    // zero byte give their size explicitly, as a C string would end there.
    const struct {
        const char *what;
        QByteArray bytes;
        platform::FrameStatus status;
    } rows[] = {
        {"part of the length", QByteArray("\0\0", 2), platform::FrameStatus::Incomplete},
        {"part of the text", good.left(good.size() - 1), platform::FrameStatus::Incomplete},
        {"empty text", frame(0, {}), platform::FrameStatus::Complete},
        {"bytes after the message", good + 'x', platform::FrameStatus::Malformed},
        {"length over the cap", frame(platform::MaxHandOverBytes + 1, {}), platform::FrameStatus::Malformed},
        {"invalid UTF-8", frame(2, "\xC3\x28"), platform::FrameStatus::Malformed},
        {"overlong UTF-8", frame(2, "\xC0\xAF"), platform::FrameStatus::Malformed},
        {"encoded surrogate", frame(3, "\xED\xA0\x80"), platform::FrameStatus::Malformed},
        {"a NUL character", frame(3, QByteArray("a\0b", 3)), platform::FrameStatus::Malformed},
    };
    for (const auto &r : rows)
        EXPECT_EQ(platform::decodeHandOver(r.bytes, nullptr), r.status) << r.what;

    // Text over the cap gives an empty array instead of a shortened message; exactly the cap is
    // still allowed. An 'x' is one byte in UTF-8, so characters and bytes agree here.
    EXPECT_TRUE(platform::encodeHandOver(QString(platform::MaxHandOverBytes + 1, u'x')).isEmpty());
    EXPECT_FALSE(platform::encodeHandOver(QString(platform::MaxHandOverBytes, u'x')).isEmpty());
}

// Runs work on another thread while this one serves events, until it is done.
template <typename F> auto whileServing(F work)
{
    // Atomic because both threads use it. It is set after result is written, and result is read
    // only after join.
    std::atomic<bool> done{false};
    decltype(work()) result{};
    std::thread t([&] {
        result = work();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    // After 20 s events are no longer served, but join still waits, so the work needs time limits
    // of its own.
    while (!done && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Needed before t goes out of scope: destroying a thread that can still be joined ends the
    // program.
    t.join();
    // Handles events that arrived between the last round and the end of the work.
    QCoreApplication::processEvents();
    return result;
}

class InstanceServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running without a server.
        ASSERT_TRUE(dir.isValid());
        socketFile = dir.filePath(QStringLiteral("t.sock"));
        ASSERT_TRUE(server.listen(socketFile)) << server.errorString().toStdString();
    }

    // Sends raw bytes and returns the answer byte ("" when the connection closed without one).
    QByteArray sendRaw(const QByteArray &bytes)
    {
        const QString path = socketFile;
        return whileServing([path, bytes] {
            // Created on the worker thread, because a Qt socket belongs to the thread that makes
            // it. The waitFor calls work without an event loop there.
            QLocalSocket s;
            s.connectToServer(path);
            if (!s.waitForConnected(3000))
                return QByteArray("no connection");
            s.write(bytes);
            s.waitForBytesWritten(3000);
            // Also returns when the server closes the connection; readAll then gives an empty
            // array.
            s.waitForReadyRead(3000);
            return s.readAll();
        });
    }

    // Declared before server and so destroyed after it: the folder outlasts the socket inside it.
    QTemporaryDir dir;
    QString socketFile;
    platform::InstanceServer server;
};

TEST_F(InstanceServerTest, AHandOverArrivesIntact)
{
    QStringList received;
    QObject::connect(&server, &platform::InstanceServer::received, [&](const QString &t) { received << t; });
    const QString text = QString::fromUtf8("SHOW=OPTIONS\ta b\tGrüße ☺\t");
    const QString path = socketFile;
    EXPECT_EQ(whileServing([&] { return platform::handOver(path, text, 3000); }),
              platform::HandOverResult::Delivered);
    // The text arrives once and unsplit, closing tabs included; splitting is left to the inbox.
    EXPECT_EQ(received, QStringList{text});
}

TEST_F(InstanceServerTest, MalformedMessagesAndOtherUsersAreTurnedAway)
{
    int received = 0, refused = 0;
    QObject::connect(&server, &platform::InstanceServer::received, [&] { ++received; });
    QObject::connect(&server, &platform::InstanceServer::refused, [&] { ++refused; });

    EXPECT_EQ(sendRaw(frame(2, "\xC3\x28")), QByteArray(1, platform::HandOverNak));
    // The stated length alone is enough for a refusal; the server does not wait for the rest.
    EXPECT_EQ(sendRaw(frame(platform::MaxHandOverBytes + 1, "x")), QByteArray(1, platform::HandOverNak));

    // Must stay below the 3000 ms for which the client waits, or the client would give up first
    // and see the same empty answer.
    server.setIdleTimeout(200);
    EXPECT_EQ(sendRaw(QByteArray("\0\0", 2)), QByteArray()); // never completed: dropped

    // Only a different user id is allowed now, so the test's own connection counts as a
    // stranger's.
    server.setAllowedUserId(platform::currentUserId() + 1);
    const QString path = socketFile;
    EXPECT_EQ(whileServing([&] { return platform::handOver(path, QStringLiteral("X\t"), 3000); }),
              platform::HandOverResult::Refused);

    EXPECT_EQ(received, 0);
    // Four connections were turned away but three refusals are counted, so not every dropped
    // connection is reported as refused.
    EXPECT_EQ(refused, 3);
}

TEST(SingleInstance, NobodyListeningIsNoAnswer)
{
    QTemporaryDir dir;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(platform::handOver(dir.filePath(QStringLiteral("none.sock")), QStringLiteral("X\t"), 400),
              platform::HandOverResult::NoAnswer);
    // Leaves 50 ms of slack below the 400 ms limit.
    EXPECT_GE(clock.elapsed(), 350); // it kept trying for the whole time
}

TEST(SingleInstance, TheLockIsHeldOnceAndTheEndpointIsPrivate)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.lock"));
    // Two lock objects on one file exclude each other even within one process.
    platform::InstanceLock first(file), second(file);
    EXPECT_EQ(first.tryAcquire(), platform::InstanceLock::Result::Acquired);
    EXPECT_EQ(second.tryAcquire(), platform::InstanceLock::Result::HeldByOther);
    // Held for hours by a live owner: still held (a lock is never stale by age alone).
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Dates the lock file three hours back; the inner scope closes it before the next attempt.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3 * 3600),
                                  QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(second.tryAcquire(), platform::InstanceLock::Result::HeldByOther);
    first.release();
    EXPECT_EQ(second.tryAcquire(), platform::InstanceLock::Result::Acquired);

    platform::InstanceLock nowhere(dir.filePath(QStringLiteral("missing/folder/x.lock")));
    // Failed is distinct from HeldByOther, so a lock that cannot be made is not mistaken for a
    // running instance.
    EXPECT_EQ(nowhere.tryAcquire(), platform::InstanceLock::Result::Failed);

    // Blanks and slashes become underscores while dots stay. Without its slashes the ".." is just
    // part of a file name and cannot lead out of the runtime folder.
    const platform::InstanceEndpoint e = platform::instanceEndpoint(QStringLiteral("Tfrm Uhr/../x"));
    const QString runtime = platform::runtimeDirectory();
    // The user id in both names keeps the instances of different users apart.
    const QString uid = QString::number(platform::currentUserId());
    EXPECT_EQ(e.lockFile, runtime + "/Tfrm_Uhr_.._x-" + uid + ".lock");
    EXPECT_EQ(e.socketFile, runtime + "/Tfrm_Uhr_.._x-" + uid + ".sock");
}

} // namespace
