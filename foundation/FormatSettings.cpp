/*
 * Derives the program's separators and date and time patterns from a locale. Each Qt pattern is
 * first translated into the FormatDateTime language; then the separator is looked up in the short
 * pattern and replaced by the placeholder "/" or ":". InitFormatSettings stores the result in the
 * global FormatSettings and notes whether a real region was behind it. Quoted text is literal
 * throughout and is not searched for separators.
 */
#include "foundation/FormatSettings.h"
#include "foundation/FormatRegion.h"

namespace
{

// The first character of a pattern that is neither a field letter nor quoted text.
QChar firstSeparator(const QString &pattern, QChar fallback)
{
    // Blanks are passed over too, so a pattern made only of letters and blanks gives the fallback.
    for (const QChar c : UnquotedChars(pattern))
        if (!c.isLetter() && !c.isSpace())
            return c;
    return fallback;
}

// Replaces every unquoted occurrence of sep by placeholder ("/" or ":").
QString withPlaceholder(const QString &pattern, QChar sep, QChar placeholder)
{
    QString out;
    bool quoted = false;
    QChar quote;
    for (const QChar c : pattern) {
        if (quoted) {
            if (c == quote)
                quoted = false;
        } else if (c == u'\'' || c == u'"') {
            quoted = true;
            quote = c;
        } else if (c == sep) {
            out += placeholder;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

// Works on runs of equal characters: a field run becomes a token, other letters collect in
// literal, and the rest is copied. The pattern d 'de' MMMM becomes d "de" mmmm.
QString PatternFromQtFormat(const QString &qtFormat)
{
    QString out;
    QString literal; // pending letters that must be quoted
    auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            // A text that contains a double quote is put in single quotes, as the quote mark
            // itself would end it.
            const QChar q = literal.contains(u'"') ? u'\'' : u'"';
            out += q + literal + q;
            literal.clear();
        }
    };
    const qsizetype n = qtFormat.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = qtFormat.at(i);
        if (c == u'\'') {
            // Qt quoting: '' is a single quote, 'text' is literal text.
            if (i + 1 < n && qtFormat.at(i + 1) == u'\'') {
                literal += u'\'';
                i += 2;
                continue;
            }
            // Reads up to the closing quote, or to the end of the pattern if there is none.
            ++i;
            while (i < n) {
                if (qtFormat.at(i) == u'\'') {
                    if (i + 1 < n && qtFormat.at(i + 1) == u'\'') {
                        literal += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += qtFormat.at(i++);
            }
            continue;
        }
        qsizetype run = 1;
        while (i + run < n && qtFormat.at(i + run) == c)
            ++run;
        const char16_t u = c.unicode();
        QString token;
        switch (u) {
        case u'd':
            // Capped at four, because "ddddd" stands for a whole regional date in the target
            // language.
            token = QString(qMin<qsizetype>(run, 4), u'd');
            break;
        case u'M':
            token = QString(qMin<qsizetype>(run, 4), u'm');
            break;
        case u'y':
            token = run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
            break;
        case u'H':
        case u'h':
            token = QString(qMin<qsizetype>(run, 2), u'h');
            break;
        case u'm':
            // Minutes become n, since m is the month in the target language.
            token = QString(qMin<qsizetype>(run, 2), u'n');
            break;
        case u's':
            token = QString(qMin<qsizetype>(run, 2), u's');
            break;
        case u'z':
            token = run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
            break;
        case u'A':
        case u'a':
            // "AP"/"ap" or a lone "A"/"a": the locale's am/pm text.
            if (i + run < n && (qtFormat.at(i + run) == u'P' || qtFormat.at(i + run) == u'p'))
                ++run;
            token = QStringLiteral("ampm");
            break;
        case u't':
            // The time zone has no place in a TDateTime; drop it with the blank before it.
            flushLiteral();
            while (out.endsWith(u' '))
                out.chop(1);
            i += run;
            continue;
        default:
            break;
        }
        if (!token.isEmpty()) {
            flushLiteral();
            // A bare double quote would open quoted text in the target pattern, so it goes into
            // the literal like a letter without meaning.
            out += token;
        } else if (c.isLetter() || c == u'"') {
            literal += QString(run, c);
        } else {
            flushLiteral();
            out += QString(run, c);
        }
        i += run;
    }
    flushLiteral();
    return out.trimmed();
}

TFormatSettings FormatSettingsFromLocale(const QLocale &locale)
{
    TFormatSettings fs;
    // The C locale names no region, so the defaults of TFormatSettings stay.
    if (locale.language() == QLocale::C)
        return fs;

    const QString dec = locale.decimalPoint();
    if (!dec.isEmpty())
        fs.DecimalSeparator = dec.at(0);
    const QString group = locale.groupSeparator();
    // A locale without a group separator gets a blank; a null character would switch grouping off.
    fs.ThousandSeparator = group.isEmpty() ? QChar(u' ') : group.at(0);

    QString shortDate = PatternFromQtFormat(locale.dateFormat(QLocale::ShortFormat));
    // The test is needed because replacing "yy" within "yyyy" would double it to eight letters.
    if (!shortDate.contains(QStringLiteral("yyyy")))
        shortDate.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    // The longer run goes first: replacing "mmm" in "mmmm" would leave "mmm", which is still a
    // month name.
    shortDate.replace(QStringLiteral("mmmm"), QStringLiteral("mm"));
    shortDate.replace(QStringLiteral("mmm"), QStringLiteral("mm"));
    // The separator must be read before the next step replaces it by "/".
    fs.DateSeparator = firstSeparator(shortDate, u'/');
    fs.ShortDateFormat = withPlaceholder(shortDate, fs.DateSeparator, u'/');
    fs.LongDateFormat = PatternFromQtFormat(locale.dateFormat(QLocale::LongFormat));

    const QString shortTime = PatternFromQtFormat(locale.timeFormat(QLocale::ShortFormat));
    const QString longTime = PatternFromQtFormat(locale.timeFormat(QLocale::LongFormat));
    const QChar timeSep = firstSeparator(shortTime, u':');
    // firstSeparator can return a digit, which is no use as a separator; the colon takes its
    // place.
    fs.TimeSeparator = timeSep.isLetterOrNumber() ? QChar(u':') : timeSep;
    fs.ShortTimeFormat = withPlaceholder(shortTime, fs.TimeSeparator, u':');
    // The long pattern is searched for the separator found in the short one.
    fs.LongTimeFormat = withPlaceholder(longTime, fs.TimeSeparator, u':');

    if (!locale.amText().isEmpty())
        fs.TimeAMString = locale.amText();
    if (!locale.pmText().isEmpty())
        fs.TimePMString = locale.pmText();
    return fs;
}

namespace
{
// Stays false until InitFormatSettings has run with a locale other than C.
bool fromRegion = false;
}

bool FormatsFromRegion()
{
    return fromRegion;
}

void InitFormatSettings(const QLocale &locale)
{
    // Replaces the whole structure, so values set earlier are lost and TwoDigitYearCenturyWindow
    // returns to its default.
    FormatSettings = FormatSettingsFromLocale(locale);
    fromRegion = locale.language() != QLocale::C;
}

// The other kind of quote mark inside quoted text is part of that text: d "o'clock" m leaves d,
// two blanks and m.
QString UnquotedChars(const QString &pattern)
{
    QString out;
    bool quoted = false;
    QChar quote;
    for (const QChar c : pattern) {
        if (quoted) {
            if (c == quote)
                quoted = false;
        } else if (c == u'\'' || c == u'"') {
            quoted = true;
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}
