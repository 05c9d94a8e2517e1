/*
 * Turns TDateTime values into text and text back into values. Writing goes through Formatter,
 * which splits the value once and then walks the pattern, calling itself for the regional formats
 * nested in it. Reading goes through Scanner, a cursor over the text whose date and time steps
 * each leave it behind what they took. The readers demand that the cursor reaches the end of the
 * text, and set the caller's value only on success. Readers with a pattern first reduce it to a
 * PatternShape, kept per thread, and use the global FormatSettings.
 */
#include "foundation/DateTimeFormat.h"

#include "foundation/ProgramState.h"
#include "foundation/Texts.h"

namespace
{

// ---------------------------------------------------------------------------------------
// Formatting

QChar upperAscii(QChar c)
{
    // Shifts only a to z, so other letters such as "ä" pass through unchanged and can't become a
    // field letter.
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool startsWithNoCase(const QString &s, qsizetype pos, QStringView what)
{
    return QStringView(s).mid(pos).startsWith(what, Qt::CaseInsensitive);
}

// Name tables are loaded at start; before that (or for a text missing in the table) the
// text table answers directly.
QString monthName(int m, bool shortName)
{
    // Both tables are indexed from 1, so the check also guards the lookup; a month outside 1 to 12
    // gives an empty text.
    if (m < 1 || m > 12)
        return {};
    const QString &n = shortName ? ShortMonthNames[m] : MonthNames[m];
    if (!n.isEmpty())
        return n;
    // For m = 3 the short name is text 185 cut to three characters, the long one text 173.
    return shortName ? text(182 + m).left(3) : text(170 + m);
}

QString dayName(int isoDay, bool shortName)
{
    if (isoDay < 1 || isoDay > 7)
        return {};
    const QString &n = shortName ? ShortDayNames[isoDay] : DayNames[isoDay];
    if (!n.isEmpty())
        return n;
    // Weekday 1 takes text 164 cut to two characters, or text 157 in full.
    return shortName ? text(163 + isoDay).left(2) : text(156 + isoDay);
}

// Made for one run: the output and the used-up extra hours are not reset. The settings are held by
// reference and must outlive the object.
class Formatter
{
public:
    Formatter(TDateTime value, const TFormatSettings &fs, qint64 extraHours)
        : m_value(value), m_fs(fs), m_extraHours(extraHours)
    {
        DecodeDate(value, m_year, m_month, m_day);
        DecodeTime(value, m_hour, m_min, m_sec, m_msec);
    }

    QString run(const QString &pattern)
    {
        append(pattern.isEmpty() ? QStringLiteral("C") : pattern, 0);
        return m_out;
    }

private:
    void number(qint64 n, qsizetype digits)
    {
        // The digits are a minimum and don't count the sign: 5 with two digits gives "05", -5
        // gives "-05", and 123 stays "123".
        QString s = QString::number(n < 0 ? -n : n);
        if (s.size() < digits)
            s.prepend(QString(digits - s.size(), u'0'));
        if (n < 0)
            s.prepend(u'-');
        m_out += s;
    }

    // Is there an am/pm field after position pos (before the next hour field)?
    static bool twelveHourClockFrom(const QString &f, qsizetype pos)
    {
        // Letters inside quotes are text, so an "a" or "h" there must not decide the clock.
        bool quoted = false;
        QChar quote;
        for (qsizetype p = pos; p < f.size(); ++p) {
            const QChar c = f.at(p);
            if (quoted) {
                if (c == quote)
                    quoted = false;
                continue;
            }
            if (c == u'\'' || c == u'"') {
                quoted = true;
                quote = c;
            } else if (c == u'a' || c == u'A') {
                // The first unquoted "a" settles it: in "h:nn am/pm" it starts a marker, while a
                // weekday field "aaa" ends the search with false.
                return startsWithNoCase(f, p, u"am/pm") || startsWithNoCase(f, p, u"a/p") ||
                       startsWithNoCase(f, p, u"ampm");
            } else if (c == u'h' || c == u'H') {
                return false;
            }
        }
        return false;
    }

    void append(const QString &f, int level)
    {
        // The caller's pattern is level 0 and a regional format level 1. The limit stops a short
        // date format that itself contains "ddddd" from recursing without end.
        if (level >= 2) // the regional formats may not nest deeper
            return;
        // Local to each call, so an hour field inside a nested format doesn't turn a later "m" of
        // the outer pattern into minutes.
        QChar lastToken = u' ';
        const qsizetype n = f.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar starter = f.at(i++);
            QChar token = upperAscii(starter);
            if (isAsciiLetter(token)) {
                // In "hh:mm" the colon leaves lastToken at H, so "mm" becomes minutes. That sets
                // lastToken to N, and a further "mm" is the month again.
                if (token == u'M' && lastToken == u'H')
                    token = u'N';
                lastToken = token;
            }
            // Takes the rest of the run and returns its length. It compares with the letter as
            // written, so "Dd" is two fields of one letter.
            auto count = [&] {
                qsizetype c = 1;
                while (i < n && f.at(i) == starter) {
                    ++i;
                    ++c;
                }
                return c;
            };
            switch (token.unicode()) {
            case u'Y': {
                const qsizetype c = count();
                // One or two letters give two digits, 2005 as "05"; three or more give the full
                // year.
                if (c <= 2)
                    number(m_year % 100, 2);
                else
                    number(m_year, 4);
                break;
            }
            case u'M': {
                const qsizetype c = count();
                if (c <= 2)
                    number(m_month, c);
                else
                    m_out += monthName(m_month, c == 3);
                break;
            }
            case u'D': {
                const qsizetype c = count();
                // Up to two letters are the number, three and four the weekday name; five bring in
                // the short date format and six or more the long one.
                if (c <= 2)
                    number(m_day, c);
                else if (c <= 4)
                    m_out += dayName(DayOfWeekIso(m_value), c == 3);
                else
                    append(c == 5 ? m_fs.ShortDateFormat : m_fs.LongDateFormat, level + 1);
                break;
            }
            case u'H': {
                // The whole run is consumed, but the padding stops at two digits.
                const qsizetype c = qMin<qsizetype>(count(), 2);
                qint64 h = m_hour;
                if (twelveHourClockFrom(f, i)) {
                    // Hour 0 shows as 12, 12 stays 12 and 13 becomes 1. The extra hours are left
                    // out on this clock.
                    h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
                } else if (!m_extraUsed) {
                    h += m_extraHours;
                }
                // Set by the first hour field on either clock and shared with nested formats. With
                // 24 extra hours at five o'clock, "h h" gives "29 5".
                m_extraUsed = true;
                number(h, c);
                break;
            }
            case u'N':
                number(m_min, qMin<qsizetype>(count(), 2));
                break;
            case u'S':
                number(m_sec, qMin<qsizetype>(count(), 2));
                break;
            case u'Z':
                number(m_msec, qMin<qsizetype>(count(), 3));
                break;
            case u'T':
                append(count() == 1 ? m_fs.ShortTimeFormat : m_fs.LongTimeFormat, level + 1);
                break;
            case u'C':
                // Called only to step over the run, so "ccc" writes the same as "c".
                count();
                append(m_fs.ShortDateFormat, level + 1);
                // Midnight is judged to the second; milliseconds alone don't add the time.
                if (m_hour != 0 || m_min != 0 || m_sec != 0) {
                    m_out += u' ';
                    append(m_fs.LongTimeFormat, level + 1);
                }
                break;
            case u'A': {
                // i already stands behind the letter, so p points back at the "a" itself, from
                // which the markers are matched.
                const qsizetype p = i - 1;
                const bool pm = m_hour >= 12;
                if (startsWithNoCase(f, p, u"am/pm")) {
                    // Copies the letters from the pattern and so keeps their case: in "AM/PM" the
                    // second half starts at offset 3 and gives "PM".
                    m_out += f.mid(pm ? p + 3 : p, 2);
                    i = p + 5;
                } else if (startsWithNoCase(f, p, u"a/p")) {
                    m_out += f.mid(pm ? p + 2 : p, 1);
                    i = p + 3;
                } else if (startsWithNoCase(f, p, u"ampm")) {
                    m_out += pm ? m_fs.TimePMString : m_fs.TimeAMString;
                    i = p + 4;
                } else if (startsWithNoCase(f, p, u"aaaa")) {
                    m_out += dayName(DayOfWeekIso(m_value), false);
                    i = p + 4;
                } else if (startsWithNoCase(f, p, u"aaa")) {
                    m_out += dayName(DayOfWeekIso(m_value), true);
                    i = p + 3;
                } else {
                    // An "a" that starts no known field is plain text.
                    m_out += starter;
                }
                break;
            }
            case u'/':
                // A null separator means none; appending it would put a null character into the
                // text.
                if (!m_fs.DateSeparator.isNull())
                    m_out += m_fs.DateSeparator;
                break;
            case u':':
                if (!m_fs.TimeSeparator.isNull())
                    m_out += m_fs.TimeSeparator;
                break;
            case u'\'':
            case u'"': {
                const qsizetype end = f.indexOf(starter, i);
                // Without a closing quote the rest of the pattern is literal text.
                if (end < 0) {
                    m_out += f.mid(i);
                    i = n;
                } else {
                    m_out += f.mid(i, end - i);
                    i = end + 1;
                }
                break;
            }
            default:
                m_out += starter;
                break;
            }
        }
    }

    TDateTime m_value;
    const TFormatSettings &m_fs;
    qint64 m_extraHours;
    bool m_extraUsed = false;
    int m_year = 0, m_month = 0, m_day = 0;
    int m_hour = 0, m_min = 0, m_sec = 0, m_msec = 0;
    QString m_out;
};

// ---------------------------------------------------------------------------------------
// Reading

enum class DateOrder { MDY, DMY, YMD };

// Only the first date letter counts: "dd.mm.yyyy" gives DMY and "yyyy-mm-dd" gives YMD. A pattern
// with none of them is read as MDY.
DateOrder dateOrderOf(const QString &pattern)
{
    for (const QChar c : UnquotedChars(pattern)) {
        const QChar u = upperAscii(c);
        if (u == u'Y')
            return DateOrder::YMD;
        if (u == u'M')
            return DateOrder::MDY;
        if (u == u'D')
            return DateOrder::DMY;
    }
    return DateOrder::MDY;
}

int currentYear()
{
    // The program's today, never the wall clock; before it is known, this century.
    return TodayYear > 0 ? int(TodayYear) : 2000;
}

// Works on references, so text and settings must outlive it. A failed step may leave the cursor
// partway; another attempt needs a new Scanner.
class Scanner
{
public:
    Scanner(const QString &s, const TFormatSettings &fs) : m_s(s), m_fs(fs) {}

