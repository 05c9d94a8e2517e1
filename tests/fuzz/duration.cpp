// The duration readers and the masked-field repair from any text, and the duration
// formatter with any pattern. A text that passes IsValidDurationText and holds no more
// than a few digits per field reads back as the same duration after it was formatted.
// Input: text, then NUL, then a pattern.

#include "FuzzSupport.h"
#include "foundation/Durations.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QList<QString> in = fuzz::parts(data, size, 2);
    const QString &text = in[0], &pattern = in[1];

    const TDateTime value = StrToDuration(text);
    FormatDuration(pattern, value);
    FormatDurationWithDays(value);
    RoundToMinute(value);
    RoundToSecond(value);
    for (const char *p : {"h:nn", "hh:nn", "nn:ss", "hh:nn:ss"}) {
        NormalizeTimeText(text, QString::fromLatin1(p));
        NormalizeTimeTextUpTo24(text, QString::fromLatin1(p));
    }
    NormalizeTimeText(text, pattern);

    static const QRegularExpression modest(QStringLiteral("^-?[0-9 ]{1,5}:[0-9 ]{1,2}(:[0-9 ]{1,2})?$"));
    if (IsValidDurationText(text) && modest.match(text).hasMatch()) {
        const QString shown = FormatDuration(QStringLiteral("h:nn:ss"), value);
        FUZZ_CHECK(IsValidDurationText(shown));
        FUZZ_CHECK(qAbs(StrToDuration(shown) - value) < 1e-9);
    }
    return 0;
}
