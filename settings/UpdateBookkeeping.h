#pragma once
// The time of the last update search as the settings file keeps it: ISO 8601
// ("2025-03-28T14:05:09"), which reads the same in every language and date format. Older
// files hold it in the date form of the day ("28.03.2025 14:05:09", "03/28/2025 2:05:09 PM");
// those are still read, so a change of language or date format does not lose it.

#include <QString>

using TDateTime = double;

namespace updatebook
{

QString StoredSearchTime(TDateTime when);
// False (when unchanged) for a text that is none of the known forms.
bool ReadSearchTime(const QString &text, TDateTime &when);

} // namespace updatebook
