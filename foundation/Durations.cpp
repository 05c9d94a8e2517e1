#include "foundation/Durations.h"

#include <cmath>

#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/Texts.h"

namespace
{

// A field of digits only; nullopt-like false for anything else (also an empty field).
bool digitsValue(QStringView field, qint64 &value)
{
    if (field.isEmpty() || field.size() > 12)
        return false;
    qint64 v = 0;
    for (const QChar c : field) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    value = v;
    return true;
}

qint64 fieldOrZero(QStringView field)
{
    qint64 v = 0;
    return digitsValue(field, v) ? v : 0;
}

// days + the time of day of msOfDay, with the sign applied to the whole.
TDateTime fromParts(qint64 days, qint64 msOfDay, bool negative)
{
    days += msOfDay / MSecsPerDay;
    msOfDay %= MSecsPerDay;
    const TDateTime v = double(days) + double(msOfDay) / double(MSecsPerDay);
    return negative ? -v : v;
}

// Drops the part of the time of day below `unit` milliseconds, rounding up from half a unit.
TDateTime roundTo(TDateTime value, qint64 unit)
{
    if (!std::isfinite(value))
        return 0;
    const bool negative = value < 0;
    const DateTimeParts p = SplitDateTime(std::fabs(value));
    qint64 ms = p.msOfDay;
    // Whole seconds decide, as the clock shows them: 29.999 s is still below half a minute.
    const qint64 granule = unit == 60000 ? 1000 : 1;
    const qint64 rest = ms % unit / granule * granule;
    ms -= ms % unit;
    if (rest >= unit / 2)
        ms += unit;
    return fromParts(p.days, ms, negative);
}

bool isPattern(const QString &pattern, const char16_t *name)
{
    return pattern.compare(QStringView(name), Qt::CaseInsensitive) == 0;
}

// The shape of a masked time field: "h:nn" (4), "hh:nn" (5) or "hh:nn:ss" (8), the first
// one widened to five characters; "" for any other shape.
QString timeFieldShape(const QString &text, QChar sep)
{
    const qsizetype n = text.size();
    if (n == 4 && text.at(1) == sep)
        return u'0' + text;
    if (n == 5 && text.at(2) == sep)
        return text;
    if (n == 8 && text.at(2) == sep && text.at(5) == sep)
        return text;
    return {};
}

// The same for a field that may hold 24:00: only digits, blanks and separators, and
// "h:nn:ss" (7) widened as well.
QString strictTimeFieldShape(const QString &text, QChar sep)
{
    for (const QChar c : text)
        if (!(c >= u'0' && c <= u'9') && c != u' ' && c != sep)
            return {};
    if (text.count(sep) != (text.size() > 5 ? 2 : 1))
        return {};
    if (text.size() == 7 && text.at(1) == sep && text.at(4) == sep)
        return u'0' + text;
    return timeFieldShape(text, sep);
}

QChar limitedBy(QChar c, const char16_t *tmpl, qsizetype i, QChar sep)
{
    QChar t = tmpl[i];
    if (t == u':')
        t = sep;
    return c > t ? t : c;
}

} // namespace

QString FormatDuration(const QString &pattern, TDateTime value)
{
    if (!std::isfinite(value))
        value = 0;
    // The nudge keeps 8:29:59.9999 (a sum of minutes with floating-point error) from
    // showing as 8:29.
    const TDateTime v = value > 0 ? value + 1e-9 : (value < 0 ? value - 1e-9 : 0);
    const DateTimeParts p = SplitDateTime(std::fabs(v));
    const QString r =
        FormatDateTimeExtraHours(pattern, double(p.msOfDay) / double(MSecsPerDay), p.days * HoursPerDay);
    return value < 0 ? u'-' + r : r;
}

TDateTime StrToDuration(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const QChar sep = FormatSettings.TimeSeparator;
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == u' ')
        ++start;
    QString s = text.mid(start);
    s.replace(u' ', u'0');
    const bool negative = s.startsWith(u'-');
    if (negative)
        s.remove(0, 1);

    qint64 hours = 0;
    const qsizetype p = s.indexOf(sep);
    qint64 digits = 0;
    if (p < 0 && digitsValue(s, digits)) {
        // Digits alone read as a clock without its separator: the last two are the
        // minutes ("0030" is 0:30, "130" 1:30, a lone "8" 8 minutes).
        const qint64 ms = (digits / 100 % HoursPerDay * 60 + qMin<qint64>(digits % 100, 59)) * 60000;
        return fromParts(digits / 100 / HoursPerDay, ms, negative);
    }
    if (p >= 0) {
        hours = fieldOrZero(QStringView(s).left(p));
        s.remove(0, p + 1);
    }
    qint64 minutes = 0, seconds = 0;
    const qsizetype p2 = s.indexOf(sep);
    if (p2 < 0) {
        minutes = fieldOrZero(QStringView(s).left(2));
    } else {
        minutes = fieldOrZero(QStringView(s).left(p2));
        seconds = fieldOrZero(QStringView(s).mid(p2 + 1, 2));
    }
    minutes = qMin<qint64>(minutes, 59);
    seconds = qMin<qint64>(seconds, 59);
    const qint64 ms = ((hours % HoursPerDay * 60 + minutes) * 60 + seconds) * 1000;
    return fromParts(hours / HoursPerDay, ms, negative);
}

