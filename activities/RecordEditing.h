#pragma once
// Editing the records by hand: inserting and deleting rows, the rows linked to a record
// whose times are adjusted, replacing one activity by another in every record, the search
// for the next record of the same activity, and the masks of the date and time cells. All
// of it works on the rows of TActivityLog; the records tab only shows and asks.

#include <QString>
#include <QStringList>

#include "activities/ActivityLog.h"

namespace records
{

// The input mask of the date cells for a date format ("dd.mm.yyyy" -> "!90.90.0000;1;_":
// "9" an optional, "0" a required digit); empty when the format has month or day names.
QString DateEditMask(const QString &DateFormat);
// The mask of the begin and end cells.
inline const QString TimeEditMask = QStringLiteral("!90:00;1;_");

// Inserts an empty record after record p (never after the last one): dated like p (the
// next day when p ran to midnight), from p's end (or the end of the record before a
// program row p) to the begin of the following record of that day, "23:59:59" when the
// day has none. Returns the new row, 0 when nothing was inserted. Marks the records.
int InsertRowAfter(TActivityLog &Log, int p);
// Deletes record Row (never the last one). Marks the records. False when nothing changed.
bool DeleteRecord(TActivityLog &Log, int Row);

// The records whose times move with record r: the one before it and the one after it on
// the same day, stepping over one program row; 0 when there is none.
struct LinkedRows {
    int previous = 0;
    int next = 0;
};
LinkedRows LinkedRowsOf(const TActivityLog &Log, int r);

// Every record named From gets the name To (not when To equals From or is the program's
// own row name). The last record's new name becomes the current activity. Returns the
// number of records renamed; marks the records when there were any.
int ReplaceActivity(TActivityLog &Log, const QString &From, const QString &To);

// The nearest row above (or below) Row with the same activity; -1 when there is none.
int RowWithSameActivity(const QList<QStringList> &Rows, int Row, bool Forward);

// The adjust-times dialog's arithmetic: the begin and end of a record with the end of the
// record before it and the begin of the one after it, and the three durations. A begin
// typed for the record is also the previous record's end, an end typed is the next
// record's begin; a duration typed moves the times within the day; every change runs on
// through these rules. Times are "hh:nn"; a field that cannot be read leaves what depends
// on it unchanged and its durations empty.
class TTimesAdjuster
{
public:
    struct Times {
        QString begin, end;
        bool present = false;
    };
    Times previous, current, next;

    // Durations: end - begin as "hh:nn", "00:00" when not positive, empty when a time
    // cannot be read or the row has no begin or end.
    QString PreviousDuration() const { return duration(previous); }
    QString Duration() const { return duration(current); }
    QString NextDuration() const { return duration(next); }

    void SetBegin(const QString &Text);
    void SetEnd(const QString &Text);
    // Each takes effect only when the time it gives lies within 00:00 and 23:59.
    void SetPreviousDuration(const QString &Text);
    void SetDuration(const QString &Text);
    void SetNextDuration(const QString &Text);

    // Fills the adjuster from the log: record r with its linked rows.
    static TTimesAdjuster FromLog(const TActivityLog &Log, int r, LinkedRows &Linked);
    // Writes the times back: the previous end := the begin, the next begin := the end,
    // durations emptied. A time the user left alone keeps its text ("23:59:59" stays).
    void WriteTo(TActivityLog &Log, int r, const LinkedRows &Linked) const;

private:
    static QString duration(const Times &t);
    Times m_original[3];
};

} // namespace records
