/*
 * Looks up the effective user, not the real one, so both functions speak of the user whose rights
 * the process has.
 */
#include "platform/UserSession.h"

#include <pwd.h>
#include <unistd.h>

namespace platform
{

QString loginName()
{
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString env = qEnvironmentVariable("USER");
    return env.isEmpty() ? QString::number(geteuid()) : env;
}

uint currentUserId()
{
    return static_cast<uint>(geteuid());
}

} // namespace platform
