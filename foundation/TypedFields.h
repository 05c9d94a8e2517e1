#pragma once
// Reading the keys typed into a field of number sections (a time "8:15", a date
// "10.01.2024") the way people type them, whatever places the field's mask has.
//
// A run of keys starts at one section of the field: over a selection, at the start of the
// field. Digits fill that section and move on to the next one when it is full; a separator
// closes a section early (the "8" of "8:00" is the hour, not its first digit), and a
// separator typed just after a section filled up only confirms that step. A time typed
// without separators is read from the right: "800" is 8:00, "1530" is 15:30, "8" alone the
// hour 8. A date typed without separators fills its sections from the left ("10012024").
// Digits that no later key can turn into a value in range refuse the run.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct TypedSection {
    int width = 2; // digit places
    int minimum = 0;
    int maximum = 99;
    // The maximum stands only with zeros in every later section (the hour 24 of 24:00).
    bool maximumAlone = false;
};

enum class TypedDigits {
    FromRight, // a time: digits without separators are read from the right
    FromLeft,  // a date: each section is filled to its width in turn
};

struct TypedReading {
    bool refused = false;
    // The digits typed into each section, right-justified by the caller ("" where none).
    QStringList digits;
    // Each section's value; -1 where nothing was typed.
    QList<int> values;
    // The section the next digit goes to.
    int current = 0;
    // Every place of the last section is typed: no further key can belong to the run.
    bool finished = false;
};

// The separator between sections in `typed`: the caller maps every separator key to it.
inline constexpr QChar TypedSeparator = u':';

// Reads a run of typed digits and TypedSeparator into the sections (the first of them is
// the one the run started at).
TypedReading ReadTyped(const QString &typed, const QList<TypedSection> &sections, TypedDigits order);

// The sections of a time: the hours with hourPlaces places up to maxHours, then minutes and,
// with seconds, seconds (0 to 59). A maximum of 24 stands only as 24:00.
QList<TypedSection> TimeSections(int hourPlaces, int maxHours, bool seconds);

// Shift, Ctrl and the like: no key of a run of their own (Shift on its way to a ":" or a "/").
bool IsModifierKey(int key);

// ---------------------------------------------------------------------------------------
// Reading the whole text of a field, whichever way it came in (typed, pasted, dropped).

// What a time field holds.
struct TimeFieldKind {
    int hourPlaces = 2; // digit places of the first section
    int maxHours = 23;  // the largest value of the first section; 24 takes only 24:00
    bool seconds = false;
    // A field of minutes and seconds ("02:30"): the first section is minutes (maxHours 59).
    bool minutesAndSeconds = false;
    // One or two digits alone are minutes ("45" is 0:45): a field of short spans, whose
    // hours have one place (the break "!0:00").
    bool minutesFirst = false;
    QChar separator = u':'; // the field's own time separator, taken besides ":"
};

// The kind of a field with hourPlaces places up to maxHours: one hour place reads digits
// alone as minutes; two places up to 59 without seconds are minutes and seconds.
TimeFieldKind TimeKindOf(int hourPlaces, int maxHours, bool seconds, QChar separator = u':');

struct WholeTime {
    bool valid = false;
    // The sections in their order: in a field of minutes and seconds, hours are its minutes
    // and minutes its seconds.
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    QString reason; // why the text is refused, to be shown at the field; empty when valid
};

// Reads a field's whole text the way people write a time: "8:00", "8.15", "800", "0800",
// "8" (the hour; "45" is 0:45 where minutesFirst), ":45", "8:" (8:00), blanks around it
// ignored. A comma is a decimal mark: "7,5" and "0,75" are hours (7:30, 0:45); so is a dot
// followed by other than two digits ("7.5" is 7:30, "8.15" is 8:15), and the value must
// come to whole minutes (seconds in a field with seconds). Anything else, or a value out of
// range, is refused with a reason; nothing is ever moved into range.
WholeTime ReadWholeTime(const QString &text, const TimeFieldKind &kind);

struct WholeDate {
    bool valid = false;
    QDate date;
    QString reason; // why the text is refused; empty when valid
};

// Reads a field's whole text the way people write a date, in the order "dmy", "mdy" or
// "ymd": with separators (".", "/", "-") and one-digit days and months ("5.3.2027",
// "1.1.26": a year of two digits is this century's), or digits alone in the order's widths
// ("10012024", "100124"). A day that does not exist in its month, a date outside
// [minimum, maximum] (where given; shown in displayFormat) and anything else is refused.
WholeDate ReadWholeDate(const QString &text, const QString &order = QStringLiteral("dmy"),
                        const QDate &minimum = {}, const QDate &maximum = {},
                        const QString &displayFormat = QStringLiteral("dd.MM.yyyy"));

// The order of day, month and year in a date format of digits ("dd.mm.yyyy" is "dmy",
// "YYYY-MM-DD" is "ymd"); empty where the format names days or months, or lacks a part.
QString DateOrderOf(const QString &format);
