// A file the speech window reads aloud, from any bytes: a file with a zero byte is no text;
// any other gives its text, UTF-8 when the bytes are UTF-8, else Windows-1252. Read from the disk as the
// window reads it, the file gives the same.

#include "FuzzSupport.h"
#include "platform/RegularFile.h"
#include "reminders/SpeechText.h"

#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QByteArray bytes = fuzz::bytes(data, size);
    const std::optional<QString> text = SpeechTextOfBytes(bytes);
    FUZZ_CHECK(text.has_value() == !bytes.contains('\0'));
    if (text) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString asUtf8 = utf8.decode(bytes);
        if (!utf8.hasError())
            FUZZ_CHECK(*text == asUtf8); // a byte-order mark is dropped, so no byte round trip
        else
            FUZZ_CHECK(*text == cp1252::decode(bytes));
    }

    const QString path = fuzz::scratchDir() + QStringLiteral("speech.txt");
    fuzz::putFile(path, bytes);
    QByteArray read;
    const qint64 limit = 64;
    const platform::RegularFileRead result = platform::readRegularFile(path, limit, read);
    FUZZ_CHECK(result == (bytes.size() > limit ? platform::RegularFileRead::TooLarge
                                               : platform::RegularFileRead::Read));
    if (result == platform::RegularFileRead::Read)
        FUZZ_CHECK(read == bytes);
    return 0;
}
