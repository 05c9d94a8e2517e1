/*
 * Searches, edits and splits texts, converts numbers, flags and colours, and compares versions.
 * Results are built in copies; TakeVersionPart alone changes its text argument, so that repeated
 * calls walk through a version. The position routines take and return 1-based positions over Qt's
 * 0-based indexes, and adding 1 also turns Qt's -1 for no match into 0. IsNewerVersion has its own
 * part reader, because it must tell a used-up text from a last number.
 */
#include "foundation/CommonTools.h"

namespace
{

// Blanks and control characters at both ends go, as the stored formats expect (a plain
// whitespace trim would also eat non-breaking spaces that belong to a name).
QString trimBlanks(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b).unicode() <= u' ')
        ++b;
    // In a text of blanks alone b has already reached e, so this loop stops at once and the result
    // is empty.
    while (e > b && s.at(e - 1).unicode() <= u' ')
        --e;
    return s.mid(b, e - b);
}

} // namespace

QString ReplaceCharByString(const QString &S, QChar Ch, const QString &Str)
{
    QString r = S;
    return r.replace(Ch, Str);
}

QString WithoutEnclosingQuotes(const QString &S)
{
    const QString t = S.trimmed();
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one. Outer blanks are dropped only together with the quotes.
    return t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"') ? t.mid(1, t.size() - 2) : S;
}

QString RemoveChars(const QString &S, const QString &Chars)
{
    QString r;
    r.reserve(S.size());
    for (QChar c : S)
        if (!Chars.contains(c))
            r += c;
    return r;
}

QString IncludeTrailingDelimiter(const QString &S, QChar Delimiter)
{
    // The empty test must come first, since back() needs at least one character.
    if (S.isEmpty() || S.back() != Delimiter)
        return S + Delimiter;
    return S;
}

