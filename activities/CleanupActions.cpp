#include "activities/CleanupActions.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "activities/ActivityNames.h"
#include "foundation/Calendar.h"
#include "foundation/CommonTools.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/ProgramState.h"
#include "foundation/StoredDates.h"
#include "foundation/Texts.h"

namespace cleanup
{

namespace
{
using L = TActivityLog;
const QString EndOfDay = QStringLiteral("23:59:59");
constexpr int SecondsPerDay = 86400;

// A time cell in whole seconds of the day; false when it cannot be read.
bool seconds(const QString &text, int &s)
{
    TDateTime t = 0;
    if (!L::CellTime(text, t))
        return false;
    s = int(std::lround(t * SecondsPerDay));
    return true;
}

// What the actions compare, read so that a log cleaned before costs little: a row still
// held as the file's bytes is compared in its bytes, and a date or time is read once for
// each text (a day's rows share their date, and a log knows some hundred times of day).
class Reader
{
public:
    explicit Reader(const L &log) : m_log(log) {}

    // Cell col of row r is the name textId gives in either language.
    bool is(int r, int col, int textId) const
    {
        return m_log.Rows.cellIs(r, col, Texts().at(textId + LanguageGerman)) ||
               m_log.Rows.cellIs(r, col, Texts().at(textId + LanguageEnglish));
    }
    bool isProgram(int r) const { return is(r, L::colActivity, txtProgramRun); }
    // The cells hold the same text.
    bool same(int ra, int ca, int rb, int cb) const
    {
        QByteArrayView a, b;
        if (m_log.Rows.bytesOf(ra, ca, a) && m_log.Rows.bytesOf(rb, cb, b))
            return a == b;
        return m_log.Cell(ra, ca) == m_log.Cell(rb, cb);
    }
    // The cell holds nothing but blanks.
    bool blank(int r, int col) const
    {
        QByteArrayView b;
        if (!m_log.Rows.bytesOf(r, col, b))
            return m_log.Cell(r, col).trimmed().isEmpty();
        for (const char c : b) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x80) // read as the character it stands for
                return m_log.Cell(r, col).trimmed().isEmpty();
            if (!QChar::isSpace(char32_t(u)))
                return false;
        }
        return true;
    }
    // TActivityLog::RowDate.
    bool date(int r, TDateTime &d) const
    {
        QByteArrayView b;
        if (r < 1 || r >= m_log.RowCount() || !m_log.Rows.bytesOf(r, L::colDate, b))
            return m_log.RowDate(r, d);
        if (!m_dateKnown || b != m_dateBytes) {
            m_dateBytes = b.toByteArray();
            m_dateKnown = true;
            m_dateRead = m_log.RowDate(r, m_date);
        }
        if (m_dateRead)
            d = m_date;
        return m_dateRead;
    }
    // seconds() of the cell.
    bool seconds(int r, int col, int &s) const
    {
        QByteArrayView b;
        if (!m_log.Rows.bytesOf(r, col, b))
            return cleanup::seconds(m_log.Cell(r, col), s);
        const auto known = m_times.constFind(QByteArray::fromRawData(b.data(), b.size()));
        int read = -1;
        if (known != m_times.cend()) {
            read = *known;
        } else {
            if (!cleanup::seconds(m_log.Cell(r, col), read))
                read = -1;
            m_times.insert(b.toByteArray(), read);
        }
        if (read < 0)
            return false;
        s = read;
        return true;
    }

private:
    const L &m_log;
    mutable QByteArray m_dateBytes;
    mutable bool m_dateKnown = false, m_dateRead = false;
    mutable TDateTime m_date = 0;
    mutable QHash<QByteArray, int> m_times; // -1: no time of day
};

QString hoursMinutes(int secs)
{
    return FormatDuration(QStringLiteral("h:nn"), double(secs) / SecondsPerDay);
}

// Deletes the rows 1 .. RowCount - 2 for which drop is true (the last row stays).
template <typename Drop> void deleteRows(L &log, Drop drop)
{
    for (int r = log.LastRow() - 1; r >= 1; --r)
        if (drop(r))
            log.DeleteRow(r);
}

void deleteFuture(L &log, TDateTime today)
{
    const Reader read(log);
    deleteRows(log, [&](int r) {
        TDateTime d = 0;
        return read.date(r, d) && d > DateOf(today);
    });
}

void deleteProgramRuns(L &log)
{
    const Reader read(log);
    deleteRows(log, [&](int r) { return read.isProgram(r); });
}

void deleteZeroLength(L &log)
{
    const Reader read(log);
    deleteRows(log, [&](int r) { return read.same(r, L::colBegin, r, L::colEnd); });
}

