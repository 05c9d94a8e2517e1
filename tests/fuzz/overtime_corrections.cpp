// "Zeitausgleich.txt" from any bytes: what is read writes out and reads back as the same
// rows once the writer has taken line breaks and TABs out of the fields, and from the
// second write on the bytes stay the same.

#include "FuzzSupport.h"
#include "protocol/AccountCorrections.h"

namespace
{
QStringList model(const OvertimeCorrections &c, bool cleaned)
{
    QStringList out;
    for (const OvertimeCorrection &r : c.rows) {
        const auto f = [cleaned](const QString &s) { return cleaned ? fuzz::asWrittenField(s) : s; };
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(r.year)
                   .arg(r.month)
                   .arg(r.month > 0 ? QString() : f(r.key), f(r.plus), f(r.minus), f(r.note));
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    fuzz::dataFolder();
    const QString path = OvertimeCorrectionsPath();
    fuzz::putFile(path, fuzz::bytes(data, size));
    const OvertimeCorrections first = LoadOvertimeCorrections(path);
    FUZZ_CHECK(first.status == CorrectionsStatus::Read);
    for (const OvertimeCorrection &r : first.rows)
        FUZZ_CHECK(r.month == 0 || (r.month >= 1 && r.month <= 12));

    FUZZ_CHECK(SaveOvertimeCorrections(path, first));
    const QByteArray written = fuzz::getFile(path);
    const OvertimeCorrections second = LoadOvertimeCorrections(path);
    FUZZ_CHECK(second.status == CorrectionsStatus::Read);
    FUZZ_CHECK(model(second, false) == model(first, true));
    FUZZ_CHECK(!second.needsRewrite || first.needsRewrite);
    FUZZ_CHECK(SaveOvertimeCorrections(path, second));
    FUZZ_CHECK(fuzz::getFile(path) == written);
    return 0;
}
