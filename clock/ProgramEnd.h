#pragma once
// Decisions of the program's end: how long it waits for a running backup, what a restart
// is given, and which encrypted volumes are let go.

#include <QStringList>
#include <functional>
#include <vector>

#include "foundation/DateTime.h"

namespace programend
{

// The longest wait for a running backup at the end.
inline constexpr double BackupWaitDays = 5.0 / (24 * 60);

// Keeps pump() running while the backup runs and now is before the deadline. True when
// the backup ended in time.
bool WaitForBackup(const std::function<bool()> &backupRunning, TDateTime deadline,
                   const std::function<TDateTime()> &now, const std::function<void()> &pump);

// The arguments of the restarted program: the data folder and the settings file that this
// one was given ("/U=", "/I=", any case), as it uses them now, then "GoOn". Every other
// argument is dropped.
QStringList RestartArguments(const QStringList &arguments, const QString &userDir,
                             const QString &userIniFile);

struct Dismounts {
    bool data = false;
    bool backup = false;
};
// The volumes let go at the end: none when the session ends or a restart follows, and the
// backup volume never while a backup still copies onto it.
Dismounts DismountsAtEnd(bool dataTicked, bool backupTicked, bool backupRunning, bool sessionEnds,
                         bool restart);

// One window's closing at the end: what it is (for the record) and how it closes.
struct CloseStep {
    const char *window;
    std::function<bool()> close; // true when a window closed
};
// Runs the steps in order, each on its own: one that fails gets failed() and the next one
// still runs, so the day is written even when a window refuses to close.
void CloseInOrder(const std::vector<CloseStep> &steps, const std::function<void()> &failed);

} // namespace programend
