// "Urlaubausgleich.txt" from any bytes: what is read writes out and reads back as the same
// rows once the writer has taken line breaks and TABs out of the fields, and from the
// second write on the bytes stay the same.

#include "FuzzSupport.h"
#include "protocol/AccountCorrections.h"

namespace
{
QStringList model(const VacationCorrections &c, bool cleaned)
{
    QStringList out;
    for (const VacationCorrection &r : c.rows) {
        const auto f = [cleaned](const QString &s) { return cleaned ? fuzz::asWrittenField(s) : s; };
        out << f(r.year) + u'|' + f(r.correction) + u'|' + f(r.note);
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    fuzz::dataFolder();
    const QString path = VacationCorrectionsPath();
    fuzz::putFile(path, fuzz::bytes(data, size));
    const VacationCorrections first = LoadVacationCorrections(path);
    FUZZ_CHECK(first.status == CorrectionsStatus::Read);
    FUZZ_CHECK(SaveVacationCorrections(path, first));
    const QByteArray written = fuzz::getFile(path);
    const VacationCorrections second = LoadVacationCorrections(path);
    FUZZ_CHECK(second.status == CorrectionsStatus::Read);
    FUZZ_CHECK(model(second, false) == model(first, true));
    FUZZ_CHECK(SaveVacationCorrections(path, second));
    FUZZ_CHECK(fuzz::getFile(path) == written);
    // A year found once is found again.
    for (const VacationCorrection &r : first.rows) {
        bool ok = false;
        const int year = r.year.trimmed().toInt(&ok);
        if (ok && QString::number(year) == r.year.trimmed())
            FUZZ_CHECK(second.find(year) != nullptr);
    }
    return 0;
}
