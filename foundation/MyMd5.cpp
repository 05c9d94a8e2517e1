/*
 * Builds digests, identifiers and reversible scrambled texts. Text is first turned into
 * Windows-1252 bytes, except in the substitution scrambler, which works on the characters
 * themselves. A made identifier passes through ScrambleString with IdentifierKey, then MD5, then
 * grouping, so the key, the encoding and the constants below all shape its value. File digests end
 * in MD5OfStream, and the PC identifier draws on facts the platform reports, moving to the next
 * source while one is empty.
 */
#include "foundation/MyMd5.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <array>
#include <unistd.h>

#include "foundation/Codec1252.h"
#include "platform/IdentityFacts.h"
#include "platform/RegularFile.h"

namespace
{

// Constants of the stream scrambler's 16-bit state.
constexpr quint32 StateMultiplier = 40503;
constexpr quint32 StateAddend = 28411;

// Constants of the substitution scrambler.
constexpr int CharModulus = 47;
constexpr int PositionStep = 3;
constexpr int FirstPrintable = 32;
constexpr int PrintableCount = 95;

// The substitution alphabet: the 95 printable characters in the system's own order.
// Character code c (32..126) stands at index c - 32.
constexpr char Alphabet[] =
    "R(d,L>`g/@yv\\&u~oaSVXHeIB06!bn]h[}'NjKMx3:WtA)1-QzEZ#fDO.?<l8{\"$Y+*9iwUsck^2;5F_7=pmJ% rG4PqCT|";
static_assert(sizeof(Alphabet) == PrintableCount + 1);

// Weights of WeightedChecksum within one cycle of 7.
constexpr std::array<int, 7> CycleWeights{3, 7, 1, 5, 2, 6, 4};

constexpr int StreamBlock = 131072;

// Maps a character back to the code it replaces: the alphabet's first character yields 32, its
// last 126. Slots of characters outside the alphabet stay 0, so callers test isPrintable first,
// which also keeps the index below 128.
struct InverseAlphabet {
    std::array<int, 128> code{};
    constexpr InverseAlphabet()
    {
        for (int i = 0; i < PrintableCount; ++i)
            code[static_cast<unsigned char>(Alphabet[i])] = FirstPrintable + i;
    }
};
constexpr InverseAlphabet Inverse;

bool isPrintable(char16_t c)
{
    return c >= FirstPrintable && c < FirstPrintable + PrintableCount;
}

// Brings v into 32..126 by steps of 95.
int wrapPrintable(qint64 v)
{
    // The remainder of a negative number is negative or zero in C++, hence the correction: -1
    // gives -33, then 62, then 94. Above the range, 130 gives 3, then 35.
    qint64 r = (v - FirstPrintable) % PrintableCount;
    if (r < 0)
        r += PrintableCount;
    return static_cast<int>(r) + FirstPrintable;
}

// Key mod the character modulus, never negative.
int charKey(int key)
{
    const int r = key % CharModulus;
    return r < 0 ? r + CharModulus : r;
}

QChar substitute(int code)
{
    return QChar(static_cast<char16_t>(static_cast<unsigned char>(Alphabet[code - FirstPrintable])));
}

QString groupedId(const QString &digest)
{
    QString d = digest;
    if (d.size() < 32)
        d += QString(32 - d.size(), QLatin1Char('F'));
    return d.mid(0, 6) + QLatin1Char('-') + d.mid(6, 6) + QLatin1Char('-') + d.mid(12, 6) + QLatin1Char('-') +
           d.mid(18, 6) + QLatin1Char('-') + d.mid(24, 8);
}

} // namespace

QString MD5OfBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

QString MD5OfText(const QString &text)
{
    return MD5OfBytes(cp1252::encode(text));
}

QString MD5OfStream(QIODevice &stream)
{
    if (!stream.isOpen() || !stream.isReadable())
        return {};
    if (!stream.isSequential() && !stream.seek(0))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray block(StreamBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 n = stream.read(block.data(), block.size());
        // A failed read discards what was hashed so far, so the digest of a mere part is not
        // returned.
        if (n < 0)
            return {};
        if (n == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), n));
    }
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

QString MD5OfFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() > MD5FileSizeLimit)
        return {};
    // Opened without waiting: a FIFO swapped in after the look above is refused.
    const int fd = platform::openRegularFile(fileName);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // After a successful open AutoCloseHandle leaves the closing to the QFile; on failure the
        // descriptor must be closed here.
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    return MD5OfStream(file);
}

bool FileHasMD5(const QString &fileName, const QString &hex)
{
    const QString digest = MD5OfFile(fileName);
    // An empty digest means failure; without the first test it would equal an empty hex.
    return !digest.isEmpty() && digest.compare(hex, Qt::CaseInsensitive) == 0;
}

QString MakeIdFromText(const QString &text)
{
    return groupedId(HashText(text));
}

QString HashText(const QString &text)
{
    // IdentifierKey is read at each call, so a setting that replaces it must do so before the
    // first identifier or digest is made.
    return MD5OfBytes(ScrambleString(cp1252::encode(text), IdentifierKey));
}

QByteArray ScrambleString(const QByteArray &bytes, int key)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    quint32 state = static_cast<quint32>(key) & 0xFFFF;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<quint8>(bytes[i]);
        const auto o = static_cast<quint8>(b ^ (state >> 8));
        out[i] = static_cast<char>(o);
        // The output byte feeds the next state, so each byte depends on those before it. With key
        // 256 the byte 65 is XORed with 1 and gives 64; the state becomes (320 * 40503 + 28411)
        // mod 65536 = 13243, and the next byte is XORed with 51. The product fits in 32 bits.
        state = ((state + o) * StateMultiplier + StateAddend) & 0xFFFF;
    }
    return out;
}

