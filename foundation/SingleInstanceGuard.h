#pragma once
// Only one instance of a program runs per user. A later start hands its command line to
// the running instance, which treats the parameters as remote-control commands, and ends
// before any window is created. The parameter "GoOn" (used when the program restarts
// itself) lets a start go on beside the running instance.
//
// The running instance is marked by a lock file and listens on a local socket
// (platform/SingleInstance.h); this class makes the decisions around them.

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform
{
class InstanceLock;
class InstanceServer;
} // namespace platform

class QTimer;

// What a start with these parameters hands over to a running instance: every parameter
// followed by a TAB, in order, up to a parameter that equals "GoOn" exactly; that one
// stops the joining and lets the start go on beside the running instance.
struct HandOverPlan {
    bool goOn = false;
    QString text;
};
HandOverPlan PlanHandOver(const QStringList &parameters);

// The commands in a handed-over text: split at every TAB; a trailing TAB yields no extra
// command, two TABs in a row yield an empty one. An empty text yields none.
QStringList SplitHandOver(const QString &text);

class SingleInstanceGuard : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Alone,      // no other instance: this one runs and receives later starts
        Beside,     // "GoOn": runs beside the running instance, takes over when it ends
        Unguarded,  // the lock could not be made (no runtime folder): runs without guard
        HandedOver, // the running instance took the command line: end
        NoAnswer,   // the running instance did not answer (reported): end
        Refused,    // the running instance refused the command line (reported): end
    };

    // className: the program's window class (text 0); programTitle: shown in messages.
    SingleInstanceGuard(const QString &className, const QString &programTitle, QObject *parent = nullptr);
    ~SingleInstanceGuard() override;

    Outcome start(const QStringList &parameters);
    static bool runs(Outcome o)
    {
        return o == Outcome::Alone || o == Outcome::Beside || o == Outcome::Unguarded;
    }

    // True while this instance holds the lock and listens.
    bool isGuarding() const;

    // Seams: how a message reaches the user (default: a warning on stderr), the wait of a
    // "GoOn" start, how long a running instance has to answer, and how often a "GoOn"
    // start tries to take over.
    std::function<void(const QString &)> onMessage;
    std::function<void(int ms)> wait;
    int answerTimeoutMs = 5000;
    int takeOverIntervalMs = 1000;

signals:
    // The command line a later start handed over (parameters joined with TABs).
    void commandLineReceived(const QString &text);
    // This instance now holds the lock and listens (at start or after taking over).
    void guarding();

private:
    bool takeOver();
    void message(const QString &text);

    QString m_title;
    std::unique_ptr<platform::InstanceLock> m_lock;
    platform::InstanceServer *m_server = nullptr;
    QString m_socketFile;
    QTimer *m_retry = nullptr;
};
