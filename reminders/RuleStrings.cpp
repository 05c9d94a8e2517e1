/*
 * Turns the rule strings of tasks and count-downs into structs and back, and does the same for the
 * row dates, end fields and announcement markers around them. Writers put one blank after each
 * token; readers work on a copy of the text and eat it from the left with takeToken, so the order
 * of the calls is the format. The struct readers fill a local value and hand it over once the
 * whole text has been read. One walk over the task tokens serves both a strict reader and a
 * lenient one for the editor, which differ in the callbacks they pass.
 */
#include "reminders/RuleStrings.h"

#include <QStringList>

#include "foundation/CommonTools.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"

namespace
{
const TFormatSettings &rowFormat()
{
    // The row form is fixed: only the separators matter to the patterns below.
    static const TFormatSettings settings = [] {
        TFormatSettings s;
        s.DateSeparator = u'.';
        s.TimeSeparator = u':';
        return s;
    }();
    return settings;
}

// Digits only, 1..maxLen of them.
bool readNumber(QStringView s, int maxLen, int &value)
{
    // The length limit also rules out overflow: the callers allow at most 9 digits, so 999999999
    // is the largest result and fits an int.
    if (s.isEmpty() || s.size() > maxLen)
        return false;
    value = 0;
    for (QChar c : s) {
        // A sign is refused like any other character, so a number that reads is never negative and
        // callers need to check only the upper bound.
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    return true;
}

bool readTimeOfDay(QStringView s, TDateTime &value)
{
    const QList<QStringView> parts = s.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int h = 0, n = 0, sec = 0;
    // readNumber alone would accept one digit, hence the extra size check: "7:05" reads, "7:5"
    // does not. Ranges are left to TryEncodeTime.
    if (!readNumber(parts[0], 2, h) || parts[1].size() != 2 || !readNumber(parts[1], 2, n))
        return false;
    if (parts.size() == 3 && (parts[2].size() != 2 || !readNumber(parts[2], 2, sec)))
        return false;
    return TryEncodeTime(h, n, sec, 0, value);
}

// Takes the next token (up to the next blank) off the front of rest.
QString takeToken(QString &rest)
{
    // Without a blank the whole remainder is the token and rest becomes empty. Further calls then
    // give empty tokens, which fail as numbers and count as false for flags. Two blanks in a row
    // also yield an empty token and shift everything after it.
    const qsizetype blank = rest.indexOf(u' ');
    QString token = blank < 0 ? rest : rest.left(blank);
    rest = blank < 0 ? QString() : rest.mid(blank + 1);
    return token;
}

bool takeNumber(QString &rest, int &value)
{
    return readNumber(takeToken(rest), 9, value);
}

bool takeFlag(QString &rest)
{
    return TFToBool(takeToken(rest));
}
} // namespace

QString RowDate(TDateTime value)
{
    // The "/" in the pattern stands for the date separator, which rowFormat() sets to a dot, so
    // the result is "31.12.2026".
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), value, rowFormat());
}

QString RowTime(TDateTime value)
{
    return FormatDateTime(QStringLiteral("hh:nn"), value, rowFormat());
}

QString RowDateTime(TDateTime value)
{
    return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), value, rowFormat());
}

QString RowDateTimeIfTime(TDateTime value)
{
    // The comparison is on the formatted minutes, so a moment such as 00:00:40 also counts as
    // midnight and is written as a bare date.
    return RowTime(value) == QLatin1String("00:00") ? RowDate(value) : RowDateTime(value);
}

QString RowDateTimeSeconds(TDateTime value)
{
    return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), value, rowFormat());
}

