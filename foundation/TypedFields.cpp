#include "foundation/TypedFields.h"

#include <algorithm>

namespace
{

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
    if (closed || count >= s.width)
        return value >= s.minimum && value <= s.maximum;
    for (int more = 0; more <= s.width - count; ++more) {
        const qint64 low = value * powerOfTen(more);
        const qint64 high = low + powerOfTen(more) - 1;
        if (high >= s.minimum && low <= s.maximum)
            return true;
    }
    return false;
}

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
        if (f.digits.isEmpty() && !f.closed) {
            r.values << -1;
            continue;
        }
        const qint64 value = f.digits.isEmpty() ? 0 : f.digits.toLongLong();
        if (!canEndInRange(sections.at(i), value, int(f.digits.size()), f.closed)) {
            r.refused = true;
            return r;
        }
        r.values << int(value);
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (!sections.at(i).maximumAlone || r.values.at(i) != sections.at(i).maximum)
            continue;
        for (qsizetype j = i + 1; j < n; ++j)
            if (r.values.at(j) > 0) {
                r.refused = true;
                return r;
            }
    }
    r.current = int(std::min<qsizetype>(current, n - 1));
    const Fill last = n <= fills.size() ? fills.at(n - 1) : Fill{};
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
            fills[section].closed = true;
            ++section;
            continue;
        }
        const int partStart = section;
        while (!rest.isEmpty()) {
            if (section >= n)
                return refused();
            const qsizetype room = sections.at(section).width - fills.at(section).digits.size();
            if (room <= 0) {
                ++section;
                continue;
            }
            fills[section].digits += rest.left(room);
            rest.remove(0, room);
            if (fills.at(section).digits.size() >= sections.at(section).width)
                fills[section].closed = true;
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
        for (int first = 1; first <= std::min(firstWidth, count); ++first) {
            const int rest = count - first;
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
                partial = take < width;
                taken += take;
                if (take == width)
                    ++section;
            }
            if (partial == whole)
                continue;
            if (rest == 0 && first < firstWidth)
                section = 0;
            TypedReading r = judge(fills, sections, section);
            if (r.refused)
                continue;
            r.finished = count == firstWidth + laterPlaces;
            return r;
        }
    }
    return refused();
}

} // namespace

TypedReading ReadTyped(const QString &typed, const QList<TypedSection> &sections, TypedDigits order)
{
    if (sections.isEmpty())
        return refused();
    for (const QChar c : typed)
        if (c != TypedSeparator && (c < u'0' || c > u'9'))
            return refused();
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
