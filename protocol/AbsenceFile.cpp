/*
 * Builds, reads and applies the file in which a person's absences of one year are published, and
 * keeps its modification time equal to the stamp inside it. Writing runs from the year grid
 * through WriteAbsenceFile and AbsenceFileBytes, which scramble a person line and twelve month
 * lines. Reading runs from ReadAbsenceFile through ParseAbsenceFile, which only decodes, to
 * ApplyAbsenceMonths, which changes the day kinds. Both directions derive their keys from the year
 * and the password digest in the first line, so the key functions must change for both at once,
 * and files already written then no longer decode.
 */
#include "protocol/AbsenceFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FileCopy.h"
#include "foundation/FolderFile.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"
#include "platform/RegularFile.h"
#include "protocol/YearGrid.h"

namespace
{
// A person's year of absences takes a few kilobytes.
constexpr qint64 MaxAbsenceFileBytes = 256 * 1024;

// Six values and one empty field, the sixth, which AbsencePersonLine writes and ParseAbsenceFile
// skips.
constexpr int PersonFieldCount = 7;
// The person line and a month line cannot be longer than this (a month of 31 holidays
// with names of 64 characters); longer lines are damage.
constexpr int MaxLineLength = 4096;

// Scrambles twice, first the characters and then their Windows-1252 bytes; decodeLine undoes this
// in reverse order with the same two keys. Base64 keeps TABs and line breaks out of the stored
// line. Nothing here reports a character that Windows-1252 lacks, so callers check with canEncode
// first.
QString encodeLine(const QString &plain, int charKey, int stringKey)
{
    const QString chars = ScrambleChars(plain, charKey);
    return QString::fromLatin1(ScrambleString(cp1252::encode(chars), stringKey).toBase64());
}

// The plain line of a stored one; nullopt when the Base64 text or the check character is
// not sound.
std::optional<QString> decodeLine(const QString &stored, int charKey, int stringKey)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || stored.isEmpty())
        return std::nullopt;
    const QString chars = cp1252::decode(UnscrambleString(*decoded, stringKey));
    const QString plain = UnscrambleChars(chars, charKey);
    // An empty result from text that was not empty is how a failed check character shows.
    if (plain.isEmpty() && !chars.isEmpty())
        return std::nullopt;
    return plain;
}

// The TAB-terminated fields of a line; nullopt when the line does not end with a TAB.
std::optional<QStringList> splitFields(const QString &line)
{
    if (line.isEmpty() || !line.endsWith(u'\t'))
        return std::nullopt;
    // The final TAB leaves an empty last piece: "a\tb\t" splits into "a", "b" and "", and the last
    // is dropped. Empty fields in between stay, so positions hold.
    QStringList fields = line.split(u'\t');
    fields.removeLast();
    return fields;
}

// Files written here carry the bare number, but the month's two texts from the text table are
// accepted too: for month 3 that is "3", text 185 or text 10185. "03" does not match as a number.
bool isMonthLabel(const QString &label, int month)
{
    if (label == QString::number(month))
        return true;
    const int id = 182 + month;
    return label == Texts().at(id) || label == Texts().at(id + 10000);
}

// The kind of a day without an entry, from its column alone: slots 6, 13, 20 give '+', slots 7,
// 14, 21 give '*', the others '-'.
QChar weekdayKind(int slot)
{
    return slot % 7 == 0 ? u'*' : slot % 7 == 6 ? u'+' : u'-';
}

} // namespace

int AbsencePasswordKey(int year)
{
    // For 2024 this adds 24 * 37 = 888 to the header key; years a century apart share a key.
    return AbsenceHeaderKey + (year % 100) * 37;
}

int AbsencePersonCharKey(int year)
{
    // ScrambleChars shifts by the key modulo the printable range; the year's remainder
    // keeps neighbouring years apart.
    return year % 89 + 3;
}

int AbsenceYearKey(int year)
{
    return year;
}

int AbsenceMonthCharKey(int year, int month)
{
    // For 2024 the person key is 2024 % 89 + 3 = 69, so the months use 70 to 81 and two months
    // with equal entries are still shifted differently.
    return AbsencePersonCharKey(year) + month;
}