bool ParseRowDateTime(const QString &text, TDateTime &value)
{
    // The views below point into t, so it must stay alive and unchanged until the end of the
    // function.
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(u' ');
    const QStringView datePart = blank < 0 ? QStringView(t) : QStringView(t).left(blank);
    const QList<QStringView> d = datePart.split(u'.');
    int day = 0, month = 0, year = 0;
    // Day and month may have one digit, but the year needs all four: "1.2.2026" reads as 1
    // February 2026, "1.2.26" is refused.
    if (d.size() != 3 || !readNumber(d[0], 2, day) || !readNumber(d[1], 2, month) || d[2].size() != 4 ||
        !readNumber(d[2], 4, year))
        return false;
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(year, month, day, date))
        return false;
    // Everything after the first blank must be a time. Without a blank, time stays 0 and the
    // result is midnight.
    if (blank >= 0 && !readTimeOfDay(QStringView(t).mid(blank + 1).trimmed(), time))
        return false;
    value = ComposeDateTime(date, time);
    return true;
}

bool ParseClockTime(const QString &text, TDateTime &value)
{
    // Exactly one colon is allowed, which shuts out the "hh:nn:ss" form that readTimeOfDay would
    // accept.
    return !text.contains(u' ') && text.count(u':') == 1 && readTimeOfDay(text, value);
}

// Writes 18 tokens in the first piece and 10 in the second, in the order walkTaskTokens reads
// them; a change here needs the same change there. A default rule starts "F 0 2 00:00 F 0 ".
// Values go out unchecked, so timeOfDay must be non-empty and free of blanks or the later tokens
// shift.
QString TaskIntervalToString(const TaskInterval &r)
{
    // Written in two pieces, as the editor always did.
    const QString first =
        Format(QStringLiteral("%s %s %d %s %s %d %s %s %s %s %s %s %d %s %s %s %s %s "),
               {BoolToTF(r.planBasis), QString::number(r.stepCount), r.stepUnit, r.timeOfDay,
                BoolToTF(r.keepTime), r.month, BoolToTF(r.monthWithinYear), BoolToTF(r.monthEarlier),
                QString::number(r.day), BoolToTF(r.dayWithinMonth), BoolToTF(r.dayEarlier),
                QString::number(r.weekday1Count), r.weekday1Kind, BoolToTF(r.weekday1Earlier),
                BoolToTF(r.onlyOnAbsence), BoolToTF(r.holidays), BoolToTF(r.vacation), BoolToTF(r.dayOff)});
    const QString second =
        Format(QStringLiteral("%s %s %s %s %s %s %s %s %d %s "),
               {BoolToTF(r.trip), BoolToTF(r.homeWork), BoolToTF(r.other), BoolToTF(r.training),
                BoolToTF(r.sick), BoolToTF(r.keepWeekday), BoolToTF(r.absenceEarlier),
                QString::number(r.weekday2Count), r.weekday2Kind, BoolToTF(r.weekday2Earlier)});
    return first + second;
}

namespace
{
// The number tokens of a task rule, for readers that treat them by their meaning.
enum class TaskNumber { StepCount, StepUnit, Month, Day, WeekdayCount, WeekdayKind };

// Walks the 28 tokens of a task rule from the left. number(token, value, kind) takes a
// number token into value and says whether the walk goes on; time(token, value) likewise
// the time of day. Flags never stop it.
template <class Number, class Time>
bool walkTaskTokens(const QString &text, TaskInterval &r, Number number, Time time)
{
    // Each takeToken moves rest forward, so the statements below must keep the order of the
    // string. Where one condition takes several tokens, || evaluates them from left to right.
    QString rest = text;
    r.planBasis = takeFlag(rest);
    // When a callback stops the walk, r is left partly filled, so a caller that can fail should
    // pass a local.
    if (!number(takeToken(rest), r.stepCount, TaskNumber::StepCount) ||
        !number(takeToken(rest), r.stepUnit, TaskNumber::StepUnit) || !time(takeToken(rest), r.timeOfDay))
        return false;
    r.keepTime = takeFlag(rest);
    if (!number(takeToken(rest), r.month, TaskNumber::Month))
        return false;
    r.monthWithinYear = takeFlag(rest);
    r.monthEarlier = takeFlag(rest);
    if (!number(takeToken(rest), r.day, TaskNumber::Day))
        return false;
    r.dayWithinMonth = takeFlag(rest);
    r.dayEarlier = takeFlag(rest);
    if (!number(takeToken(rest), r.weekday1Count, TaskNumber::WeekdayCount) ||
        !number(takeToken(rest), r.weekday1Kind, TaskNumber::WeekdayKind))
        return false;
    r.weekday1Earlier = takeFlag(rest);
    r.onlyOnAbsence = takeFlag(rest);
    r.holidays = takeFlag(rest);
    r.vacation = takeFlag(rest);
    r.dayOff = takeFlag(rest);
    r.trip = takeFlag(rest);
    r.homeWork = takeFlag(rest);
    r.other = takeFlag(rest);
    r.training = takeFlag(rest);
    r.sick = takeFlag(rest);
    r.keepWeekday = takeFlag(rest);
    r.absenceEarlier = takeFlag(rest);
    if (!number(takeToken(rest), r.weekday2Count, TaskNumber::WeekdayCount) ||
        !number(takeToken(rest), r.weekday2Kind, TaskNumber::WeekdayKind))
        return false;
    // Whatever follows token 28 stays in rest and is not looked at.
    r.weekday2Earlier = takeFlag(rest);
    return true;
}
} // namespace

