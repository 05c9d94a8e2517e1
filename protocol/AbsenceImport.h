#pragma once
// The absence import list "Abwesenheit/awh_import.lst": which colleagues' absence files the
// team calendar shows, under which name, and with which User-ID and password.
//
// A list file (foundation/Tools_ListView) of 8 columns with check marks. Caption: the file
// pattern ("Mueller_*.awh"); sub-items: PC user, person, staff number, reserved (empty),
// display name ("© " published file, "± " own sheet, then the name), User-ID, password.
// The password is kept sealed (foundation/SecretBox) with a key kept beside the list in a
// file of its own, readable by the owner only; older lists held it scrambled with a key
// anyone could compute, which is still read and sealed at the next save. Older
// installations had an ini file of the same name ("[Import]"), which is read, never
// written.

#include <QString>
#include <optional>

#include "foundation/ListViewTools.h"
#include "foundation/SecretBox.h"
#include "protocol/AbsenceFile.h"

namespace import
{
enum Column {
    Pattern = 0,
    PcUser = 1,
    Person = 2,
    StaffNumber = 3,
    Reserved = 4,
    Display = 5,
    UserId = 6,
    Password = 7
};
// Sub-item index of a column (the caption is column 0).
inline int sub(Column c)
{
    return int(c) - 1;
}
inline constexpr int ColumnCount = 8;
enum Icon { Saved = 0, Changed = 2, Found = 3 };
} // namespace import

inline const QString PublishedPrefix = QStringLiteral("© ");
inline const QString OwnSheetPrefix = QStringLiteral("± ");

QString ImportListPath();    // UserDir + "Abwesenheit/awh_import.lst"
QString ImportListKeyPath(); // UserDir + "awh_import.key"

// The key file: the secret (Base64 text) and the salt, one line each. nullopt when the
// bytes (of which the first ImportKeyFileMaxBytes count) do not hold two lines.
struct ImportKeyFile {
    QString secret;
    QByteArray salt;
    bool operator==(const ImportKeyFile &) const = default;
};
inline constexpr int ImportKeyFileMaxBytes = 1024;
std::optional<ImportKeyFile> ParseImportKeyFile(const QByteArray &bytes);
QByteArray ImportKeyFileBytes(const ImportKeyFile &key);

// The sealing of the import list's passwords. The key is made on first use from a random
// secret in ImportListKeyPath (0600); legacyKey opens passwords of older lists
// (CharSum of the User-ID).
class ImportSecrets
{
public:
    explicit ImportSecrets(int legacyKey = 0) : m_legacyKey(legacyKey) {}
    // The stored form of password ("" for an empty one); "" when no key can be made.
    QString Seal(const QString &password);
    // The password of a stored value; "" when it does not open.
    QString Open(const QString &stored);

private:
    bool ensureKey(bool create);
    TSecretKey m_key;
    int m_legacyKey;
};

ListViewData EmptyImportList();
QString ImportSub(const ListViewItem &item, import::Column c);
void SetImportSub(ListViewItem &item, import::Column c, const QString &value);

// What the header of an absence file tells about its author.
struct AbsenceFileHeader {
    QString pattern; // the name with "*" for the year
    QString userId, pcUser, person, staffNumber;
    QString prefix; // "© " or "± "
};
// The header of dir + fileName; nullopt when it cannot be read or names nobody. Of a file
// that is not scrambled only the person's name is taken.
std::optional<AbsenceFileHeader> ReadAbsenceFileHeader(const QString &dir, const QString &fileName);

// Appends a checked entry (icon Found) unless one with the same pattern, User-ID, PC user,
// person and staff number exists. The own User-ID gets the own publish password.
bool AddImportEntry(ListViewData &list, const AbsenceFileHeader &header, const QString &ownUserId,
                    const QString &ownPassword, ImportSecrets &secrets);

// Adds the entries of every "*_????.awh", then every "*_????.abw" file of dir; the number
// of entries added.
int ListAbsenceFiles(ListViewData &list, const QString &dir, const QString &ownUserId,
                     const QString &ownPassword, ImportSecrets &secrets);

// The list file (or the older ini form) into list; a missing file gives an empty list.
ListFileResult LoadImportList(ListViewData &list, const QString &path);
// Writes list (icons reset to Saved).
ListFileResult SaveImportList(ListViewData &list, const QString &path);

// Sorts by column (0 the pattern), case-insensitively.
void SortImportList(ListViewData &list, int column, bool ascending);

// The fetch mask of absence files and the masks of the two kinds.
inline const QString AbsenceFetchMask = QStringLiteral("*_????.a*");
bool IsAbsenceFileName(const QString &name);

// What the team calendar makes of one person's file of one year.
enum class TeamYearResult { Unchanged, Cleared, Read };
// The letters of one year ("" for a working day; one entry per day of the year) of the file
// matching pattern in dir: Read with the letters when the password, year and User-ID fit,
// Cleared when only the password does not, else Unchanged.
TeamYearResult ReadTeamYear(const QString &dir, const QString &pattern, int year, const QString &userId,
                            const QString &password, QStringList &letters);
