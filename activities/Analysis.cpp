/*
 * Builds a table of rows by days from activity records and the protocol, and turns it into texts
 * for a grid, for tab-separated output and for jumps back to the source. Compute works in a fixed
 * order: rows, day columns, protocol values, records, work time, balancing of the two sources,
 * marks and subtotals, then removal of unwanted days and rows, and sums last. The code relies on
 * two positions: the six fixed rows stand first in the order of RowIndex, and the work time row is
 * last. In the grid, two heading rows and a caption column come before the data, so day column c
 * shows days[c - 1].
 */
#include "activities/Analysis.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "activities/ActivityNames.h"
#include "foundation/CommonTools.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/StoredDates.h"
#include "foundation/Texts.h"
#include "protocol/DayRows.h"

namespace analysis
{

namespace
{

constexpr qint64 DaySeconds = 86400;

// A result of 0 means that the row has no fixed caption; FixedCaption and JumpFor then use the
// row's own name.
int captionOf(RowKind k)
{
    switch (k) {
    case RowKind::Begin:
        return 3817;
    case RowKind::End:
        return 3820;
    case RowKind::ProtocolAway:
        return 2870;
    case RowKind::RecordedAway:
        return txtAway;
    case RowKind::ProtocolBreak:
        return 2871;
    case RowKind::RecordedBreak:
        return txtBreak;
    case RowKind::WorkTime:
        return 2872;
    default:
        return 0;
    }
}

// Minute rows (protocol and recorded absence and break) show "h:nn" after a run.
bool isMinuteRow(RowKind k)
{
    return k == RowKind::ProtocolAway || k == RowKind::RecordedAway || k == RowKind::ProtocolBreak ||
           k == RowKind::RecordedBreak;
}

// A filled cell holding 0 is not the same as an empty one: it counts as a day in the averages and
// takes part in comparing protocol and records.
void setValue(Cell &c, qint64 seconds)
{
    c.filled = true;
    c.seconds = seconds;
}

// Empties the value only; text, hint and the red mark stay as they are.
void clear(Cell &c)
{
    c.filled = false;
    c.seconds = 0;
}

// Fixed rows by their place in Table::rows.
enum RowIndex { iBegin = 0, iEnd, iProtAway, iRecAway, iProtBreak, iRecBreak, iFirstActivity };

} // namespace

// Grid columns of days start at 1, so 0 can stand for a date that has no column. The binary search
// needs the days ascending but not without gaps: with the 3rd, 4th and 7th left after days were
// dropped, the 7th gives 3 and the 5th gives 0.
int Table::columnOfDate(TDateTime Date) const
{
    const auto at = std::lower_bound(days.begin(), days.end(), DateOf(Date));
    return at != days.end() && *at == DateOf(Date) ? int(at - days.begin()) + 1 : 0;
}

// Both ends of the period are included. In.records must be in ascending date order, because
// reading stops at the first record after the period. Definitions and protocol may be null; their
// steps then add nothing. The protocol is written to only when writeBackToProtocol is set.
Table Compute(const Input &In)
{
    auto step = [&In](int n) {
        if (In.onStep)
            In.onStep(n);
    };
    Table t;
    t.userName = In.options.userName;
    t.from = DateOf(In.from);
    t.to = DateOf(In.to);
    const TDateTime today = DateOf(In.today);

    // Steps 2 to 4 cut a grid back to its skeleton; a table starts from it.
    step(2);
    step(3);
    step(4);
    // This order must match RowIndex, through which the later steps address these rows.
    for (RowKind k : {RowKind::Begin, RowKind::End, RowKind::ProtocolAway, RowKind::RecordedAway,
                      RowKind::ProtocolBreak, RowKind::RecordedBreak}) {
        Row r;
        r.kind = k;
        r.name = text(captionOf(k));
        t.rows << r;
    }

    // Step 5: a row per definition in tree order; group rows carry their children's times.
    step(5);
    QHash<QString, int> rowOfName; // activity rows that records may land in
    if (In.definitions) {
        const TActivityDefinitions &defs = *In.definitions;
        // An index into the definitions, not into the table's rows; the two drift apart as soon as
        // a node is skipped.
        int group = -1;
        for (int i = 0; i < defs.count(); ++i) {
            const TActivityDefinition &node = defs.Nodes[i];
            // A record under the name of a skipped definition is not lost: it gets a row of its
            // own in steps 9 and 10.
            if (node.Flag != 0 && !In.options.deactivated)
                continue;
            // Looks at the next definition even when that one is inactive and gets no row.
            const bool hasChildren = i + 1 < defs.count() && defs.Nodes[i + 1].Level > node.Level;
            Row r;
            if (hasChildren && node.Level == 0) {
                r.kind = RowKind::Group;
                r.name = node.Title;
                group = i;
            } else if (node.Level > 0 && group >= 0 && defs.ParentOf(i) == group) {
                // The parent is compared because a skipped inactive group leaves the index of an
                // earlier one in place. Active children of the skipped group must not add to that
                // earlier subtotal, so they become plain activity rows.
                r.kind = RowKind::Child;
                r.name = defs.NameOf(i);
            } else {
                r.kind = RowKind::Activity;
                r.name = node.Level > 0 ? defs.NameOf(i) : node.Title;
            }
            // Group rows take no records themselves, so their titles are left out. Of two rows
            // with the same name, the first collects the records.
            if (r.kind != RowKind::Group && !rowOfName.contains(r.name))
                rowOfName.insert(r.name, int(t.rows.size()));
            t.rows << r;
        }
    }
    {
        // Has to stay the last row; later steps find it by that position.
        Row work;
        work.kind = RowKind::WorkTime;
        work.name = text(2872);
        t.rows << work;
    }

    // Step 6: a column per day.
    step(6);
    // One column per day with both ends included, so the 1st to the 3rd gives three; a period that
    // ends before it begins gives none.
    for (TDateTime d = t.from; d <= t.to; d += 1)
        t.days << d;
    const int dayCount = t.dayCount();
    // Every row needs exactly one cell per day; a row added later must be sized the same way.
    for (Row &r : t.rows)
        r.days.resize(dayCount);
    step(7);

    // Step 8: begin, end, break and absence as the protocol has them. The current month
    // shows its values (empty break and absence as 0); an earlier month only its past days.
    step(8);
    QList<Protocol::Day> protocolDays(dayCount);
    // Tells a day that was read but is blank from one that was not read at all; writing back to
    // earlier months depends on it.
    QList<bool> protocolKnown(dayCount, false);
    {
        int ty = 0, tm = 0, td = 0;
        DecodeDate(today, ty, tm, td);
        QHash<int, Protocol::Month> months;
        for (int c = 0; c < dayCount && In.protocol; ++c) {
            int y = 0, m = 0, d = 0;
            DecodeDate(t.days[c], y, m, d);
            const bool current = y == ty && m == tm;
            // In the current month all days pass, future ones included; in other months only past
            // days do. With 15 March as today, 28 February and 20 March are looked up and 1 April
            // is not.
            if (!current && !(today > t.days[c]))
                continue;
            // Year and month in one number, March 2024 being 202403, so that each month is read
            // from the protocol only once.
            const int key = y * 100 + m;
            if (!months.contains(key))
                months.insert(key, In.protocol->ReadMonth(y, m));
            const Protocol::Month &month = months[key];
            // Skips months that could not be read and days beyond the end of the month's list,
            // which would otherwise be an invalid index.
            if (!month.read || d > month.days.size())
                continue;
            const Protocol::Day &day = month.days[d - 1];
            protocolDays[c] = day;
            protocolKnown[c] = true;
            Cell &begin = t.rows[iBegin].days[c];
            Cell &end = t.rows[iEnd].days[c];
            begin.text = day.begin;
            begin.filled = !day.begin.isEmpty();
            end.text = day.end;
            end.filled = !day.end.isEmpty();
            if (current) {
                // The protocol's own flags stay untouched in protocolDays, so step 12 can still
                // tell a missing value from this 0.
                setValue(t.rows[iProtBreak].days[c], day.hasPause ? day.pause : 0);
                setValue(t.rows[iProtAway].days[c], day.hasAbsent ? day.absent : 0);
            } else {
                if (day.hasPause)
                    setValue(t.rows[iProtBreak].days[c], day.pause);
                if (day.hasAbsent)
                    setValue(t.rows[iProtAway].days[c], day.absent);
            }
        }
    }

    // Steps 9 and 10: each record adds its duration to one cell, its note to the cell's hint.
    step(9);
    step(10);
    // Records in date order share their date with their neighbours, and years of them hold
    // some dozen durations: each text is read once.
    QString dateText;
    TDateTime dateValue = 0;
    bool dateKnown = false, dateRead = false;
    QHash<QString, qint64> durations; // -1: no duration
    for (const QStringList &rec : In.records) {
        // dateKnown is needed for the first record: an empty date text would equal the initial
        // dateText and be taken as already read.
        if (!dateKnown || rec.value(1) != dateText) {
            dateText = rec.value(1);
            dateKnown = true;
            dateRead = ReadStoredDate(dateText, StoredDateFormat, dateValue);
        }
        // A record without a readable date is passed over and does not end the loop.
        if (!dateRead)
            continue;
        const TDateTime date = DateOf(dateValue);
        if (date < t.from)
            continue;
        // Nothing later can belong to the period, since the records are in date order.
        if (date > t.to)
            break;
        const QString name = rec.value(0);
        int row = -1;
        // Tested before the definition names, so absence and break go to their fixed rows even if
        // a definition has the same name.
        if (IsActivityTextEither(name, txtAway))
            row = iRecAway;
        else if (IsActivityTextEither(name, txtBreak))
            row = iRecBreak;
        else if (const auto it = rowOfName.constFind(name); it != rowOfName.constEnd())
            row = it.value();
        // A name without a row gets one just before the work time row. With ten rows the new one
        // takes index 9 and work time moves to 10; the rows above keep their places, so the
        // indexes in rowOfName remain valid.
        if (row < 0) {
            Row r;
            r.kind = RowKind::HistoryOnly;
            r.name = name;
            r.days.resize(dayCount);
            row = int(t.rows.size()) - 1;
            t.rows.insert(row, r);
            rowOfName.insert(name, row);
        }
        // Correct only while the days follow each other without gaps, hence before step 14 drops
        // any.
        const int col = int(date - t.from);
        const QString durationText = rec.value(4);
        auto known = durations.constFind(durationText);
        if (known == durations.cend()) {
            qint64 read = 0;
            const QString duration = durationText.trimmed();
            // Empty, unreadable and negative durations are all remembered as -1, so such a text is
            // examined only once.
            if (duration.isEmpty() || !ReadDurationText(duration, read) || read < 0)
                read = -1;
            known = durations.insert(durationText, read);
        }
        const qint64 seconds = *known;
        // The record adds neither time nor note, though its row may just have been created; step
        // 15 removes an activity row that has no time.
        if (seconds < 0)
            continue;
        Cell &cell = t.rows[row].days[col];
        // Several records of one activity on a day add up: 3600 and 1800 make 5400.
        setValue(cell, cell.seconds + seconds);
        cell.hint = AppendWithBarIfMissing(cell.hint, rec.value(5));
    }
    // Taken only now, because the records may have pushed the work time row down.
    const int workRow = int(t.rows.size()) - 1;

    // Step 11: the day's work time; a day without work shows no protocol break or absence.
    step(11);
    auto workOf = [&t, workRow](int c) {
        qint64 sum = 0;
        for (int r = iFirstActivity; r < workRow; ++r)
            if (t.rows[r].kind != RowKind::Group && t.rows[r].days[c].filled)
                sum += t.rows[r].days[c].seconds;
        return sum;
    };
    for (int c = 0; c < dayCount; ++c) {
        const qint64 sum = workOf(c);
        if (sum > 0) {
            // On a day with work, a missing recorded break or absence becomes 0. Step 12 compares
            // only filled pairs, so without this a protocol break of 1800 that nobody recorded
            // would not be balanced.
            setValue(t.rows[workRow].days[c], sum);
            for (int r : {int(iRecBreak), int(iRecAway)})
                if (!t.rows[r].days[c].filled)
                    setValue(t.rows[r].days[c], 0);
        } else {
            for (auto [rec, prot] : {std::pair{iRecBreak, iProtBreak}, std::pair{iRecAway, iProtAway}}) {
                if (t.rows[rec].days[c].filled)
                    setValue(t.rows[prot].days[c], 0);
                else
                    clear(t.rows[prot].days[c]);
            }
        }
    }

    // Step 12: protocol and records balanced.
    step(12);
    if (In.options.writeBackToProtocol) {
        // A: the records win; the protocol takes the recorded break and absence, one
        // write per month.
        int ty = 0, tm = 0, td = 0;
        DecodeDate(today, ty, tm, td);
        QList<Protocol::Change> changes;
        auto flush = [&](int y, int m) {
            // A month that cannot be written is remembered for the caller, and the following
            // months are still tried.
            if (!changes.isEmpty() && In.protocol && !In.protocol->WriteMonth(y, m, changes))
                t.failedMonths << MonthText(y, m);
            // Emptied after failure too, so that the changes of one month never reach the next.
            changes.clear();
        };
        for (int c = 0; c < dayCount; ++c) {
            int y = 0, m = 0, d = 0;
            DecodeDate(t.days[c], y, m, d);
            const bool isToday = t.days[c] == today;
            bool process = false;
            // In the current month days up to today qualify, today itself only with alsoToday.
            // Earlier months qualify only where the protocol was read. Counting in months makes
            // the comparison work across years: December 2023 is 24288 and January 2024 is 24289.
            if (y == ty && m == tm)
                process = !(isToday && !In.options.alsoToday) && t.days[c] <= today;
            else
                process = y * 12 + m < ty * 12 + tm && protocolKnown[c];
            // A day without any record has nothing to win with: its protocol stays as it is.
            bool recorded = t.rows[iRecBreak].days[c].filled || t.rows[iRecAway].days[c].filled;
            for (int r = iFirstActivity; r < workRow && !recorded; ++r)
                recorded = t.rows[r].kind != RowKind::Group && t.rows[r].days[c].filled;
            if (process && recorded && In.protocol) {
                Protocol::Change change;
                change.day = d;
                const Protocol::Day &p = protocolDays[c];
                // The recorded value replaces the protocol's; no record empties it.
                auto take = [&](int rec, int prot, bool hasProtocol, qint64 protocolValue, bool &changed,
                                bool &emptied, qint64 &value, void (Protocol::*setToday)(qint64)) {
                    const Cell &recorded = t.rows[rec].days[c];
                    if (recorded.filled) {
                        // A missing protocol value counts as 0 here, so a recorded 0 does not
                        // cause a write.
                        if ((hasProtocol ? protocolValue : 0) == recorded.seconds)
                            return;
                        // Today's value is also handed to the protocol object directly, besides
                        // going into the month's changes.
                        if (isToday && In.options.alsoToday)
                            (In.protocol->*setToday)(recorded.seconds);
                        changed = true;
                        value = recorded.seconds;
                        setValue(t.rows[prot].days[c], recorded.seconds);
                    } else if (hasProtocol) {
                        // Both flags are set: there is a change, and it consists of removing the
                        // value.
                        changed = emptied = true;
                        clear(t.rows[prot].days[c]);
                    }
                };
                // The values as read are compared, not the table's cells, since step 11 may have
                // altered those.
                take(iRecBreak, iProtBreak, p.hasPause, p.pause, change.pauseChanged, change.pauseEmpty,
                     change.pause, &Protocol::SetTodayBreak);
                take(iRecAway, iProtAway, p.hasAbsent, p.absent, change.absentChanged, change.absentEmpty,
                     change.absent, &Protocol::SetTodayAway);
                if (change.pauseChanged || change.absentChanged)
                    changes << change;
            }
            // The last column ends a month as well; otherwise the changes of a period that stops
            // in mid-month would never be written.
            const bool monthEnds = c + 1 == dayCount || MonthOf(t.days[c + 1]) != m;
            if (monthEnds)
                flush(y, m);
        }
    } else {
        // B: the protocol wins; the difference is spread over the day's activities in
        // proportion to their times. Each cell is rounded to the second once, the
        // remainders going to the largest fractions, so the cells add up to the work time.
        for (int c = 0; c < dayCount; ++c) {
            const auto &R = t.rows;
            // Each kind takes part only when both sides are filled, so a day without a protocol
            // value is not corrected against nothing.
            const bool away = R[iProtAway].days[c].filled && R[iRecAway].days[c].filled;
            const bool pause = R[iProtBreak].days[c].filled && R[iRecBreak].days[c].filled;
            if (!away && !pause)
                continue;
            const qint64 P =
                (away ? R[iProtAway].days[c].seconds : 0) + (pause ? R[iProtBreak].days[c].seconds : 0);
            const qint64 A =
                (away ? R[iRecAway].days[c].seconds : 0) + (pause ? R[iRecBreak].days[c].seconds : 0);
            const Cell &work = R[workRow].days[c];
            if (A == P || !work.filled || work.seconds <= 0)
                continue;
            const qint64 W = work.seconds;
            // More break or absence in the protocol means less work. With W 28800, A 1800 and P
            // 3600 the target is 27000; a difference larger than the work time stops at 0.
            const qint64 target = qMax<qint64>(0, W + (A - P));
            struct Share {
                int row;
                qint64 whole, rest;
            };
            QList<Share> shares;
            qint64 given = 0;
            for (int r = iFirstActivity; r < workRow; ++r) {
                const Cell &v = R[r].days[c];
                if (!v.filled || R[r].kind == RowKind::Group)
                    continue;
                const qint64 num = v.seconds * target; // exact: whole seconds times whole seconds
                // The whole seconds and the remainder of the division are kept apart. Three cells
                // of 100 with W 300 and target 200 give 66 with remainder 200 each, 198 in all;
                // the first two then get one second more, making 67, 67 and 66.
                shares.append({r, num / W, num % W});
                given += num / W;
            }
            // A stable sort, so that among equal remainders the upper rows come first and the
            // result is the same on each run.
            std::stable_sort(shares.begin(), shares.end(),
                             [](const Share &a, const Share &b) { return a.rest > b.rest; });
            // One pass is enough: each remainder is below W, so fewer seconds are missing than
            // there are shares with a remainder.
            for (Share &s : shares)
                if (given < target && s.rest > 0) {
                    ++s.whole;
                    ++given;
                }
            for (const Share &s : shares)
                setValue(t.rows[s.row].days[c], s.whole);
            setValue(t.rows[workRow].days[c], target);
        }
    }

    // Step 13: marks where protocol and records differ; group subtotals.
    step(13);
    for (int c = 0; c < dayCount; ++c) {
        auto cell = [&t, c](int r) -> Cell & { return t.rows[r].days[c]; };
        // Protocol zeros go first, because the next two tests drop a recorded 0 only where the
        // protocol cell is empty. Zero on both sides thus ends as two blank cells without a mark,
        // while a recorded 0 against a protocol value stays and is marked.
        for (int r : {int(iProtAway), int(iProtBreak)})
            if (cell(r).filled && cell(r).seconds == 0)
                clear(cell(r));
        if (cell(iRecAway).filled && cell(iRecAway).seconds == 0 && !cell(iProtAway).filled)
            clear(cell(iRecAway));
        if (cell(iRecBreak).filled && cell(iRecBreak).seconds == 0 && !cell(iProtBreak).filled)
            clear(cell(iRecBreak));
        for (auto [prot, rec] : {std::pair{iProtAway, iRecAway}, std::pair{iProtBreak, iRecBreak}}) {
            const bool same = cell(prot).filled == cell(rec).filled &&
                              (!cell(prot).filled || cell(prot).seconds == cell(rec).seconds);
            // Both cells of a pair are always given the same mark, also when just one of them is
            // filled.
            cell(prot).red = cell(rec).red = !same;
        }
        qint64 acc = 0;
        QStringList notes; // the children's notes, lowest child first
        // Goes upwards because children stand below their group: their times collect in acc until
        // the first row above that is not a child takes them. Children with 1800 and 3600 give a
        // subtotal of 5400.
        for (int r = workRow - 1; r >= iFirstActivity; --r) {
            Cell &v = cell(r);
            if (t.rows[r].kind == RowKind::Child) {
                if (v.filled) {
                    acc += v.seconds;
                    if (!v.hint.isEmpty())
                        notes.prepend(v.hint);
                }
                continue;
            }
            if (acc <= 0)
                continue;
            setValue(v, acc);
            v.hint.clear();
            // Taken apart at the bars, so a note shared by several children appears only once in
            // the group's hint.
            for (const QString &n : std::as_const(notes))
                for (const QString &piece : n.split(u'|'))
                    v.hint = AppendWithBarIfMissing(v.hint, piece);
            acc = 0;
            notes.clear();
        }
    }

    // Step 14: days without work time go when so chosen.
    step(14);
    if (In.options.dropDaysWithoutWork) {
        // From right to left, so that a removal does not shift the columns still to be checked.
        // Date and cells go at the same index to keep them aligned. A day whose work time was
        // balanced down to 0 is still filled and keeps its column.
        for (int c = dayCount - 1; c >= 0; --c) {
            if (t.rows[workRow].days[c].filled)
                continue;
            t.days.removeAt(c);
            for (Row &r : t.rows)
                r.days.removeAt(c);
        }
    }

    // Step 15: row sums, counts and averages; activity rows without time go unless kept.
    step(15);
    // Begins after the begin and end rows, which hold texts and have no sum. The index moves on
    // only when a row is kept, as a removal brings the next row to the same place.
    for (int r = iProtAway; r < t.rows.size();) {
        Row &row = t.rows[r];
        qint64 sum = 0;
        int count = 0;
        for (const Cell &c : std::as_const(row.days))
            if (c.filled) {
                sum += c.seconds;
                ++count;
            }
        const bool last = r == t.rows.size() - 1;
        // The fixed rows and the work time row stay even with a sum of 0, so the last row remains
        // the work time.
        if (sum > 0 || !IsActivityRow(row.kind) || last) {
            row.hasSum = true;
            row.sum = sum;
            row.count = count;
            // The average is over filled days, not over all days of the period, and drops
            // fractions: 10000 seconds on three days give 3333.
            row.average = count > 0 ? sum / count : 0;
            ++r;
        } else if (In.options.keepEmptyActivities) {
            // Kept without hasSum, so its total columns stay blank instead of showing zeros.
            ++r;
        } else {
            t.rows.removeAt(r);
        }
    }

    // Step 16: each activity's share of the work time.
    step(16);
    // A reference into the list, valid because no row is added or removed from here on.
    const Row &total = t.rows.last();
    for (Row &row : t.rows) {
        if (&row == &total)
            row.percent = QStringLiteral("100%");
        else if (IsActivityRow(row.kind) && row.hasSum && total.sum > 0)
            row.percent = Format(QStringLiteral("%5.2f%%"), {double(row.sum) * 100.0 / double(total.sum)});
    }
    return t;
}

// The month always has two digits: March 2024 gives 2024/03.
QString MonthText(int Year, int Month)
{
    return QStringLiteral("%1/%2").arg(Year).arg(Month, 2, 10, QLatin1Char('0'));
}

// Without seconds the value is rounded to the nearest minute, half a minute upwards: 5370 seconds,
// which is 1:29:30, becomes 1:30. Rounding works on the absolute value and the sign is put in
// front afterwards. Hours are not limited to a day.
QString ClockText(qint64 Seconds, bool WithSeconds, bool TwoDigitHours)
{
    const QChar sep = FormatSettings.TimeSeparator;
    const bool negative = Seconds < 0;
    qint64 s = negative ? -Seconds : Seconds;
    if (!WithSeconds)
        s = (s + 30) / 60 * 60;
    const qint64 h = s / 3600, m = s / 60 % 60, sec = s % 60;
    // Written into one buffer: a grid of years shows tens of thousands of these, and
    // joining numbers and separators made several strings for each.
    char16_t out[32];
    int n = 0;
    if (negative)
        out[n++] = u'-';
    char16_t digits[20];
    int k = 0;
    // Collects the hour digits from the lowest up; the loop below copies them in reverse. The
    // check comes after the digit is stored, so 0 hours still gives one digit.
    for (qint64 v = h;; v /= 10) {
        digits[k++] = char16_t(u'0' + v % 10);
        if (v < 10)
            break;
    }
    if (TwoDigitHours && k < 2)
        out[n++] = u'0';
    while (k > 0)
        out[n++] = digits[--k];
    auto twoDigits = [&](qint64 v) {
        out[n++] = sep.unicode();
        out[n++] = char16_t(u'0' + v / 10);
        out[n++] = char16_t(u'0' + v % 10);
    };
    twoDigits(m);
    if (WithSeconds)
        twoDigits(sec);
    return QString(reinterpret_cast<const QChar *>(out), n);
}

// Hours as a decimal number, 5400 seconds being one and a half. The number of decimals is limited
// to 0 to 8 and is passed as the precision that the asterisk in the format takes.
QString DecimalText(qint64 Seconds, int Decimals)
{
    return Format(QStringLiteral("%1.*f"), {qBound(0, Decimals, 8), double(Seconds) / 3600.0});
}

// Meant for the caption column and the two heading rows, which is how CellText uses it: in the
// percent and count columns any row other than 0 is treated as the second heading row. The total
// columns are tested before column 0.
QString FixedCaption(const Table &T, int Row, int Col)
{
    if (Col == T.sumColumn())
        return Row == 1 ? text(2628) : QString();
    if (Col == T.percentColumn())
        return text(Row == 0 ? 2873 : 2874);
    if (Col == T.countColumn())
        return text(Row == 0 ? 2875 : 2876);
    if (Col == T.averageColumn())
        return Row == 0 ? text(2628) + QStringLiteral(" / ") : text(2875) + text(2876);
    if (Col == 0 && Row == 1)
        return text(2860);
    if (Col == 0 && Row == 0)
        return T.userName;
    // The type is written with its namespace because the parameter Row hides it here.
    if (Col == 0)
        if (const analysis::Row *r = T.gridRow(Row))
            return captionOf(r->kind) ? text(captionOf(r->kind)) : r->name;
    return QString();
}

QString CellText(const Table &T, int Row, int Col, const Look &L)
{
    // Positions outside the grid give an empty text, so callers need not check the range
    // themselves.
    if (Row < 0 || Col < 0 || Row >= T.gridRowCount() || Col >= T.gridColumnCount())
        return QString();
    if (Col == 0 || (Row < 2 && !T.isDayColumn(Col)))
        return FixedCaption(T, Row, Col);
    if (Row == rowDate)
        return FormatDateTime(DateFormat, T.days[Col - 1]);
    if (Row == rowWeekday)
        return ShortDayNames[DayOfWeekIso(T.days[Col - 1])];
    const analysis::Row &r = *T.gridRow(Row);
    const bool decimal = L.display == Display::Decimal;
    if (T.isDayColumn(Col)) {
        const Cell &c = r.days[Col - 1];
        if (r.kind == RowKind::Begin || r.kind == RowKind::End)
            return c.text;
        if (!c.filled)
            return QString();
        if (decimal)
            return DecimalText(c.seconds, L.decimals);
        if (L.display == Display::ClockToggled)
            return ClockText(c.seconds, true, true);
        // Protocol and recorded breaks and absences appear in minutes, other rows with seconds. A
        // break of 1830 seconds reads 0:31 here, rounded up, but 00:30:30 in the toggled display.
        return ClockText(c.seconds, !isMinuteRow(r.kind));
    }
    // Rows without a sum show blanks instead of zeros in the total columns.
    if (!r.hasSum)
        return Col == T.percentColumn() ? r.percent : QString();
    if (Col == T.sumColumn() || Col == T.averageColumn()) {
        const qint64 v = Col == T.sumColumn() ? r.sum : r.average;
        return decimal ? DecimalText(v, L.decimals) : ClockText(v, true);
    }
    if (Col == T.percentColumn())
        return r.percent;
    return QString::number(r.count);
}

// Goes through CellText for every grid cell, headings included, so the text matches the grid in
// the same look. Lines are separated by CR LF, with none after the last.
QString TabText(const Table &T, const Look &L)
{
    QStringList lines;
    for (int r = 0; r < T.gridRowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < T.gridColumnCount(); ++c)
            cells << CellText(T, r, c, L);
        lines << cells.join(u'\t');
    }
    return lines.join(QStringLiteral("\r\n"));
}

