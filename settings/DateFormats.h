#pragma once
// The program's own date formats (DateFormat, DayMonthFormat, DayFormat): from the system's
// short date format, or from the user's choice of order and separator on the date-format
// page. Patterns are those of FormatDateTime, where "/" is the system's date separator.

#include <QString>
#include <QStringList>

struct TFormatSettings;
class SettingsStore;

struct TDateFormats {
    QString date, dayMonth, day;
    bool operator==(const TDateFormats &o) const
    {
        return date == o.date && dayMonth == o.dayMonth && day == o.day;
    }
};

// The formats of the system: its order of day, month and year, a two-digit year where the
// system writes one, its separator.
TDateFormats SystemDateFormats(const TFormatSettings &system);

// The page's formats. separator: 0 the system's, 1 ".", 2 a literal "/", 3 "_", 4 ",";
// order: 0 day first, 1 month first, 2 year first. Without the own format: the system's.
TDateFormats ComputeDateFormats(bool own, int separator, int order, const TFormatSettings &system);

// The formats the date-format page's choices give (with the system's regional formats).
TDateFormats PageDateFormats(const SettingsStore &store);

// The length each format must have to be used: date 10 to 14 characters, day-month 6 to
// 10, day 3 to 5.
bool DateFormatFits(const QString &date);
bool DayMonthFormatFits(const QString &dayMonth);
bool DayFormatFits(const QString &day);

// Puts the formats that fit into the globals; the others leave their global as it is and
// are returned with the format that stays in use (the user is told; nothing is dropped
// silently).
struct TRefusedDateFormat {
    QString refused, kept;
};
QList<TRefusedDateFormat> ApplyDateFormats(const TDateFormats &formats);