int AbsenceMonthKey(int year, const QString &digest)
{
    return year + CharSum(digest) / 7;
}

// The year's key goes into the digest, so a digest can only be compared with one made for the same
// year.
QString AbsencePasswordDigest(const QString &password, int year)
{
    return MD5OfBytes(ScrambleString(ScrambleString(cp1252::encode(password), AbsencePasswordKey(year)),
                                     DefaultIdentifierKey));
}

// Reads the four characters before a four-character ending: "4711_2024.awh" gives 2024. Returns 0
// when the name is too short or one of the four is not an ASCII digit; the ending itself is not
// checked.
int AbsenceFileYear(const QString &fileName)
{
    if (fileName.size() < 8)
        return 0;
    const QString digits = fileName.mid(fileName.size() - 8, 4);
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return 0;
    return digits.toInt();
}

// One line is the month number and one field for each day, all ended by a TAB, so February 2024
// has 30 fields. ParseAbsenceFile insists on exactly that count.
QString AbsenceMonthLine(int year, int month, const DayKindYear &kinds, const AbsenceHolidayNames &names,
                         const AbsencePublishKinds &published)
{
    QString line = QString::number(month) + u'\t';
    const int days = DaysInAMonth(year, month);
    for (int d = 1; d <= days; ++d) {
        const int slot = DaySlot(year, month, d);
        const QChar kind = kinds[month][slot];
        const int flag = KindFlagIndex(kind);
        // KindFlagIndex counts from 1 and published from 0. A kind that is not published is
        // written as '-', just like a day without an entry, so a reader cannot tell them apart.
        if (flag > 0 && published[flag - 1]) {
            if (kind == u'H') {
                QString name = names[month][slot].left(64);
                // A TAB or line break inside a name would shift the fields after it or split the
                // line when read back.
                for (QChar &c : name)
                    if (c == u'\t' || c == u'\r' || c == u'\n')
                        c = u' ';
                line += name.isEmpty() ? QStringLiteral("H") : QStringLiteral("H-") + name;
            } else {
                line += kind;
            }
        } else {
            line += u'-';
        }
        line += u'\t';
    }
    return line;
}

// The empty QString() holds the place of the sixth field; without it the stamp would move and the
// line would fail the count of PersonFieldCount.
QString AbsencePersonLine(const AbsencePerson &p)
{
    QString line;
    for (const QString &f : {p.year, p.userId, p.pcUser, p.name, p.staffNumber, QString(), p.stamp}) {
        QString clean = f;
        for (QChar &c : clean)
            if (c == u'\t' || c == u'\r' || c == u'\n')
                c = u' ';
        line += clean + u'\t';
    }
    return line;
}

// Returns nullopt when the file name, the person or a month has a character outside Windows-1252.
// For the file to be read back, fileName must end in the same year as the parameter, because
// ParseAbsenceFile takes the year for its keys from the name.
std::optional<QByteArray> AbsenceFileBytes(const QString &fileName, int year, const QString &password,
                                           const AbsencePerson &person, const DayKindYear &kinds,
                                           const AbsenceHolidayNames &names,
                                           const AbsencePublishKinds &published)
{
    bool ok = true;
    const QByteArray nameBytes = cp1252::encode(fileName, &ok);
    if (!ok)
        return std::nullopt;
    const QString digest = AbsencePasswordDigest(password, year);
    QString out = QString::fromLatin1(ScrambleString(nameBytes, AbsenceHeaderKey).toBase64()) + u'\t' +
                  QString::fromLatin1(digest.toLatin1().toBase64()) + CRLF;
    const QString personLine = AbsencePersonLine(person);
    if (!cp1252::canEncode(personLine))
        return std::nullopt;
    out += encodeLine(personLine, AbsencePersonCharKey(year), AbsenceYearKey(year)) + CRLF;
    const int monthKey = AbsenceMonthKey(year, digest);
    for (int m = 1; m <= 12; ++m) {
        const QString line = AbsenceMonthLine(year, m, kinds, names, published);
        if (!cp1252::canEncode(line))
            return std::nullopt;
        out += encodeLine(line, AbsenceMonthCharKey(year, m), monthKey) + CRLF;
    }
    // The blank line and the program's title come after the fourteen lines that ParseAbsenceFile
    // looks at, so they do not affect reading.
    out += CRLF;
    out += Format(text(1217), {ProgramTitle, ProgramVersion});
    return cp1252::encode(out);
}