bool TaskIntervalFromString(const QString &text, TaskInterval &rule)
{
    TaskInterval r;
    // Numbers are checked for form, not for range: a month of 77 reads here, while
    // TaskIntervalForEditor would turn it into 0.
    const bool ok = walkTaskTokens(
        text, r, [](const QString &token, int &value, TaskNumber) { return readNumber(token, 9, value); },
        [](const QString &token, QString &value) {
            // The token is kept as written, so "7:30" is not padded to "07:30".
            value = token;
            TDateTime time = 0;
            return ParseClockTime(token, time);
        });
    if (ok)
        rule = r;
    return ok;
}

TaskInterval TaskIntervalForEditor(const QString &text, const TaskInterval &defaults)
{
    // Both callbacks return true, so the walk reaches the last token even for an empty text. The
    // defaults survive only in counts that do not read; flags, choices and the time are
    // overwritten in any case.
    TaskInterval r = defaults;
    // A count keeps the control's value when it does not read; a choice falls back.
    walkTaskTokens(
        text, r,
        [](const QString &token, int &value, TaskNumber kind) {
            int v = 0;
            const bool read = readNumber(token, 9, v);
            switch (kind) {
            // A unit above StepYears counts as unreadable too: "6" becomes weeks.
            case TaskNumber::StepUnit:
                value = read && v <= StepYears ? v : StepWeeks;
                break;
            case TaskNumber::Month:
                value = read && v <= 13 ? v : 0;
                break;
            case TaskNumber::WeekdayKind:
                value = read && v <= 9 ? v : 0;
                break;
            default:
                // The remaining kinds are counts. A readable one is cut to its limit, so a step
                // count of "1500" becomes 999 and a day of "45" becomes 31.
                if (read)
                    value = qMin(v, kind == TaskNumber::StepCount ? 999 : 31);
                break;
            }
            return true;
        },
        [](const QString &token, QString &value) {
            TDateTime time = 0;
            // The length check demands a two-digit hour: "7:30" is a valid time but still gives
            // "00:00".
            value = ParseClockTime(token, time) && token.size() == 5 ? token : QStringLiteral("00:00");
            return true;
        });
    // The limits the controls keep: 99 steps of quarters or years, the count of a weekday
    // rule by its kind.
    r.stepCount = qMin(r.stepCount, StepCountLimit(r.stepUnit));
    // This has to wait for the end of the walk, because a count's token comes before its kind.
    // With "23 3" the count first passes as 23, then kind 3 cuts it to 5.
    r.weekday1Count = qMin(r.weekday1Count, WeekdayCountLimit(r.weekday1Kind));
    r.weekday2Count = qMin(r.weekday2Count, WeekdayCountLimit(r.weekday2Kind));
    return r;
}

int StepCountLimit(int unit)
{
    return unit == StepQuarters || unit == StepYears ? 99 : 999;
}

