#pragma once
// The recent files of the desktop: the record that desktop programs keep of the files they
// opened (recently-used.xbel in the user's data folder), read in the background, checked
// against the file system, newest first.
//
// A file on a removable medium that is not mounted counts as "drive not present"; files on
// mounted file systems count as present drives with a medium. Entries that are not local
// files (network addresses) cannot be checked: they are listed as unresolved and never
// deleted.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>

#include "foundation/DateTime.h"

struct TFileInformation {
    QString Name;                 // the file's name, the picker caption
    TDateTime CreationTime = 0;   // added to the record (local time)
    TDateTime LastAccessTime = 0; // last visited
    TDateTime LastWriteTime = 0;  // last modified
    quint8 Kind = 0;              // 0 unresolved, 1 existing file, 2 existing folder
    QString LinkPath;             // the entry's address in the record (a file: URL)
    QString Target;               // the local path; empty for kind 0
    QString Program;              // the program that last opened it; empty when unknown
};

struct TRecentOptions {
    bool WithDirectories = false;
    bool DeleteDead = false;
    bool DeleteDeadWithoutDrive = false;
    bool DeleteDeadWithMedia = true;
    int SortBy = 2; // 0 creation, 1 last access, anything else last write
    int MaxCount = 10;
};

// $XDG_DATA_HOME/recently-used.xbel.
QString GetRecentFile();

// The entries of a record's text, in file order, unchecked (Kind 0, Target the local path
// of a file: address). Text that is no record gives what could be read before the fault.
QList<TFileInformation> ReadRecentRecord(const QString &xml);

struct TRecentScan {
    QList<TFileInformation> files; // checked, sorted newest first, at most MaxCount
    QStringList deleted;           // addresses removed from the record as dead
};

// Reads the record at path, checks every entry (mountPoints: the mounted file systems), drops
// dead entries from the record when the options say so, and sorts. A missing or unreadable
// record gives an empty list.
TRecentScan ScanRecentFiles(const QString &path, const TRecentOptions &options,
                            const QStringList &mountPoints);

// Removes the entries with these addresses from the record (written through a temporary
// file). False when the record cannot be read or written; true when nothing was to remove.
bool RemoveRecentEntries(const QString &path, const QStringList &addresses);

// What a choice in the recent-files picker starts, through the shell start (argument list,
// never a shell string): 4 the file itself with the desktop's handler, 5 the folder that
// holds it, 6 the program that last opened it with the file as its one argument. An empty
// file when there is nothing to start.
struct TRecentStart {
    QString file;
    QStringList args;
};
TRecentStart RecentStartFor(int choice, const TFileInformation &entry);

// The scan on a worker thread at the highest priority. OnStarted and OnDelivered run on the
// main thread, OnDelivered only when the thread was not told to stop; the receiver (the
// picker) is held weakly, so a picker freed during the scan is never reached.
class TGetRecentData : public QThread
{
    Q_OBJECT
public:
    TGetRecentData(const QString &path, const TRecentOptions &options, QObject *receiver);
    ~TGetRecentData() override;

    std::function<void()> OnStarted;
    std::function<void(const QList<TFileInformation> &files, int maxCount)> OnDelivered;

    // Starts the scan; the object deletes itself after delivery.
    void Start();

protected:
    void run() override;

private:
    QString m_path;
    TRecentOptions m_options;
    QPointer<QObject> m_receiver;
};
