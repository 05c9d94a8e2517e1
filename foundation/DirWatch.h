#pragma once
// Watching a folder: lists that follow a folder (the recently used files) are read again
// when something in it changes. The notifications of the system (inotify) arrive in the
// main thread; a burst of changes, each within 10 ms of the last, is told once.
//
// A folder that does not exist gives a watch that is finished at once and never tells. A
// folder the system refuses to watch (the watch limit reached, say) is told by Failed();
// the owner shows a message, the program goes on without the watch.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QFileSystemWatcher;

class TDirWatchThread : public QObject
{
    Q_OBJECT
public:
    using TChangeEvent = std::function<void(TDirWatchThread *sender)>;

    // Starts watching dir (its files too, and its sub-folders with watchSubtree).
    TDirWatchThread(const QString &dir, bool watchSubtree, TChangeEvent onChange, QObject *parent = nullptr,
                    int quietMs = 10);
    ~TDirWatchThread() override;

    QString Dir() const { return m_dir; }
    bool Finished() const { return m_finished; }
    // The folder exists but the system would not watch it.
    bool Failed() const { return m_failed; }
    // Ends the watch; returns at once, and no OnChange comes after it.
    void Stop();

    TChangeEvent OnChange;

private:
    void changed();
    void addPaths();

    QString m_dir;
    bool m_subtree = false;
    bool m_finished = false;
    bool m_failed = false;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer m_quiet;
};