int WeekdayCountLimit(int kind)
{
    // The figures match the most a single month can hold: 31 days starting on a Monday have 20 + 3
    // = 23 working days.
    switch (kind) {
    case 0:
        return 31;
    case 1:
        return 23;
    case 2:
        return 10;
    default:
        return 5;
    }
}

bool ParseTaskEnd(const QString &text, TaskEnd &end)
{
    // A text that starts with neither letter, the empty one included, leaves the kind at Never and
    // succeeds.
    TaskEnd e;
    if (text.startsWith(u'C')) {
        e.kind = TaskEnd::AfterCount;
        // At most three characters after the letter are read: "C10" gives 10, a lone "C" fails.
        if (!readNumber(QStringView(text).mid(1, 3), 3, e.count))
            return false;
    } else if (text.startsWith(u'D')) {
        e.kind = TaskEnd::OnDate;
        // Ten characters are exactly one RowDate, so a time of day behind it is cut off before
        // parsing.
        if (!ParseRowDateTime(text.mid(1, 10), e.date))
            return false;
        e.date = DateOf(e.date);
    }
    end = e;
    return true;
}

QString TaskEndToString(const TaskEnd &end)
{
    switch (end.kind) {
    case TaskEnd::AfterCount:
        // Held to three digits because ParseTaskEnd reads no more: 1500 is written as "C999", a
        // negative count as "C0".
        return QLatin1Char('C') + QString::number(qBound(0, end.count, 999));
    case TaskEnd::OnDate:
        return QLatin1Char('D') + RowDate(end.date);
    default:
        return QStringLiteral("-");
    }
}

bool ParseInAdvance(const QString &text, TDateTime &value)
{
    // Set first, so a text of another length succeeds with 0. That includes "7:30", which has four
    // characters.
    value = 0;
    return text.size() != 5 || ParseClockTime(text, value);
}

QString CountDownIntervalToString(const CountDownInterval &rule)
{
    // A reminder at expiry plus a days stage of 3 gives "T 0 0 3 0 0 0 ".
    QString s = BoolToTF(rule.remindAtExpiry) + QLatin1Char(' ');
    for (int v : rule.stages)
        s += QString::number(v) + QLatin1Char(' ');
    return s;
}

bool CountDownIntervalFromString(const QString &text, CountDownInterval &rule)
{
    QString rest = text;
    // All six numbers must be present, even for stages that are off; if one is missing, rule keeps
    // its old content.
    CountDownInterval r;
    r.remindAtExpiry = takeFlag(rest);
    for (int &v : r.stages)
        if (!takeNumber(rest, v))
            return false;
    rule = r;
    return true;
}

QString CountDownStageMarker(int stage, int count)
{
    if (stage < 0 || stage >= CountDownStages)
        return QString();
    // The last part is the tail of the letter table behind the stage's own letter: stage 4 with
    // count 12 gives "M012Y", and stage 5 has no tail. The count is held to 999 so that
    // CountDownLastCount finds exactly three digits.
    return QLatin1Char(CountDownStageLetters[stage]) +
           Format(QStringLiteral("%.3d"), {qBound(0, count, 999)}) +
           QLatin1String(CountDownStageLetters + stage + 1);
}

bool CountDownStageOver(const QString &marker, int stage)
{
    // With "D003WMY" the stages D, W, M and Y are over, N and H are not.
    return stage >= 0 && stage < CountDownStages &&
           marker.contains(QLatin1Char(CountDownStageLetters[stage]));
}

int CountDownLastCount(const QString &marker, int stage, int limit)
{
    // Only the leading letter carries digits. Asked for W with limit 4, "D003WMY" gives 5, which
    // cannot be mistaken for a count within the limit.
    int count = 0;
    if (stage >= 0 && stage < CountDownStages &&
        marker.startsWith(QLatin1Char(CountDownStageLetters[stage])) &&
        readNumber(QStringView(marker).mid(1, 3), 3, count))
        return count;
    return limit + 1;
}