void deleteSuperfluous(L &log, TDateTime today)
{
    const bool german = LanguageOffset == LanguageGerman;
    const Reader read(log);
    for (int r = 1; r < log.LastRow(); ++r) {
        if (read.is(r, L::colActivity, txtAway) || read.is(r, L::colActivity, txtBreak))
            log.SetCell(r, L::colActivity, TranslatedSpecialName(log.Cell(r, L::colActivity), german));
    }
    // A row whose date cannot be read is kept whatever else it holds: it may be the only
    // trace of a day the user still has to mend.
    deleteRows(log, [&](int r) {
        TDateTime d = 0;
        if (!read.date(r, d))
            return false;
        return read.isProgram(r) || read.same(r, L::colBegin, r, L::colEnd) || d > DateOf(today);
    });
}

bool sameDate(const L &log, const Reader &read, int a, int b)
{
    TDateTime da = 0, db = 0;
    if (read.date(a, da) && read.date(b, db))
        return da == db;
    return log.Cell(a, L::colDate).trimmed() == log.Cell(b, L::colDate).trimmed();
}

void fillGaps(L &log)
{
    const Reader read(log);
    for (int r = 1; r < log.LastRow(); ++r) {
        int e = 0, b = 0;
        if (!read.seconds(r, L::colEnd, e) || !read.seconds(r + 1, L::colBegin, b))
            e = b = 0;
        if (e > b || read.blank(r, L::colEnd) || read.blank(r + 1, L::colBegin) ||
            read.same(r, L::colEnd, r + 1, L::colBegin) || !sameDate(log, read, r, r + 1))
            continue;
        const QString endText = log.Cell(r, L::colEnd);
        const QString beginText = log.Cell(r + 1, L::colBegin);
        log.InsertRow(r + 1);
        log.SetCell(r + 1, L::colActivity, text(txtBreak));
        log.SetCell(r + 1, L::colDate, log.Cell(r, L::colDate));
        log.SetCell(r + 1, L::colBegin, endText.trimmed() == EndOfDay ? QStringLiteral("00:00") : endText);
        log.SetCell(r + 1, L::colEnd, beginText);
        ++r; // go on after the break
    }
}

void mergeEqual(L &log)
{
    const Reader read(log);
    for (int r = 1; r < log.LastRow();) {
        const int n = r + 1;
        if (read.same(r, L::colActivity, n, L::colActivity) && read.same(r, L::colEnd, n, L::colBegin) &&
            sameDate(log, read, r, n)) {
            log.SetCell(r, L::colEnd, log.Cell(n, L::colEnd));
            log.SetCell(r, L::colDuration, QString());
            log.SetCell(r, L::colNote,
                        AppendWithBarIfMissing(log.Cell(r, L::colNote), log.Cell(n, L::colNote)));
            log.DeleteRow(n, true);
            continue; // the same row against its new successor
        }
        ++r;
    }
}

// A protocol time as the log writes it: "8:00" -> "08:00"; "23:59:59" stays.
QString logTime(const QString &protocolTime)
{
    const QString t = protocolTime.trimmed();
    if (t.isEmpty() || t == EndOfDay)
        return t;
    const QString n = NormalizeTimeText(t, QStringLiteral("hh:nn"));
    return n.isEmpty() ? t : n;
}

void syncWithProtocol(L &log, TDateTime today, TProtocolDays *protocol)
{
    if (!protocol)
        return;
    today = DateOf(today);
    protocol->RefreshToday(today);
    // The months are read once each.
    QHash<int, QList<TProtocolDays::Day>> months;
    auto monthOf = [&](int year, int month) -> const QList<TProtocolDays::Day> & {
        const int key = year * 100 + month;
        auto it = months.find(key);
        if (it == months.end())
            it = months.insert(key, protocol->Month(year, month));
        return *it;
    };
    auto dayOf = [&](TDateTime date) {
        int y, m, d;
        DecodeDate(date, y, m, d);
        return monthOf(y, m).value(d - 1);
    };
    const Reader read(log);
    auto rowDate = [&](int r) {
        TDateTime d = 0;
        return read.date(r, d) ? d : 0.0;
    };

    // Worked days of the last three months and this one without a record get a placeholder.
    if (log.HasRecords()) {
        int q = 1;
        TDateTime D = rowDate(1);
        for (int back = 3; back >= 0; --back) {
            int y, m, d;
            DecodeDate(AddMonths(-back, today), y, m, d);
            const QList<TProtocolDays::Day> &days = monthOf(y, m);
            for (int day = 1; day <= days.size(); ++day) {
                if (days.at(day - 1).begin.trimmed().isEmpty())
                    continue;
                TDateTime V = 0;
                if (!TryEncodeDate(y, m, day, V))
                    continue;
                if (V >= today)
                    break;
                while (q < log.RowCount() - 2 && D < V) {
                    ++q;
                    D = rowDate(q);
                }
                if (D == V)
                    continue;
                if (D > V) {
                    log.InsertRow(q);
                    log.SetCell(q, L::colActivity, text(txtNotAvailable));
                    log.SetCell(q, L::colDate, FormatStored(StoredDateFormat, V));
                    ++q;
                    D = rowDate(q);
                } else {
                    break;
                }
            }
        }
    }

    // Each day's first record begins at the protocol's begin, its last ends at its end.
    TDateTime M = 0;
    int q = 1;
    QString pendingEnd;
    int cy, cm, cd;
    DecodeDate(today, cy, cm, cd);
    for (int r = 1; r <= log.LastRow(); ++r) {
        if (read.isProgram(r))
            continue;
        TDateTime V = 0;
        if (!read.date(r, V))
            continue;
        int y, m, d;
        DecodeDate(V, y, m, d);
        if (!(y == cy && m == cm) && V > today)
            continue;
        const TProtocolDays::Day day = dayOf(V);
        if (V > M) {
            // A day without a protocol begin keeps the record's own begin.
            if (!day.begin.trimmed().isEmpty()) {
                log.SetCell(r, L::colBegin, logTime(day.begin));
                log.SetCell(r, L::colDuration, QString());
            }
            if (r > 1 && !pendingEnd.isEmpty()) {
                log.SetCell(q, L::colEnd, pendingEnd);
                log.SetCell(q, L::colDuration, QString());
            }
            pendingEnd = logTime(day.end);
            M = V;
        }
        if (r == log.LastRow() && !day.end.trimmed().isEmpty()) {
            log.SetCell(r, L::colEnd, logTime(day.end));
            log.SetCell(r, L::colDuration, QString());
        }
        q = r;
    }
}

