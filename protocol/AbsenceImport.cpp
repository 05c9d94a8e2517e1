/*
 * Keeps the list of colleagues' absence files and reads single years from them. ListAbsenceFiles
 * scans a folder, takes each file's header and passes it to AddImportEntry, which appends a row
 * unless an equal one is there. Rows are ListViewItems reached through ImportSub and SetImportSub,
 * and they go to and from disk with LoadImportList and SaveImportList. Passwords enter a row
 * through ImportSecrets::Seal and come back through Open, both sharing one key that is derived on
 * first need. ReadTeamYear then takes a row's pattern, User-ID and opened password and yields one
 * letter per day.
 */
#include "protocol/AbsenceImport.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "foundation/DateTime.h"
#include "foundation/FileCopy.h"
#include "foundation/FolderFile.h"
#include "foundation/IniFile.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/SafeFile.h"

QString ImportListPath()
{
    return UserDir + QStringLiteral("Abwesenheit/awh_import.lst");
}

QString ImportListKeyPath()
{
    // The key sits in UserDir itself, one folder above the list, so a copy of the "Abwesenheit"
    // folder alone does not contain it.
    return UserDir + QStringLiteral("awh_import.key");
}

// ---- sealed passwords --------------------------------------------------------------

std::optional<ImportKeyFile> ParseImportKeyFile(const QByteArray &bytes)
{
    // Trimming first drops the line end that ImportKeyFileBytes puts after the salt; without it
    // the split would give a third, empty part and the file would be refused.
    const QList<QByteArray> parts = bytes.left(ImportKeyFileMaxBytes).trimmed().split('\n');
    if (parts.size() != 2)
        return std::nullopt;
    return ImportKeyFile{QString::fromLatin1(parts[0].trimmed()), QByteArray::fromBase64(parts[1].trimmed())};
}

QByteArray ImportKeyFileBytes(const ImportKeyFile &key)
{
    return key.secret.toLatin1() + '\n' + key.salt.toBase64() + '\n';
}

bool ImportSecrets::ensureKey(bool create)
{
    // Once derived, the key stays for the life of the object, so later calls do not touch the key
    // file.
    if (m_key.IsValid())
        return true;
    const QString path = ImportListKeyPath();
    std::optional<ImportKeyFile> key;
    QByteArray bytes;
    if (ReadFolderFile(path, 64 * 1024, bytes) == FolderFileRead::Read)
        key = ParseImportKeyFile(bytes.left(ImportKeyFileMaxBytes));
    if (!key) {
        // Open passes false: a newly made key could not open a value sealed with another one, so
        // nothing is created just for reading.
        if (!create)
            return false;
        // The random bytes are stored as Base64 because that holds no line break and so fits the
        // one-line-each layout of the key file.
        key = ImportKeyFile{QString::fromLatin1((TSecretKey::NewSalt() + TSecretKey::NewSalt()).toBase64()),
                            TSecretKey::NewSalt()};
        // The file is written before the key is derived; if writing fails, no password gets sealed
        // with a secret that exists only in memory.
        if (!WriteFileSafely(path, ImportKeyFileBytes(*key)))
            return false;
    }
    return m_key.Derive(key->secret, key->salt);
}

QString ImportSecrets::Seal(const QString &password)
{
    if (password.isEmpty() || !ensureKey(true))
        return QString();
    return m_key.Seal(password);
}

QString ImportSecrets::Open(const QString &stored)
{
    if (stored.isEmpty())
        return QString();
    if (TSecretKey::IsSealed(stored)) {
        QString plain;
        return ensureKey(false) && m_key.Open(stored, plain) ? plain : QString();
    }
    // An older list: the password scrambled with the User-ID's sum.
    bool ok = false;
    const QString plain = UnscrambleFromBase64(stored, m_legacyKey, &ok);
    return ok ? plain : QString();
}

// ---- the list -----------------------------------------------------------------------

ListViewData EmptyImportList()
{
    ListViewData list;
    list.columnCount = import::ColumnCount;
    list.checkBoxes = true;
    return list;
}

QString ImportSub(const ListViewItem &item, import::Column c)
{
    if (c == import::Pattern)
        return item.caption;
    // Sub-items start at column 1, so UserId (6) is sub-item 5. A row with too few sub-items gives
    // an empty text here.
    return item.subItems.value(import::sub(c));
}

void SetImportSub(ListViewItem &item, import::Column c, const QString &value)
{
    if (c == import::Pattern) {
        item.caption = value;
        return;
    }
    // Short rows are filled up to 7 sub-items first, so that the index below exists whichever
    // column is set first.
    while (item.subItems.size() < import::ColumnCount - 1)
        item.subItems << QString();
    item.subItems[import::sub(c)] = value;
}

bool IsAbsenceFileName(const QString &name)
{
    return MatchesMask(name, QStringLiteral("*_????.awh")) || MatchesMask(name, QStringLiteral("*_????.abw"));
}

