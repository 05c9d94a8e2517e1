#pragma once
// MD5 digests of files and texts, the identifiers of the PC and the user, and the
// system's own scramblers with their check sums.
//
// The scramblers keep stored values from being read at a glance; they are obfuscation,
// not cryptography. Their constants are part of every stored file: changing one makes
// the files written before unreadable.

#include <QByteArray>
#include <QString>

class QIODevice;

// The key with which identifiers and password digests are scrambled before hashing.
// A setting may replace it; the default keeps the identifiers and digests of existing
// settings files valid.
inline constexpr int DefaultIdentifierKey = 614293;
inline int IdentifierKey = DefaultIdentifierKey;

// Files above this size are not hashed (the digest texts of the suite were always
// limited to it).
inline constexpr qint64 MD5FileSizeLimit = 268435456;

// Digest texts: 32 upper-case hexadecimal digits.
QString MD5OfBytes(const QByteArray &bytes);
// The digest of the Windows-1252 bytes of text (characters that code page lacks count
// as "?").
QString MD5OfText(const QString &text);
// The digest of the whole stream from its start (it is rewound when it can be); "" when
// the stream is not open or a read fails.
QString MD5OfStream(QIODevice &stream);
// The digest of the file; "" when it is missing, unreadable or larger than
// MD5FileSizeLimit.
QString MD5OfFile(const QString &fileName);
// The file exists, is not too large and its digest equals hex (upper or lower case).
bool FileHasMD5(const QString &fileName, const QString &hex);

// Identifier text of text: the digest of its scrambled form cut into groups of 6, 6, 6,
// 6 and 8 digits joined by "-" (36 characters).
QString MakeIdFromText(const QString &text);
// The digest text of the scrambled form of text (stored password digests).
QString HashText(const QString &text);

// The stream scrambler: the result is as long as the input and may hold any byte, so
// it is stored Base64-encoded. Only the low 16 bits of key count.
QByteArray ScrambleString(const QByteArray &bytes, int key);
QByteArray UnscrambleString(const QByteArray &bytes, int key);

// The stored form of a secret text: Base64 of the scrambled Windows-1252 bytes. *ok
// (when given) is false when text holds a character that code page lacks.
QString ScrambleToBase64(const QString &text, int key, bool *ok = nullptr);
// Inverse of ScrambleToBase64; "" with *ok false when base64 is not valid Base64.
QString UnscrambleFromBase64(const QString &base64, int key, bool *ok = nullptr);

// The substitution scrambler for printable ASCII (32..126); other characters pass
// unchanged. A check character is appended when the text holds a printable character.
QString ScrambleChars(const QString &text, int key);
// Inverse of ScrambleChars; "" when the check character does not fit.
QString UnscrambleChars(const QString &text, int key);

// Integrity sums over the Windows-1252 bytes of text (they wrap around at 32 bits).
// CharSum: the sum of the byte values. WeightedChecksum: each byte times a weight that
// follows a cycle of 7 and grows by one with each cycle, summed, plus the length.
int CharSum(const QString &text);
int WeightedChecksum(const QString &text);

// Identity sources.
// The hardware address of network adapter number lana (0 = the first one) as six
// upper-case hexadecimal pairs joined by "-"; "" when there is no such adapter.
QString GetMacAddressOfLana(int lana);
// The address of the first adapter; "" when there is none.
QString GetFirstMacAddress();
// The installation's product id: on Linux the machine id; "" when unreadable.
QString GetWindowsProductId();
// The user's login name in upper case (at most 255 characters).
QString GetUserNameUpper();
// MakeIdFromText of the user name joined with the product id, or when that is empty
// the first adapter address, or when that is empty fallback.
QString GetPcId(const QString &fallback);

// The user ID by its source: 1 product (machine) id, 2 first adapter address, 3 drive serial
// number, 4 computer name, each made an ID together with the user's section; 5 the ID the
// user defined; any other source the PC-ID.
QString UserIdFor(int source, const QString &userSection, const QString &productId, const QString &firstMac,
                  const QString &driveSerial, const QString &computerName, const QString &definedId);