    bool atEnd() const { return m_pos >= m_s.size(); }
    qsizetype pos() const { return m_pos; }
    void setPos(qsizetype p) { m_pos = p; }

    int skipBlanks()
    {
        int n = 0;
        while (m_pos < m_s.size() && m_s.at(m_pos) == u' ') {
            ++m_pos;
            ++n;
        }
        return n;
    }

    // Digits after optional blanks; at most maxDigits of them (0: up to a four-digit
    // value, as the traditional reader did).
    bool number(int &value, int &digits, int maxDigits = 0)
    {
        skipBlanks();
        qsizetype p = m_pos;
        int v = 0;
        // The limit to codes below 128 keeps out digits of other scripts, for which subtracting
        // "0" would give wrong values. Without maxDigits, reading stops once the value reaches
        // 1000: "12345" yields 1234 and leaves "5", so v can't overflow.
        while (p < m_s.size() && m_s.at(p).isDigit() && m_s.at(p).unicode() < 128 &&
               (maxDigits > 0 ? p - m_pos < maxDigits : v < 1000)) {
            v = v * 10 + (m_s.at(p).unicode() - u'0');
            ++p;
        }
        if (p == m_pos)
            return false;
        digits = int(p - m_pos);
        m_pos = p;
        value = v;
        return true;
    }