QByteArray UnscrambleString(const QByteArray &bytes, int key)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    quint32 state = static_cast<quint32>(key) & 0xFFFF;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<quint8>(bytes[i]);
        out[i] = static_cast<char>(b ^ (state >> 8));
        // The scrambled byte, not the decoded one, goes in here: it is what ScrambleString added,
        // so both run through the same states.
        state = ((state + b) * StateMultiplier + StateAddend) & 0xFFFF;
    }
    return out;
}

QString ScrambleToBase64(const QString &text, int key, bool *ok)
{
    return QString::fromLatin1(ScrambleString(cp1252::encode(text, ok), key).toBase64());
}

QString UnscrambleFromBase64(const QString &base64, int key, bool *ok)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const bool valid = decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok;
    // Tells only whether the Base64 is valid; a wrong key still yields text with true.
    if (ok)
        *ok = valid;
    if (!valid)
        return {};
    return cp1252::decode(UnscrambleString(decoded.decoded, key));
}

QString ScrambleChars(const QString &text, int key)
{
    const int shift = charKey(key);
    QString out;
    out.reserve(text.size() + 1);
    qint64 sum = 0;
    bool anyPrintable = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isPrintable(c)) {
            out += text[i];
            continue;
        }
        anyPrintable = true;
        sum += c;
        // The position counts characters that pass unchanged too, as it does when decoding. With
        // key 5 a lone "A" becomes 65 + 5 + 3 = 73, which selects index 41 of the alphabet.
        out += substitute(wrapPrintable(qint64(c) + shift + qint64(PositionStep) * (i + 1)));
    }
    // The whole key counts here, not its remainder: keys 5 and 52 shift alike, but for "A" their
    // check codes are 70 and 117, so the wrong one is noticed.
    if (anyPrintable)
        out += substitute(wrapPrintable(qint64(key) + sum));
    return out;
}

QString UnscrambleChars(const QString &text, int key)
{
    const int shift = charKey(key);
    QString out;
    out.reserve(text.size());
    qint64 sum = 0;
    int last = 0;
    bool anyPrintable = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isPrintable(c)) {
            out += text[i];
            continue;
        }
        anyPrintable = true;
        last = wrapPrintable(qint64(Inverse.code[c]) - shift - qint64(PositionStep) * (i + 1));
        sum += last;
        out += QChar(static_cast<char16_t>(last));
    }
    // ScrambleChars appends no check character to such a text. This also returns for an empty
    // text, on which back() below must not be called.
    if (!anyPrintable)
        return out;
    // The check character is the last one; it was decoded with the others above.
    const char16_t check = text.back().unicode();
    // The loop added the decoded check character to sum as well, so it is taken out again. For "A"
    // with key 5 it decodes to 59: 124 - 59 + 5 = 70, the code that was appended.
    if (!isPrintable(check) || wrapPrintable(sum - last + key) != Inverse.code[check])
        return {};
    out.chop(1);
    return out;
}

int CharSum(const QString &text)
{
    quint32 sum = 0;
    // Without the cast, bytes above 127 would count as negative where char is signed.
    for (const char b : cp1252::encode(text))
        sum += static_cast<quint8>(b);
    return static_cast<int>(sum);
}

int WeightedChecksum(const QString &text)
{
    const QByteArray bytes = cp1252::encode(text);
    quint32 sum = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The first seven bytes weigh 3, 7, 1, 5, 2, 6, 4 and the eighth 3 + 1 = 4, so swapped
        // neighbours usually change the sum. "AB" gives 65 * 3 + 66 * 7 + 2 = 659.
        const quint32 weight = CycleWeights[i % 7] + static_cast<quint32>(i / 7);
        sum += static_cast<quint8>(bytes[i]) * weight;
    }
    return static_cast<int>(sum + static_cast<quint32>(bytes.size()));
}

QString GetMacAddressOfLana(int lana)
{
    const QList<QByteArray> addresses = platform::identityFacts().adapterAddresses();
    if (lana < 0 || lana >= addresses.size() || addresses[lana].size() != 6)
        return {};
    return QString::fromLatin1(addresses[lana].toHex('-').toUpper());
}

QString GetFirstMacAddress()
{
    return GetMacAddressOfLana(0);
}

QString GetWindowsProductId()
{
    return platform::identityFacts().machineId();
}

QString GetUserNameUpper()
{
    return platform::identityFacts().userName().left(255).toUpper();
}

QString GetPcId(const QString &fallback)
{
    QString source = GetWindowsProductId();
    // The order of the sources is part of the identifier: a machine whose product id becomes
    // readable later gets a different one.
    if (source.isEmpty())
        source = GetFirstMacAddress();
    if (source.isEmpty())
        source = fallback;
    return MakeIdFromText(GetUserNameUpper() + source);
}

QString UserIdFor(int source, const QString &userSection, const QString &productId, const QString &firstMac,
                  const QString &driveSerial, const QString &computerName, const QString &definedId)
{
    switch (source) {
    case 1:
        return MakeIdFromText(userSection + productId);
    case 2:
        return MakeIdFromText(userSection + firstMac);
    case 3:
        return MakeIdFromText(userSection + driveSerial);
    case 4:
        return MakeIdFromText(userSection + computerName);
    case 5:
        return definedId;
    default:
        // The drive serial serves only as the last fallback here, and userSection is not used:
        // GetPcId joins the login name instead.
        return GetPcId(driveSerial);
    }
}
