#pragma once
// Who runs the program: the login name and the numeric user id of this process.

#include <QString>

namespace platform
{

// The login name of the effective user (the password database, else $USER, else the
// user id as a number). Never empty.
QString loginName();

// The effective numeric user id.
uint currentUserId();

} // namespace platform
