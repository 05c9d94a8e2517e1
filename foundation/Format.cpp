/*
 * Turns values into text by a printf-like pattern and reads typed numbers back. Floats take one
 * path: toDecimal splits the double into digits and an exponent, roundDigits shortens the digits,
 * and formatFixed, formatExponent or formatGeneral lays them out with the separators of the given
 * settings. FormatRun walks the pattern with one position and one argument index, so a specifier
 * goes on where the one before it stopped. Reading goes the other way: the text is checked
 * character by character and rebuilt in C notation before it is converted.
 */
#include "foundation/Format.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace
{

// A finite double as decimal digits: value = 0.digits x 10^exponent (no trailing zeros;
// zero has no digits).
struct Decimal {
    bool negative = false;
    QString digits;
    int exponent = 0;
};

// Prints the number in scientific form and takes that text apart. 1234.5 prints as
// 1.23450000000000000e+03, which gives the digits "12345" and the exponent 4, as 0.12345 x 10^4.
// The value must be finite, since "inf" and "nan" have no exponent to split at.
Decimal toDecimal(double v)
{
    Decimal d;
    d.negative = std::signbit(v) && v != 0;
    if (v == 0)
        return d;
    // At most 24 characters are written: a digit, the point, 17 digits and an exponent such as
    // e-308.
    char buf[64];
    // 18 significant digits, correctly rounded and independent of the C locale.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 17);
    const QString s = QString::fromLatin1(buf, res.ptr - buf); // d.ddddde+XX
    const qsizetype e = s.indexOf(u'e');
    d.digits = s.left(1) + s.mid(2, e - 2);
    // The printed exponent has one digit before the point, the stored one has none, hence the 1.
    d.exponent = s.mid(e + 1).toInt() + 1;
    while (d.digits.endsWith(u'0'))
        d.digits.chop(1);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void roundDigits(Decimal &d, int keep)
{
    if (keep >= d.digits.size())
        return;
    // The cut lies before the first digit, so the value rounds to zero: 0.0004 with two decimals
    // has exponent -3 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // keep can be 0 here. 0.5 without decimals has the digits "5" and exponent 0; the loop below
    // does not run and a 1 is put in front, which gives 1.
    const bool up = d.digits.at(keep) >= u'5';
    d.digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits.at(i) == u'9') {
            d.digits[i] = u'0';
            --i;
        }
        // The carry ran past the first digit: 99.5 kept to two digits goes from "995" to "00",
        // then to "100", and the exponent rises from 2 to 3.
        if (i < 0) {
            d.digits.prepend(u'1');
            d.exponent += 1;
        } else {
            d.digits[i] = QChar(d.digits.at(i).unicode() + 1);
        }
    }
    // Rounding can leave new zeros at the end; without them, an empty string remains the one sign
    // of zero that the callers test.
    while (d.digits.endsWith(u'0'))
        d.digits.chop(1);
    if (d.digits.isEmpty())
        d.exponent = 0;
}

// Puts the separator where a multiple of three digits is still to come: in 1234567 before the 2
// and the 5. A null separator means no grouping.
QString groupThousands(const QString &intPart, QChar sep)
{
    QString out;
    const qsizetype n = intPart.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0 && !sep.isNull())
            out += sep;
        out += intPart.at(i);
    }
    return out;
}

