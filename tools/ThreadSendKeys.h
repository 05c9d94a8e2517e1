#pragma once
// Typing queued texts in the background. Inside a text, tokens "<FK_" ... ">" name keys
// (FK_ENTER), wait (FK_WAIT(ms)), switch TAB characters to blanks (FK_SET(TAB_TO_SPACE=ON))
// or send the paste chord (FK_PASTE); every other character is typed.
//
// The thread never touches a window of the program: characters that cannot be typed and
// FK_CLEARTEXT are handed to the main thread through the callbacks below, which the thread
// waits for.

#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

#include "tools/KeyNames.h"

// One step of a text: a piece for SendKeyPiece, a wait or a TAB switch.
struct TPlaybackStep {
    enum Kind { Piece, Wait, TabToSpace };
    Kind kind = Piece;
    QString text; // Piece
    int ms = 0;   // Wait: 0 for a wait value that does nothing
    bool on = false;
    bool operator==(const TPlaybackStep &o) const
    {
        return kind == o.kind && text == o.text && ms == o.ms && on == o.on;
    }
};

// The steps of one queued text, in order. Line feeds are dropped (carriage returns stay and
// are typed as Enter); a TAB switch with a value other than ON or OFF is left out.
QList<TPlaybackStep> ParsePlaybackText(QString text);

// The milliseconds a wait token's value asks for: "." removed; 1 .. 86,400,000 as given,
// 0 for 0, negative or larger values, 10 for text that is no number.
int PlaybackWaitMs(const QString &value);

class TThreadSendKeys : public QThread
{
    Q_OBJECT
public:
    // Output: the keyboard to type on, created in the thread (an X11 connection belongs to
    // the thread that uses it). Starts at once.
    using TOutputFactory = std::function<std::unique_ptr<TKeyOutput>()>;
    explicit TThreadSendKeys(TOutputFactory output, QObject *parent = nullptr);
    ~TThreadSendKeys() override;

    // Called on the main thread, the playback waits for them.
    std::function<void(QChar)> OnUntypable;
    std::function<void()> OnClearText;

    bool AddText(const QString &text);
    void FinishWhenEmpty() { m_endWhenEmpty = true; }
    bool IsPasting() const { return m_pasting; }
    bool IsRunning() const { return !m_finished; }
    // Stops at the next check; a wait ends within 10 ms.
    void Terminate() { requestInterruption(); }

    // False when the keyboard could not be opened (no X11 display): nothing was typed.
    bool OutputOpened() const { return m_outputOpened; }

    // Whether a text is being typed out into another window now: a playback exists that has
    // not ended. Main thread.
    static bool AnyRunning();
    // Runs then in the main thread once no playback runs any more (at once when none runs);
    // dropped when context is gone by then.
    static void WhenNoneRuns(QObject *context, std::function<void()> then);

signals:
    // Emitted as the last step of the thread (connect with a queued connection for the main
    // thread's end handler).
    void playbackFinished();

protected:
    void run() override;

private:
    void playPiece(TSendKeys &keys, QString piece);
    // Counts this playback out once, when it has ended or goes.
    void countOut();
    bool sleepMs(int ms);
    bool terminated() const { return isInterruptionRequested(); }

    TOutputFactory m_factory;
    QMutex m_lock;
    QStringList m_queue;
    bool m_tabToSpace = false;
    std::atomic<bool> m_endWhenEmpty{false};
    std::atomic<bool> m_pasting{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_outputOpened{false};
    bool m_counted = true;
};
