#include "foundation/StoredDates.h"

#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramState.h"

const TFormatSettings &StoredFormatSettings()
{
    // The defaults are the formats the files have always been written in.
    static const TFormatSettings stored;
    return stored;
}

QString FormatStored(const QString &pattern, TDateTime value)
{
    return FormatDateTime(pattern, value, StoredFormatSettings());
}

bool ReadStoredDate(const QString &text, const QString &format, TDateTime &date)
{
    const QString t = text.trimmed();
    return TryStrToDateFmt(format, t, date) || (DateFormat != format && TryStrToDateFmt(DateFormat, t, date));
}
