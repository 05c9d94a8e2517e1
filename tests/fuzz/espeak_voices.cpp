// The voice table of the synthesizer from any output: every language read is one
// lower-case word, and each language read is offered again, so no entry of the speech
// window's list is dropped for a language the table does name.

#include "FuzzSupport.h"
#include "reminders/EspeakVoices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QString output = QString::fromUtf8(fuzz::bytes(data, size));
    const EspeakVoiceList voices = ParseEspeakVoices(output);
    QStringList entries;
    for (const QStringList *list : {&voices.codes, &voices.others})
        for (const QString &code : *list) {
            FUZZ_CHECK(!code.isEmpty());
            FUZZ_CHECK(code == code.toLower());
            FUZZ_CHECK(!code.contains(u' ') && !code.contains(u'\t') && !code.contains(u'\n'));
            FUZZ_CHECK(EspeakOffers(voices, code));
            entries << code + QStringLiteral(" name");
        }
    FUZZ_CHECK(OfferedLanguageEntries(entries, voices) == entries);
    return 0;
}