QString nonFinite(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Lays out the digits around the decimal point and fills with zeros where the digits have run out,
// on either side of it.
QString formatFixed(double v, int decimals, bool thousands, const TFormatSettings &fs)
{
    if (!std::isfinite(v))
        return nonFinite(v);
    Decimal d = toDecimal(v);
    // The exponent is the number of digits before the point, so this keeps those and the decimals:
    // 1234.5 with no decimals keeps 4 digits and becomes 1235. Rounding may raise the exponent, so
    // it is read again afterwards.
    roundDigits(d, d.exponent + decimals);
    QString intPart, frac;
    if (d.exponent > 0) {
        intPart = d.digits.left(d.exponent);
        intPart += QString(qMax<qsizetype>(0, d.exponent - intPart.size()), u'0');
    } else {
        intPart = QStringLiteral("0");
    }
    // A negative index stands for a zero between the point and the first digit: 0.05 has the
    // digits "5" and exponent -1, so the first decimal is 0 and the second is 5.
    for (int i = 0; i < decimals; ++i) {
        const int idx = d.exponent + i;
        frac += idx >= 0 && idx < d.digits.size() ? d.digits.at(idx) : QChar(u'0');
    }
    QString out = thousands ? groupThousands(intPart, fs.ThousandSeparator) : intPart;
    if (decimals > 0)
        out += fs.DecimalSeparator + frac;
    // A value that rounds to zero shows no minus.
    if (d.negative && !d.digits.isEmpty())
        out.prepend(u'-');
    return out;
}

// Precision counts all digits of the mantissa, including the one before the separator. 1234.5 with
// precision 3 rounds to "123" and gives 1,23E+003 with a decimal comma.
QString formatExponent(double v, int precision, const TFormatSettings &fs)
{
    if (!std::isfinite(v))
        return nonFinite(v);
    precision = qBound(1, precision, 18);
    Decimal d = toDecimal(v);
    roundDigits(d, precision);
    QString mant = d.digits.isEmpty() ? QStringLiteral("0") : d.digits;
    mant += QString(qMax<qsizetype>(0, precision - mant.size()), u'0');
    // The mantissa shows one digit before the separator, so the exponent is one less than the
    // stored one; zero gets E+000.
    const int exp = d.digits.isEmpty() ? 0 : d.exponent - 1;
    QString out = mant.left(1);
    if (precision > 1)
        out += fs.DecimalSeparator + mant.mid(1);
    out += exp < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    out += QString::number(std::abs(exp)).rightJustified(3, u'0');
    if (d.negative && !d.digits.isEmpty())
        out.prepend(u'-');
    return out;
}

// Chooses plain or scientific notation by size and shows no trailing zeros. The choice comes after
// rounding, because a carry can add a digit before the point.
QString formatGeneral(double v, int precision, const TFormatSettings &fs)
{
    if (!std::isfinite(v))
        return nonFinite(v);
    precision = qBound(1, precision, 18);
    Decimal d = toDecimal(v);
    roundDigits(d, precision);
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    QString out;
    // With precision 15, 1E14 has exponent 15 and is written out, while 1E15 has 16 and turns
    // scientific. At the small end 0.00001 (exponent -4) is still plain and 0.000001 becomes 1E-6.
    if (d.exponent > precision || d.exponent < -4) {
        // Scientific: 1.5E-6, 1E20
        out = d.digits.left(1);
        if (d.digits.size() > 1)
            out += fs.DecimalSeparator + d.digits.mid(1);
        out += u'E' + QString::number(d.exponent - 1);
    } else if (d.exponent <= 0) {
        out = u'0' + QString(fs.DecimalSeparator) + QString(-d.exponent, u'0') + d.digits;
    } else {
        out = d.digits.left(d.exponent);
        out += QString(qMax<qsizetype>(0, d.exponent - out.size()), u'0');
        if (d.digits.size() > d.exponent)
            out += fs.DecimalSeparator + d.digits.mid(d.exponent);
    }
    if (d.negative)
        out.prepend(u'-');
    return out;
}

// One pass over one format string. It holds references only, so the format, the arguments and the
// settings must outlive it; the functions below use it as a temporary within one statement.
class FormatRun
{
public:
    FormatRun(const QString &fmt, const FormatArgs &args, const TFormatSettings &fs)
        : m_fmt(fmt), m_args(args), m_fs(fs)
    {
    }

    // Copies plain text up to each percent sign and lets spec() read what follows. An error does
    // not end the pass, it only makes the result false.
    bool run(QString &out)
    {
        bool ok = true;
        const qsizetype n = m_fmt.size();
        qsizetype i = 0;
        while (i < n) {
            const qsizetype pct = m_fmt.indexOf(u'%', i);
            if (pct < 0) {
                out += QStringView(m_fmt).mid(i);
                break;
            }
            out += QStringView(m_fmt).mid(i, pct - i);
            if (pct + 1 < n && m_fmt.at(pct + 1) == u'%') {
                out += u'%';
                i = pct + 2;
                continue;
            }
            // spec() moves m_pos on as it reads. On failure it stays where reading stopped, and
            // the characters from there on are copied as plain text.
            m_pos = pct + 1;
            QString piece;
            if (spec(piece)) {
                out += piece;
            } else {
                ok = false;
                // Keep the faulty specifier visible and go on after it.
                out += QStringView(m_fmt).mid(pct, m_pos - pct);
            }
            i = m_pos;
        }
        return ok;
    }

private:
    // The null character marks the end of the format; it is neither a digit nor a known type, so
    // the parsing steps need no length checks of their own.
    QChar cur() const { return m_pos < m_fmt.size() ? m_fmt.at(m_pos) : QChar(); }

    // A number or "*" (an integer argument); nullopt when neither is there, -1 on error.
    std::optional<qint64> numberOrStar(bool &error)
    {
        if (cur() == u'*') {
            ++m_pos;
            const FormatArg *a = nextArg();
            if (!a || (a->kind() != FormatArg::Kind::Int && a->kind() != FormatArg::Kind::Int64)) {
                error = true;
                return std::nullopt;
            }
            // Bounded like a written number: a large argument must not make a width of
            // billions of blanks out of a format string from outside.
            return std::clamp<qint64>(a->toInt(), -1000000, 1000000);
        }
        if (!cur().isDigit())
            return std::nullopt;
        qint64 v = 0;
        while (cur().isDigit()) {
            // The limit is applied at each digit, so v * 10 cannot overflow however long the
            // number is.
            v = qMin<qint64>(v * 10 + (cur().unicode() - u'0'), 1000000);
            ++m_pos;
        }
        return v;
    }

    // Hands out the argument at the index and steps on. Past the end it returns null and the index
    // stays; a negative index, possible through "*:", gives null too.
    const FormatArg *nextArg()
    {
        if (m_argIndex < 0 || m_argIndex >= m_args.size())
            return nullptr;
        return &m_args.at(m_argIndex++);
    }

    static QString pad(const QString &s, qint64 width, bool left)
    {
        if (s.size() >= width)
            return s;
        const QString fill(width - s.size(), u' ');
        return left ? s + fill : fill + s;
    }

    static QString minDigits(const QString &digits, std::optional<qint64> prec)
    {
        if (!prec || digits.size() >= *prec)
            return digits;
        return QString(*prec - digits.size(), u'0') + digits;
    }

    // Reads one specifier from m_pos and writes piece only on success. Arguments are taken in
    // reading order, so "%*.*f" uses the width first, then the precision, then the value.
    bool spec(QString &piece)
    {
        bool error = false;
        std::optional<qint64> first = numberOrStar(error);
        if (error)
            return false;
        // Only the colon tells an index from a width: "%0:s" sets the argument index to 0, while
        // in "%5d" the same first number stays as the width.
        if (first && cur() == u':') {
            ++m_pos;
            m_argIndex = int(qMin<qint64>(*first, 1000000));
            first.reset();
        }
        bool left = false;
        if (!first && cur() == u'-') {
            left = true;
            ++m_pos;
        }
        std::optional<qint64> width = first ? first : numberOrStar(error);
        if (error)
            return false;
        std::optional<qint64> prec;
        if (cur() == u'.') {
            ++m_pos;
            prec = numberOrStar(error);
            if (error)
                return false;
            // A point without a number means precision 0, so "%.f" shows no decimals.
            if (!prec)
                prec = 0;
        }
        // Only a "*" argument can be negative: -5 means left-justified in 5 places.
        if (width && *width < 0) {
            left = true;
            width = -*width;
        }
        // A negative precision counts as not given, so the default of the type applies.
        if (prec && *prec < 0)
            prec.reset();
        const QChar type = cur().toLower();
        if (type.isNull())
            return false;
        // Stepping over the type before the checks keeps its letter in the text that run() shows
        // for a faulty specifier.
        ++m_pos;
        // The argument is used up even if its kind does not fit, so the specifiers after a faulty
        // one still get their own arguments.
        const FormatArg *arg = nextArg();
        if (!arg)
            return false;
        const bool isInt = arg->kind() == FormatArg::Kind::Int || arg->kind() == FormatArg::Kind::Int64;
        const bool isNumber = isInt || arg->kind() == FormatArg::Kind::Float;
        QString s;
        switch (type.unicode()) {
        case u'd': {
            if (!isInt)
                return false;
            const qint64 v = arg->toInt();
            // The magnitude is formed unsigned because the smallest qint64 has no positive
            // counterpart. The minus is added after the zeros: -5 with precision 3 gives -005.
            const QString digits = v < 0 ? QString::number(quint64(0) - quint64(v)) : QString::number(v);
            s = minDigits(digits, prec);
            if (v < 0)
                s.prepend(u'-');
            break;
        }
        case u'u': {
            if (!isInt)
                return false;
            // A 32-bit argument wraps at its own width: -1 gives 4294967295 as Int but
            // 18446744073709551615 as Int64.
            const quint64 v =
                arg->kind() == FormatArg::Kind::Int ? quint64(quint32(arg->toInt())) : quint64(arg->toInt());
            s = minDigits(QString::number(v), prec);
            break;
        }
        case u'x': {
            if (!isInt)
                return false;
            // The width of the argument decides here as well: -1 gives eight F digits as Int and
            // sixteen as Int64.
            const quint64 v =
                arg->kind() == FormatArg::Kind::Int ? quint64(quint32(arg->toInt())) : quint64(arg->toInt());
            s = minDigits(QString::number(v, 16).toUpper(), prec);
            break;
        }
        case u'f':
            if (!isNumber)
                return false;
            s = formatFixed(arg->toFloat(), int(qMin<qint64>(prec.value_or(2), 18)), false, m_fs);
            break;
        case u'n':
            if (!isNumber)
                return false;
            s = formatFixed(arg->toFloat(), int(qMin<qint64>(prec.value_or(2), 18)), true, m_fs);
            break;
        case u'e':
            if (!isNumber)
                return false;
            s = formatExponent(arg->toFloat(), int(prec.value_or(15)), m_fs);
            break;
        case u'g':
            if (!isNumber)
                return false;
            s = formatGeneral(arg->toFloat(), int(prec.value_or(15)), m_fs);
            break;
        case u's':
            if (arg->kind() != FormatArg::Kind::String)
                return false;
            s = prec ? arg->toString().left(*prec) : arg->toString();
            break;
        default:
            return false;
        }
        // The width is a minimum; a longer text is not cut.
        piece = pad(s, width.value_or(0), left);
        return true;
    }

    const QString &m_fmt;
    const FormatArgs &m_args;
    const TFormatSettings &m_fs;
    qsizetype m_pos = 0;
    // Index of the next argument; it lives across specifiers, and "index:" moves it for all that
    // follow.
    int m_argIndex = 0;
};

} // namespace

