/*
 * Requests message boxes from worker threads and from the main thread, and checks that they appear
 * later, on the main thread, without blocking. A request is only queued, so nothing shows until
 * the test handles events. Most checks replace the box with a recording presenter; the last one
 * lets the real box appear.
 */
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

#include "foundation/ProgramState.h"
#include "foundation/QueuedMessages.h"

namespace
{

template <class F> bool processUntil(F done)
{
    QDeadlineTimer limit(60000);
    while (!done() && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

struct Shown {
    QString text, caption;
    unsigned flags;
    // The thread on which the presenter ran, not the one that made the request.
    QThread *thread;
};

class QueuedMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The presenter holds a pointer to this fixture, so TearDown must remove it before the
        // fixture goes.
        QueuedMessages::SetPresenter([this](const QString &text, const QString &caption, unsigned flags) {
            shown.push_back({text, caption, flags, QThread::currentThread()});
        });
    }
    void TearDown() override
    {
        QueuedMessages::SetPresenter({});
        Terminating = false;
    }

    std::vector<Shown> shown;
};

TEST_F(QueuedMessagesTest, RequestFromAWorkerIsShownOnTheMainThread)
{
    std::thread worker(
        [] { QueuedMessages::Create(QStringLiteral("Disk full"), QStringLiteral("Backup"), MB_ICONERROR); });
    worker.join(); // the worker is done before anything was shown: it never waited for the box
    // The main thread has handled no events yet, so the request can only be waiting.
    EXPECT_TRUE(shown.empty());

    ASSERT_TRUE(processUntil([&] { return !shown.empty(); }));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Disk full"));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Backup"));
    EXPECT_EQ(shown[0].flags, MB_ICONERROR);
    EXPECT_EQ(shown[0].thread, qApp->thread());
}

TEST_F(QueuedMessagesTest, RequestsLeftWhenTheProgramEndsAreDropped)
{
    QueuedMessages::Create(QStringLiteral("late"), QStringLiteral("x"), MB_OK);
    // The request was accepted while the program still ran; the flag must therefore count at the
    // time of showing, not only at the time of the request.
    Terminating = true;
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.empty());
}

// The real box: shown without a modal loop, above other windows, and gone when closed.
TEST_F(QueuedMessagesTest, RealBoxDoesNotBlock)
{
    // An empty presenter brings back the real message box.
    QueuedMessages::SetPresenter({});
    std::thread worker([] {
        QueuedMessages::Create(QStringLiteral("Das Laufwerk X wurde getrennt."), QStringLiteral("Trennen"),
                               MB_OK | MB_ICONWARNING);
    });
    worker.join();

    QPointer<QMessageBox> box;
    // The request returns no handle to its box, so it is searched for among the visible top-level
    // windows.
    ASSERT_TRUE(processUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                box = b;
        return !box.isNull();
    }));
    EXPECT_EQ(box->text(), QStringLiteral("Das Laufwerk X wurde getrennt."));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Trennen"));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    box->close();
    // The box is deleted later and not inside close(), so the pending deletion has to be carried
    // out here before the pointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

} // namespace
