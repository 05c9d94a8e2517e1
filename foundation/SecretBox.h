#pragma once
// Secrets kept in data files: sealed with a key derived from a password, so that a file
// that leaves the machine (a backup, a copied data folder) gives nothing away without the
// password.
//
// The key comes from the password and a random salt through Argon2id; each value is sealed
// on its own with XSalsa20-Poly1305 and a fresh nonce (libsodium's secretbox), so a sealed
// value that was changed or belongs to another key does not open. A sealed value is the text
// "S1:" followed by Base64 of nonce and cipher text; the plain text is UTF-8 inside, so every
// character survives.
//
//     TSecretKey key;
//     const QByteArray salt = TSecretKey::NewSalt();
//     if (key.Derive(password, salt)) stored = key.Seal(secret);
//     ...
//     QString secret; if (!key.Open(stored, secret)) report();
//
// For a single value the salt can travel with it: SealWithPassword / OpenWithPassword.

#include <QByteArray>
#include <QString>
#include <array>

class TSecretKey
{
public:
    TSecretKey() = default;
    ~TSecretKey();
    TSecretKey(const TSecretKey &other);
    TSecretKey &operator=(const TSecretKey &other);

    static constexpr int SaltSize = 16;
    // SaltSize random bytes.
    static QByteArray NewSalt();

    // Derives the key from password and salt; false (key then invalid) when the salt has the
    // wrong size or the derivation cannot get its memory.
    bool Derive(const QString &password, const QByteArray &salt);
    bool IsValid() const { return m_valid; }
    QByteArray Salt() const { return m_salt; }
    void Clear();

    // The sealed form of plain; empty when the key is invalid.
    QString Seal(const QString &plain) const;
    // False (plain untouched) when sealed is no sealed value or was not sealed with this key
    // or was changed.
    bool Open(const QString &sealed, QString &plain) const;

    static bool IsSealed(const QString &text);

private:
    std::array<unsigned char, 32> m_key{};
    QByteArray m_salt;
    bool m_valid = false;
};

// A value sealed together with its own salt: "P1:" + Base64 of salt, nonce and cipher text.
QString SealWithPassword(const QString &plain, const QString &password);
bool OpenWithPassword(const QString &sealed, const QString &password, QString &plain);

// A stored check of a password (the program's start password): Argon2id with a random
// salt and its cost in the standard "$argon2id$v=19$m=...,t=...,p=...$salt$hash" text, so
// a copied settings file cannot be tried fast and two equal passwords give different texts.
// Empty when the derivation cannot get its memory.
QString MakePasswordVerifier(const QString &password);
// Whether text has the form MakePasswordVerifier writes.
bool IsPasswordVerifier(const QString &text);
// Whether password is the one verifier was made from; false for any text of another form.
bool CheckPasswordVerifier(const QString &verifier, const QString &password);