std::optional<AbsenceFileHeader> ReadAbsenceFileHeader(const QString &dir, const QString &fileName)
{
    // The shortest possible name is "_", four year characters and a four-character extension, 9 in
    // all.
    if (fileName.size() < 9)
        return std::nullopt;
    const std::optional<QByteArray> bytes = ReadAbsenceFileBytes(QDir(dir).filePath(fileName));
    if (!bytes)
        return std::nullopt;
    const AbsenceFileContent content = ParseAbsenceFile(*bytes, fileName);
    if (!content.personRead)
        return std::nullopt;
    AbsenceFileHeader h;
    h.person = content.person.name;
    // For a plain file these three stay empty, so its row gets no password in AddImportEntry and
    // it must at least name a person to be listed.
    if (content.scrambled) {
        h.userId = content.person.userId;
        h.pcUser = content.person.pcUser;
        h.staffNumber = content.person.staffNumber;
    }
    if (h.pcUser.isEmpty() && h.person.isEmpty() && h.staffNumber.isEmpty())
        return std::nullopt;
    const QString ext = fileName.right(4);
    // Cuts the year and extension: "Mueller_2024.awh" has 16 characters, the first 8 are
    // "Mueller_", which gives "Mueller_*.awh".
    h.pattern = fileName.left(fileName.size() - 8) + u'*' + ext;
    h.prefix =
        ext.compare(QLatin1String(".awh"), Qt::CaseInsensitive) == 0 ? PublishedPrefix : OwnSheetPrefix;
    return h;
}

bool AddImportEntry(ListViewData &list, const AbsenceFileHeader &h, const QString &ownUserId,
                    const QString &ownPassword, ImportSecrets &secrets)
{
    // The pattern carries no year, so the 2023 and 2024 files of one person end in one row.
    // Display name and password are not compared; a row where these were changed still counts as
    // present and is left alone.
    for (const ListViewItem &it : list.items)
        if (it.caption == h.pattern && ImportSub(it, import::UserId) == h.userId &&
            ImportSub(it, import::PcUser) == h.pcUser && ImportSub(it, import::Person) == h.person &&
            ImportSub(it, import::StaffNumber) == h.staffNumber)
            return false;
    ListViewItem item;
    item.checked = true;
    item.imageIndex = import::Found;
    SetImportSub(item, import::Pattern, h.pattern);
    SetImportSub(item, import::PcUser, h.pcUser);
    SetImportSub(item, import::Person, h.person);
    SetImportSub(item, import::StaffNumber, h.staffNumber);
    QString name = h.pattern;
    // The first text that is not empty becomes the display name: person, then staff number, then
    // PC user, with the pattern as the last resort.
    for (const QString &s : {h.person, h.staffNumber, h.pcUser})
        if (!s.isEmpty()) {
            name = s;
            break;
        }
    SetImportSub(item, import::Display, h.prefix + name);
    SetImportSub(item, import::UserId, h.userId);
    // The test for an empty User-ID matters when ownUserId is empty too: the two would be equal,
    // and the own password would land in a stranger's row.
    SetImportSub(item, import::Password,
                 !h.userId.isEmpty() && h.userId == ownUserId ? secrets.Seal(ownPassword) : QString());
    list.items << item;
    return true;
}

int ListAbsenceFiles(ListViewData &list, const QString &dir, const QString &ownUserId,
                     const QString &ownPassword, ImportSecrets &secrets)
{
    int added = 0;
    // One pass per mask puts the new published files ahead of the new own sheets, each group in
    // name order.
    for (const char *mask : {"*_????.awh", "*_????.abw"}) {
        const auto files = QDir(dir).entryList(QDir::Files, QDir::Name);
        for (const QString &name : files) {
            if (!MatchesMask(name, QLatin1String(mask)))
                continue;
            if (const auto h = ReadAbsenceFileHeader(dir, name))
                added += AddImportEntry(list, *h, ownUserId, ownPassword, secrets) ? 1 : 0;
        }
    }
    return added;
}

namespace
{

ListFileResult loadOldIniForm(ListViewData &list, const QString &path)
{
    TMemIniFile ini(path);
    const QString section = QStringLiteral("Import");
    // The count comes from the file, so it is limited before it drives the loop; a negative one
    // reads no rows.
    const int count = std::clamp(ini.ReadInteger(section, QStringLiteral("Count"), 0), 0, ListFileMaxCount);
    ListViewData read = EmptyImportList();
    for (int i = 0; i < count; ++i) {
        auto key = [i](const char *k) { return QString::number(i) + QLatin1String(k); };
        ListViewItem item;
        item.imageIndex = import::Saved;
        item.caption = ini.ReadString(section, key("_Datei"), QString());
        item.checked = ini.ReadBool(section, key("_Checked"), false);
        // The order must follow import::Column from PcUser to Password; the bare empty text fills
        // Reserved.
        item.subItems = {ini.ReadString(section, key("_PCUser"), QString()),
                         ini.ReadString(section, key("_Name"), QString()),
                         ini.ReadString(section, key("_PNr"), QString()),
                         QString(),
                         ini.ReadString(section, key("_Anzeige"), QString()),
                         ini.ReadString(section, key("_ID"), QString()),
                         ini.ReadString(section, key("_Passwort"), QString())};
        read.items << item;
    }
    list = read;
    return {};
}

} // namespace