void computeDurations(L &log)
{
    const Reader read(log);
    // The last row of each date, found in one pass: searching backwards from the end for
    // every new day made this quadratic in the log's length (seconds for ten years). A day's
    // rows follow each other, so a date's text is read once for each run of them.
    QHash<QString, int> lastRowOfDate;
    int run = 0;
    for (int k = 1; k <= log.LastRow(); ++k) {
        if (run > 0 && read.same(run, L::colDate, k, L::colDate))
            continue;
        if (run > 0)
            lastRowOfDate.insert(log.Cell(run, L::colDate), k - 1);
        run = k;
    }
    if (run > 0)
        lastRowOfDate.insert(log.Cell(run, L::colDate), log.LastRow());
    // A duration's text, made once for each length.
    QHash<int, QString> durations;
    auto duration = [&](int secs) -> const QString & {
        auto it = durations.find(secs);
        if (it == durations.end())
            it = durations.insert(secs, hoursMinutes(secs));
        return *it;
    };
    TDateTime lastDay = -1;
    int dayStart = 0, covered = 0, dayLastEnd = 0;
    for (int r = 1; r <= log.LastRow(); ++r) {
        int x = 0, y = 0;
        const bool times = read.seconds(r, L::colBegin, x) && read.seconds(r, L::colEnd, y);
        if (read.isProgram(r)) {
            const int extra = log.Cell(r, L::colEnd).trimmed() == EndOfDay ? 1 : 0;
            log.SetCell(r, L::colDuration, times ? duration(y - x + extra) : QString());
            continue;
        }
        TDateTime V = 0;
        if (!read.date(r, V) || !times) {
            log.SetCell(r, L::colDuration, QString());
            continue;
        }
        if (V > lastDay) {
            lastDay = V;
            dayStart = covered = x;
            dayLastEnd = SecondsPerDay - 1;
            const int k = lastRowOfDate.value(log.Cell(r, L::colDate), r);
            if (!read.seconds(k, L::colEnd, dayLastEnd))
                dayLastEnd = SecondsPerDay - 1;
        }
        x = std::max({x, dayStart, covered});
        y = std::min(y, dayLastEnd);
        log.SetCell(r, L::colDuration, y < x ? QStringLiteral("0:00") : duration(y - x + 1));
        if (y > covered)
            covered = y;
    }
}

} // namespace

void CleanupRecords(TActivityLog &Log, int Kind, TDateTime Today, TProtocolDays *Protocol)
{
    switch (Kind) {
    case 0:
        deleteFuture(Log, Today);
        break;
    case 1:
        deleteProgramRuns(Log);
        break;
    case 2:
        deleteZeroLength(Log);
        break;
    case 3:
        deleteSuperfluous(Log, Today);
        break;
    case 4:
        fillGaps(Log);
        break;
    case 5:
        mergeEqual(Log);
        break;
    case 6:
        syncWithProtocol(Log, Today, Protocol);
        break;
    case 7:
        computeDurations(Log);
        break;
    default:
        return;
    }
    Log.MarkChanged();
}

void RunCleanupAction(TActivityLog &Log, int Index, TDateTime Today, TProtocolDays *Protocol)
{
    if (Index < 0 || Index >= ActionCount)
        return;
    if (Index == ActionCount - 1)
        for (int kind = 3; kind <= 7; ++kind)
            CleanupRecords(Log, kind, Today, Protocol);
    else
        CleanupRecords(Log, Index, Today, Protocol);
    Log.RecomputeCurrentActivity();
}

} // namespace cleanup
