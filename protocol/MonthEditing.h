#pragma once
// The rules of editing a month grid cell: the input masks, the tidying of a typed value,
// what a paste may bring in, and the note cell that must stay on one line.

#include <QString>

// The input mask of a cell of a day row ("" for none): begin and end "!90:00;1;_", the
// pause "!0:00;1;_", absence and planned time "!90:00;1;_"; with decimal hours the pause,
// absence and planned time take the decimal separator in place of ":".
QString MonthEditMask(int col, bool decimalHours, QChar decimalSeparator);

// A typed value tidied for its column: a duration with decimal hours becomes two decimals,
// at most 23,98 (23:59); a time "h:nn", at most 23:59; what cannot be read becomes zero.
// The note keeps its words on one line.
QString NormalizeEditedCell(const QString &text, int col, bool decimalHours);

// The note on one line: TAB, CR and LF become blanks, so no note can add a field or a line
// to the month file.
QString OneLineNote(const QString &text);

// A paste into a cell. With validate only the clipboard text up to its first line break
// counts, and it must be a duration (decimal hours from 0 to below 24 with decimal): then
// it is the new text. An invalid paste keeps a filled cell (refused, the caller beeps) and
// puts zero into an empty one. Without validate (the note) the text goes in on one line.
struct PasteResult {
    bool refused = false;
    QString text;
};
PasteResult PasteIntoCell(const QString &clipboard, const QString &cell, bool validate, bool decimal);
