#include "tools/TimeCalculator.h"

#include <QtGlobal>
#include <cmath>

#include "foundation/Calendar.h"
#include "foundation/CommonTools.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/FormatSettings.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"

namespace calculator
{

namespace
{

QString withoutBlanks(QString s)
{
    return s.remove(u' ');
}

// A duration of whole milliseconds as the result shows it: "hh:nn:ss" padded to 10
// characters, and the day form below when it is a day or more.
void appendDuration(QStringList &lines, qint64 ms)
{
    const TDateTime value = double(qAbs(ms)) / double(MSecsPerDay);
    lines << PadLeft(FormatDuration(QStringLiteral("hh:nn:ss"), value), u' ', 10);
    if (qAbs(ms) >= MSecsPerDay)
        lines << FormatDurationWithDays(value);
}

qint64 durationMs(const QString &time)
{
    return qint64(std::llround(StrToDuration(AlignedTime(time)) * double(MSecsPerDay)));
}

// The first line of a move: the head, then " <amount><unit>" for every amount typed; the
// comma after the last unit gives way to a blank before "is:".
QString moveLine(QString head, const Amounts &amounts, int firstUnitText)
{
    const QString *fields[] = {&amounts.first, &amounts.second, &amounts.third};
    for (int i = 0; i < 3; ++i)
        if (!fields[i]->isEmpty())
            head += u' ' + *fields[i] + text(firstUnitText + i);
    if (head.endsWith(u','))
        head.chop(1);
    return head + u' ' + text(5066);
}

// An amount as a number: empty counts 0, anything else must be digits.
bool readAmount(const QString &field, qint64 &value)
{
    if (field.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    value = field.toLongLong(&ok);
    return ok && value >= 0;
}

// The hour, minute and second parts of a time text (fewer when a separator is missing).
QStringList timeParts(const QString &text)
{
    return text.split(FormatSettings.TimeSeparator);
}

int digitCount(const QString &part)
{
    int n = 0;
    for (QChar c : part)
        if (c.isDigit())
            ++n;
    return n;
}

} // namespace

QString AlignedTime(const QString &text)
{
    QStringList parts = timeParts(text);
    const QString hours = parts.first();
    QString digits = hours;
    digits.remove(u' ');
    parts.first() = digits.rightJustified(hours.size(), u' ');
    return parts.join(FormatSettings.TimeSeparator);
}

QString MissingTimeParts(const QString &time)
{
    const QStringList parts = timeParts(time);
    QStringList missing;
    if (digitCount(parts.value(0)) == 0)
        missing << text(9002);
    for (int i = 1; i <= 2; ++i)
        if (digitCount(parts.value(i)) < 2)
            missing << text(9002 + i);
    return missing.join(QStringLiteral(", "));
}

QString DigitsOnly(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

QStringList CalculateTimes(TimeKind kind, const QString &start, const QString &end, const Amounts &amounts)
{
    QStringList lines;
    const qint64 startMs = durationMs(start);
    if (kind == TimeDifference) {
        lines << Format(text(5061), {withoutBlanks(start), withoutBlanks(end)});
        const qint64 endMs = durationMs(end);
        appendDuration(lines, startMs > 0 && endMs > 0 ? endMs - startMs : 0);
        return lines;
    }
    const bool add = kind == TimeAdd;
    lines << moveLine(Format(text(add ? 5062 : 5068), {withoutBlanks(start)}), amounts, 5063);
    qint64 h = 0, m = 0, s = 0;
    // Four digits of hours and minutes and six of seconds keep the sum far inside 64 bits;
    // a longer text from the settings file is refused with the rest.
    if (!readAmount(amounts.first, h) || !readAmount(amounts.second, m) || !readAmount(amounts.third, s) ||
        h > 999999999 || m > 999999999 || s > 999999999) {
        lines << text(5067);
        return lines;
    }
    const qint64 moved = (h * 3600 + m * 60 + s) * 1000;
    appendDuration(lines, add ? startMs + moved : startMs - moved);
    return lines;
}

QStringList CalculateDates(DateKind kind, TDateTime start, TDateTime end, const Amounts &amounts)
{
    QStringList lines;
    start = std::floor(start);
    end = std::floor(end);
    if (kind == DateCount) {
        lines << FormatDateTime(text(5069), start) + FormatDateTime(text(5070), end);
        lines << Format(text(5071), {qint64(end - start + 1)});
        // The span from start to the day after end, whichever of the two comes first.
        const TDateTime a = qMin(start, end + 1), b = qMax(start, end + 1);
        const RemainingParts p = CalendarDifference(a, b);
        lines << Format(text(5072), {p.years * 12 + p.months, p.days});
        lines << Format(text(5073), {p.years, p.months, p.days});
        return lines;
    }
    const bool add = kind == DateAdd;
    lines << moveLine(FormatDateTime(text(add ? 5074 : 5080), start), amounts, 5075);
    qint64 y = 0, m = 0, d = 0;
    if (!readAmount(amounts.first, y))
        y = 0;
    if (!readAmount(amounts.second, m))
        m = 0;
    if (!readAmount(amounts.third, d))
        d = 0;
    const int sign = add ? 1 : -1;
    TDateTime r = 0;
    // No calendar holds more than 9999 years: larger amounts cannot land inside it.
    const bool inRange = y <= 9999 && m <= 9999 * 12 && d <= 9999 * 366 &&
                         TryAddDateParts(start, sign * int(d), sign * int(m), sign * int(y), r);
    if (!inRange)
        lines << text(5078);
    else
        lines << DayNames[DayOfWeekIso(r)] + FormatDateTime(text(5079), r);
    return lines;
}

} // namespace calculator
