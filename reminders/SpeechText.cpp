/*
 * Decodes the bytes as UTF-8 first, since a wrong guess shows up as a decoding error, and only
 * then as Windows-1252.
 */
#include "reminders/SpeechText.h"

#include <QStringDecoder>

#include "foundation/Codec1252.h"

std::optional<QString> SpeechTextOfBytes(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return std::nullopt;
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = cp1252::decode(bytes);
    return text;
}
