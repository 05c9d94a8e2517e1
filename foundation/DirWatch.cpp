/*
 * Watches a folder, its files and, if asked, its subtree, and reports a burst of changes with one
 * OnChange call. The watcher's signals lead to changed, which restarts the quiet timer; its
 * timeout makes the call. Once m_finished is set, no more reports come.
 */
#include "foundation/DirWatch.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFileSystemWatcher>

TDirWatchThread::TDirWatchThread(const QString &dir, bool watchSubtree, TChangeEvent onChange,
                                 QObject *parent, int quietMs)
    : QObject(parent), OnChange(std::move(onChange)), m_dir(dir), m_subtree(watchSubtree)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        if (!m_finished && OnChange)
            OnChange(this);
    });
    // No folder to watch counts as finished but not as failed; m_failed is set only when the
    // watcher refuses the folder.
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        m_finished = true;
        return;
    }
    m_watcher = new QFileSystemWatcher(this);
    if (!m_watcher->addPath(dir)) {
        m_failed = m_finished = true;
        return;
    }
    addPaths();
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &TDirWatchThread::changed);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &TDirWatchThread::changed);
}

TDirWatchThread::~TDirWatchThread()
{
    Stop();
}

// The files (writes to them change no folder entry) and, with the subtree, the folders below.
void TDirWatchThread::addPaths()
{
    QStringList paths;
    const QDir::Filters kinds =
        QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | (m_subtree ? QDir::Dirs : QDir::Filters());
    QDirIterator it(m_dir, kinds, m_subtree ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    // Leaves out paths already watched, so repeated calls add only new ones.
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    while (it.hasNext()) {
        const QString path = it.next();
        if (!watched.contains(path))
            paths << path;
    }
    if (!paths.isEmpty())
        m_watcher->addPaths(paths);
}

void TDirWatchThread::changed()
{
    if (m_finished)
        return;
    // New files and folders join the watch; the quiet timer folds the burst.
    addPaths();
    // Restarts a running timer: with 500 ms, changes at 0 and 300 give one call at 800.
    m_quiet.start();
}

void TDirWatchThread::Stop()
{
    m_finished = true;
    m_quiet.stop();
    if (m_watcher) {
        m_watcher->disconnect(this);
        delete m_watcher;
        // Lets Stop run again from the destructor.
        m_watcher = nullptr;
    }
}
