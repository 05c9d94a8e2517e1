#include "clock/ProgramEnd.h"

namespace programend
{

bool WaitForBackup(const std::function<bool()> &backupRunning, TDateTime deadline,
                   const std::function<TDateTime()> &now, const std::function<void()> &pump)
{
    while (backupRunning() && now() < deadline)
        pump();
    return !backupRunning();
}

QStringList RestartArguments(const QStringList &arguments, const QString &userDir, const QString &userIniFile)
{
    QStringList result;
    for (const QString &a : arguments) {
        const QString upper = a.toUpper();
        if (upper.startsWith(QLatin1String("/U=")))
            result << QStringLiteral("/u=") + userDir;
        else if (upper.startsWith(QLatin1String("/I=")))
            result << QStringLiteral("/i=") + userIniFile;
    }
    result << QStringLiteral("GoOn");
    return result;
}

Dismounts DismountsAtEnd(bool dataTicked, bool backupTicked, bool backupRunning, bool sessionEnds,
                         bool restart)
{
    Dismounts d;
    if (sessionEnds || restart)
        return d;
    d.data = dataTicked;
    d.backup = backupTicked && !backupRunning;
    return d;
}

} // namespace programend