    // One of the separator characters after optional blanks; a blank separator is
    // satisfied by any run of blanks.
    bool separator(QStringView chars)
    {
        // The blanks stay consumed even when no separator follows. That does no harm, since number
        // skips blanks itself.
        const int blanks = skipBlanks();
        if (chars.contains(u' ') && blanks > 0)
            return true;
        if (m_pos < m_s.size() && m_s.at(m_pos) != u' ' && chars.contains(m_s.at(m_pos))) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool word(const QString &w)
    {
        // An empty marker text would match everywhere, so it counts as not found.
        if (w.isEmpty() || !startsWithNoCase(m_s, m_pos, w))
            return false;
        m_pos += w.size();
        return true;
    }

    // Two or three numbers in the given order, then an optional trailing separator.
    bool date(DateOrder order, QStringView seps, TDateTime &result, const QList<int> &widths = {})
    {
        // Widths switch to fixed fields without separators: with 4, 2, 2 the text "20240315"
        // splits into 2024, 03 and 15.
        const bool fixed = !widths.isEmpty();
        int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
        if (!number(n1, l1, fixed ? widths.value(0) : 0))
            return false;
        if (!fixed && !separator(seps))
            return false;
        if (!number(n2, l2, fixed ? widths.value(1) : 0))
            return false;
        // number accepts fewer digits than allowed, so the exact width is checked here.
        if (fixed && (l1 != widths.value(0) || l2 != widths.value(1)))
            return false;
        int y = 0, m = 0, d = 0;
        // A separator after the second number calls for a third, so "24.12." is refused. In "24.12
        // 10:30" with "." none follows, and the date ends after the month.
        if (fixed || separator(seps)) {
            if (!number(n3, l3, fixed ? widths.value(2) : 0) || (fixed && l3 != widths.value(2)))
                return false;
            // So "2024.03.15" is read year first even where the regional order is day first.
            if (l1 > 2) // only a year has three or more digits
                order = DateOrder::YMD;
            int yearDigits = 0;
            switch (order) {
            case DateOrder::MDY:
                y = n3, yearDigits = l3, m = n1, d = n2;
                break;
            case DateOrder::DMY:
                y = n3, yearDigits = l3, m = n2, d = n1;
                break;
            case DateOrder::YMD:
                y = n1, yearDigits = l1, m = n2, d = n3;
                break;
            }
            if (yearDigits <= 2) {
                // With the year 2024 and a window of 50, base is 1974: 80 becomes 1980, while 30
                // becomes 1930, lies below base and moves to 2030. A window of 0 keeps the century
                // of the current year.
                const int base = currentYear() - m_fs.TwoDigitYearCenturyWindow;
                y += base / 100 * 100;
                if (m_fs.TwoDigitYearCenturyWindow > 0 && y < base)
                    y += 100;
            }
            if (!fixed)
                separator(seps); // a trailing separator is allowed
        } else {
            // Day and month only: the current year.
            if (TodayYear == 0)
                return false;
            // Only DMY puts the day first here; under YMD, "03-15" is month and day.
            y = TodayYear;
            if (order != DateOrder::DMY)
                m = n1, d = n2;
            else
                m = n2, d = n1;
        }
        // Trailing blanks are taken too, so that the callers' atEnd test holds. The ranges of day
        // and month are left to TryEncodeDate.
        skipBlanks();
        return TryEncodeDate(y, m, d, result);
    }

    bool time(TDateTime &result)
    {
        const QString seps =
            m_fs.TimeSeparator == u':' ? QStringLiteral(":") : QString(m_fs.TimeSeparator) + u':';
        // -1 means no marker yet; 0 and 12 are the hours it adds. After a leading marker no
        // trailing one is looked for, so in "AM 5 PM" the "PM" is left over and the callers refuse
        // the text.
        int baseHour = -1;
        skipBlanks();
        if (word(m_fs.TimeAMString) || word(QStringLiteral("AM")))
            baseHour = 0;
        else if (word(m_fs.TimePMString) || word(QStringLiteral("PM")))
            baseHour = 12;
        int hour = 0, min = 0, sec = 0, msec = 0, digits = 0;
        // Only the hour is required: "7" is seven o'clock.
        if (!number(hour, digits))
            return false;
        if (separator(seps)) {
            if (!number(min, digits))
                return false;
            if (separator(seps)) {
                if (!number(sec, digits))
                    return false;
                // Once the decimal separator is there, digits must follow. They are read as a
                // whole number of milliseconds.
                if (separator(QStringView(&m_fs.DecimalSeparator, 1)) && !number(msec, digits))
                    return false;
            }
        }
        if (baseHour < 0) {
            skipBlanks();
            if (word(m_fs.TimeAMString) || word(QStringLiteral("AM")))
                baseHour = 0;
            else if (word(m_fs.TimePMString) || word(QStringLiteral("PM")))
                baseHour = 12;
        }
        if (baseHour >= 0) {
            // With a marker the hour must be 1 to 12. Twelve counts as 0 before the marker is
            // added, so 12 AM is 0, 12 PM is 12 and 3 PM is 15.
            if (hour == 0 || hour > 12)
                return false;
            if (hour == 12)
                hour = 0;
            hour += baseHour;
        }
        skipBlanks();
        return TryEncodeTime(hour, min, sec, msec, result);
    }

private:
    const QString &m_s;
    const TFormatSettings &m_fs;
    qsizetype m_pos = 0;
};

QString localeDateSeparators(const TFormatSettings &fs)
{
    return QString(fs.DateSeparator);
}

bool readDateTime(Scanner &sc, DateOrder order, QStringView seps, const QList<int> &widths, TDateTime &value)
{
    TDateTime date = 0, time = 0;
    if (!sc.date(order, seps, date, widths))
        return false;
    // A text that ends after the date keeps time at 0, which is midnight; otherwise the rest must
    // be one complete time.
    if (!sc.atEnd() && !(sc.time(time) && sc.atEnd()))
        return false;
    value = ComposeDateTime(date, time);
    return true;
}

// Order, separators and (for a pattern without separator) field widths of a date pattern.
struct PatternShape {
    // shapeOf fills either separators or widths, never both; Scanner::date takes non-empty widths
    // as the sign for fixed fields.
    DateOrder order = DateOrder::DMY;
    QString separators;
    QList<int> widths;
};

PatternShape shapeOf(const QString &pattern)
{
    PatternShape shape;
    shape.order = dateOrderOf(pattern);
    bool quoted = false;
    QChar quote;
    for (const QChar c : pattern) {
        if (c == u'\'' || c == u'"') {
            if (!quoted) {
                quoted = true;
                quote = c;
                continue;
            }
            if (c == quote) {
                quoted = false;
                continue;
            }
        }
        const QChar u = upperAscii(c);
        // Inside quotes even D, M and Y count as separator characters; outside they are fields and
        // are passed over.
        if (!quoted && (u == u'D' || u == u'M' || u == u'Y'))
            continue;
        shape.separators = QString(c);
        // With "." as the regional separator, "DD/MM/YYYY" reads both "24/12/2024" and
        // "24.12.2024".
        if (!quoted && c == u'/' && FormatSettings.DateSeparator != u'/')
            shape.separators += FormatSettings.DateSeparator;
        return shape;
    }
    // No separator: fields by the widths of the letter runs.
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar u = upperAscii(pattern.at(i));
        qsizetype run = 1;
        while (i + run < pattern.size() && upperAscii(pattern.at(i + run)) == u)
            ++run;
        // Day and month take two digits even for a single letter, the year two or four: "yyyymmdd"
        // gives 4, 2, 2. Only quote characters can be skipped here, as anything else has already
        // returned as a separator.
        if (u == u'D' || u == u'M' || u == u'Y')
            shape.widths << int(u == u'Y' ? (run <= 2 ? 2 : 4) : 2);
        i += run;
    }
    return shape;
}

// A log or month file reads thousands of dates in one pattern: its shape is kept, per thread
// (the analysis reads on a worker while the window reads too), with the separator it used.
const PatternShape &keptShapeOf(const QString &pattern)
{
    // The returned reference points into this storage, and the next call on the same thread may
    // overwrite it.
    thread_local struct
    {
        QString pattern;
        QChar separator;
        PatternShape shape;
    } kept;
    // The null test catches the first call, where an empty pattern would equal the unset one. The
    // date separator belongs to the key because shapeOf builds it into the shape.
    if (kept.pattern.isNull() || kept.separator != FormatSettings.DateSeparator || kept.pattern != pattern) {
        kept.shape = shapeOf(pattern);
        kept.pattern = pattern;
        kept.separator = FormatSettings.DateSeparator;
    }
    return kept.shape;
}

bool readByPattern(const QString &pattern, const QString &text, bool withTime, TDateTime &value)
{
    const PatternShape &shape = keptShapeOf(pattern);
    // Fixed reading needs all three fields, so a pattern such as "yyyymm" can't be read.
    if (shape.separators.isEmpty() && shape.widths.size() != 3)
        return false;
    Scanner sc(text, FormatSettings);
    TDateTime date = 0;
    if (!withTime) {
        if (!sc.date(shape.order, shape.separators, date, shape.widths) || !sc.atEnd())
            return false;
        value = date;
        return true;
    }
    return readDateTime(sc, shape.order, shape.separators, shape.widths, value);
}

} // namespace