bool IsValidDurationText(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar sep = FormatSettings.TimeSeparator;
    // Every blank is a zero, as StrToDuration reads it (" :30" is half an hour); only the
    // blanks in front of a sign are dropped.
    QString s = text;
    const qsizetype minus = s.indexOf(u'-');
    if (minus >= 0 && s.left(minus).trimmed().isEmpty())
        s.remove(0, minus + 1);
    s.replace(u' ', u'0');
    const qsizetype p = s.indexOf(sep);
    if (p < 0)
        return false;
    qint64 v = 0;
    if (!digitsValue(QStringView(s).left(p), v))
        return false;
    const QStringView rest = QStringView(s).mid(p + 1);
    const qsizetype p2 = rest.indexOf(sep);
    if (!digitsValue(p2 < 0 ? rest : rest.left(p2), v))
        return false;
    return p2 < 0 || digitsValue(rest.mid(p2 + 1, 2), v);
}

QString FormatDurationWithDays(TDateTime value)
{
    if (!std::isfinite(value))
        value = 0;
    const DateTimeParts p = SplitDateTime(std::fabs(value));
    const QString time = FormatDateTime(QStringLiteral("hh:nn:ss"), double(p.msOfDay) / double(MSecsPerDay));
    QString r = time;
    if (p.days > 0)
        r = Format(text(p.days == 1 ? 5081 : 5082), {p.days, time});
    if (value < 0 && (p.days > 0 || p.msOfDay >= 1000))
        r.prepend(u'-');
    return r;
}

TDateTime RoundToMinute(TDateTime value)
{
    return roundTo(value, 60000);
}

TDateTime RoundToSecond(TDateTime value)
{
    return roundTo(value, 1000);
}

TDateTime PositiveDifference(TDateTime a, TDateTime b)
{
    return a > 0 && b > 0 ? a - b : 0;
}

TDateTime MinutesToTime(int minutes)
{
    if (minutes < 0 || minutes > MinsPerDay)
        return 0;
    return fromParts(0, qint64(minutes) * 60000, false);
}

TDateTime SecondsToTime(int seconds)
{
    if (seconds < 0 || seconds > SecsPerDay)
        return 0;
    return fromParts(0, qint64(seconds) * 1000, false);
}

QString NormalizeTimeText(const QString &text, const QString &pattern)
{
    const QChar sep = FormatSettings.TimeSeparator;
    QString work = timeFieldShape(text, sep);
    // Only digits and blanks between the separators: anything else is no time, not a
    // digit to be limited.
    for (qsizetype i = 0; i < work.size(); ++i)
        if (i % 3 != 2 && !(work.at(i) >= u'0' && work.at(i) <= u'9') && work.at(i) != u' ')
            return {};
    if (work.isEmpty())
        return {};
    const bool minSec = isPattern(pattern, u"nn:ss");
    if (minSec && work.size() == 5)
        work = QStringLiteral("00") + sep + work;
    for (qsizetype i = 0; i < work.size(); ++i) {
        QChar c = work.at(i) == u' ' ? QChar(u'0') : work.at(i);
        work[i] = c;
        const bool low = work.at(0) == u'0' || work.at(0) == u'1';
        work[i] = limitedBy(c, low ? u"19:59:59" : u"23:59:59", i, sep);
    }
    if (isPattern(pattern, u"h:nn") && work.startsWith(u'0'))
        return work.mid(1, 4);
    if (minSec)
        return work.mid(3, 5);
    return work;
}

bool ReadTimeInForm(const QString &text, const QString &pattern, TDateTime &value)
{
    QString shaped = timeFieldShape(text.trimmed(), FormatSettings.TimeSeparator);
    if (shaped.isEmpty() || (shaped.size() == 8) != isPattern(pattern, u"hh:nn:ss"))
        return false;
    shaped.replace(u' ', u'0');
    for (const QChar c : std::as_const(shaped))
        if (!c.isDigit() && c != FormatSettings.TimeSeparator)
            return false;
    // The repair limits every digit; a text it leaves alone is in the form.
    if (NormalizeTimeText(shaped, shaped.size() == 8 ? QStringLiteral("hh:nn:ss")
                                                     : QStringLiteral("hh:nn")) != shaped)
        return false;
    value = StrToDuration(shaped);
    return true;
}

QString NormalizeTimeTextUpTo24(const QString &text, const QString &pattern)
{
    const QChar sep = FormatSettings.TimeSeparator;
    QString work = strictTimeFieldShape(text, sep);
    if (work.isEmpty())
        return {};
    // The result has the pattern's fields whatever the input brought: seconds are dropped
    // for "h:nn" and "hh:nn" and added as zeros for "hh:nn:ss".
    const bool withSeconds = pattern.count(u':') == 2;
    if (withSeconds && work.size() == 5)
        work += sep + QStringLiteral("00");
    else if (!withSeconds)
        work.truncate(5);
    for (qsizetype i = 0; i < work.size(); ++i) {
        const QChar c = work.at(i) == u' ' ? QChar(u'0') : work.at(i);
        work[i] = c;
        if (work.at(0) == u'0' || work.at(0) == u'1')
            work[i] = limitedBy(c, u"19:59:59", i, sep);
        else if (work.startsWith(u"24"))
            work[i] = i >= 3 && c != sep ? QChar(u'0') : c; // 24 hours and nothing more
        else
            work[i] = limitedBy(c, u"23:59:59", i, sep);
    }
    if (isPattern(pattern, u"h:nn") && work.startsWith(u'0'))
        return work.mid(1);
    return work;
}
