/*
 * Holds the decisions of the program's end as functions that get state, clock and actions from the
 * caller, so each works without any window.
 */
#include "clock/ProgramEnd.h"

#include "foundation/TestRecord.h"

namespace programend
{

bool WaitForBackup(const std::function<bool()> &backupRunning, TDateTime deadline,
                   const std::function<TDateTime()> &now, const std::function<void()> &pump)
{
    while (backupRunning() && now() < deadline)
        pump();
    // Asked afresh, so a backup that finishes during the last pump() counts as done even if the
    // deadline has passed.
    return !backupRunning();
}

QStringList RestartArguments(const QStringList &arguments, const QString &userDir, const QString &userIniFile)
{
    QStringList result;
    for (const QString &a : arguments) {
        const QString upper = a.toUpper();
        // Only the prefix of the old argument counts; its value is replaced by the folder in use
        // now.
        if (upper.startsWith(QLatin1String("/U=")))
            result << QStringLiteral("/u=") + userDir;
        else if (upper.startsWith(QLatin1String("/I=")))
            result << QStringLiteral("/i=") + userIniFile;
    }
    result << QStringLiteral("GoOn");
    return result;
}

void CloseInOrder(const std::vector<CloseStep> &steps, const std::function<void()> &failed)
{
    for (const CloseStep &step : steps) {
        try {
            if (step.close())
                AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("closed at end"),
                                 QLatin1String(step.window));
        } catch (...) {
            if (failed)
                failed();
        }
    }
}

Dismounts DismountsAtEnd(bool dataTicked, bool backupTicked, bool backupRunning, bool sessionEnds,
                         bool restart)
{
    Dismounts d;
    // Both flags stay false here, whatever is ticked.
    if (sessionEnds || restart)
        return d;
    d.data = dataTicked;
    d.backup = backupTicked && !backupRunning;
    return d;
}

} // namespace programend
