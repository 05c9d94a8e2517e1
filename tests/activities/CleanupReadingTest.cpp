// The clean-up that runs before each monthly archiving (action 9: clean, fill the gaps,
// merge, line up with the protocol, compute the durations) reads a long log without cutting
// every row into cells; what it leaves must be what reading every cell gave, byte for byte.

#include <QHash>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "activities/ActivityLog.h"
#include "activities/ActivityNames.h"
#include "activities/CleanupActions.h"
#include "foundation/Calendar.h"
#include "foundation/Codec1252.h"
#include "foundation/CommonTools.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"

namespace
{

// The clean-up as it read every cell of every row: the reference for what the log must hold
// afterwards.
namespace everycell
{
using L = TActivityLog;
const QString EndOfDay = QStringLiteral("23:59:59");
constexpr int SecondsPerDay = 86400;

bool isProgram(const L &log, int r)
{
    return IsProgramRun(log.Cell(r, L::colActivity));
}

// A time cell in whole seconds of the day; false when it cannot be read.
bool seconds(const QString &text, int &s)
{
    TDateTime t = 0;
    if (!L::CellTime(text, t))
        return false;
    s = int(std::lround(t * SecondsPerDay));
    return true;
}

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

void deleteSuperfluous(L &log, TDateTime today)
{
    const bool german = LanguageOffset == LanguageGerman;
    for (int r = 1; r < log.LastRow(); ++r) {
        const QString name = log.Cell(r, L::colActivity);
        if (IsActivityTextEither(name, txtAway) || IsActivityTextEither(name, txtBreak))
            log.SetCell(r, L::colActivity, TranslatedSpecialName(name, german));
    }
    // A row whose date cannot be read is kept whatever else it holds: it may be the only
    // trace of a day the user still has to mend.
    deleteRows(log, [&](int r) {
        TDateTime d = 0;
        if (!log.RowDate(r, d))
            return false;
        return isProgram(log, r) || log.Cell(r, L::colBegin) == log.Cell(r, L::colEnd) || d > DateOf(today);
    });
}

bool sameDate(const L &log, int a, int b)
{
    TDateTime da = 0, db = 0;
    if (log.RowDate(a, da) && log.RowDate(b, db))
        return da == db;
    return log.Cell(a, L::colDate).trimmed() == log.Cell(b, L::colDate).trimmed();
}

void fillGaps(L &log)
{
    for (int r = 1; r < log.LastRow(); ++r) {
        const QString endText = log.Cell(r, L::colEnd);
        const QString beginText = log.Cell(r + 1, L::colBegin);
        int e = 0, b = 0;
        if (!seconds(endText, e) || !seconds(beginText, b))
            e = b = 0;
        if (!sameDate(log, r, r + 1) || endText == beginText || e > b || endText.trimmed().isEmpty() ||
            beginText.trimmed().isEmpty())
            continue;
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
    for (int r = 1; r < log.LastRow();) {
        const int n = r + 1;
        if (log.Cell(r, L::colActivity) == log.Cell(n, L::colActivity) && sameDate(log, r, n) &&
            log.Cell(r, L::colEnd) == log.Cell(n, L::colBegin)) {
            log.SetCell(r, L::colEnd, log.Cell(n, L::colEnd));
            log.SetCell(r, L::colDuration, QString());
            log.SetCell(r, L::colNote,
                        AppendWithBarIfMissing(log.Cell(r, L::colNote), log.Cell(n, L::colNote)));
            log.DeleteRow(n);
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
    auto rowDate = [&](int r) {
        TDateTime d = 0;
        return log.RowDate(r, d) ? d : 0.0;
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
                    log.SetCell(q, L::colDate, FormatDateTime(DateFormat, V));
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
        if (isProgram(log, r))
            continue;
        TDateTime V = 0;
        if (!log.RowDate(r, V))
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
    // The last row of each date, found in one pass: searching backwards from the end for
    // every new day made this quadratic in the log's length (seconds for ten years).
    QHash<QString, int> lastRowOfDate;
    for (int k = 1; k <= log.LastRow(); ++k)
        lastRowOfDate.insert(log.Cell(k, L::colDate), k);
    TDateTime lastDay = -1;
    int dayStart = 0, covered = 0, dayLastEnd = 0;
    for (int r = 1; r <= log.LastRow(); ++r) {
        const QString endText = log.Cell(r, L::colEnd).trimmed();
        int x = 0, y = 0;
        const bool times = seconds(log.Cell(r, L::colBegin), x) && seconds(endText, y);
        if (isProgram(log, r)) {
            const int extra = endText == EndOfDay ? 1 : 0;
            log.SetCell(r, L::colDuration, times ? hoursMinutes(y - x + extra) : QString());
            continue;
        }
        TDateTime V = 0;
        if (!log.RowDate(r, V) || !times) {
            log.SetCell(r, L::colDuration, QString());
            continue;
        }
        if (V > lastDay) {
            lastDay = V;
            dayStart = covered = x;
            dayLastEnd = SecondsPerDay - 1;
            const int k = lastRowOfDate.value(log.Cell(r, L::colDate), r);
            if (!seconds(log.Cell(k, L::colEnd), dayLastEnd))
                dayLastEnd = SecondsPerDay - 1;
        }
        x = std::max({x, dayStart, covered});
        y = std::min(y, dayLastEnd);
        log.SetCell(r, L::colDuration, y < x ? QStringLiteral("0:00") : hoursMinutes(y - x + 1));
        if (y > covered)
            covered = y;
    }
}

void actionNine(L &log, TDateTime today, TProtocolDays *protocol)
{
    deleteSuperfluous(log, today);
    fillGaps(log);
    mergeEqual(log);
    syncWithProtocol(log, today, protocol);
    computeDurations(log);
}

} // namespace everycell

class ProtocolTable : public TProtocolDays
{
public:
    QMap<QString, Day> days; // "dd.mm.yyyy"
    QList<Day> Month(int year, int month) override
    {
        QList<Day> out;
        for (int d = 1; d <= 31; ++d)
            out << days.value(
                QString("%1.%2.%3").arg(d, 2, 10, QChar('0')).arg(month, 2, 10, QChar('0')).arg(year));
        return out;
    }
};

class CleanupReading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        DateFormat = QStringLiteral("dd.mm.yyyy");
    }
    void TearDown() override
    {
        LanguageOffset = LanguageGerman;
        DateFormat = QStringLiteral("dd.mm.yyyy");
    }
};

const QByteArray Head = "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n";

// Days of twelve records each from First on, as a log cleaned before holds them: with their
// durations, the last day's last record open.
QByteArray cleanedDays(TDateTime first, int days)
{
    QByteArray bytes = Head;
    for (int i = 0; i < days; ++i) {
        const QByteArray date = cp1252::encode(FormatDateTime(DateFormat, first + i));
        for (int h = 7; h < 19; ++h) {
            const bool open = i == days - 1 && h == 18;
            bytes += (h % 2 ? "Projekt\xaf"
                              "Teil\t"
                            : "Telefon\t") +
                     date + "\t" + QByteArray::number(h).rightJustified(2, '0') + ":00\t" +
                     (open ? QByteArray() : QByteArray::number(h + 1).rightJustified(2, '0') + ":00") + "\t" +
                     (open ? QByteArray() : QByteArrayLiteral("1:00")) + "\t" + (h == 9 ? "Notiz" : "") +
                     "\r\n";
        }
    }
    return bytes;
}

TEST_F(CleanupReading, ActionNineLeavesTheBytesReadingEveryCellLeft)
{
    const TDateTime today = EncodeDate(2024, 3, 6);
    ProtocolTable protocol;
    protocol.days.insert("04.03.2024", {"7:45", "16:00"});
    protocol.days.insert("05.03.2024", {"8:00", "23:59:59"});
    protocol.days.insert("01.03.2024", {"9:00", "10:00"}); // worked, no record: a placeholder
    protocol.days.insert("06.03.2024", {"8:15", ""});

    struct Case {
        const char *what;
        QByteArray log;
        QList<int> changedRows; // rows cut into cells in memory before the clean-up
        bool withProtocol = false;
        int language = LanguageGerman;
    };
    const QByteArray untidy = Head + "A\t04.03.2024\t08:00\t09:00\t\ta1\r\n"
                                     "A\t04.03.2024\t09:00\t10:00\t\ta2\r\n"
                                     "PROGRAMMLAUFZEIT\t04.03.2024\t10:00\t10:05\t\t\r\n"
                                     "B\t04.03.2024\t10:30\t10:30\t\t\r\n"
                                     "PROGRAM_DURATION\t04.03.2024\t10:40\t23:59:59\t\t\r\n"
                                     "Break\t05.03.2024\t08:00\t09:00\t\t\r\n"
                                     "Away ...\t05.03.2024\t09:00\t09:10\t\t\r\n"
                                     "C\t05.03.2024\t09:30\t 11:00\t\tn\xe4\r\n"
                                     "C\t05.03.2024\t11:00 \t\xa0\t\t\r\n"
                                     "D\t05.03.2024\t\x85\t12:00\t\t\r\n"
                                     "D\t05.03.2024\t12:00\t\x85\t\t\r\n"
                                     "D\t05.03.2024\t12:00\t25:00\t\t\r\n"
                                     "E\t05.03.2024\t13:00\t12:00\t9:99\t\r\n"
                                     "X\tkein Datum\t08:00\t09:00\t\t\r\n"
                                     "X\tkein Datum\t09:00\t09:00\t\t\r\n"
                                     "F\t 05.03.2024\t14:00\t15:00\t\t\r\n"
                                     "F\t05.03.2024\t15:00\t23:59:59\t\t\r\n"
                                     "G\t07.03.2024\t08:00\t09:00\t\t\r\n"
                                     "H\t04.03.2024\t16:00\t17:00\t\t\r\n"
                                     "I\t06.03.2024\t08:00\t\t\t\r\n";
    const Case cases[] = {
        {"a log cleaned before", cleanedDays(EncodeDate(2024, 2, 1), 35), {}},
        {"a log cleaned before, with the protocol", cleanedDays(EncodeDate(2024, 2, 1), 35), {}, true},
        {"a log cleaned before, some rows changed since",
         cleanedDays(EncodeDate(2024, 2, 1), 35),
         {3, 40, 41, 200}},
        {"a log never cleaned", untidy, {}},
        {"a log never cleaned, with the protocol", untidy, {}, true},
        {"a log never cleaned, with the protocol, English", untidy, {}, true, LanguageEnglish},
        {"a log never cleaned, every second row changed", untidy, {2, 4, 6, 8, 10, 12, 14, 16, 18}, true},
        {"a log never cleaned, the other rows changed", untidy, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19}},
        {"LF only, a wider line, no line end at the end",
         Head + "A\t04.03.2024\t08:00\t09:00\t\t\textra\n"
                "A\t04.03.2024\t09:00\t10:00\n"
                "B\t04.03.2024\t10:30\t11:00\t\t\n"
                "C\t06.03.2024\t08:00\t\t\t",
         {},
         true},
        {"only headings and the running record", Head + "A\t06.03.2024\t08:00\t\t\t\r\n", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LanguageOffset = c.language;
        TActivityLog bytes;
        bytes.ReadBytes(c.log);
        TActivityLog cells;
        cells.ReadBytes(c.log);
        cells.Rows = cells.Rows.toList();
        for (int r : c.changedRows) {
            ASSERT_LT(r, bytes.RowCount());
            bytes.Rows[r]; // cut into cells, unchanged
        }
        cleanup::RunCleanupAction(bytes, cleanup::ActionCount - 1, today,
                                  c.withProtocol ? &protocol : nullptr);
        everycell::actionNine(cells, today, c.withProtocol ? &protocol : nullptr);
        EXPECT_EQ(bytes.ToBytes(), cells.ToBytes());
    }
}

TEST_F(CleanupReading, ALogCleanedBeforeIsNotCutIntoCells)
{
    // Two years, twelve records a day: the clean-up reads a date once a day and each time
    // of day once, and compares the rest in the file's bytes.
    const int days = 730;
    TActivityLog log;
    log.ReadBytes(cleanedDays(EncodeDate(2022, 3, 1), days));
    const QByteArray before = log.ToBytes();
    const qint64 decoded = log.DecodedCells();
    cleanup::RunCleanupAction(log, cleanup::ActionCount - 1, EncodeDate(2022, 3, 1) + days - 1, nullptr);
    EXPECT_EQ(log.ToBytes(), before);
    EXPECT_LT(log.DecodedCells() - decoded, 8 * days) << "of " << 12 * days * 6 << " cells";
}

} // namespace
