/*
 * Types queued texts on a keyboard output from a background thread. AddText fills a queue under a
 * mutex; run takes one text at a time, ParsePlaybackText cuts it into steps and playPiece sends
 * the pieces. With a keyboard opened, the thread keeps polling until FinishWhenEmpty or Terminate
 * is called or the object is deleted, so the owner has to do one of these. A separate count of
 * playbacks, raised in the constructor and lowered by countOut, decides when the callbacks held by
 * WhenNoneRuns may run.
 */
#include "tools/ThreadSendKeys.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <utility>

#include "foundation/CommonTools.h"

namespace
{
const QString TokenOpen = QStringLiteral("<FK_");
const QString WaitPrefix = QStringLiteral("FK_WAIT(");
const QString TabPrefix = QStringLiteral("FK_SET(TAB_TO_SPACE=");
} // namespace

int PlaybackWaitMs(const QString &value)
{
    bool ok = false;
    const qlonglong n = RemoveChars(value, QStringLiteral(".")).trimmed().toLongLong(&ok);
    if (!ok)
        return 10;
    return n >= 1 && n <= 86400000 ? int(n) : 0;
}

// Eats the text from the front: "ab<FK_ENTER>c" gives the pieces "ab", "FK_ENTER" and "c". A
// "<FK_" with no ">" after it ends the loop and stays in the last piece as plain text.
QList<TPlaybackStep> ParsePlaybackText(QString text)
{
    text.remove(QChar(10));
    QList<TPlaybackStep> steps;
    auto piece = [&steps](const QString &p) {
        if (!p.isEmpty())
            steps.append({TPlaybackStep::Piece, p, 0, false});
    };
    for (;;) {
        const int open = text.indexOf(TokenOpen);
        if (open < 0)
            break;
        const int close = text.indexOf(u'>', open);
        if (close < 0)
            break;
        piece(text.left(open));
        const QString token = text.mid(open + 1, close - open - 1);
        // Piece and token are copied out first, because open and close no longer fit the shortened
        // text.
        text.remove(0, close + 1);
        if (token.startsWith(WaitPrefix)) {
            QString value = token.mid(WaitPrefix.size());
            const int paren = value.indexOf(u')');
            if (paren >= 0)
                value.truncate(paren);
            steps.append({TPlaybackStep::Wait, {}, PlaybackWaitMs(value), false});
        } else if (token.startsWith(TabPrefix)) {
            QString value = token.mid(TabPrefix.size());
            const int paren = value.indexOf(u')');
            if (paren >= 0)
                value.truncate(paren);
            value = value.toUpper();
            if (value == QLatin1String("ON") || value == QLatin1String("OFF"))
                steps.append({TPlaybackStep::TabToSpace, {}, 0, value == QLatin1String("ON")});
        } else {
            piece(token);
        }
    }
    piece(text);
    return steps;
}

namespace
{
// The playbacks that have not ended, and what waits for the last one to end.
int runningPlaybacks = 0;
struct PlaybackWaiter {
    QPointer<QObject> context;
    std::function<void()> then;
};
QList<PlaybackWaiter> &waitingForPlaybackEnd()
{
    static QList<PlaybackWaiter> waiting;
    return waiting;
}
} // namespace

TThreadSendKeys::TThreadSendKeys(TOutputFactory output, QObject *parent)
    : QThread(parent), m_factory(std::move(output))
{
    // Counted and connected before start, so AnyRunning is true at once and the end signal of a
    // short playback is not missed.
    ++runningPlaybacks;
    // The main thread learns of the end from the thread's last signal.
    connect(this, &TThreadSendKeys::playbackFinished, this, &TThreadSendKeys::countOut, Qt::QueuedConnection);
    start(QThread::HighPriority);
}

TThreadSendKeys::~TThreadSendKeys()
{
    requestInterruption();
    wait();
    // Covers a queued end signal that can no longer arrive; m_counted keeps the playback from
    // being counted out twice.
    countOut();
}

