#pragma once
// The absence export: the absence days of a period collected from the year overview files,
// their short and long names, and the calendar files written from them.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <functional>

// The day cells of one year as its year overview file holds them, by month 1..12 and
// weekday-aligned slot 1..37: a kind letter, "H-" with a holiday's name, "-" or empty.
using YearCells = std::array<std::array<QString, 39>, 13>;
using YearCellsLoader = std::function<YearCells(int year)>;

// The cells of a year from its year overview file below UserDir (a missing file: none).
YearCells LoadYearCells(int year);

struct AbsenceDay {
    QDate date;
    QString cell; // the year file's cell: "U", "H-Neujahr", ...
};

// Absence kinds to export, by letter H, U, F, R, T, S, K, O.
struct AbsenceKindFilter {
    QString letters = QStringLiteral("HUFRTSO");
    bool contains(QChar c) const { return !c.isNull() && c != u'-' && letters.contains(c); }
};

// Every day from..to (both included) whose cell begins with a ticked kind letter, in the
// order of the years, months and days; a year without a file gives none.
QList<AbsenceDay> CollectAbsences(QDate from, QDate to, const AbsenceKindFilter &kinds,
                                  const YearCellsLoader &load = LoadYearCells);

// The names of the kinds H, U, F, R, T, S, K, O and of an empty cell ("-").
using AbsenceKindNameTable = std::array<QString, 9>;
// German defaults.
AbsenceKindNameTable DefaultAbsenceKindNames();
// Entries 0..7 from texts 1708..1715 in the current language; entry 8 stays "-".
AbsenceKindNameTable LoadAbsenceKindNames();

// The cell's first character; "-" for an empty cell.
QString AbsenceShortName(const QString &cell);
// A holiday's name (the cell from its third character on), else the kind's name.
QString AbsenceLongName(const QString &cell, const AbsenceKindNameTable &names);

// The Friday-before rule of the vCalendar alarm: the day before at 10:00, moved back over
// a weekend.
QDateTime VCalendarAlarm(QDate day);

struct CalendarIdentity {
    QString product;  // the program's name in the current language
    QString language; // "DE" or "EN"
    QString owner;    // the user, so that the events' UIDs differ between people
};

// A vCalendar 1.0 file (Windows-1252) of the days.
QByteArray VCalendarBytes(const QList<AbsenceDay> &days, const AbsenceKindNameTable &names);
// An iCalendar (RFC 5545) file of the days, in UTF-8: all-day events with a UID, a
// DTSTAMP in UTC, escaped and folded text, and a reminder 14 hours before.
QByteArray ICalendarBytes(const QList<AbsenceDay> &days, const AbsenceKindNameTable &names,
                          const CalendarIdentity &who, const QDateTime &now);

// A flat file's record of a day for the selected columns (their numbers 1..8 in the
// absence column table; 0 for a name in no table, which gives no field).
QStringList AbsenceRecord(const AbsenceDay &day, const QList<int> &columns, const QString &nameColumn,
                          const AbsenceKindNameTable &names);
