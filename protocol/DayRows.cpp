/*
 * Computes the rows of a month grid from their cell texts: worked time, planned time and overtime
 * per day, then the sum and average rows. RowReader turns cells into whole seconds and writes them
 * back in display form; the Read functions behind it accept clock times, durations and decimal
 * hours. Durations that go into sums pass through AsWritten, so that totals match what the cells
 * show. RefreshTodayRow first puts the running day's texts into its row, then has ComputeMonthRows
 * work through the month. The grid is changed in place, while unreadable cells and the year grid's
 * texts come back in the result.
 */
#include "protocol/DayRows.h"

#include <algorithm>
#include <cmath>

#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"

namespace
{

constexpr qint64 SecondsPerDay = 86400;
constexpr qint64 FallbackPlan = 7 * 3600 + 30 * 60; // a weekday plan that cannot be read
// Worked time above these turns red: 10:00:30 with the fixed break rule, else 10:15:30.
constexpr qint64 RedWithFixedRule = 10 * 3600 + 30;
constexpr qint64 RedOtherwise = 10 * 3600 + 15 * 60 + 30;
const QString PastMidnight = QStringLiteral("23:59:59");

TDateTime toDays(qint64 seconds)
{
    return double(seconds) / double(SecondsPerDay);
}

qint64 toSeconds(TDateTime days)
{
    return Round(days * double(SecondsPerDay));
}

// "08:00" typed with a leading zero is shown as " 8:00".
QString withoutLeadingZero(QString text)
{
    if (text.size() == 5 && text.at(0) == u'0' && text.at(2) == u':')
        text[0] = u' ';
    return text;
}

// A weekday's planned time: empty is no plan, an unreadable one counts 7:30.
qint64 weekdayPlan(const MonthOptions &options, int year, int month, int day)
{
    const QString plan = options.weekdayPlan[DayOfWeek(EncodeDate(year, month, day))].trimmed();
    if (plan.isEmpty())
        return 0;
    qint64 seconds = 0;
    return ReadTimeOfDay(plan, seconds) ? seconds : FallbackPlan;
}

QString timeOfDayAverage(qint64 sum, int count)
{
    return count ? FormatDateTime(QStringLiteral("h:nn:ss"), toDays(sum) / count) : QString();
}

QString durationAverage(qint64 sum, int count, bool decimal)
{
    if (!count)
        return QString();
    const double average = double(sum) / count;
    if (decimal)
        return Format(QStringLiteral("%1.*f"), {2, average / 3600.0});
    // The sign is taken off before formatting and put back in front: -1800 s over 2 days is -900
    // s, shown as "-0:15:00", or as -0.25 with decimal hours.
    const QString text = FormatDateTime(QStringLiteral("h:nn:ss"), toDays(std::fabs(average)));
    return average < 0 ? QStringLiteral("-") + text : text;
}

// One value cell of a day row while it is computed.
struct Value {
    bool present = false; // non-empty and readable
    qint64 seconds = 0;
};

// Reading a cell also rewrites it in the grid. A blank cell comes back as not present and is not
// reported; an unreadable one keeps its text, is listed in the result and counts as 0 seconds.
class RowReader
{
public:
    RowReader(MonthGrid &grid, bool decimal, MonthComputeResult &result)
        : m_grid(grid), m_decimal(decimal), m_result(result)
    {
    }

    // Begin and end: read as they stand; the leading-zero rule is applied.
    Value time(int row, int col)
    {
        const QString text = m_grid.cell(row, col);
        Value v;
        if (text.trimmed().isEmpty())
            return v;
        if (!ReadTimeOfDay(text, v.seconds))
            return unreadable(row, col, text);
        v.present = true;
        m_grid.setCell(row, col, withoutLeadingZero(text));
        return v;
    }

