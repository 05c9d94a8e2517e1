#pragma once
// The program's start password: the check of the three fields of its page, the stored check
// value ("DO_NOT_DELETE" in section "Hauptfenster" of the settings file) and the change of
// the password together with the password list that is sealed with it.

#include <QString>

using TDateTime = double;

namespace progpassword
{

// The page's state for old, new and repeated password: whether "Passwort setzen" may be
// pressed and the text id the status shows (1780 fine, 2113 new = old, 2112 too short,
// 1781 repeat differs).
struct FieldStatus {
    bool canSet = false;
    int tag = 1780;
};
FieldStatus CheckFields(const QString &oldPassword, const QString &newPassword, const QString &repeat);

// The check value of older settings files: the scrambled password's MD5, without salt. The
// value stored for "no password" keeps this form (it hides nothing); a real password is
// stored as an Argon2id verifier.
QString PasswordDigest(const QString &password, int scrambleKey);
// The value to store for password.
QString MakeVerifier(const QString &password, int scrambleKey);

enum class Match { No, Yes, YesOldForm };
// Whether password matches the stored value; YesOldForm when it matched a value of the old
// form, which the caller replaces by MakeVerifier (the old form is accepted only once).
Match Verify(const QString &password, const QString &stored, int scrambleKey);

enum class ChangeResult {
    Changed,
    WrongOld,    // the old password does not match: nothing written
    ForeignList, // the password list does not open with the old password or names another
                 // user: nothing written, the list stays readable with the old password
    WriteFailed, // the settings file or the list could not be written: both as they were
};

// Changes the password: checks oldPassword against the stored value, re-seals the password
// list listFile (when one exists and an old password was set) with newPassword into a
// waiting file, then writes the new check value and pcId ("PC-ID") into iniFile and puts
// the new list in place. When the list cannot be put in place the settings file gets its old
// value back, so the list and the check value always belong to the same password.
ChangeResult ChangePassword(const QString &iniFile, const QString &listFile, const QString &oldPassword,
                            const QString &newPassword, const QString &userId, const QString &pcId,
                            int scrambleKey, TDateTime now, QString *error = nullptr);

// The re-sealed list waits beside the list ("Passwords.lst.neu") while the settings file takes
// the new check value. Run before the list is read with the password the user was let in
// with: a waiting list that opens with it replaces the list (true); one that does not is
// removed.
QString PendingListFile(const QString &listFile);
bool FinishInterruptedChange(const QString &listFile, const QString &password);

} // namespace progpassword
