#pragma once
// Reading the whole text of a time or duration cell of a grid, once its edit ends, the way
// people write times, whichever way the text came in (typed over the whole cell, typed at
// a caret, pasted): either the value the text means or a refusal with its reason. A text
// never turns into another value: what cannot be read, or lies out of range, is refused
// and the cell keeps what it held.
//
// Hours and minutes are read as every time field reads them (ReadWholeTime): "8:00",
// "8.15", "800", "8" (the hour; minutes in the break, whose "45" is 0:45), and "7,5",
// "7.5", "0,75" as decimal hours (7:30, 7:30, 0:45) that come to whole minutes. A cell of
// decimal hours takes either mark ("7.50" and "7,50" are 7,50), rounds to the minute as
// its two decimals show, reads digits alone as hours, three or four of them as hours and
// hundredths ("0750" is 7,50, as the cell always took it), and "8:00" as 8,00. An empty
// text empties the cell.

#include <QString>

enum class CellTimeKind {
    TimeOfDay,    // 0:00 to 23:59
    Duration,     // 0:00 to the maximum
    MinutesFirst, // a duration whose one or two digits alone are minutes (the break)
    DecimalHours, // a duration shown as decimal hours
};

struct CellTimeReading {
    bool refused = false;
    bool empty = false; // the text was empty: the cell is to be emptied
    qint64 seconds = 0; // whole minutes
    QString reason;     // why it was refused, in the current language
};

// maxSeconds: the largest value the cell takes (23:59 for a time of day).
CellTimeReading ReadCellTime(const QString &text, CellTimeKind kind, qint64 maxSeconds = 23 * 3600 + 59 * 60);

class QAbstractItemView;
class QModelIndex;

// Shows why a cell did not take its edit, beside the cell (the note of FieldHint.h).
void ShowCellRefusal(QAbstractItemView *view, const QModelIndex &index, const QString &reason);