    // Pause, absence and planned: read either way and rewritten in the display form.
    Value duration(int row, int col)
    {
        const QString text = m_grid.cell(row, col);
        Value v;
        if (text.trimmed().isEmpty())
            return v;
        if (!ReadDurationCell(text, m_decimal, v.seconds))
            return unreadable(row, col, text);
        v.present = true;
        m_grid.setCell(row, col, withoutLeadingZero(DurationCellText(v.seconds, m_decimal)));
        // The display form can lose precision ("h:nn" has no place for seconds), so the row goes
        // on with the value its cell now holds.
        v.seconds = AsWritten(v.seconds, m_decimal);
        return v;
    }

private:
    Value unreadable(int row, int col, const QString &text)
    {
        m_result.unreadable.append({row, col, text});
        return {};
    }

    MonthGrid &m_grid;
    bool m_decimal;
    MonthComputeResult &m_result;
};

} // namespace

bool ReadTimeOfDay(const QString &text, qint64 &seconds)
{
    TDateTime value = 0;
    if (text.trimmed().isEmpty() || !TryStrToTime(text, value))
        return false;
    seconds = toSeconds(value);
    return true;
}

bool ReadDecimalHours(const QString &text, qint64 &seconds)
{
    // Files travel between installations with different regional settings: either
    // separator is a decimal point here, so a value is never lost to the locale.
    TFormatSettings settings = FormatSettings;
    double hours = 0;
    bool ok = TryStrToFloat(text, hours, settings);
    if (!ok) {
        settings.DecimalSeparator = settings.DecimalSeparator == u',' ? u'.' : u',';
        ok = TryStrToFloat(text, hours, settings);
    }
    // A month holds at most a few hundred hours; anything far beyond is no duration.
    if (!ok || !std::isfinite(hours) || std::fabs(hours) > 1.0e6)
        return false;
    // Two decimals cannot hold every minute exactly: ten minutes are written as 0.17 hours, which
    // is 10.2 minutes and is rounded back to 10, or 600 s.
    seconds = toSeconds(RoundToMinute(hours / 24.0));
    return true;
}

bool ReadDurationText(const QString &text, qint64 &seconds)
{
    const QString t = text.trimmed();
    const QStringView digits = QStringView(t).mid(t.startsWith(u'-') ? 1 : 0);
    const bool digitsOnly = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(),
                                                             [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digitsOnly && !IsValidDurationText(t))
        return false;
    seconds = toSeconds(StrToDuration(t));
    return true;
}

bool ReadDurationCell(const QString &text, bool decimalFirst, qint64 &seconds)
{
    // The order decides only for text that both readers accept, such as bare digits. The second
    // reader gets its turn when the first fails, so "8:30" can be read with decimal hours too.
    if (decimalFirst)
        return ReadDecimalHours(text, seconds) || ReadDurationText(text, seconds);
    return ReadDurationText(text, seconds) || ReadDecimalHours(text, seconds);
}

QString DecimalHoursText(qint64 seconds)
{
    return Format(QStringLiteral("%1.*f"), {2, double(seconds) / 3600.0});
}

QString DurationCellText(qint64 seconds, bool decimalHours)
{
    return decimalHours ? DecimalHoursText(seconds) : FormatDuration(QStringLiteral("h:nn"), toDays(seconds));
}

qint64 AsWritten(qint64 seconds, bool decimalHours)
{
    qint64 written = seconds;
    // 33020 s in decimal hours is written as 9.17, which reads back as 550 minutes, so 33000 s go
    // on. If the text cannot be read back, the given seconds are kept.
    return ReadDurationCell(DurationCellText(seconds, decimalHours), decimalHours, written) ? written
                                                                                            : seconds;
}

