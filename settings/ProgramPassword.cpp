/*
 * Checks the start password against its stored value and changes it together with the list sealed
 * with it. Two files can't be replaced in one step, so ChangePassword prepares the new list beside
 * the old one, writes the settings and swaps the list last. FinishInterruptedChange settles a
 * waiting list that a broken-off change left behind; both find it through PendingListFile.
 */
#include "settings/ProgramPassword.h"

#include <QFile>
#include <QFileInfo>

#include "foundation/IniFile.h"
#include "foundation/MyMd5.h"
#include "foundation/SafeFile.h"
#include "foundation/SecretBox.h"
#include "platform/FileSync.h"
#include "tools/UserList.h"

namespace progpassword
{

namespace
{
const QString Main = QStringLiteral("Hauptfenster");
const QString DigestKey = QStringLiteral("DO_NOT_DELETE");
const QString PcIdKey = QStringLiteral("PC-ID");

// Lets each failing exit be a single return; error may be null.
ChangeResult failed(ChangeResult r, QString *error, const QString &why)
{
    if (error)
        *error = why;
    return r;
}
} // namespace

FieldStatus CheckFields(const QString &oldPassword, const QString &newPassword, const QString &repeat)
{
    FieldStatus s;
    // At least five characters are needed, so "abcd" is refused and "abcde" passes if it is
    // repeated exactly and differs from the old password.
    s.canSet = repeat == newPassword && newPassword != oldPassword && newPassword.size() > 4;
    if (s.canSet)
        s.tag = 1780;
    else if ((!oldPassword.isEmpty() || !newPassword.isEmpty()) && oldPassword == newPassword)
        s.tag = 2113;
    else if (newPassword.size() < 5)
        s.tag = 2112;
    else
        s.tag = 1781;
    return s;
}

QString PasswordDigest(const QString &password, int scrambleKey)
{
    return HashText(ScrambleToBase64(password, scrambleKey));
}

QString MakeVerifier(const QString &password, int scrambleKey)
{
    // An empty password keeps the digest form, so its stored value depends on scrambleKey.
    return password.isEmpty() ? PasswordDigest(password, scrambleKey) : MakePasswordVerifier(password);
}

Match Verify(const QString &password, const QString &stored, int scrambleKey)
{
    // The form of the stored value picks the check; a verifier that doesn't match isn't tried as a
    // digest.
    if (IsPasswordVerifier(stored))
        return CheckPasswordVerifier(stored, password) ? Match::Yes : Match::No;
    if (PasswordDigest(password, scrambleKey) != stored)
        return Match::No;
    // For an empty password the digest is still the current form, so there is nothing to replace.
    return password.isEmpty() ? Match::Yes : Match::YesOldForm;
}

ChangeResult ChangePassword(const QString &iniFile, const QString &listFile, const QString &oldPassword,
                            const QString &newPassword, const QString &userId, const QString &pcId,
                            int scrambleKey, TDateTime now, QString *error)
{
    TMemIniFile ini(iniFile);
    if (ini.isUnreadable())
        return failed(ChangeResult::WriteFailed, error, ini.errorString());
    const QString stored = ini.ReadString(Main, DigestKey, QString());
    if (Verify(oldPassword, stored, scrambleKey) == Match::No)
        return failed(ChangeResult::WrongOld, error, QString());
    // Kept for the way back. hadPcId tells a missing key from an empty one, so that undoing
    // deletes the key instead of leaving it empty.
    const QString oldPcId = ini.ReadString(Main, PcIdKey, QString());
    const bool hadPcId = ini.ValueExists(Main, PcIdKey);

    // Without an old password there is no list of this password to carry over (a list has
    // no file without one); a list file of an old password is re-sealed for the new one.
    const QString pending = PendingListFile(listFile);
    const bool carryList = !oldPassword.isEmpty() && !listFile.isEmpty() && QFileInfo::exists(listFile);
    if (carryList) {
        TUserList l(UserListConfig(TUserListKind::Passwords));
        l.FileName = listFile;
        l.SetSecretPassword(oldPassword);
        if (l.Load() != TUserList::LoadResult::Loaded)
            return failed(ChangeResult::ForeignList, error, l.errorString());
        // A list without an id is accepted and gets userId below; one with another id stops the
        // change, and error then carries that id.
        if (!l.GetLoadedId().isEmpty() && l.GetLoadedId() != userId)
            return failed(ChangeResult::ForeignList, error, l.GetLoadedId());
        l.SaveId = userId;
        // Set only after Load, which needed the old password; ToBytes then seals with the new one.
        l.SetSecretPassword(newPassword);
        QByteArray bytes;
        QString why;
        if (!l.ToBytes(now, bytes))
            return failed(ChangeResult::WriteFailed, error, l.errorString());
        if (!WriteFileSafely(pending, bytes, &why))
            return failed(ChangeResult::WriteFailed, error, why);
    }

    const QString verifier = MakeVerifier(newPassword, scrambleKey);
    // The tests stop at the first failure. The list itself is still untouched here, so only the
    // waiting copy has to go.
    if (verifier.isEmpty() || !ini.WriteString(Main, DigestKey, verifier) ||
        !ini.WriteString(Main, PcIdKey, pcId) || !ini.UpdateFile()) {
        QFile::remove(pending);
        return failed(ChangeResult::WriteFailed, error, ini.errorString());
    }
    // From here the new password is the one: the re-sealed list takes the old one's place. A
    // crash before that is finished at the next start (FinishInterruptedChange).
    if (carryList && !platform::replaceFile(pending, listFile)) {
        ini.WriteString(Main, DigestKey, stored);
        if (hadPcId)
            ini.WriteString(Main, PcIdKey, oldPcId);
        else
            ini.DeleteKey(Main, PcIdKey);
        ini.UpdateFile();
        QFile::remove(pending);
        return failed(ChangeResult::WriteFailed, error, listFile);
    }
    // Syncing the folder makes the rename itself last through a power failure.
    if (carryList)
        platform::syncDirectory(QFileInfo(listFile).absolutePath());
    return ChangeResult::Changed;
}

QString PendingListFile(const QString &listFile)
{
    // An empty name stays empty instead of becoming a bare ".neu", and FinishInterruptedChange
    // takes it as nothing waiting.
    return listFile.isEmpty() ? QString() : listFile + QStringLiteral(".neu");
}

bool FinishInterruptedChange(const QString &listFile, const QString &password)
{
    const QString pending = PendingListFile(listFile);
    if (pending.isEmpty() || !QFileInfo::exists(pending))
        return false;
    TUserList l(UserListConfig(TUserListKind::Passwords));
    // Points at the waiting copy, not the list, because the copy is what the password has to open.
    l.FileName = pending;
    l.SetSecretPassword(password);
    // The re-sealed list opens with the password the settings file now checks: the change
    // went through and the list follows. Otherwise the change never reached the settings
    // file and the re-sealed copy goes.
    if (!password.isEmpty() && l.Load() == TUserList::LoadResult::Loaded &&
        platform::replaceFile(pending, listFile)) {
        platform::syncDirectory(QFileInfo(listFile).absolutePath());
        return true;
    }
    QFile::remove(pending);
    return false;
}

} // namespace progpassword
