// Format with a format string from outside (a translation, a setting) and the arguments
// the program passes: never more than the specifiers ask for, and TryFormat and Format
// agree on every specifier that fits.
// Input: the format string, then NUL, then a text argument.

#include "foundation/Format.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QList<QString> in = fuzz::parts(data, size, 2);
    const QString &fmt = in[0];
    // What the program's texts are formatted with: counts, minutes, sums, names, a
    // letter, a file size and a time stamp in milliseconds.
    const FormatArgs args = {42, -7, 8.25, in[1], u'x', qint64(123456789012LL), -1.5e300};
    QString tried;
    const bool ok = TryFormat(fmt, args, tried);
    const QString formatted = Format(fmt, args);
    if (ok)
        FUZZ_CHECK(formatted == tried);
    QString unused;
    TryFormat(fmt, {}, unused);
    double number;
    if (TryStrToFloat(in[1], number))
        FloatToStr(number);
    return 0;
}