QString ReplaceAll(const QString &S, const QString &Old, const QString &New, bool CaseSensitive)
{
    if (S.isEmpty() || Old.isEmpty() || Old == New)
        return S;
    QString r = S;
    // QString::replace scans left to right and resumes after each inserted text.
    return r.replace(Old, New, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

int PosFrom(const QString &Sub, const QString &S, int From)
{
    if (From < 1 || Sub.isEmpty() || From > S.size())
        return 0;
    // PosFrom("b", "abcb", 3) searches from index 2, finds index 3 and returns 4.
    return int(S.indexOf(Sub, From - 1)) + 1;
}

int LastCharPos(QChar Ch, const QString &S)
{
    return int(S.lastIndexOf(Ch)) + 1;
}

QString AppendWithBarIfMissing(const QString &S, const QString &Item)
{
    if (Item.isEmpty())
        return S;
    if (S.isEmpty())
        return Item;
    const QString bar = QStringLiteral("|");
    // The added bars let the first and last items of S match in the same way as the inner ones.
    if ((bar + S + bar).contains(bar + Item + bar))
        return S;
    return S + bar + Item;
}

int FindMatchingBracket(QChar Open, QChar Close, const QString &S, int From)
{
    if (From < 1 || S.size() < From)
        return 0;
    int depth = 0;
    for (qsizetype i = From - 1; i < S.size(); ++i) {
        const QChar c = S.at(i);
        if (c == Open) {
            ++depth;
        } else if (c == Close && depth > 0) {
            if (--depth == 0)
                return int(i) + 1;
        }
    }
    return 0;
}

QString PadLeft(const QString &S, QChar Ch, int Len)
{
    if (S.size() >= Len)
        return S;
    return QString(Len - S.size(), Ch) + S;
}

QStringList SplitString(const QString &S, QChar Separator, QChar Quote, bool TrimItems, bool UseQuotes)
{
    QStringList items;
    QString item;
    bool quoted = false;
    auto finish = [&] {
        items << (TrimItems ? trimBlanks(item) : item);
        item.clear();
    };
    for (QChar c : S) {
        // Quotes toggle anywhere in an item, and an unclosed one makes the rest of S part of that
        // item.
        if (UseQuotes && c == Quote)
            quoted = !quoted;
        else if (c == Separator && !(UseQuotes && quoted))
            finish();
        else
            item += c;
    }
    // The test sees the item before trimming: "a;" gives one item, but "a; " with TrimItems gives
    // "a" and an empty one.
    if (!item.isEmpty())
        finish();
    return items;
}

QStringList SplitByDelimiter(const QString &S, const QString &Delimiter)
{
    if (Delimiter.isEmpty())
        return {S};
    // An empty S gives one empty item here, whereas SplitString gives none.
    return S.split(Delimiter, Qt::KeepEmptyParts);
}

QString IntToStrThousands(qint64 N)
{
    // Negating as unsigned keeps the smallest qint64 correct, whose amount does not fit a qint64.
    const QString digits = QString::number(N < 0 ? -quint64(N) : quint64(N));
    QString r;
    r.reserve(digits.size() + digits.size() / 3 + 1);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // With the seven digits of 1234567 the remaining count is 6 at i = 1 and 3 at i = 4, so
        // the points go before the 2 and the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            r += u'.';
        r += digits.at(i);
    }
    return N < 0 ? QStringLiteral("-") + r : r;
}

int StrToIntThousands(const QString &S, bool *ok)
{
    bool good = false;
    // Points are dropped wherever they stand, so "1.2.3" reads as 123.
    const int v = RemoveChars(S, QStringLiteral(".")).toInt(&good);
    if (ok)
        *ok = good;
    return good ? v : 0;
}

QString BoolToStr(bool B)
{
    return B ? QStringLiteral("True") : QStringLiteral("False");
}

bool StrToBool(const QString &S)
{
    return S.toUpper() == QLatin1String("TRUE");
}

QString BoolToTF(bool B)
{
    return B ? QStringLiteral("T") : QStringLiteral("F");
}

bool TFToBool(const QString &S)
{
    return !S.isEmpty() && (S.at(0) == u'T' || S.at(0) == u't');
}

int ColorToHtmlRgb(int Color)
{
    const quint32 c = quint32(Color) & 0xFFFFFFu;
    // Red, 0x0000FF as stored, becomes 0xFF0000; green stays in the middle byte.
    return int(((c & 0xFFu) << 16) | (c & 0xFF00u) | (c >> 16));
}

QString ColorToHex6(int Color)
{
    return QStringLiteral("%1").arg(quint32(Color) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

int TakeVersionPart(QString &S)
{
    const qsizetype dot = S.indexOf(u'.');
    bool ok = false;
    int v = 0;
    if (dot < 0) {
        v = S.toInt(&ok);
    } else {
        v = S.left(dot).toInt(&ok);
        // A part that is no number is removed as well and counts as 0. "2.10" gives 2, then 10,
        // and 10 again on each further call, because the last part stays in S.
        S.remove(0, dot + 1);
    }
    return ok ? v : 0;
}

bool IsNewerVersion(const QString &Current, const QString &Offered)
{
    if (Current == Offered)
        return false;
    QString cur = Current;
    QString off = Offered;
    // A version with fewer than four parts must not repeat its last one ("3" is not
    // 3.3.3.3), so a used-up text reads as 0. A part that is there but no number
    // ("2.1.0.beta") makes the comparison fail: it is never taken for a newer version.
    bool unreadable = false;
    auto take = [&unreadable](QString &s) {
        const qsizetype dot = s.indexOf(u'.');
        const QString part = dot < 0 ? s : s.left(dot);
        s = dot < 0 ? QString() : s.mid(dot + 1);
        if (part.isEmpty()) {
            // An empty part with a point behind it is an error, but an empty text without one is
            // merely used up; so "2.1." reads like "2.1".
            unreadable = unreadable || dot >= 0; // "2..1"
            return 0;
        }
        bool ok = false;
        const int v = part.toInt(&ok);
        unreadable = unreadable || !ok || v < 0;
        return v;
    };
    int c[4], o[4];
    // All four parts of both texts are read before any is compared, so an unreadable later part
    // counts even when the first part would decide.
    for (int part = 0; part < 4; ++part) {
        c[part] = take(cur);
        o[part] = take(off);
    }
    if (unreadable || !cur.isEmpty() || !off.isEmpty()) // not a number, or a fifth part
        return false;
    for (int part = 0; part < 3; ++part)
        if (o[part] != c[part])
            return o[part] > c[part];
    return o[3] > c[3] || (o[3] == 0 && c[3] > 0);
}
