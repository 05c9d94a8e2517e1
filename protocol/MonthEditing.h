#pragma once
// The rules of editing a month grid cell: the input masks, the tidying of a typed value,
// what a paste may bring in, and the note cell that must stay on one line.

#include <QString>

// The reading of a typed or pasted cell when its edit ends: the text the cell takes, or a
// refusal with its reason (the cell keeps what it held). Begin and end are times of day
// "h:nn"; the break, absence and planned time durations "h:nn" (the break reads one or two
// digits as minutes) or, with decimal hours, two decimals in the regional form; every
// duration up to 23:59, the break up to 9:59. Either decimal mark is read, an empty text
// empties the cell, and the note keeps its words on one line.
struct CellEdit {
    bool refused = false;
    QString text;
    QString reason;
};
CellEdit ReadEditedCell(const QString &text, int col, bool decimalHours);

// The note on one line: TAB, CR and LF become blanks, so no note can add a field or a line
// to the month file.
QString OneLineNote(const QString &text);

// A paste into a cell: the clipboard text up to its first line break, read as a typed
// value (a refused one keeps the cell); the note takes the whole text on one line.
CellEdit PasteIntoCell(const QString &clipboard, int col, bool decimalHours);
