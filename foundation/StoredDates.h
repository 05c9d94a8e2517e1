#pragma once
// The one form in which the program keeps dates and times in its own files (the day state
// of the settings file, the activity log): "17.12.2026", "17.12.2026 15:37". It is the same
// whatever the system's language and region and whatever date format the user chose to
// see, so that a file written under one of them gives the same day when read under another.
// Only what is shown follows DateFormat.

#include <QString>

#include "foundation/FormatSettings.h"

using TDateTime = double;

// The stored date, as a pattern of FormatDateTime: day, month and year joined by dots.
inline const QString StoredDateFormat = QStringLiteral("DD.MM.YYYY");

// The separators of the stored form ("." and ":"), whatever the system's.
const TFormatSettings &StoredFormatSettings();

// FormatDateTime with the stored separators: "hh:nn" always gives "15:37".
QString FormatStored(const QString &pattern, TDateTime value);

// Reads a date kept in format (the stored form); a date an older build kept in the format it
// showed then (DateFormat) is read too. False when it is neither.
bool ReadStoredDate(const QString &text, const QString &format, TDateTime &date);