void TThreadSendKeys::countOut()
{
    if (!m_counted)
        return;
    m_counted = false;
    if (--runningPlaybacks > 0 || !QCoreApplication::instance())
        return;
    // Later, not inside the caller: a window brought up now may start another output.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        // A playback started in the meantime leaves the waiters listed for its own end.
        if (runningPlaybacks > 0)
            return;
        // The list is emptied before the calls, so a callback that registers again lands in a
        // fresh list and not in the one being walked.
        const QList<PlaybackWaiter> waiting = std::exchange(waitingForPlaybackEnd(), {});
        for (const PlaybackWaiter &w : waiting)
            if (w.context)
                w.then();
    });
}

bool TThreadSendKeys::AnyRunning()
{
    return runningPlaybacks > 0;
}

void TThreadSendKeys::WhenNoneRuns(QObject *context, std::function<void()> then)
{
    if (!AnyRunning()) {
        then();
        return;
    }
    waitingForPlaybackEnd().append({context, std::move(then)});
}

bool TThreadSendKeys::AddText(const QString &text)
{
    if (!terminated()) {
        QMutexLocker lock(&m_lock);
        m_queue.append(text);
    }
    return true;
}

bool TThreadSendKeys::sleepMs(int ms)
{
    // Short slices keep a long wait interruptible: 25 ms is slept as 10, 10 and 5.
    for (int left = ms; left > 0 && !terminated(); left -= 10)
        QThread::msleep(qMin(left, 10));
    return !terminated();
}

void TThreadSendKeys::playPiece(TSendKeys &keys, QString piece)
{
    if (terminated())
        return;
    if (piece == QLatin1String("FK_PASTE")) {
        m_pasting = true;
        keys.SendKeyPiece(QStringLiteral("FK_CTRL_DOWN"), true);
        keys.SendKeyPiece(QStringLiteral("v"), true);
        keys.SendKeyPiece(QStringLiteral("FK_CTRL_UP"), true);
        m_pasting = false;
        return;
    }
    // The switch is a member, so it stays in force for later texts in the queue until another
    // token changes it.
    if (m_tabToSpace)
        piece.replace(u'\t', u' ');
    keys.SendKeyPiece(piece);
}

void TThreadSendKeys::run()
{
    std::unique_ptr<TKeyOutput> output = m_factory ? m_factory() : nullptr;
    m_outputOpened = output != nullptr;
    if (output) {
        TSendKeys keys(*output);
        // Both callbacks touch the program's interface, so they run on the main thread
        // while the playback waits.
        auto onMain = [](const std::function<void()> &fn) {
            QObject *app = QCoreApplication::instance();
            // A blocking call queued to the thread it comes from would never return, so fn runs
            // directly there.
            if (app && app->thread() != QThread::currentThread())
                QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
            else
                fn();
        };
        keys.OnUntypable = [this, onMain](QChar ch) {
            if (OnUntypable)
                onMain([this, ch] { OnUntypable(ch); });
        };
        keys.OnClearText = [this, onMain] {
            if (OnClearText)
                onMain([this] { OnClearText(); });
        };
        for (;;) {
            if (terminated())
                break;
            QString text;
            bool have = false;
            {
                QMutexLocker lock(&m_lock);
                // Checked under the lock and only with an empty queue, so texts added before
                // FinishWhenEmpty are still played.
                if (m_queue.isEmpty() && m_endWhenEmpty)
                    break;
                if (!m_queue.isEmpty()) {
                    text = m_queue.takeFirst();
                    have = true;
                }
            }
            if (have) {
                for (const TPlaybackStep &step : ParsePlaybackText(text)) {
                    if (terminated())
                        break;
                    if (step.kind == TPlaybackStep::Wait)
                        sleepMs(step.ms);
                    else if (step.kind == TPlaybackStep::TabToSpace)
                        m_tabToSpace = step.on;
                    else
                        playPiece(keys, step.text);
                }
            }
            if (!terminated())
                QThread::msleep(5);
        }
        // No key stays down in the session once the playback is over, however it ended.
        keys.ReleaseHeldModifiers();
        output.reset();
    }
    if (!terminated())
        QThread::msleep(200);
    // Set before the signal, so a slot that asks IsRunning already gets false.
    m_finished = true;
    emit playbackFinished();
}