// Fills the result step by step and returns early at the first damage, leaving what was read so
// far. Callers must look at personRead before using person, and at monthsSound before using days.
AbsenceFileContent ParseAbsenceFile(const QByteArray &bytes, const QString &fileName)
{
    AbsenceFileContent content;
    QStringList lines = cp1252::decode(bytes).split(u'\n');
    for (QString &l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    if (lines.isEmpty())
        return content;
    const int year = AbsenceFileYear(fileName);

    // Line 1: the file's own name, scrambled, and the password digest.
    const QStringList header = lines[0].split(u'\t');
    {
        const auto name =
            QByteArray::fromBase64Encoding(header[0].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // The name test decides how all later lines are read. A scrambled file that was renamed
        // counts as plain text; its Base64 person line then has no final TAB, so personRead is not
        // set.
        content.scrambled = name && !fileName.isEmpty() &&
                            cp1252::decode(UnscrambleString(*name, AbsenceHeaderKey)) == fileName;
    }
    if (header.size() >= 2) {
        const auto digest =
            QByteArray::fromBase64Encoding(header[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (digest && digest.decoded.size() <= 64)
            content.digest = QString::fromLatin1(*digest);
    }
    // Base64 makes four characters of three bytes, so 4096 bytes become 5464 characters; twice the
    // plain limit leaves room for that.
    if (lines.size() < 2 || lines[1].size() > MaxLineLength * 2)
        return content;

    // Line 2: the person.
    std::optional<QString> person =
        content.scrambled ? decodeLine(lines[1], AbsencePersonCharKey(year), AbsenceYearKey(year))
                          : std::optional<QString>(lines[1]);
    if (!person)
        return content;
    const auto fields = splitFields(*person);
    if (!fields || fields->size() != PersonFieldCount)
        return content;
    content.personRead = true;
    content.person = {(*fields)[0], (*fields)[1], (*fields)[2], (*fields)[3], (*fields)[4], (*fields)[6]};

    // Lines 3..14: the months, all sound or none taken.
    if (lines.size() < 14 || year < AbsenceFirstYear || year > AbsenceLastYear)
        return content;
    const int monthKey = AbsenceMonthKey(year, content.digest);
    // Collected apart from content, so that damage in a late month leaves none of the earlier ones
    // behind. Index 0 stays unused.
    std::array<QStringList, 13> days;
    for (int m = 1; m <= 12; ++m) {
        const QString &stored = lines[1 + m];
        if (stored.size() > MaxLineLength * 2)
            return content;
        std::optional<QString> plain = content.scrambled
                                           ? decodeLine(stored, AbsenceMonthCharKey(year, m), monthKey)
                                           : std::optional<QString>(stored);
        if (!plain)
            return content;
        auto monthFields = splitFields(*plain);
        // The extra field is the month label, so a 31-day month needs 32.
        if (!monthFields || monthFields->size() != DaysInAMonth(year, m) + 1 ||
            !isMonthLabel(monthFields->first(), m))
            return content;
        monthFields->removeFirst();
        days[m] = *monthFields;
    }
    content.days = days;
    content.monthsSound = true;
    return content;
}

// A '-' resets the slot to its weekday kind and so clears an earlier entry, while a letter that
// KindFlagIndex does not know leaves the slot as it was. names may be null.
bool ApplyAbsenceMonths(const AbsenceFileContent &content, int year, DayKindYear &kinds,
                        AbsenceHolidayNames *names)
{
    if (!content.monthsSound || year < AbsenceFirstYear || year > AbsenceLastYear)
        return false;
    // All twelve months are checked before the first slot is written, so a false return leaves
    // kinds and names untouched.
    for (int m = 1; m <= 12; ++m) {
        const QStringList &fields = content.days[m];
        if (fields.size() != DaysInAMonth(year, m))
            return false;
    }
    for (int m = 1; m <= 12; ++m) {
        const QStringList &fields = content.days[m];
        for (int d = 1; d <= fields.size(); ++d) {
            const int slot = DaySlot(year, m, d);
            const QString &f = fields[d - 1];
            const QChar c = f.isEmpty() ? QChar() : f.at(0);
            if (c == u'-') {
                kinds[m][slot] = weekdayKind(slot);
            } else if (c == u'H') {
                kinds[m][slot] = u'H';
                if (names && f.startsWith(QStringLiteral("H-")) && f.size() > 2)
                    (*names)[m][slot] = f.mid(2, 64);
            } else if (KindFlagIndex(c) > 0) {
                kinds[m][slot] = c;
            }
        }
    }
    return true;
}

std::optional<QByteArray> ReadAbsenceFileBytes(const QString &path)
{
    QByteArray bytes;
    if (platform::readRegularFile(path, MaxAbsenceFileBytes, bytes) != platform::RegularFileRead::Read)
        return std::nullopt;
    return bytes;
}

QString AbsenceDir()
{
    // UserDir is joined without a separator and so has to end in one; the result ends in one as
    // well, ready for a file name.
    return UserDir + QStringLiteral("Abwesenheit/");
}

// The caller's kinds change only when year, user id and digest fit and all months apply; otherwise
// the result tells how far the reading came. The person's own file is accepted with a different
// digest, but it must still carry expectedUserId.
AbsenceReadResult ReadAbsenceFile(YearGrid *grid, int year, const QString &fileName, DayKindYear &kinds,
                                  const QString &expectedUserId, const QString &expectedDigest,
                                  const QString &ownUserId)
{
    AbsenceReadResult result;
    const QString path = AbsenceDir() + fileName;
    std::optional<QByteArray> bytes = QByteArray();
    QString why;
    const FolderFileRead got = ReadFolderFile(path, MaxAbsenceFileBytes, *bytes, &why);
    if (got != FolderFileRead::Read) {
        // A link that leads nowhere is named too: someone put it there.
        if (got == FolderFileRead::Refused || QFileInfo(path).isSymLink())
            ShowMessage(MessageKind::Error,
                        why.isEmpty() ? Format(text(103), {QStringLiteral("Abwesenheit/") + fileName}) : why);
        return result;
    }
    result.opened = true;
    const AbsenceFileContent content = ParseAbsenceFile(*bytes, fileName);
    if (!content.personRead)
        return result;
    result.person = content.person;
    // Without the test for an empty ownUserId, a file with an empty user id would count as the
    // person's own and skip the digest comparison.
    result.ownFile = !ownUserId.isEmpty() && content.person.userId == ownUserId;
    const bool yearFits = content.person.year == QString::number(year);
    const bool passwordFits = content.digest == expectedDigest || result.ownFile;
    if (!yearFits || content.person.userId != expectedUserId || !passwordFits)
        return result;
    AbsenceHolidayNames names;
    // A copy of the caller's kinds, not an empty year, so slots the file says nothing usable about
    // keep their value.
    DayKindYear read = kinds;
    if (!ApplyAbsenceMonths(content, year, read, &names))
        return result;
    kinds = read;
    result.monthsTaken = true;
    if (grid) {
        for (int m = 1; m <= 12; ++m)
            for (int s = 1; s <= 37; ++s) {
                if (kinds[m][s].isNull())
                    continue;
                YearGrid::Cell &cell = grid->at(m, s);
                cell.background = DayKindColor(kinds[m][s]);
                if (!names[m][s].isEmpty())
                    cell.hint += CRLF + names[m][s];
            }
    }
    return result;
}

// Positions count from 1 in "dd.mm.yyyy hh:nn:ss": for "05.03.2024 14:30:00", part(7, 4) is 2024
// and part(12, 2) is 14. A part that is no number counts as 0, so a stamp without a time means
// midnight. The separators are not checked.
std::optional<TDateTime> ReadAbsenceStamp(const QString &stamp)
{
    auto part = [&](int pos, int len) {
        bool ok = false;
        const int v = stamp.mid(pos - 1, len).toInt(&ok);
        return ok ? v : 0;
    };
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(part(7, 4), part(4, 2), part(1, 2), date) ||
        !TryEncodeTime(part(12, 2), part(15, 2), part(18, 2), 0, time))
        return std::nullopt;
    const TDateTime t = ComposeDateTime(date, time);
    if (t <= 0)
        return std::nullopt;
    return t;
}

namespace
{

bool setModificationTime(const QString &path, TDateTime stamp)
{
    QFile f(path);
    // setFileTime needs an open file, and ReadWrite opens it without emptying it, as WriteOnly
    // alone would.
    if (!f.open(QIODevice::ReadWrite))
        return false;
    return f.setFileTime(ToQDateTime(stamp), QFileDevice::FileModificationTime);
}

} // namespace

// Only the person line has to be sound for this; damaged months do not matter. Returns true
// without touching the file when the time already agrees.
bool RestampAbsenceFile(const QString &path)
{
    const std::optional<QByteArray> bytes = ReadAbsenceFileBytes(path);
    if (!bytes)
        return false;
    const AbsenceFileContent content = ParseAbsenceFile(*bytes, QFileInfo(path).fileName());
    if (!content.personRead)
        return false;
    const auto stamp = ReadAbsenceStamp(content.person.stamp);
    if (!stamp)
        return false;
    if (ToQDateTime(*stamp) != QFileInfo(path).lastModified())
        return setModificationTime(path, *stamp);
    return true;
}

// Outside write mode the file's content stays as it is and only its time is restored. In write
// mode request.person receives the year shown in the grid's corner cell and the new stamp; that
// year has to agree with request.year, or ReadAbsenceFile takes no months.
bool WriteAbsenceFile(const YearGrid &grid, const DayKindYear &kinds, AbsenceWriteRequest &request,
                      TDateTime now)
{
    QString fileName = request.fileName;
    if (fileName.startsWith(u'/') || fileName.startsWith(u'\\'))
        fileName.remove(0, 1);
    QString dir = UserDir + QStringLiteral("Abwesenheit");
    if (!EnsureDirectory(dir, true))
        return false;
    const QString path = dir + u'/' + fileName;
    if (!request.writeMode)
        return RestampAbsenceFile(path);

    // Rounded to whole seconds because the stamp's text holds no fractions: 14:30:00.6 becomes
    // 14:30:01 both in the text and as the file's time, so RestampAbsenceFile finds them equal.
    const TDateTime stamp = Round(now * SecsPerDay) / double(SecsPerDay);
    request.person.year = grid.text(0, 0);
    request.person.stamp = FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), stamp);
    AbsenceHolidayNames names;
    for (int m = 1; m <= 12; ++m)
        for (int s = 1; s <= 37; ++s)
            if (kinds[m][s] == u'H')
                names[m][s] = HolidayNameOfCell(grid, m, s);
    const auto bytes = AbsenceFileBytes(fileName, request.year, request.password, request.person, kinds,
                                        names, request.published);
    // SkipDataSave counts as a failed write and gives the same message as unencodable text or a
    // failed save.
    if (SkipDataSave || !bytes || !WriteFileSafely(path, *bytes)) {
        ShowMessage(MessageKind::Error, Format(text(102), {fileName}));
        return false;
    }
    // Comes after the write, which sets a new time itself. Its outcome does not change the return
    // value.
    setModificationTime(path, stamp);
    return true;
}

// Falls back to pcUser when the staff number is blank. The "_2024.awh" ending is what
// AbsenceFileYear relies on, so the year needs four digits and the extension must stay three
// letters long.
QString PublishedAbsenceFileName(const QString &staffNumber, const QString &pcUser, int year)
{
    const QString person = staffNumber.trimmed().isEmpty() ? pcUser : staffNumber;
    return ReplaceInvalidChars(person, u'_', true) + Format(QStringLiteral("_%d.awh"), {year});
}
