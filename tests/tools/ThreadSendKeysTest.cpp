#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <gtest/gtest.h>

#include "tests/common/CaseName.h"

#include "KeyRecorder.h"
#include "tools/ThreadSendKeys.h"

namespace
{

QString describe(const QList<TPlaybackStep> &steps)
{
    QStringList out;
    for (const TPlaybackStep &s : steps) {
        if (s.kind == TPlaybackStep::Piece)
            out << QStringLiteral("[%1]").arg(s.text);
        else if (s.kind == TPlaybackStep::Wait)
            out << QStringLiteral("wait %1").arg(s.ms);
        else
            out << QStringLiteral("tab %1").arg(s.on ? "on" : "off");
    }
    return out.join(u' ');
}

struct ParseCase {
    const char *text;
    const char *steps;
};

// The row as its text, where a failure or the test list shows it.
void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class PlaybackParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(PlaybackParse, SplitsTokensAndText)
{
    EXPECT_EQ(describe(ParsePlaybackText(QString::fromUtf8(GetParam().text))),
              QString::fromUtf8(GetParam().steps));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlaybackParse,
    ::testing::Values(ParseCase{"Hello<FK_ENTER>World", "[Hello] [FK_ENTER] [World]"},
                      // A text that begins with a token plays no empty piece before it.
                      ParseCase{"<FK_TAB>x", "[FK_TAB] [x]"},
                      // The opening is case-sensitive; the name is compared later, without case.
                      ParseCase{"a<fk_enter>b", "[a<fk_enter>b]"}, ParseCase{"<FK_enter>", "[FK_enter]"},
                      // Waits: dots removed, range 1..86,400,000, text costs 10 ms.
                      ParseCase{"<FK_WAIT(1.500)>", "wait 1500"},
                      ParseCase{"<FK_WAIT(0)><FK_WAIT(86400001)>", "wait 0 wait 0"},
                      ParseCase{"<FK_WAIT(soon)><FK_WAIT(-5)>", "wait 10 wait 0"},
                      ParseCase{
                          "<FK_SET(TAB_TO_SPACE=on)>a<FK_SET(TAB_TO_SPACE=maybe)><FK_SET(TAB_TO_SPACE=OFF)>",
                          "tab on [a] tab off"},
                      // A "<FK_" without a later ">" is typed literally from there on.
                      ParseCase{"x<FK_ENTER", "[x<FK_ENTER]"},
                      // Line feeds are dropped; carriage returns stay (typed as Enter).
                      ParseCase{"a\r\nb", "[a\rb]"},
                      // An unknown name is played as its text (typed as characters later).
                      ParseCase{"<FK_NOPE>", "[FK_NOPE]"}, ParseCase{"<FK_>", "[FK_]"}),
    TYM_CASE_NAMES(text));

// Runs the playback thread against a recorder and waits for its end.
struct Playback {
    QStringList log;
    QMutex lock;
    TThreadSendKeys *thread = nullptr;

    Playback()
    {
        thread = new TThreadSendKeys([this] { return std::make_unique<TKeyRecorder>(log, &lock); });
    }
    ~Playback() { delete thread; }
    bool waitFinished(int ms = 20000)
    {
        QDeadlineTimer deadline(ms);
        while (thread->IsRunning() && !deadline.hasExpired())
            QThread::msleep(5);
        return !thread->IsRunning();
    }
    QStringList events()
    {
        QMutexLocker l(&lock);
        return log;
    }
};

TEST(ThreadSendKeys, PlaysQueuedTextsInOrderAndEndsWhenEmpty)
{
    Playback p;
    p.thread->AddText(QStringLiteral("a\tb<FK_SET(TAB_TO_SPACE=ON)>c\td"));
    p.thread->AddText(QStringLiteral("e\tf<FK_PASTE><FK_SHIFT_DOWN>"));
    p.thread->FinishWhenEmpty();
    ASSERT_TRUE(p.waitFinished());
    // TAB_TO_SPACE holds for later texts of the same thread; the held Shift is released
    // when the playback ends.
    EXPECT_EQ(p.events(), QStringList({"text a\tb", "text c d", "text e f", "down 17 drain", "text v",
                                       "up 17 drain", "down 16", "up 16"}));
    EXPECT_FALSE(p.thread->IsPasting());
}

TEST(ThreadSendKeys, TerminateCutsALongWaitShortAndReleasesModifiers)
{
    Playback p;
    p.thread->AddText(QStringLiteral("<FK_CTRL_DOWN>x<FK_WAIT(60000)>never"));
    p.thread->FinishWhenEmpty();
    QDeadlineTimer started(10000);
    while (p.events().size() < 2 && !started.hasExpired())
        QThread::msleep(5);
    QElapsedTimer t;
    t.start();
    p.thread->Terminate();
    ASSERT_TRUE(p.waitFinished());
    EXPECT_LT(t.elapsed(), 30000); // far below the wait: the wait was cut short
    EXPECT_EQ(p.events(), QStringList({"down 17", "text x", "up 17"}));
}

TEST(ThreadSendKeys, WithoutAKeyboardTypesNothingAndStillEnds)
{
    TThreadSendKeys thread([] { return std::unique_ptr<TKeyOutput>(); });
    thread.AddText(QStringLiteral("abc"));
    thread.FinishWhenEmpty();
    QDeadlineTimer deadline(20000);
    while (thread.IsRunning() && !deadline.hasExpired())
        QThread::msleep(5);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.OutputOpened());
}

} // namespace
