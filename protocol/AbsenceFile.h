#pragma once
// Absence files: one person's day kinds of one year, shared with colleagues.
//
// "<person>_<year>.awh" is the published file the protocol window writes, "<name>_<year>.abw"
// an own sheet of the team calendar; both live in UserDir + "Abwesenheit/" and have the same
// layout (Windows-1252, CR LF):
//
//   1  B(SS(file name, AbsenceHeaderKey)) TAB B(password digest)
//   2  B(SS(SC(person line, person char key), year key))
//   3..14  B(SS(SC(month line m, month char key), month key)), m = 1..12
//   15 empty
//   16 the footer, without line end
//
// B is Base64, SS ScrambleString and SC ScrambleChars (foundation/MyMd5). The scrambling
// hides the content from a glance, nothing more. A file whose first field does not decode
// to its own name (a renamed copy) is read as plain lines.
//
// Person line: year, User-ID, PC user, name, staff number, an empty field, the stamp
// "dd.mm.yyyy hh:nn:ss", each followed by TAB. Month line m: "m", then one field per day
// of the month: "H-<name>" for a holiday, the kind letter U F R T S K O, or "-"; each
// followed by TAB. A kind that is not published is written "-".
//
// Colleagues' files are outside input: a reader takes the month data only when every line,
// field count, Base64 text and check character is sound, so a damaged file changes nothing
// and a day never slides into another month.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "protocol/DayKindYear.h"

using TDateTime = double;
class YearGrid;

// The keys. They are part of every absence file: changing one makes the files of every
// colleague unreadable.
inline constexpr int AbsenceHeaderKey = 5813;
int AbsencePasswordKey(int year);
int AbsencePersonCharKey(int year);
int AbsenceYearKey(int year);
int AbsenceMonthCharKey(int year, int month);
int AbsenceMonthKey(int year, const QString &digest);

// The digest of a publish password for year's files: 32 upper-case hexadecimal digits.
// It does not depend on any setting, so colleagues compute the same one.
QString AbsencePasswordDigest(const QString &password, int year);

// The year of a file name: the four characters before its four-character extension; 0
// when they are not a number.
int AbsenceFileYear(const QString &fileName);

inline constexpr int AbsenceFirstYear = 1900;
inline constexpr int AbsenceLastYear = 2299;

struct AbsencePerson {
    QString year, userId, pcUser, name, staffNumber, stamp;
    bool operator==(const AbsencePerson &) const = default;
};

// Which kinds a file shows; the others are written "-". Index as KindLetters (H U F R T S K O).
using AbsencePublishKinds = std::array<bool, 8>;
inline AbsencePublishKinds AllAbsenceKinds()
{
    AbsencePublishKinds k;
    k.fill(true);
    return k;
}

// Holiday names by [month][slot].
using AbsenceHolidayNames = std::array<std::array<QString, 39>, 13>;

// The month line of month m of kinds (plain).
QString AbsenceMonthLine(int year, int month, const DayKindYear &kinds, const AbsenceHolidayNames &names,
                         const AbsencePublishKinds &published);
// The person line (plain).
QString AbsencePersonLine(const AbsencePerson &person);
// The whole file as it is written; nullopt when a text holds characters Windows-1252 lacks.
std::optional<QByteArray> AbsenceFileBytes(const QString &fileName, int year, const QString &password,
                                           const AbsencePerson &person, const DayKindYear &kinds,
                                           const AbsenceHolidayNames &names,
                                           const AbsencePublishKinds &published);

// What a reader finds in a file.
struct AbsenceFileContent {
    bool scrambled = false; // the header names the file itself
    QString digest;         // the password digest of the header (decoded)
    bool personRead = false;
    AbsencePerson person;
    // The twelve month lines, decoded and split into their day fields (without the label);
    // set only when all twelve are sound.
    bool monthsSound = false;
    std::array<QStringList, 13> days;
};
// Parses bytes as the file fileName. Never fails: what is not sound stays unset.
AbsenceFileContent ParseAbsenceFile(const QByteArray &bytes, const QString &fileName);

// The bytes of a file under an absence file's name, which colleagues may have placed: only
// a plain file of at most 256 KiB (a real one holds a few kilobytes) is read, and never
// waited on. A FIFO or a link to one, a device or a huge file gives nullopt.
std::optional<QByteArray> ReadAbsenceFileBytes(const QString &path);

// The month data of content into kinds (and holiday names into names when given): "-" gives
// the weekday kind, "H" a holiday, U F R T S K O that kind, anything else keeps the kind.
// False (nothing changed) when the months are not sound or year is outside the years.
bool ApplyAbsenceMonths(const AbsenceFileContent &content, int year, DayKindYear &kinds,
                        AbsenceHolidayNames *names = nullptr);

// What ReadAbsenceFile finds.
struct AbsenceReadResult {
    bool opened = false;
    AbsencePerson person;
    bool ownFile = false; // the file's User-ID is the reader's own
    bool monthsTaken = false;
    bool ok() const { return ownFile || monthsTaken; }
};

// Reads UserDir + "Abwesenheit/" + fileName. The month data go into kinds (and the grid's
// colours and holiday hints when a grid is given) only when the person line's year equals
// year, its User-ID equals expectedUserId and the digest equals expectedDigest or the file is
// the reader's own (ownUserId). A locked file is reported (text 103).
AbsenceReadResult ReadAbsenceFile(YearGrid *grid, int year, const QString &fileName, DayKindYear &kinds,
                                  const QString &expectedUserId, const QString &expectedDigest,
                                  const QString &ownUserId);

// The folder of the absence files ("…/Abwesenheit/").
QString AbsenceDir();

struct AbsenceWriteRequest {
    QString fileName; // without folder
    int year = 0;
    QString password;
    AbsencePerson person; // year and stamp are filled by the writer
    AbsencePublishKinds published = AllAbsenceKinds();
    bool writeMode = true; // false: only re-stamp the existing file
};

// Writes (or re-stamps) the file from kinds and the grid's holiday names; the stamp is now
// rounded to the second, and the file's modification time is set to it. False (with the
// message shown) when the file could not be written. person receives what was written.
bool WriteAbsenceFile(const YearGrid &grid, const DayKindYear &kinds, AbsenceWriteRequest &request,
                      TDateTime now);

// Re-stamp: the stamp of the person line becomes the file's modification time when it is a
// valid time that differs. False when the file could not be read or its stamp is damaged.
bool RestampAbsenceFile(const QString &path);

// The stamp text "dd.mm.yyyy hh:nn:ss" as a time; nullopt when it is damaged.
std::optional<TDateTime> ReadAbsenceStamp(const QString &stamp);

// The name of the user's published file of year: the staff number (or the PC user when it
// is empty) with characters files cannot hold replaced by "_".
QString PublishedAbsenceFileName(const QString &staffNumber, const QString &pcUser, int year);