// Leaves result untouched when any specifier is faulty.
bool TryFormat(const QString &fmt, const FormatArgs &args, QString &result, const TFormatSettings &settings)
{
    QString out;
    const bool ok = FormatRun(fmt, args, settings).run(out);
    if (ok)
        result = out;
    return ok;
}

QString Format(const QString &fmt, const FormatArgs &args)
{
    QString out;
    FormatRun(fmt, args, FormatSettings).run(out);
    return out;
}

// Fifteen digits hide binary rounding noise: 0.1 + 0.2 is shown as 0,3 with a decimal comma.
QString FloatToStr(double value, const TFormatSettings &settings)
{
    return formatGeneral(value, 15, settings);
}

// Leaves value untouched on failure. Thousands separators are not accepted: with a decimal comma
// "7,5" is read, but "1.234,5" stops at the point and fails.
bool TryStrToFloat(const QString &text, double &value, const TFormatSettings &settings)
{
    const QString t = text.trimmed();
    // sign, digits with at most one decimal separator (at least one digit), exponent
    QString plain;
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t.at(i) == u'+' || t.at(i) == u'-'))
        plain += t.at(i++);
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = t.at(i);
        if (c >= u'0' && c <= u'9') {
            plain += c;
            ++digits;
        } else if (c == settings.DecimalSeparator && !point) {
            plain += u'.';
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (t.at(i) == u'e' || t.at(i) == u'E')) {
        plain += u'e';
        ++i;
        if (i < n && (t.at(i) == u'+' || t.at(i) == u'-'))
            plain += t.at(i++);
        int expDigits = 0;
        while (i < n && t.at(i) >= u'0' && t.at(i) <= u'9') {
            plain += t.at(i++);
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    // Anything left over after the number makes the whole text invalid.
    if (i != n)
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(plain, &ok);
    // Texts beyond the range of a double, such as 1E999, are refused.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloatDef(const QString &text, double fallback)
{
    double v = 0;
    return TryStrToFloat(text, v) ? v : fallback;
}
