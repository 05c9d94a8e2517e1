// The reading of a field's whole text (pasted, dropped or typed) into a time or a date, from
// any text: a value that is taken lies within its field's range, and written the way the
// field shows it, it reads back as the same value.
// Input: the text.

#include <QDate>

#include "FuzzSupport.h"
#include "foundation/TypedFields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QString text = fuzz::parts(data, size, 1)[0].left(60);

    const TimeFieldKind kinds[] = {TimeKindOf(2, 23, false),     TimeKindOf(2, 24, false),
                                   TimeKindOf(1, 9, false),      TimeKindOf(2, 59, false),
                                   TimeKindOf(2, 99, true),      TimeKindOf(4, 9999, true),
                                   TimeKindOf(2, 23, true, u'.')};
    for (const TimeFieldKind &kind : kinds) {
        const WholeTime t = ReadWholeTime(text, kind);
        FUZZ_CHECK(t.valid == t.reason.isEmpty());
        if (!t.valid)
            continue;
        FUZZ_CHECK(t.hours >= 0 && t.hours <= kind.maxHours);
        FUZZ_CHECK(t.minutes >= 0 && t.minutes <= 59 && t.seconds >= 0 && t.seconds <= 59);
        FUZZ_CHECK(kind.seconds || t.seconds == 0);
        QString shown = QString::number(t.hours) + u':' + QString::number(t.minutes).rightJustified(2, u'0');
        if (kind.seconds)
            shown += u':' + QString::number(t.seconds).rightJustified(2, u'0');
        const WholeTime again = ReadWholeTime(shown, kind);
        FUZZ_CHECK(again.valid && again.hours == t.hours && again.minutes == t.minutes &&
                   again.seconds == t.seconds);
    }

    const QDate lowest(1, 1, 1), highest(9999, 12, 31);
    for (const char *order : {"dmy", "mdy", "ymd"}) {
        const WholeDate d = ReadWholeDate(text, QLatin1String(order), lowest, highest);
        FUZZ_CHECK(d.valid == d.reason.isEmpty());
        if (!d.valid)
            continue;
        FUZZ_CHECK(d.date.isValid() && d.date >= lowest && d.date <= highest);
        QString shown;
        for (const char c : QByteArray(order)) {
            if (!shown.isEmpty())
                shown += u'.';
            shown += c == 'd'   ? QString::number(d.date.day())
                     : c == 'm' ? QString::number(d.date.month())
                                : QString::number(d.date.year()).rightJustified(4, u'0');
        }
        const WholeDate again = ReadWholeDate(shown, QLatin1String(order), lowest, highest);
        FUZZ_CHECK(again.valid && again.date == d.date);
    }
    return 0;
}
