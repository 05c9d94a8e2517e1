/*
 * Turns text into sealed text and back through libsodium, and makes and checks password verifiers.
 * TSecretKey holds the derived key, which Seal and Open use once Derive has succeeded; the two
 * password functions build on it and put the salt in front of the sealed bytes. Both ways end in
 * sealBytes and openBytes, which must agree on one layout: nonce, authentication tag, cipher text.
 * Sealing reports failure as an empty string, opening as false.
 */
#include "foundation/SecretBox.h"

#include <sodium.h>

namespace
{
const QLatin1String KeyPrefix("S1:");
const QLatin1String PasswordPrefix("P1:");

// sodium_init() gives 0 the first time, 1 when the library was already set up and -1 on failure,
// so both good results pass. The static keeps the first answer for the whole run.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Needs a set-up library, which a valid key implies. The result is 24 bytes of nonce, 16 of tag
// and then the text: "abc" gives 43 bytes.
QByteArray sealBytes(const unsigned char *key, const QString &plain)
{
    const QByteArray message = plain.toUtf8();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    // Drawn anew for each call, since a nonce must not serve twice under one key. The same text
    // sealed twice therefore gives two different results.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()), message.size(), nonce,
                          key);
    return out;
}

bool openBytes(const unsigned char *key, const QByteArray &box, QString &plain)
{
    // 40 bytes, the size of a sealed empty text. A shorter box would make the message size below
    // negative.
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (box.size() < overhead)
        return false;
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    QByteArray message(box.size() - overhead, '\0');
    // The tag is verified before anything is decrypted, and plain is assigned only after that, so
    // a refused box leaves the caller's string as it was.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, nonce, key) != 0)
        return false;
    plain = QString::fromUtf8(message);
    sodium_memzero(message.data(), message.size());
    return true;
}

bool decodeBase64(const QString &text, QByteArray &bytes)
{
    // Without the abort flag Qt skips characters outside the alphabet, and a damaged text would
    // decode to other bytes instead of being refused here.
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return false;
    bytes = *result;
    return true;
}
} // namespace

TSecretKey::~TSecretKey()
{
    Clear();
}

TSecretKey::TSecretKey(const TSecretKey &other)
    : m_key(other.m_key), m_salt(other.m_salt), m_valid(other.m_valid)
{
}

TSecretKey &TSecretKey::operator=(const TSecretKey &other)
{
    if (this != &other) {
        m_key = other.m_key;
        m_salt = other.m_salt;
        m_valid = other.m_valid;
    }
    return *this;
}

// sodium_memzero() is not optimised away as a plain memset before destruction may be. The salt is
// kept; m_valid alone tells whether the key can be used.
void TSecretKey::Clear()
{
    sodium_memzero(m_key.data(), m_key.size());
    m_valid = false;
}

QByteArray TSecretKey::NewSalt()
{
    QByteArray salt(SaltSize, '\0');
    if (sodiumReady())
        randombytes_buf(salt.data(), salt.size());
    return salt;
}

bool TSecretKey::Derive(const QString &password, const QByteArray &salt)
{
    // Done before the checks, so a refused salt also ends the former key and Seal cannot go on
    // using it.
    Clear();
    static_assert(SaltSize == crypto_pwhash_SALTBYTES);
    if (!sodiumReady() || salt.size() != SaltSize)
        return false;
    QByteArray pw = password.toUtf8();
    // The two limits and the algorithm shape the key as much as password and salt do: with any of
    // them changed, values sealed earlier no longer open.
    const bool ok = crypto_pwhash(m_key.data(), m_key.size(), pw.constData(), pw.size(),
                                  reinterpret_cast<const unsigned char *>(salt.constData()),
                                  crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                                  crypto_pwhash_ALG_ARGON2ID13) == 0;
    sodium_memzero(pw.data(), pw.size());
    m_valid = ok;
    m_salt = ok ? salt : QByteArray();
    return ok;
}

QString TSecretKey::Seal(const QString &plain) const
{
    if (!m_valid)
        return QString();
    return KeyPrefix + QString::fromLatin1(sealBytes(m_key.data(), plain).toBase64());
}

bool TSecretKey::Open(const QString &sealed, QString &plain) const
{
    QByteArray box;
    if (!m_valid || !sealed.startsWith(KeyPrefix) || !decodeBase64(sealed.mid(KeyPrefix.size()), box))
        return false;
    return openBytes(m_key.data(), box, plain);
}

bool TSecretKey::IsSealed(const QString &text)
{
    return text.startsWith(KeyPrefix);
}

QString SealWithPassword(const QString &plain, const QString &password)
{
    TSecretKey key;
    const QByteArray salt = TSecretKey::NewSalt();
    if (!key.Derive(password, salt))
        return QString();
    // The Base64 is taken apart again so that salt and box are encoded as one run of bytes: for
    // "abc" 16 + 43 = 59.
    QByteArray box;
    decodeBase64(key.Seal(plain).mid(KeyPrefix.size()), box);
    return PasswordPrefix + QString::fromLatin1((salt + box).toBase64());
}

bool OpenWithPassword(const QString &sealed, const QString &password, QString &plain)
{
    QByteArray bytes;
    // The size test only ensures a whole salt; a rest too short for nonce and tag is refused later
    // by openBytes.
    if (!sealed.startsWith(PasswordPrefix) || !decodeBase64(sealed.mid(PasswordPrefix.size()), bytes) ||
        bytes.size() < TSecretKey::SaltSize)
        return false;
    TSecretKey key;
    if (!key.Derive(password, bytes.left(TSecretKey::SaltSize)))
        return false;
    return key.Open(KeyPrefix + QString::fromLatin1(bytes.mid(TSecretKey::SaltSize).toBase64()), plain);
}

QString MakePasswordVerifier(const QString &password)
{
    if (!sodiumReady())
        return QString();
    QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES] = {};
    // Draws its own salt and writes it with the cost into the text, so the check needs nothing but
    // that text.
    const bool ok =
        crypto_pwhash_str_alg(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) == 0;
    sodium_memzero(pw.data(), pw.size());
    return ok ? QString::fromLatin1(out) : QString();
}

bool IsPasswordVerifier(const QString &text)
{
    // The limit counts the terminating zero, hence "less than". Only the beginning and the length
    // are looked at here; the rest is left to the verification.
    return text.startsWith(QLatin1String("$argon2id$")) && text.size() < int(crypto_pwhash_STRBYTES);
}

bool CheckPasswordVerifier(const QString &verifier, const QString &password)
{
    if (!sodiumReady() || !IsPasswordVerifier(verifier))
        return false;
    const QByteArray stored = verifier.toLatin1();
    QByteArray pw = password.toUtf8();
    // Salt and cost are read from the stored text, so a verifier made with other limits can still
    // be checked.
    const bool ok = crypto_pwhash_str_verify(stored.constData(), pw.constData(), pw.size()) == 0;
    sodium_memzero(pw.data(), pw.size());
    return ok;
}
