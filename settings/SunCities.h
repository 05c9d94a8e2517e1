#pragma once
// The sun page's files: the user's places in "sunrise.ini" (section [Cities], one key
// per place, its value latitude ";" longitude as 50°7'0"N;8°41'0"E) and the export of a
// year's sun times as delimited text.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "foundation/SunTime.h"

namespace suncities
{
inline const QString Section = QStringLiteral("Cities");

// One coordinate as the page holds it: degrees, minutes, seconds and the direction index
// (latitude 0 north, 1 south; longitude 0 west, 1 east; -1 none).
struct Coordinate {
    int degrees = 0, minutes = 0, seconds = 0;
    int direction = -1;
};
// What a stored value gives: each number and the direction only where it could be read.
struct ReadCoordinate {
    std::optional<int> degrees, minutes, seconds, direction;
};

// "50°7'0\"N": no blanks, no leading zeros; no letter for direction -1.
QString FormatCoordinate(const Coordinate &c, bool latitude);
QString FormatValue(const Coordinate &latitude, const Coordinate &longitude);
// Takes a stored value apart; direction letters in either case, "O" (Ost) for east too.
void ParseValue(const QString &value, ReadCoordinate &latitude, ReadCoordinate &longitude);

// Whether a place name can be a key of the file as typed (no "=", line break or leading
// ";" or "[", only characters the file's code page holds).
bool IsStorableName(const QString &name);

// The places of the file in file order; empty when the file or section is missing.
QStringList LoadNames(const QString &file);
// The stored value of a place ("" when missing or unreadable).
QString ReadValue(const QString &file, const QString &name);
// Stores (or replaces in place) a place; a new file begins with "; " and its path. False
// with error set when the name cannot be stored or the file not written.
bool SavePlace(const QString &file, const QString &name, const QString &value, QString *error);
// Removes a place; a section left empty goes too.
bool DeletePlace(const QString &file, const QString &name, QString *error);

// A cell of the export: "hh:nn:ss", or "N/A" where there is no value.
QString TimeCell(const std::optional<TDateTime> &value);

struct ExportOptions {
    int year = 0;
    QChar separator;     // must be set
    QString limiter;     // "" or one character
    QStringList headers; // empty: no header line
    QString dateFormat;  // the program's date format
};
// The export as bytes (Windows-1252, CR LF): a header line when asked, then one line per
// day of the year with date, sunrise, noon, sunset and day length, every cell followed by
// the separator. calculator brings place, zenith and zone; its date is moved day by day.
QByteArray ExportBytes(TSunTime &calculator, const ExportOptions &options);
// Writes the export to file through a temporary file; false with error set.
bool ExportFile(const QString &file, TSunTime &calculator, const ExportOptions &options, QString *error);
} // namespace suncities