TDateTime ParseDuration(const QString &text, bool decimalHours)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    qint64 seconds = 0;
    const auto asDecimal = [&seconds](const QString &s) { return ReadDecimalHours(s, seconds); };
    const auto asDuration = [&seconds](const QString &s) { return ReadDurationText(s, seconds); };
    if (decimalHours) {
        if (t.startsWith(u'-')) {
            // The minus is removed, up to eight characters after it are read, and the sign goes
            // onto the result: "-7.50" is read as 27000 s and gives -0.3125 days. Unreadable text
            // gives 0, which the caller cannot tell from a real zero.
            const QString rest = t.mid(1, 8);
            return asDecimal(rest) || asDuration(rest) ? -toDays(seconds) : 0;
        }
        return asDecimal(t) || asDuration(t) ? toDays(seconds) : 0;
    }
    return asDuration(t) || asDecimal(t) ? toDays(seconds) : 0;
}

// Goes through the days once, row r being day r, then writes the sum and average rows. The
// rewritten cells are the input of the next run. lastRow and lastRowIsOver matter only when the
// grid is the current month.
MonthComputeResult ComputeMonthRows(MonthGrid &grid, int year, int month, int lastRow,
                                    const DayKindYear &kinds, const MonthOptions &options, bool lastRowIsOver)
{
    MonthComputeResult result;
    result.forCurrentYearGrid = grid.isCurrentMonth() || year == TodayYear;
    const bool decimal = options.decimalHours;
    const bool current = grid.isCurrentMonth();
    const QString zero = DurationCellText(0, decimal);
    const qint64 redAbove = options.fixedBreakRule ? RedWithFixedRule : RedOtherwise;
    RowReader read(grid, decimal, result);

    qint64 totalPause = 0, totalAbsent = 0, totalWorked = 0, totalPlanned = 0, totalOvertime = 0;
    qint64 beginSum = 0, pauseSum = 0, absentSum = 0, endSum = 0;
    int beginCount = 0, pauseCount = 0, absentCount = 0, endCount = 0, workedCount = 0, overtimeCount = 0;

    const int days = qMin(grid.dayCount(), DaysInAMonth(year, month));
    for (int r = 1; r <= days; ++r) {
        // Rows past lastRow in the current month are emptied, planned time and colours included,
        // and take no part in the sums.
        if (current && r > lastRow) {
            for (int c = MonthGrid::colBegin; c <= MonthGrid::colOvertime; ++c) {
                grid.setCell(r, c, QString());
                grid.setCellColor(r, c, QColor());
            }
            continue;
        }
        // The running day is computed and shown but stays out of the sums and averages until
        // lastRowIsOver is set.
        const bool today = current && r == lastRow && !lastRowIsOver;
        const int slot = DaySlot(year, month, r);

        const Value begin = read.time(r, MonthGrid::colBegin);
        const Value pause = read.duration(r, MonthGrid::colPause);
        const Value absent = read.duration(r, MonthGrid::colAbsent);
        const Value end = read.time(r, MonthGrid::colEnd);

        if (!today) {
            totalPause += pause.seconds;
            totalAbsent += absent.seconds;
            if (begin.present) {
                beginSum += begin.seconds;
                ++beginCount;
            }
            // Only pauses above zero are counted, so the average is over the days that had one:
            // 0:30, 0:00 and 1:00 average 0:45, not 0:30. Absences work the same way.
            if (pause.present && pause.seconds > 0) {
                pauseSum += pause.seconds;
                ++pauseCount;
            }
            if (absent.present && absent.seconds > 0) {
                absentSum += absent.seconds;
                ++absentCount;
            }
            if (end.present) {
                endSum += end.seconds;
                ++endCount;
            }
        }

        // The current year knows its kinds; rows of other years carry their own.
        QChar kind = year == TodayYear && slot > 0 && slot < 39 ? kinds[month][slot] : grid.rowKind(r);
        if (kind.isNull())
            kind = grid.rowKind(r);

        // Worked time.
        qint64 worked = 0;
        grid.setCellColor(r, MonthGrid::colWorked, QColor());
        if (begin.present && end.present) {
            // Covers an end before the begin too: 8:00 with a 0:30 pause and an end at 8:20 gives
            // zero, not a negative time. The finished day still counts in workedCount and lowers
            // the average.
            if (begin.seconds + pause.seconds + absent.seconds >= end.seconds) {
                grid.setCell(r, MonthGrid::colWorked, zero);
                if (!today)
                    ++workedCount;
            } else {
                // 8:00 to 17:00 with a 0:30 pause is 30600 s, or 8:30. From 16:00 to 23:59:59
                // there are 28799 s, and the added second makes it 8:00.
                worked = end.seconds - begin.seconds - pause.seconds - absent.seconds;
                // A day that ran past midnight was closed at 23:59:59 and counts up to midnight.
                if (grid.cell(r, MonthGrid::colEnd).trimmed() == PastMidnight)
                    worked += 1;
                grid.setCell(r, MonthGrid::colWorked, DurationCellText(worked, decimal));
                // Compared on the exact seconds, before AsWritten takes them to the minute: with
                // the fixed rule 36030 s stays uncoloured and 36031 s turns red.
                if (worked > redAbove)
                    grid.setCellColor(r, MonthGrid::colWorked, QColor(Qt::red));
                // From here on the day counts what its cell says, to the minute.
                worked = AsWritten(worked, decimal);
                if (!today) {
                    totalWorked += worked;
                    ++workedCount;
                }
            }
        } else if (kind == u'F') {
            // The overtime step skips an empty worked cell, so the zero is needed: a day off with
            // 8:00 planned then gets -8:00 overtime. It does not count in workedCount.
            grid.setCell(r, MonthGrid::colWorked, zero);
        } else if (kind == u'S') {
            // A training day without times counts as the weekday's planned time.
            worked = AsWritten(weekdayPlan(options, year, month, r), decimal);
            grid.setCell(r, MonthGrid::colWorked, DurationCellText(worked, decimal));
            if (!today) {
                totalWorked += worked;
                ++workedCount;
            }
        } else {
            grid.setCell(r, MonthGrid::colWorked, QString());
        }
        if (result.forCurrentYearGrid)
            result.yearCells[slot] = worked > 0 ? grid.cell(r, MonthGrid::colWorked) : QString();

        // Planned time.
        Value planned = read.duration(r, MonthGrid::colPlanned);
        // Needs the worked time, so it comes after it. The test looks at the cell's text and not
        // at planned.present, so an unreadable entry is not overwritten. A weekday without a plan
        // fills in zero, which makes all its worked time overtime.
        if (grid.cell(r, MonthGrid::colPlanned).trimmed().isEmpty() && (kind == u'F' || worked > 0)) {
            planned = {true, AsWritten(weekdayPlan(options, year, month, r), decimal)};
            grid.setCell(r, MonthGrid::colPlanned, DurationCellText(planned.seconds, decimal));
        }

        // Overtime.
        if (!grid.cell(r, MonthGrid::colWorked).isEmpty() && planned.present) {
            const qint64 overtime = worked - planned.seconds;
            // While today runs, time still to work is no shortfall (except on a day off).
            if (today && overtime < 0 && kind != u'F') {
                grid.setCell(r, MonthGrid::colOvertime, QString());
            } else {
                grid.setCell(r, MonthGrid::colOvertime, DurationCellText(overtime, decimal));
                if (!today) {
                    // Planned time is summed only together with overtime, so both totals cover the
                    // same days and share overtimeCount for their averages.
                    totalOvertime += overtime;
                    totalPlanned += planned.seconds;
                    ++overtimeCount;
                }
            }
        } else {
            grid.setCell(r, MonthGrid::colOvertime, QString());
        }
    }

    const int sum = grid.sumRow();
    grid.setCell(sum, MonthGrid::colPause, DurationCellText(totalPause, decimal));
    grid.setCell(sum, MonthGrid::colAbsent, DurationCellText(totalAbsent, decimal));
    grid.setCell(sum, MonthGrid::colWorked, DurationCellText(totalWorked, decimal));
    grid.setCell(sum, MonthGrid::colPlanned, DurationCellText(totalPlanned, decimal));
    grid.setCell(sum, MonthGrid::colOvertime, DurationCellText(totalOvertime, decimal));
    grid.FormatFlag = decimal ? QStringLiteral("I") : QStringLiteral("U");
    if (result.forCurrentYearGrid)
        result.yearCells[38] = grid.cell(sum, MonthGrid::colWorked);

    // The averages divide by different counts: workedCount includes days that came to zero between
    // begin and end, while pauseCount and absentCount leave zeros out.
    const int avg = grid.averageRow();
    grid.setCell(avg, MonthGrid::colBegin, timeOfDayAverage(beginSum, beginCount));
    grid.setCell(avg, MonthGrid::colPause, durationAverage(pauseSum, pauseCount, decimal));
    grid.setCell(avg, MonthGrid::colAbsent, durationAverage(absentSum, absentCount, decimal));
    grid.setCell(avg, MonthGrid::colEnd, timeOfDayAverage(endSum, endCount));
    grid.setCell(avg, MonthGrid::colWorked, durationAverage(totalWorked, workedCount, decimal));
    grid.setCell(avg, MonthGrid::colPlanned, durationAverage(totalPlanned, overtimeCount, decimal));
    grid.setCell(avg, MonthGrid::colOvertime, durationAverage(totalOvertime, overtimeCount, decimal));
    return result;
}

