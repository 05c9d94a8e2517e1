// The reading of keys typed into time and date fields, from any keys: a reading that takes
// the keys keeps every section within its places and its range, and takes every key on the
// way to it (no value is reachable only through a key that was refused).
// Input: the keys; ".", ":", "/" and "-" stand for the separator key.

#include "FuzzSupport.h"
#include "foundation/TypedFields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    QString typed = fuzz::parts(data, size, 1)[0].left(40);
    for (QChar &c : typed)
        if (c == u'.' || c == u'/' || c == u'-')
            c = TypedSeparator;

    const QList<TypedSection> date = {{2, 1, 31, false}, {2, 1, 12, false}, {4, 0, 9999, false}};
    const std::pair<QList<TypedSection>, TypedDigits> fields[] = {
        {TimeSections(2, 23, false), TypedDigits::FromRight},
        {TimeSections(2, 24, false), TypedDigits::FromRight},
        {TimeSections(1, 9, false), TypedDigits::FromRight},
        {TimeSections(2, 99, true), TypedDigits::FromRight},
        {TimeSections(4, 9999, true), TypedDigits::FromRight},
        {date, TypedDigits::FromLeft}};
    for (const auto &[sections, order] : fields) {
        const TypedReading r = ReadTyped(typed, sections, order);
        if (r.refused)
            continue;
        FUZZ_CHECK(r.values.size() == sections.size() && r.digits.size() == sections.size());
        FUZZ_CHECK(r.current >= 0 && r.current < sections.size());
        for (qsizetype i = 0; i < sections.size(); ++i) {
            FUZZ_CHECK(r.digits.at(i).size() <= sections.at(i).width);
            FUZZ_CHECK(r.values.at(i) <= sections.at(i).maximum);
        }
        for (qsizetype k = 1; k < typed.size(); ++k)
            FUZZ_CHECK(!ReadTyped(typed.left(k), sections, order).refused);
    }
    return 0;
}
