/*
 * Turns the digits and separators of a time or date field into values, on two separate routes. A
 * run of keys still being typed goes through ReadTyped, which deals the digits out to sections
 * from the left or from the right; judge then checks the result and says where the next digit
 * goes. A complete text goes to ReadWholeTime or ReadWholeDate, which split it themselves and give
 * a refusal its reason. No state is kept between calls, and a value out of range is refused, not
 * moved into range.
 */
#include "foundation/TypedFields.h"

#include <algorithm>

#include "foundation/Format.h"
#include "foundation/Texts.h"

namespace
{

// digits and values stay empty here, so a caller must look at refused before it indexes them by
// section.
TypedReading refused()
{
    TypedReading r;
    r.refused = true;
    return r;
}

qint64 powerOfTen(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Whether a section that holds `value` from `count` digits can still end in range: as it
// stands (a closed section, or one the run leaves as it is) or with more digits behind.
bool canEndInRange(const TypedSection &s, qint64 value, int count, bool closed)
{
    // No further digit can come, so the value itself has to be in range.
    if (closed || count >= s.width)
        return value >= s.minimum && value <= s.maximum;
    // Each possible number of further digits gives a span of reachable values. For a day from 1 to
    // 31, a lone "0" passes because one more digit reaches 0 to 9, while "00" is already full and
    // fails above.
    for (int more = 0; more <= s.width - count; ++more) {
        const qint64 low = value * powerOfTen(more);
        const qint64 high = low + powerOfTen(more) - 1;
        if (high >= s.minimum && low <= s.maximum)
            return true;
    }
    return false;
}

// What one section received. closed with no digits means a separator skipped the section; not
// closed with no digits means the run has not reached it.
struct Fill {
    QString digits;
    bool closed = false;
};

// Checks the fills against their sections and makes the reading of them.
TypedReading judge(const QList<Fill> &fills, const QList<TypedSection> &sections, int current)
{
    TypedReading r;
    const qsizetype n = sections.size();
    for (qsizetype i = 0; i < n; ++i) {
        const Fill f = i < fills.size() ? fills.at(i) : Fill{};
        r.digits << f.digits;
        // An untouched section gets -1 and no range check. One closed empty goes on as 0, so it is
        // refused where the minimum is 1.
        if (f.digits.isEmpty() && !f.closed) {
            r.values << -1;
            continue;
        }
        const qint64 value = f.digits.isEmpty() ? 0 : f.digits.toLongLong();
        // On this refusal values is shorter than digits, since the failing section has its digits
        // listed but no value.
        if (!canEndInRange(sections.at(i), value, int(f.digits.size()), f.closed)) {
            r.refused = true;
            return r;
        }
        r.values << int(value);
    }
    // Needs a second pass, because the later values must be known. With a maximum of 24 that
    // stands alone, "24:" and "24:0" pass, but "24:3" is refused at once.
    for (qsizetype i = 0; i < n; ++i) {
        if (!sections.at(i).maximumAlone || r.values.at(i) != sections.at(i).maximum)
            continue;
        for (qsizetype j = i + 1; j < n; ++j)
            if (r.values.at(j) > 0) {
                r.refused = true;
                return r;
            }
    }
    // The fillers count one past the end once the last section is done; current has to stay a
    // valid index.
    r.current = int(std::min<qsizetype>(current, n - 1));
    const Fill last = n <= fills.size() ? fills.at(n - 1) : Fill{};
    // Only typed places count, not a closing separator. The size check covers the empty run, which
    // comes without fills.
    r.finished = last.digits.size() >= sections.at(n - 1).width;
    return r;
}

// Digits and separators filled in from the first section on: a part longer than its
// section goes on into the next one, a separator closes the section it ends.
TypedReading fromLeft(const QString &typed, const QList<TypedSection> &sections)
{
    const qsizetype n = sections.size();
    QList<Fill> fills(n);
    int section = 0;
    // A separator at the end leaves an empty last part: "8:" splits into "8" and "". That part
    // ends the loop and its section stays untyped.
    const QStringList parts = typed.split(TypedSeparator);
    for (qsizetype p = 0; p < parts.size(); ++p) {
        QString rest = parts.at(p);
        const bool closedBySeparator = p + 1 < parts.size();
        if (rest.isEmpty()) {
            if (!closedBySeparator)
                break;
            // Two separators in a row: the section between them is left empty.
            if (section >= n)
                return refused();
            // Closed without digits, the section reads as 0 in judge, so ":30" gives the values 0
            // and 30.
            fills[section].closed = true;
            ++section;
            continue;
        }
        const int partStart = section;
        while (!rest.isEmpty()) {
            if (section >= n)
                return refused();
            // Digits beyond the room spill into the next section: with widths 2, 2 and 4,
            // "10012024" becomes 10, 01 and 2024.
            const qsizetype room = sections.at(section).width - fills.at(section).digits.size();
            if (room <= 0) {
                ++section;
                continue;
            }
            fills[section].digits += rest.left(room);
            rest.remove(0, room);
            if (fills.at(section).digits.size() >= sections.at(section).width)
                fills[section].closed = true;
            // Steps on only while digits are left. A section that has just filled up stays the
            // current one, so that a separator behind it closes this section and not the next.
            if (!rest.isEmpty())
                ++section;
        }
        if (closedBySeparator) {
            // A part the separator ends is one section: "10:" is no hour of one place.
            if (section != partStart || section >= n)
                return refused();
            fills[section].closed = true;
            ++section;
        } else if (section < n && fills.at(section).digits.size() >= sections.at(section).width) {
            ++section;
        }
    }
    // section equal to n means the last section is done, which is fine; judge brings current back
    // to the last index.
    if (section > n)
        return refused();
    return judge(fills, sections, section);
}

// A time typed as digits alone: the later sections take whole pairs from the right where
// that gives a time, the first section what is left in front ("800" is 8:00).
TypedReading fromRight(const QString &digits, const QList<TypedSection> &sections)
{
    const int count = int(digits.size());
    const int firstWidth = sections.at(0).width;
    int laterPlaces = 0;
    for (qsizetype i = 1; i < sections.size(); ++i)
        laterPlaces += sections.at(i).width;
    // Whole pairs first, a half-typed last section after them; fewer hour digits first.
    for (const bool whole : {true, false}) {
        // Short first sections are tried first, and a split that judge refuses gives way to the
        // next. "180" fails as 1:80, has no other whole split, and in the second pass becomes
        // 18:0, on its way to 18:00.
        for (int first = 1; first <= std::min(firstWidth, count); ++first) {
            const int rest = count - first;
            // Also keeps the loop below from running past the last section.
            if (rest > laterPlaces)
                continue;
            QList<Fill> fills(sections.size());
            fills[0] = {digits.left(first), rest > 0 || first == firstWidth};
            int section = 1, taken = first;
            bool partial = false;
            while (taken < count) {
                const int width = sections.at(section).width;
                const int take = std::min(width, count - taken);
                fills[section] = {digits.mid(taken, take), take == width};
                // Only the last piece can be short, as every earlier one takes its full width.
                partial = take < width;
                taken += take;
                if (take == width)
                    ++section;
            }
            // Each pass takes only its own kind of split: the first those without a half-typed
            // section, the second those with one.
            if (partial == whole)
                continue;
            // A lone "8" may still become a two-place hour, so the next digit stays in the first
            // section.
            if (rest == 0 && first < firstWidth)
                section = 0;
            TypedReading r = judge(fills, sections, section);
            if (r.refused)
                continue;
            // judge looks at the last section alone and would call "153" (1:53) finished, although
            // a further 0 makes it 15:30. Here the run ends only when every place is typed.
            r.finished = count == firstWidth + laterPlaces;
            return r;
        }
    }
    // No split gave a time: "960" is neither 9:60 nor 96:0. More digits than the field has places
    // end here too.
    return refused();
}

} // namespace

// typed is the whole run so far, not the newest key, because a later digit can move earlier ones
// to other sections.
TypedReading ReadTyped(const QString &typed, const QList<TypedSection> &sections, TypedDigits order)
{
    if (sections.isEmpty())
        return refused();
    for (const QChar c : typed)
        if (c != TypedSeparator && (c < u'0' || c > u'9'))
            return refused();
    // An empty run is not refused: every value is -1 and the next digit goes to the first section.
    if (typed.isEmpty())
        return judge({}, sections, 0);
    if (order == TypedDigits::FromRight && !typed.contains(TypedSeparator))
        return fromRight(typed, sections);
    return fromLeft(typed, sections);
}

QList<TypedSection> TimeSections(int hourPlaces, int maxHours, bool seconds)
{
    QList<TypedSection> s{{hourPlaces, 0, maxHours, maxHours == 24}, {2, 0, 59, false}};
    if (seconds)
        s.append({2, 0, 59, false});
    return s;
}

bool IsModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------

namespace
{

bool allDigits(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString timeRefusal(const QString &shown, const TimeFieldKind &kind)
{
    if (kind.minutesAndSeconds)
        return Format(text(9543), {shown});
    if (kind.seconds)
        return Format(text(9540), {shown, kind.maxHours});
    return Format(text(9544), {shown, kind.maxHours});
}

// The sections of a time in range: the first up to maxHours (24 only as 24:00), the
// others up to 59.
bool timeInRange(const TimeFieldKind &kind, qint64 first, qint64 minutes, qint64 seconds)
{
    if (first < 0 || first > kind.maxHours || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return false;
    // Where 24 is the maximum it is only the end of the day: 24:00 passes and 24:01 does not. With
    // a larger maximum, 24:30 is an ordinary value.
    return !(kind.maxHours == 24 && first == 24 && (minutes > 0 || seconds > 0));
}

} // namespace

TimeFieldKind TimeKindOf(int hourPlaces, int maxHours, bool seconds, QChar separator)
{
    TimeFieldKind k;
    k.hourPlaces = hourPlaces;
    k.maxHours = maxHours;
    k.seconds = seconds;
    // Two places up to 59 without seconds always mean minutes and seconds here, so this function
    // cannot describe an hours field with those limits.
    k.minutesAndSeconds = !seconds && hourPlaces == 2 && maxHours == 59;
    k.minutesFirst = hourPlaces == 1;
    k.separator = separator;
    return k;
}

// Counts the marks in the text to choose one of three readings: decimal, parted by separators, or
// digits alone. All three end in the same range check.
WholeTime ReadWholeTime(const QString &text, const TimeFieldKind &kind)
{
    const QString s = text.trimmed();
    WholeTime refused;
    // Set before any test, so that each early return carries a reason; only the decimal branch
    // replaces it.
    refused.reason = timeRefusal(s, kind);
    if (s.isEmpty())
        return refused;
    qsizetype colons = 0, dots = 0, commas = 0;
    for (const QChar c : s) {
        // A field separator that is itself a dot or a comma is left to the counts below, which
        // decide between separator and decimal mark.
        if (c == u':' || (c == kind.separator && c != u'.' && c != u','))
            ++colons;
        else if (c == u'.')
            ++dots;
        else if (c == u',')
            ++commas;
        else if (c < u'0' || c > u'9')
            return refused;
    }
    qint64 first = 0, minutes = 0, seconds = 0;
    // A dot followed by two digits parts hours and minutes ("8.15 Uhr"), as do several dots.
    const qsizetype dot = s.indexOf(u'.');
    // "8.15" has two digits behind its dot and is parted; "8.5" has one and is decimal.
    const bool dotIsSeparator =
        dots > 0 && commas == 0 && (colons > 0 || dots > 1 || s.size() - dot - 1 == 2);
    if (commas + (dotIsSeparator ? 0 : dots) > 0) {
        // Decimal hours (decimal minutes in a field of minutes and seconds).
        if (commas + dots != 1 || colons > 0)
            return refused;
        const qsizetype mark = commas ? s.indexOf(u',') : dot;
        const QString whole = s.left(mark), fraction = s.mid(mark + 1);
        // Six digits at most keep the products below far inside qint64.
        if ((whole.isEmpty() && fraction.isEmpty()) || fraction.size() > 6 || whole.size() > 6)
            return refused;
        qint64 scale = 1;
        for (qsizetype i = 0; i < fraction.size(); ++i)
            scale *= 10;
        const qint64 part = fraction.isEmpty() ? 0 : fraction.toLongLong();
        // The smallest unit the field holds: minutes, or seconds where it shows them.
        const qint64 units = kind.seconds ? 3600 : 60;
        // "7,33" is 19.8 minutes past 7 and is refused in a field without seconds; with seconds it
        // is exactly 7:19:48.
        if (part * units % scale != 0) {
            refused.reason = Format(::text(kind.seconds ? 9546 : 9545), {s});
            return refused;
        }
        const qint64 rest = part * units / scale;
        first = whole.isEmpty() ? 0 : whole.toLongLong();
        minutes = kind.seconds ? rest / 60 : rest;
        seconds = kind.seconds ? rest % 60 : 0;
    } else if (colons + dots > 0) {
        QString parted = s;
        parted.replace(u'.', u':');
        if (kind.separator != u':')
            parted.replace(kind.separator, u':');
        const QStringList parts = parted.split(u':');
        if (parts.size() > (kind.seconds ? 3 : 2))
            return refused;
        // One digit is enough in a later part: "8:5" is 8:05.
        for (qsizetype i = 0; i < parts.size(); ++i)
            if ((i > 0 && parts.at(i).size() > 2) || parts.at(i).size() > 6)
                return refused;
        if (parts.join(QString()).isEmpty())
            return refused;
        // Empty or absent parts convert to 0, which makes ":45" 0:45 and "8:" 8:00.
        first = parts.at(0).toLongLong();
        minutes = parts.value(1).toLongLong();
        seconds = parts.value(2).toLongLong();
    } else {
        // Digits alone: minutes (and seconds) from the right, what is in front the first
        // section; one or two digits are the first section, or the minutes where the field
        // holds short spans.
        if (s.size() > kind.hourPlaces + (kind.seconds ? 4 : 2) + 2)
            return refused;
        // With minutesFirst, "8" is 0:08 and "75" fails the range check; nothing is carried into
        // the hours.
        if (s.size() <= 2) {
            (kind.minutesFirst ? minutes : first) = s.toLongLong();
        } else if (kind.seconds && s.size() >= 5) {
            first = s.left(s.size() - 4).toLongLong();
            minutes = s.mid(s.size() - 4, 2).toLongLong();
            seconds = s.right(2).toLongLong();
        } else {
            // Three or four digits are hours and minutes even in a field with seconds: "800" is
            // 8:00:00.
            first = s.left(s.size() - 2).toLongLong();
            minutes = s.right(2).toLongLong();
        }
    }
    if (!timeInRange(kind, first, minutes, seconds))
        return refused;
    WholeTime t;
    t.valid = true;
    t.hours = int(first);
    t.minutes = int(minutes);
    t.seconds = int(seconds);
    return t;
}

WholeDate ReadWholeDate(const QString &text, const QString &order, const QDate &minimum, const QDate &maximum,
                        const QString &displayFormat)
{
    const QString s = text.trimmed();
    WholeDate refused;
    refused.reason = Format(::text(9541), {s});
    // DateOrderOf gives an empty order for a format it cannot use, and every text is then refused
    // here.
    if (s.isEmpty() || order.size() != 3)
        return refused;
    QStringList parts;
    QString current;
    bool separated = false;
    for (const QChar c : s) {
        if (c >= u'0' && c <= u'9') {
            current += c;
        } else if (c == u'.' || c == u'/' || c == u'-' || c == u' ') {
            separated = true;
            // A blank behind another separator adds no part, so "5. 3. 2027" still gives three. A
            // separator in front of the first digit is passed over.
            if (!current.isEmpty())
                parts << current;
            else if (c != u' ' && !parts.isEmpty())
                return refused; // "10..2024"
            current.clear();
        } else {
            return refused;
        }
    }
    if (!current.isEmpty())
        parts << current;
    if (!separated) {
        // Digits alone fill the sections in their widths: ddMMyyyy or ddMMyy (the order's).
        const qsizetype yearWidth = s.size() == 8 ? 4 : s.size() == 6 ? 2 : 0;
        if (!yearWidth)
            return refused;
        // The loop above has put the whole run into parts as one piece; it is cut anew here.
        parts.clear();
        qsizetype at = 0;
        for (const QChar c : order) {
            // The year takes four places of eight digits or two of six: in the order "ymd",
            // "20240110" is 2024, 01, 10.
            const qsizetype width = c == u'y' ? yearWidth : 2;
            parts << s.mid(at, width);
            at += width;
        }
    }
    if (parts.size() != 3)
        return refused;
    int day = 0, month = 0, year = 0;
    for (qsizetype i = 0; i < 3; ++i) {
        const QString &part = parts.at(i);
        if (!allDigits(part))
            return refused;
        const QChar c = order.at(i);
        if (c == u'y') {
            if (part.size() == 2)
                year = 2000 + part.toInt();
            else if (part.size() == 4)
                year = part.toInt();
            else
                return refused;
        } else {
            if (part.size() > 2)
                return refused;
            (c == u'd' ? day : month) = part.toInt();
        }
    }
    const QDate d(year, month, day);
    if (!d.isValid())
        return refused;
    // An invalid bound leaves its side open.
    if ((minimum.isValid() && d < minimum) || (maximum.isValid() && d > maximum)) {
        refused.reason =
            Format(::text(9542), {s, minimum.toString(displayFormat), maximum.toString(displayFormat)});
        return refused;
    }
    WholeDate r;
    r.valid = true;
    r.date = d;
    return r;
}

QString DateOrderOf(const QString &format)
{
    // Case is dropped, so "MM" and "mm" both count as the month.
    const QString f = format.toLower();
    QString order;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f.at(i);
        qsizetype n = 1;
        while (i + n < f.size() && f.at(i + n) == c)
            ++n;
        i += n;
        if (c == u'd' || c == u'm' || c == u'y') {
            // Three or more letters of day or month stand for names, which cannot be read as
            // digits. A part that comes twice is refused as well.
            const bool digits = c == u'y' ? (n == 2 || n == 4) : n <= 2;
            if (!digits || order.contains(c))
                return {};
            order += c;
        } else if (c.isLetter()) {
            // Any other letter, such as the "h" of an hour, rules the format out; signs between
            // the parts are skipped.
            return {};
        }
    }
    return order.size() == 3 ? order : QString();
}
