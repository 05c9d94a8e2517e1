/*
 * Edits the rows of the activity log in place, from row 1 on, and keeps the last row, the running
 * record, from being deleted or followed by an inserted one. Which rows belong together is decided
 * by two tests: same date, and program row or not. To adjust times, FromLog() copies a record and
 * its linked neighbours into a TTimesAdjuster, the setters change the copies, and WriteTo() puts
 * them back by row number, so no rows may be inserted or deleted in between.
 */
#include "activities/RecordEditing.h"

#include "activities/ActivityNames.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/ProgramState.h"
#include "foundation/StoredDates.h"

namespace records
{

namespace
{
const QString EndOfDay = QStringLiteral("23:59:59");
const QString DayBegin = QStringLiteral("00:00");

// Dates are compared as values when both can be read, so two spellings of one day match; otherwise
// the trimmed texts decide.
bool sameDate(const TActivityLog &log, int a, int b)
{
    TDateTime da = 0, db = 0;
    if (log.RowDate(a, da) && log.RowDate(b, db))
        return da == db;
    return log.Cell(a, TActivityLog::colDate).trimmed() == log.Cell(b, TActivityLog::colDate).trimmed();
}

bool isProgram(const TActivityLog &log, int r)
{
    return IsProgramRun(log.Cell(r, TActivityLog::colActivity));
}

// "hh:nn" of a time typed into a masked field; empty when it is no time.
QString timeText(const QString &text)
{
    // A blank masked field can still deliver its colon, so that is taken out before the test for
    // emptiness.
    if (QString(text).remove(u':').trimmed().isEmpty())
        return QString();
    return NormalizeTimeText(text, QStringLiteral("hh:nn"));
}

bool readTime(const QString &text, TDateTime &t)
{
    return TActivityLog::CellTime(text, t);
}
} // namespace

QString DateEditMask(const QString &DateFormat)
{
    QString mask = QStringLiteral("!");
    const QString f = DateFormat.toLower();
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f.at(i);
        qsizetype n = 1;
        while (i + n < f.size() && f.at(i + n) == c)
            ++n;
        // A run of the same letter is one field. Day and month get two places even when written
        // singly, so "d.m.yy" gives "!90.90.00;1;_".
        if (c == u'd' || c == u'm') {
            if (n > 2)
                return QString(); // names of days or months
            mask += QStringLiteral("90");
        } else if (c == u'y') {
            mask += n <= 2 ? QStringLiteral("00") : QStringLiteral("0000");
        } else if (c.isLetter() || c == u'"' || c == u'\'') {
            return QString();
        } else {
            mask += QString(n, c);
        }
        i += n;
    }
    return mask + QStringLiteral(";1;_");
}

int InsertRowAfter(TActivityLog &Log, int p)
{
    using L = TActivityLog;
    if (p < 1 || p >= Log.LastRow())
        return 0;
    const int n = p + 1;
    Log.InsertRow(n);
    // The date of p, or the next day when p ran to midnight. The whole date is kept, in
    // whatever length the date format writes it.
    QString date = Log.Cell(p, L::colDate);
    TDateTime d = 0;
    if (Log.Cell(p, L::colEnd).trimmed() == EndOfDay && Log.RowDate(p, d))
        date = FormatStored(StoredDateFormat, d + 1);
    Log.SetCell(n, L::colDate, date);

    // After a program row the new record starts where the record before that row ended, if both
    // have the same date: a record up to 10:00 and a program row up to 10:20 give 10:00.
    QString begin = Log.Cell(p, L::colEnd);
    if (isProgram(Log, p) && p >= 2 && !isProgram(Log, p - 1) && sameDate(Log, p - 1, p))
        begin = Log.Cell(p - 1, L::colEnd);
    // An end at the last second of the day turns into the first minute of the next, matching the
    // date moved on above.
    Log.SetCell(n, L::colBegin, begin.trimmed() == EndOfDay ? DayBegin : begin);

    // It exists in any case, because p lay before the last row.
    const int q = n + 1; // the old successor
    auto plainEnd = [&](int succ) { return sameDate(Log, n, succ) ? Log.Cell(succ, L::colBegin) : EndOfDay; };
    QString end;
    // A program row behind the new record is stepped over too: if it begins at 12:00 and the
    // record after it, on the same date, at 12:10, the new record ends at 12:10. If it is the last
    // row, nothing follows it and its own begin is taken.
    if (!isProgram(Log, q))
        end = plainEnd(q);
    else if (q == Log.LastRow())
        end = Log.Cell(q, L::colBegin);
    else if (!isProgram(Log, q + 1) && sameDate(Log, q + 1, q))
        end = Log.Cell(q + 1, L::colBegin);
    else
        end = plainEnd(q);
    Log.SetCell(n, L::colEnd, end);
    Log.MarkChanged();
    return n;
}

