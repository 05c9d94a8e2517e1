#pragma once
// The time of the next automatic backup, as the backup page's date and time give it.

#include <QString>

#include "foundation/DateTime.h"

namespace backuppage
{

// date (whole day) + timeText ("hh:nn"); before the options window was first shown a
// time already past (or less than ten minutes ahead) becomes now + 10 minutes, so a backup
// missed while the program was not running is made up soon after the start. A time text
// that is no time keeps previous.
TDateTime NextBackupTime(TDateTime date, const QString &timeText, bool beforeFirstShow, TDateTime now,
                         TDateTime previous);

} // namespace backuppage
