// The date and time readers from any text, by the regional formats and by any date
// pattern, and the date formatter with any pattern. A date read by the stored-date
// pattern formats and reads back as the same day.
// Input: text, then NUL, then a pattern.

#include "FuzzSupport.h"
#include "foundation/DateTimeFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QList<QString> in = fuzz::parts(data, size, 2);
    const QString &text = in[0], &pattern = in[1];

    TDateTime v = 0;
    for (const auto reader : {&TryStrToDate, &TryStrToTime, &TryStrToDateTime})
        if (reader(text, v, FormatSettings))
            FormatDateTime(pattern, v);
    if (TryStrToDateFmt(pattern, text, v))
        FormatDateTime(pattern, v);
    if (TryStrToDateTimeFmt(pattern, text, v))
        FormatDateTime(pattern, v);
    FormatDateTime(pattern, 45371.75);
    FormatDateTime(pattern, -693593.5);

    if (TryStrToDateFmt(QStringLiteral("DD.MM.YYYY"), text, v)) {
        const QString shown = FormatDateTime(QStringLiteral("dd.mm.yyyy"), v);
        TDateTime back = 0;
        FUZZ_CHECK(TryStrToDateFmt(QStringLiteral("DD.MM.YYYY"), shown, back));
        FUZZ_CHECK(back == v);
    }
    return 0;
}