bool DeleteRecord(TActivityLog &Log, int Row)
{
    if (Row < 1 || Row >= Log.LastRow())
        return false;
    Log.DeleteRow(Row);
    Log.MarkChanged();
    return true;
}

LinkedRows LinkedRowsOf(const TActivityLog &Log, int r)
{
    LinkedRows linked;
    // Looks up with step -1 and down with +1. With a program row in row 5, the previous row of
    // record 6 is 4 if the dates match; a second program row or the end of the log gives 0.
    auto candidate = [&](int step) {
        const int a = r + step;
        if (a < 1 || a > Log.LastRow())
            return 0;
        if (!isProgram(Log, a))
            return sameDate(Log, a, r) ? a : 0;
        const int b = a + step;
        if (b < 1 || b > Log.LastRow() || isProgram(Log, b))
            return 0;
        return sameDate(Log, b, r) ? b : 0;
    };
    linked.previous = candidate(-1);
    linked.next = candidate(+1);
    return linked;
}

int ReplaceActivity(TActivityLog &Log, const QString &From, const QString &To)
{
    // Line breaks go first, so that the checks below see the name as it will be stored.
    const QString to = WithoutLineBreaks(To);
    if (to.isEmpty() || to == From || IsProgramRun(to))
        return 0;
    int renamed = 0;
    for (int r = 1; r <= Log.LastRow(); ++r) {
        if (Log.Cell(r, TActivityLog::colActivity) != From)
            continue;
        if (r == Log.LastRow()) {
            // The running record: SetRecordActivity also makes it current and closes the chooser.
            Log.SetRecordActivity(r, to, false);
        } else {
            Log.SetCell(r, TActivityLog::colActivity, to);
        }
        ++renamed;
    }
    if (renamed > 0)
        Log.MarkChanged();
    return renamed;
}

int RowWithSameActivity(const QList<QStringList> &Rows, int Row, bool Forward)
{
    if (Row < 1 || Row >= Rows.size() || Rows.at(Row).isEmpty())
        return -1;
    const QString name = Rows.at(Row).first();
    // Stops at row 1 and at the last row without wrapping round, and passes over empty rows.
    for (int r = Row + (Forward ? 1 : -1); r >= 1 && r < Rows.size(); r += Forward ? 1 : -1)
        if (!Rows.at(r).isEmpty() && Rows.at(r).first() == name)
            return r;
    return -1;
}

// ---- the adjust-times arithmetic ----

QString TTimesAdjuster::duration(const Times &t)
{
    TDateTime b = 0, e = 0;
    if (!t.present || !readTime(t.begin, b) || !readTime(t.end, e))
        return QString();
    // Both times are rounded before the subtraction, so leftover seconds do not tip the result by
    // a minute.
    const TDateTime d = RoundToMinute(e) - RoundToMinute(b);
    return d > 0 ? FormatDuration(QStringLiteral("hh:nn"), d) : QStringLiteral("00:00");
}

