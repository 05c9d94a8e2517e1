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
