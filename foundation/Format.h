#pragma once
// Format(fmt, args): the one printf-like formatter of the program. The texts of the
// text table are written for it ("Erstellt mit der %s %s", "KW%2.2d", "%1.*f").
//
// A format specifier is  % [index:] [-] [width] [.precision] type
//   index       digits: the argument to use (counted from 0); the following specifiers
//               go on with the next argument ("%s and %0:s" uses the first one twice)
//   -           left-justify in the width (default: right-justify)
//   width       minimum width, padded with blanks
//   precision   d, u, x: minimum number of digits (zeros in front, after a minus)
//               f, n: decimals (default 2); e, g: significant digits (default 15)
//               s: maximum number of characters
//   *           as index, width or precision: taken from the next (integer) argument
//   type        d decimal, u unsigned, x hexadecimal (upper case), f fixed, n fixed with
//               thousands separators, e scientific, g general, s string (a text or a
//               character); upper or lower case
//   %%          a percent sign
// Decimal and thousands separators are the regional ones (FormatSettings). Floats are
// rounded half away from zero on their decimal digits: "%.2f" of 0.125 is "0.13" (the
// double nearest 2.675 lies just below it, so that one gives "2.67"). f, n, e and g take
// integer arguments as well.
//
// Index, width and precision are at most MaxFormatWidth; a larger one is an error.
//
// A specifier that does not fit its argument (a text for %d, a missing argument, an
// unknown type) is an error: TryFormat returns false; Format keeps that specifier as it
// stands in the result, so a faulty translation shows up but never stops the program.

#include <QList>
#include <QString>

#include "foundation/FormatSettings.h"

constexpr qint64 MaxFormatWidth = 4096;

class FormatArg
{
public:
    enum class Kind { Int, Int64, Float, String };

    FormatArg(int v) : m_kind(Kind::Int), m_int(v) {}
    FormatArg(unsigned v) : m_kind(Kind::Int64), m_int(qint64(v)) {}
    FormatArg(long v) : m_kind(Kind::Int64), m_int(qint64(v)) {}
    FormatArg(unsigned long v) : m_kind(Kind::Int64), m_int(qint64(v)) {}
    FormatArg(long long v) : m_kind(Kind::Int64), m_int(qint64(v)) {}
    FormatArg(unsigned long long v) : m_kind(Kind::Int64), m_int(qint64(v)) {}
    FormatArg(double v) : m_kind(Kind::Float), m_float(v) {}
    FormatArg(float v) : m_kind(Kind::Float), m_float(v) {}
    FormatArg(const QString &v) : m_kind(Kind::String), m_string(v) {}
    FormatArg(const char *v) : m_kind(Kind::String), m_string(QString::fromUtf8(v)) {}
    FormatArg(const char16_t *v) : m_kind(Kind::String), m_string(QString::fromUtf16(v)) {}
    FormatArg(QChar v) : m_kind(Kind::String), m_string(v) {}
    FormatArg(char16_t v) : m_kind(Kind::String), m_string(QChar(v)) {}
    FormatArg(char v) : m_kind(Kind::String), m_string(QChar::fromLatin1(v)) {}
    FormatArg(bool) = delete; // a flag is no number: write "True"/"False" or 1/0 yourself

    Kind kind() const { return m_kind; }
    qint64 toInt() const { return m_int; }
    double toFloat() const { return m_kind == Kind::Float ? m_float : double(m_int); }
    const QString &toString() const { return m_string; }

private:
    Kind m_kind;
    qint64 m_int = 0;
    double m_float = 0;
    QString m_string;
};

using FormatArgs = QList<FormatArg>;

QString Format(const QString &fmt, const FormatArgs &args = {});
bool TryFormat(const QString &fmt, const FormatArgs &args, QString &result,
               const TFormatSettings &settings = FormatSettings);

// Numbers as the user reads and types them (regional decimal separator):
// FloatToStr gives up to 15 significant digits without trailing zeros ("7,5", "1E20");
// TryStrToFloat reads an optional sign, digits with the decimal separator and an
// optional exponent, blanks around allowed.
QString FloatToStr(double value, const TFormatSettings &settings = FormatSettings);
bool TryStrToFloat(const QString &text, double &value, const TFormatSettings &settings = FormatSettings);
double StrToFloatDef(const QString &text, double fallback);