void TTimesAdjuster::SetBegin(const QString &Text)
{
    const QString t = timeText(Text);
    // Both records get the same text and so keep touching; an emptied begin empties the previous
    // end as well.
    current.begin = t;
    if (previous.present)
        previous.end = t;
}

void TTimesAdjuster::SetEnd(const QString &Text)
{
    const QString t = timeText(Text);
    current.end = t;
    if (next.present)
        next.begin = t;
}

namespace
{
// base + or - a typed duration, as "hh:nn", when it stays within the day.
bool shifted(const QString &base, const QString &typed, int sign, QString &result)
{
    TDateTime b = 0;
    if (!TActivityLog::CellTime(base, b) || !IsValidDurationText(typed.trimmed()))
        return false;
    // Times are fractions of a day, so 1 is midnight: 23:30 plus 1:00 comes to more than 1 and is
    // refused. The result is then left alone and the callers change nothing.
    const TDateTime v = RoundToMinute(b) + sign * StrToDuration(typed.trimmed());
    if (v < 0 || v >= 1)
        return false;
    result = FormatDateTime(QStringLiteral("hh:nn"), RoundToMinute(v));
    return true;
}
} // namespace

void TTimesAdjuster::SetPreviousDuration(const QString &Text)
{
    QString t;
    // The previous begin stays fixed: 08:00 with 1:30 typed makes 09:30 the previous end and this
    // record's begin.
    if (previous.present && shifted(previous.begin, Text, +1, t))
        SetBegin(t);
}

void TTimesAdjuster::SetDuration(const QString &Text)
{
    QString t;
    if (shifted(current.begin, Text, +1, t))
        SetEnd(t);
}

void TTimesAdjuster::SetNextDuration(const QString &Text)
{
    QString t;
    // Counted back from the next end, which stays fixed: 12:00 with 0:45 typed makes 11:15 this
    // record's end and the next begin.
    if (next.present && shifted(next.end, Text, -1, t))
        SetEnd(t);
}

TTimesAdjuster TTimesAdjuster::FromLog(const TActivityLog &Log, int r, LinkedRows &Linked)
{
    using L = TActivityLog;
    Linked = LinkedRowsOf(Log, r);
    TTimesAdjuster a;
    auto fill = [&Log](Times &t, int row) {
        t.present = row > 0;
        if (t.present) {
            t.begin = Log.Cell(row, L::colBegin);
            t.end = Log.Cell(row, L::colEnd);
        }
    };
    fill(a.previous, Linked.previous);
    fill(a.current, r);
    fill(a.next, Linked.next);
    // The texts as read, kept so that WriteTo() can tell a changed time from one that is only
    // shown shorter.
    a.m_original[0] = a.previous;
    a.m_original[1] = a.current;
    a.m_original[2] = a.next;
    return a;
}

void TTimesAdjuster::WriteTo(TActivityLog &Log, int r, const LinkedRows &Linked) const
{
    using L = TActivityLog;
    // A time that was not changed keeps its text: "23:59:59" shown as "23:59" stays.
    auto put = [&Log](int row, int col, const QString &now, const QString &was) {
        // The test for empty is needed because any text starts with the empty one: without it a
        // time the user cleared would come back.
        const bool same = now == was || (!now.isEmpty() && was.size() > now.size() && was.startsWith(now));
        Log.SetCell(row, col, same ? was : now);
        Log.SetCell(row, L::colDuration, QString());
    };
    // The neighbour's cell takes this record's begin but is compared with its own old text. A gap
    // in the log is thereby closed even without an edit: a previous end of 09:50 before a begin of
    // 10:00 becomes 10:00.
    if (Linked.previous > 0)
        put(Linked.previous, L::colEnd, current.begin, m_original[0].end);
    put(r, L::colBegin, current.begin, m_original[1].begin);
    put(r, L::colEnd, current.end, m_original[1].end);
    if (Linked.next > 0)
        put(Linked.next, L::colBegin, current.end, m_original[2].begin);
    Log.MarkChanged();
}

} // namespace records
