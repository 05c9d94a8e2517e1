/*
 * Converts between bytes and UTF-16 units one to one, with the High table covering the only range
 * where the two numberings differ. decode and equals index the table by byte; encode and both
 * canEncode overloads go through byteOf, which searches it in the other direction. No entry occurs
 * twice or falls in a range byteOf passes straight through, so every byte survives decode followed
 * by encode.
 */
#include "foundation/Codec1252.h"

namespace
{

// Characters of the bytes 0x80..0x9F.
constexpr char16_t High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int byteOf(QChar c)
{
    const char16_t u = c.unicode();
    // U+0080 to U+009F must not pass here: byte 0x80 means U+20AC, so U+0080 has no byte, while
    // U+0081 is found in the table.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (High[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace

namespace cp1252
{

QString decode(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (const char ch : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and would miss the range test
        // without this cast.
        const auto b = static_cast<unsigned char>(ch);
        *d++ = QChar(b >= 0x80 && b < 0xA0 ? High[b - 0x80] : char16_t(b));
    }
    return out;
}

QByteArray encode(const QString &text, bool *ok)
{
    QByteArray out;
    out.reserve(text.size());
    bool all = true;
    for (const QChar c : text) {
        const int b = byteOf(c);
        if (b < 0) {
            all = false;
            out += '?';
        } else {
            out += static_cast<char>(b);
        }
    }
    if (ok)
        *ok = all;
    return out;
}

bool equals(QByteArrayView bytes, QStringView text)
{
    if (bytes.size() != text.size())
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b >= 0x80 && b < 0xA0 ? High[b - 0x80] : char16_t(b)) != text[i].unicode())
            return false;
    }
    return true;
}

bool canEncode(QChar c)
{
    return byteOf(c) >= 0;
}

bool canEncode(const QString &text)
{
    for (const QChar c : text)
        if (byteOf(c) < 0)
            return false;
    return true;
}

} // namespace cp1252