ListFileResult LoadImportList(ListViewData &list, const QString &path)
{
    // Emptied before anything is read, so every failure below leaves an empty list and not the
    // previous rows.
    list = EmptyImportList();
    QByteArray bytes;
    QString why;
    // An import list of a team: some hundred rows.
    switch (ReadFolderFile(path, 16 * 1024 * 1024, bytes, &why)) {
    case FolderFileRead::Missing:
        return {};
    case FolderFileRead::Refused:
        return {ListFileError::Unreadable, why};
    case FolderFileRead::Read:
        break;
    }
    // Only the first line decides the form. Without any line end indexOf gives -1, the line is
    // empty, and the bytes are treated as a list file.
    const QByteArray first = bytes.left(bytes.indexOf('\n') + 1).left(4096);
    // The older ini form; a list file begins with its own header, whatever its texts hold.
    if (!first.startsWith(OldListFileHeader) && first.contains("[Import]"))
        return loadOldIniForm(list, path);
    ListViewData read = EmptyImportList();
    ListFileResult r = LoadListView(read, path, false);
    if (!r.ok())
        return r;
    // Rows of another layout are made to fit the columns the list knows.
    for (ListViewItem &it : read.items) {
        // Afterwards each row has exactly 7 sub-items: missing ones are added empty, surplus ones
        // cut off.
        while (it.subItems.size() < import::ColumnCount - 1)
            it.subItems << QString();
        it.subItems = it.subItems.mid(0, import::ColumnCount - 1);
    }
    list = read;
    return r;
}

ListFileResult SaveImportList(ListViewData &list, const QString &path)
{
    QString dir = QFileInfo(path).absolutePath();
    if (!MakeOwnerOnlyPath(dir))
        return {ListFileError::Unwritable, QFileInfo(path).fileName()};
    for (ListViewItem &it : list.items)
        it.imageIndex = import::Saved;
    return SaveListView(list, path, false);
}

void SortImportList(ListViewData &list, int column, bool ascending)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto c = import::Column(std::clamp(column, 0, import::ColumnCount - 1));
    // Rows that compare equal keep their order, so sorting by person and then by staff number
    // leaves equal staff numbers ordered by person.
    std::stable_sort(list.items.begin(), list.items.end(), [&](const ListViewItem &a, const ListViewItem &b) {
        const int r = collator.compare(ImportSub(a, c), ImportSub(b, c));
        // Descending tests r > 0 and not the negation of r < 0, since a sort predicate must be
        // false for equal rows.
        return ascending ? r < 0 : r > 0;
    });
}

TeamYearResult ReadTeamYear(const QString &dir, const QString &pattern, int year, const QString &userId,
                            const QString &password, QStringList &letters)
{
    // Unchanged and Cleared therefore both come with an empty letters list; the caller has to go
    // by the result.
    letters.clear();
    QString fileName = pattern;
    fileName.replace(u'*', QString::number(year));
    // Checked after the year is filled in, as "Mueller_*.awh" only then becomes a full name. A
    // pattern such as "../x_*.awh" is turned away for its slash.
    if (!IsAbsenceFileName(fileName) || fileName.contains(u'/'))
        return TeamYearResult::Unchanged;
    const std::optional<QByteArray> bytes = ReadAbsenceFileBytes(QDir(dir).filePath(fileName));
    if (!bytes)
        return TeamYearResult::Unchanged;
    const AbsenceFileContent content = ParseAbsenceFile(*bytes, fileName);
    // Year and User-ID come before the password, so a file of somebody else gives Unchanged and
    // never Cleared.
    if (!content.personRead || content.person.year != QString::number(year) ||
        content.person.userId != userId)
        return TeamYearResult::Unchanged;
    // Tested before the months, so a password that does not fit gives Cleared even when the month
    // lines are damaged.
    if (content.scrambled && content.digest != AbsencePasswordDigest(password, year))
        return TeamYearResult::Cleared;
    if (!content.monthsSound)
        return TeamYearResult::Unchanged;
    // Months count from 1; days[0] is not used. Each field adds exactly one entry, so the position
    // is the day of the year counted from 0: 1 February is entry 31.
    for (int m = 1; m <= 12; ++m)
        for (const QString &field : content.days[m]) {
            // Only the first character counts: "H-Easter" becomes "H", while "-" and an empty
            // field become "".
            const QChar c = field.isEmpty() ? QChar() : field.at(0);
            letters << (c == u'-' || c.isNull() ? QString() : QString(c));
        }
    return TeamYearResult::Read;
}