QString FormatDateTime(const QString &pattern, TDateTime value)
{
    return Formatter(value, FormatSettings, 0).run(pattern);
}

QString FormatDateTime(const QString &pattern, TDateTime value, const TFormatSettings &settings)
{
    return Formatter(value, settings, 0).run(pattern);
}

QString FormatTimeHms(TDateTime value)
{
    int hour = 0, min = 0, sec = 0, msec = 0;
    DecodeTime(value, hour, min, sec, msec);
    // Milliseconds are dropped, not rounded. With a null separator the digits stand together, as
    // in "134509".
    const QChar separator = FormatSettings.TimeSeparator;
    QString out;
    out.reserve(8);
    // DecodeTime gives the time of day: each field has two digits.
    const auto two = [&out](int n) {
        out += QChar(u'0' + n / 10);
        out += QChar(u'0' + n % 10);
    };
    two(hour);
    if (!separator.isNull())
        out += separator;
    two(min);
    if (!separator.isNull())
        out += separator;
    two(sec);
    return out;
}

QString FormatDateTimeExtraHours(const QString &pattern, TDateTime value, qint64 extraHours,
                                 const TFormatSettings &settings)
{
    return Formatter(value, settings, extraHours).run(pattern);
}

bool TryStrToDate(const QString &text, TDateTime &value, const TFormatSettings &settings)
{
    Scanner sc(text, settings);
    TDateTime d = 0;
    // atEnd refuses a valid date with something behind it, such as "24.12.2024x".
    if (!sc.date(dateOrderOf(settings.ShortDateFormat), localeDateSeparators(settings), d) || !sc.atEnd())
        return false;
    value = d;
    return true;
}