// Leads from a day cell to its source: the fixed protocol rows to a protocol column, the others to
// the records by activity name. Headings, totals, group rows, work time and empty cells return the
// target in its default state.
JumpTarget JumpFor(const Table &T, int Row, int Col, const QString &CellText)
{
    JumpTarget j;
    const analysis::Row *r = T.gridRow(Row);
    if (CellText.isEmpty() || !r || r->kind == RowKind::Group || r->kind == RowKind::WorkTime ||
        !T.isDayColumn(Col))
        return j;
    switch (r->kind) {
    case RowKind::Begin:
        j.protocolColumn = 2;
        break;
    case RowKind::End:
        j.protocolColumn = 5;
        break;
    case RowKind::ProtocolAway:
        j.protocolColumn = 4;
        break;
    case RowKind::ProtocolBreak:
        j.protocolColumn = 3;
        break;
    default:
        j.kind = JumpTarget::Records;
        // Recorded absence and break are passed on by their caption text, other rows by their own
        // name.
        j.activity = captionOf(r->kind) ? text(captionOf(r->kind)) : r->name;
        return j;
    }
    j.kind = JumpTarget::Protocol;
    return j;
}

// Row 0 is the heading, and the dates must ascend for the binary search. With rows 1 to 5 dated 1,
// 1, 3, 3 and 5, looking for the 3rd starts at row 3, and the 4th gives -1. If the date exists but
// the activity does not occur on it, the first row of that date is returned.
int FindRecordRow(const std::function<QString(int Row, int Col)> &Cell, int RowCount, TDateTime Date,
                  const QString &Activity)
{
    Date = DateOf(Date);
    auto dateAt = [&Cell](int row) {
        // A row without a readable date counts with the nearest dated row above it; with none
        // above, the date is 0 and sorts before the others.
        for (int r = row; r >= 1; --r) {
            TDateTime d = 0;
            if (ReadStoredDate(Cell(r, 1), StoredDateFormat, d))
                return DateOf(d);
        }
        return TDateTime(0);
    };
    int lo = 1, hi = RowCount; // the first row dated Date or later lies in lo .. hi
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (dateAt(mid) < Date)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The row count is checked first: when all rows are earlier than the date, lo is one past the
    // last row and must not be read.
    if (lo >= RowCount || dateAt(lo) != Date)
        return -1;
    for (int r = lo; r < RowCount && dateAt(r) == Date; ++r)
        if (Cell(r, 0) == Activity)
            return r;
    return lo;
}

// For 1 to 31 March 2024 in clock display the name ends in _20240301-20240331_U.html; decimal
// display has _I instead, so the two exports do not overwrite each other.
QString HtmlFileName(TDateTime From, TDateTime To, bool Decimal)
{
    return RemoveChars(text(1717), QStringLiteral(" ")) + u'_' +
           FormatDateTime(QStringLiteral("yyyymmdd"), From) + u'-' +
           FormatDateTime(QStringLiteral("yyyymmdd"), To) +
           (Decimal ? QStringLiteral("_I") : QStringLiteral("_U")) + QStringLiteral(".html");
}

} // namespace analysis