// Cells the user edited keep their text, the others take the clock's. day serves as the row and as
// lastRow, so in the current month the rows after it are emptied.
MonthComputeResult RefreshTodayRow(MonthGrid &grid, const RunningDayTexts &texts, const TodayCellEdits &edits,
                                   bool setEnd, int year, int month, int day, TDateTime tickNow,
                                   bool workDayRunning, const DayKindYear &kinds, const MonthOptions &options,
                                   bool dayIsOver)
{
    // The clock hands durations over as "h:nn"; with decimal hours they are converted.
    const auto shown = [&options](const QString &text) {
        qint64 seconds = 0;
        if (options.decimalHours && !text.trimmed().isEmpty() && ReadTimeOfDay(text, seconds))
            return DecimalHoursText(seconds);
        return text;
    };
    const int r = day;
    if (!edits.begin)
        grid.setCell(r, MonthGrid::colBegin, texts.begin);
    if (!edits.pause)
        grid.setCell(r, MonthGrid::colPause, shown(texts.pause));
    // An edited absence is kept only while the working day runs; otherwise the clock's text
    // replaces it.
    if (!workDayRunning || !edits.absent)
        grid.setCell(r, MonthGrid::colAbsent, shown(texts.absent));
    if (!edits.planned)
        grid.setCell(r, MonthGrid::colPlanned, shown(texts.planned));

    // This looks at the begin cell, so the begin has to be written before. With no begin and no
    // running day there is nothing to end, and the cell is emptied.
    if (!setEnd) {
        grid.setCell(r, MonthGrid::colEnd, texts.end);
    } else if (!workDayRunning && grid.cell(r, MonthGrid::colBegin).trimmed().isEmpty()) {
        grid.setCell(r, MonthGrid::colEnd, QString());
    } else {
        // tickNow has to be a time of day without a date, since whole days would push end past
        // SecondsPerDay. 23:50 with 15 minutes to run on is 86700 s, so the cell gets 23:59:59,
        // which ComputeMonthRows counts up to midnight.
        const qint64 end = toSeconds(tickNow) + (workDayRunning ? qint64(options.runOnMinutes) * 60 : 0);
        grid.setCell(r, MonthGrid::colEnd,
                     end >= SecondsPerDay ? PastMidnight
                                          : FormatDateTime(QStringLiteral("hh:nn"), toDays(end)));
    }
    return ComputeMonthRows(grid, year, month, day, kinds, options, dayIsOver);
}