bool TryStrToTime(const QString &text, TDateTime &value, const TFormatSettings &settings)
{
    Scanner sc(text, settings);
    TDateTime t = 0;
    if (!sc.time(t) || !sc.atEnd())
        return false;
    value = t;
    return true;
}

bool TryStrToDateTime(const QString &text, TDateTime &value, const TFormatSettings &settings)
{
    Scanner sc(text, settings);
    // The date goes first, so where both separators are the same, "10.12" is a date. If it fails,
    // the time reader starts over from the beginning of the text, with value still untouched.
    if (readDateTime(sc, dateOrderOf(settings.ShortDateFormat), localeDateSeparators(settings), {}, value))
        return true;
    return TryStrToTime(text, value, settings);
}

TDateTime StrToDateDef(const QString &text, TDateTime fallback)
{
    TDateTime v = 0;
    // v is separate from the fallback, which is returned unchanged when the text can't be read.
    return TryStrToDate(text, v) ? v : fallback;
}

TDateTime StrToTimeDef(const QString &text, TDateTime fallback)
{
    TDateTime v = 0;
    return TryStrToTime(text, v) ? v : fallback;
}

TDateTime StrToDateTimeDef(const QString &text, TDateTime fallback)
{
    TDateTime v = 0;
    return TryStrToDateTime(text, v) ? v : fallback;
}

bool TryStrToDateFmt(const QString &pattern, const QString &text, TDateTime &value)
{
    return readByPattern(pattern, text, false, value);
}

bool TryStrToDateTimeFmt(const QString &pattern, const QString &text, TDateTime &value)
{
    // The date is required here: unlike TryStrToDateTime, a time alone is refused.
    return readByPattern(pattern, text, true, value);
}
