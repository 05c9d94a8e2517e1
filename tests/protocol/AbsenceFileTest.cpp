/*
 * Writes a year of absences to files, reads them back and checks who gets to see what. The fixture
 * lays out 2024 and puts the marks over it; WriteAbsenceFile turns grid and day kinds into a file,
 * and ParseAbsenceFile, ApplyAbsenceMonths and ReadAbsenceFile take it apart again. A file has a
 * header, a person line and twelve month lines. The person line is scrambled with keys from the
 * year, the months with the password digest as well. Files that are damaged, renamed or read
 * without the right to them must leave the day kinds as they were.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "../common/TestFiles.h"
#include "ProtocolTestSupport.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramStateCommon.h"
#include "protocol/AbsenceFile.h"
#include "protocol/YearGrid.h"

namespace
{

QByteArray fixture(const QString &name)
{
    return readFile(QStringLiteral(TYM_FIXTURES_DIR "/absence/") + name);
}

// 14.03.2024 09:30:15 and a little more, to show the stamp is rounded to the second.
const TDateTime Stamp = EncodeDate(2024, 3, 14) + EncodeTime(9, 30, 15) + 0.4 / 86400;

// holiday is null for an absence, while an empty string is a holiday without a name, such as 1 May
// below.
struct Mark {
    int month, day;
    QChar kind;
    const char *holiday;
};
// 29 February is marked because only a leap year has it, and 14 February is the sick day that the
// tests publish or hold back.
const QList<Mark> marks = {
    {1, 1, u'H', "Neujahr"}, {3, 29, u'H', "Karfreitag"}, {5, 1, u'H', ""},        {2, 14, u'K', nullptr},
    {2, 29, u'U', nullptr},  {3, 11, u'U', nullptr},      {3, 15, u'F', nullptr},  {6, 10, u'R', nullptr},
    {6, 11, u'T', nullptr},  {3, 18, u'S', nullptr},      {11, 22, u'O', nullptr}, {12, 31, u'U', nullptr},
};

class AbsenceFileTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        // The plain year has to stand before the marks go in, as they are laid over its cells.
        BuildYearGrid(grid, yearKinds, 2024, AllKindsShown(), false, false);
        for (const Mark &m : marks) {
            // The slot is the day's place in its month's row and serves both the day kinds and the
            // grid, so the two stay in step.
            const int slot = DaySlot(2024, m.month, m.day);
            yearKinds[m.month][slot] = m.kind;
            // A holiday's name travels as a line added to the cell's hint. For 1 May that line is
            // empty, and the written field is then H alone.
            if (m.holiday)
                grid.at(m.month, slot).hint += QStringLiteral("\r\n") + QLatin1String(m.holiday);
        }
        ASSERT_TRUE(QDir().mkpath(AbsenceDir()));
    }

    // A complete request that the tests change where they need to; published kinds and write mode
    // keep their defaults.
    AbsenceWriteRequest request(const QString &fileName, const QString &password = QStringLiteral("geheim"))
    {
        AbsenceWriteRequest r;
        r.fileName = fileName;
        r.year = 2024;
        r.password = password;
        r.person.userId = QStringLiteral("AAAAAA-BBBBBB-CCCCCC-DDDDDD-EEEEEEEE");
        r.person.pcUser = QStringLiteral("MUELLER");
        r.person.name = QString::fromUtf8("Jürgen Müller");
        r.person.staffNumber = QStringLiteral("4711");
        return r;
    }

    // The plain lines of a written file, decoded step by step with the scramblers alone.
    static QStringList plainLines(const QByteArray &bytes, int year, const QString &password)
    {
        const QList<QByteArray> lines = bytes.split('\n');
        QStringList out;
        const QString digest = AbsencePasswordDigest(password, year);
        // The order of the steps matters: Base64 gives bytes, the first key works on those bytes,
        // and only after they have become text can the second key work on characters. Trimming
        // drops the carriage return that splitting at the line feed leaves behind.
        auto decode = [](const QByteArray &line, int charKey, int key) {
            return UnscrambleChars(
                cp1252::decode(UnscrambleString(QByteArray::fromBase64(line.trimmed()), key)), charKey);
        };
        out << decode(lines[1], AbsencePersonCharKey(year), AbsenceYearKey(year));
        for (int m = 1; m <= 12; ++m)
            out << decode(lines[1 + m], AbsenceMonthCharKey(year, m), AbsenceMonthKey(year, digest));
        return out;
    }

    YearGrid grid;
    DayKindYear yearKinds{};
    // The same User-ID that request() writes into each file, so a test can act as its owner or
    // expect it.
    const QString ownId = QStringLiteral("AAAAAA-BBBBBB-CCCCCC-DDDDDD-EEEEEEEE");
};

TEST_F(AbsenceFileTest, GoldenFilesPinTheLayoutAndTheKeys)
{
    struct Case {
        const char *name;
        bool sickPublished;
    } cases[] = {{"4711_2024.awh", false}, {"Anna_Muster_2024.abw", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AbsenceWriteRequest r = request(QLatin1String(c.name));
        r.published = AllAbsenceKinds();
        // Entry 6 decides about sick days, kind K; the other kinds stay published.
        r.published[6] = c.sickPublished;
        ASSERT_TRUE(WriteAbsenceFile(grid, yearKinds, r, Stamp));
        const QString path = AbsenceDir() + QLatin1String(c.name);
        const QByteArray bytes = readFile(path);
        // With TYM_WRITE_GOLDEN naming a folder, the file just written is also copied there, ready
        // to be stored after an intended change of the layout. The copy does not overwrite, so the
        // folder must not hold the file yet.
        if (qEnvironmentVariableIsSet("TYM_WRITE_GOLDEN"))
            QFile::copy(path, qEnvironmentVariable("TYM_WRITE_GOLDEN") + u'/' + QLatin1String(c.name));
        EXPECT_EQ(bytes, fixture(QLatin1String(c.name)));
        // The file's time is the stamp itself, not the moment of writing, and the 0.4 seconds on
        // top are gone.
        EXPECT_EQ(QFileInfo(path).lastModified(), QDateTime(QDate(2024, 3, 14), QTime(9, 30, 15)));
        EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

        // The plain content, decoded with the scramblers alone.
        const QStringList plain = plainLines(bytes, 2024, QStringLiteral("geheim"));
        // The fields are year, User-ID, PC user, name, staff number, an empty one and the stamp,
        // with a TAB after the last.
        EXPECT_EQ(plain[0], QString::fromUtf8("2024\tAAAAAA-BBBBBB-CCCCCC-DDDDDD-EEEEEEEE\tMUELLER\tJürgen "
                                              "Müller\t4711\t\t14.03.2024 09:30:15\t"));
        // February of a leap year: 29 fields; the 14th is sick (or "-" when sickness is not
        // published), the 29th vacation.
        QStringList feb = plain[2].split(u'\t');
        // 31 parts are the month number, 29 days and an empty part after the last TAB, so day d
        // stands at index d.
        ASSERT_EQ(feb.size(), 31);
        EXPECT_EQ(feb[0], QStringLiteral("2"));
        EXPECT_EQ(feb[14], c.sickPublished ? QStringLiteral("K") : QStringLiteral("-"));
        EXPECT_EQ(feb[29], QStringLiteral("U"));
        // A holiday's name follows its kind after a dash.
        EXPECT_EQ(plain[1].section(u'\t', 1, 1), QStringLiteral("H-Neujahr"));
        EXPECT_EQ(plain[5].section(u'\t', 1, 1), QStringLiteral("H")); // 1 May has no name
        EXPECT_TRUE(bytes.endsWith("\r\n\r\nErstellt mit der KVX:QORB 5.2.1"));
        // The header: the file's own name and the password digest.
        const QList<QByteArray> header = bytes.split('\n')[0].trimmed().split('\t');
        // The first header field is scrambled and then put in Base64, the second is in Base64
        // only. The file name in it ties the content to the name it was written under.
        EXPECT_EQ(UnscrambleString(QByteArray::fromBase64(header[0]), AbsenceHeaderKey), QByteArray(c.name));
        EXPECT_EQ(QByteArray::fromBase64(header[1]),
                  AbsencePasswordDigest(QStringLiteral("geheim"), 2024).toLatin1());
    }
}

TEST_F(AbsenceFileTest, ARoundTripGivesTheKindsHolidayNamesAndPerson)
{
    AbsenceWriteRequest r = request(QStringLiteral("4711_2024.awh"));
    r.published[6] = false; // sickness is not published
    ASSERT_TRUE(WriteAbsenceFile(grid, yearKinds, r, Stamp));

    YearGrid back;
    DayKindYear backKinds{};
    // Built without the marks, so whatever is found in this grid later came from the file.
    BuildYearGrid(back, backKinds, 2024, AllKindsShown(), false, false);
    const AbsenceReadResult res = ReadAbsenceFile(
        &back, 2024, QStringLiteral("4711_2024.awh"), backKinds, ownId,
        AbsencePasswordDigest(QStringLiteral("geheim"), 2024), QStringLiteral("someone else"));
    ASSERT_TRUE(res.monthsTaken);
    EXPECT_FALSE(res.ownFile);
    EXPECT_EQ(res.person.name, QString::fromUtf8("Jürgen Müller"));
    EXPECT_EQ(res.person.stamp, QStringLiteral("14.03.2024 09:30:15"));
    // Everything else must come back as it was written, so one changed cell describes the whole
    // difference.
    DayKindYear expected = yearKinds;
    expected[2][DaySlot(2024, 2, 14)] = u'-'; // the unpublished sick day is a plain Wednesday
    EXPECT_EQ(backKinds, expected);
    // The name is found again in the cell's hint, where the fixture had put it before writing.
    EXPECT_EQ(HolidayNameOfCell(back, 3, DaySlot(2024, 3, 29)), QStringLiteral("Karfreitag"));
    // Reading also colours the grid: 10 June takes the colour of its kind R.
    EXPECT_EQ(back.at(6, DaySlot(2024, 6, 10)).background, DayKindColor(u'R'));
}

TEST_F(AbsenceFileTest, WhoMayReadTheMonths)
{
    AbsenceWriteRequest r = request(QStringLiteral("4711_2024.awh"));
    ASSERT_TRUE(WriteAbsenceFile(grid, yearKinds, r, Stamp));
    const QString right = AbsencePasswordDigest(QStringLiteral("geheim"), 2024);
    const QString wrong = AbsencePasswordDigest(QStringLiteral("falsch"), 2024);
    // The months are taken when the year fits, the User-ID in the file is the expected one and the
    // password digest is right. Each refused case breaks just one of these. The third case shows
    // the exception: whoever owns the file gets the months even with a wrong digest.
    struct Case {
        const char *what;
        int year;
        QString expectedId, digest, own;
        bool taken, ownFile;
    } cases[] = {
        {"right User-ID and password", 2024, ownId, right, QStringLiteral("x"), true, false},
        {"right User-ID, wrong password", 2024, ownId, wrong, QStringLiteral("x"), false, false},
        {"wrong password, but the reader's own file", 2024, ownId, wrong, ownId, true, true},
        {"another User-ID", 2024, QStringLiteral("other"), right, QStringLiteral("x"), false, false},
        {"another year's grid", 2025, ownId, right, QStringLiteral("x"), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DayKindYear k{};
        FillPlainDayKinds(k, 2024);
        const DayKindYear before = k;
        // Without a grid only the day kinds are filled, which is enough to see whether the months
        // were taken.
        const AbsenceReadResult res = ReadAbsenceFile(nullptr, c.year, QStringLiteral("4711_2024.awh"), k,
                                                      c.expectedId, c.digest, c.own);
        EXPECT_EQ(res.monthsTaken, c.taken);
        EXPECT_EQ(res.ownFile, c.ownFile);
        EXPECT_EQ(res.ok(), c.taken || c.ownFile);
        EXPECT_EQ(res.person.staffNumber, QStringLiteral("4711")); // the person is always shown
        // The marks make the file differ from a plain year, so the kinds change exactly when the
        // months are taken.
        EXPECT_EQ(k == before, !c.taken);
    }
}

TEST_F(AbsenceFileTest, ARenamedCopyIsReadAsPlainLinesAndYieldsNoMonths)
{
    AbsenceWriteRequest r = request(QStringLiteral("4711_2024.awh"));
    ASSERT_TRUE(WriteAbsenceFile(grid, yearKinds, r, Stamp));
    ASSERT_TRUE(QFile::copy(AbsenceDir() + QStringLiteral("4711_2024.awh"),
                            AbsenceDir() + QStringLiteral("Kopie_2024.awh")));
    // The new name no longer matches the one in the header, so the content is not treated as
    // scrambled. Read as plain text its lines make no sense, and neither person nor months come
    // out.
    const AbsenceFileContent c = ParseAbsenceFile(readFile(AbsenceDir() + QStringLiteral("Kopie_2024.awh")),
                                                  QStringLiteral("Kopie_2024.awh"));
    EXPECT_FALSE(c.scrambled);
    EXPECT_FALSE(c.personRead);
    EXPECT_FALSE(c.monthsSound);

    // A file written in plain lines is read as it stands.
    QString plainFile = QStringLiteral("x\tx\r\n") + AbsencePersonLine({"2024", ownId, "P", "N", "1", "s"}) +
                        QStringLiteral("\r\n");
    // Left empty, so the month lines carry the kinds without holiday names.
    AbsenceHolidayNames names;
    for (int m = 1; m <= 12; ++m)
        plainFile += AbsenceMonthLine(2024, m, yearKinds, names, AllAbsenceKinds()) + QStringLiteral("\r\n");
    const AbsenceFileContent p =
        ParseAbsenceFile(cp1252::encode(plainFile), QStringLiteral("Plain_2024.awh"));
    ASSERT_TRUE(p.monthsSound);
    DayKindYear k{};
    FillPlainDayKinds(k, 2024);
    ASSERT_TRUE(ApplyAbsenceMonths(p, 2024, k));
    // All kinds are published here, sickness too, so the year comes back without the gap of the
    // round trip above.
    EXPECT_EQ(k, yearKinds);
}

TEST_F(AbsenceFileTest, ADamagedFileChangesNothing)
{
    AbsenceWriteRequest r = request(QStringLiteral("4711_2024.awh"));
    ASSERT_TRUE(WriteAbsenceFile(grid, yearKinds, r, Stamp));
    const QByteArray good = readFile(AbsenceDir() + QStringLiteral("4711_2024.awh"));
    AbsenceHolidayNames names;

    // A plain month line with one field too few would shift the rest of the year.
    auto plainWith = [&](int month, const QString &line) {
        QString f =
            QStringLiteral("x\tx\r\n") + AbsencePersonLine({"2024", ownId, "P", "N", "1", "s"}) + "\r\n";
        for (int m = 1; m <= 12; ++m)
            f +=
                (m == month ? line : AbsenceMonthLine(2024, m, yearKinds, names, AllAbsenceKinds())) + "\r\n";
        return cp1252::encode(f);
    };
    // The line ends with the 29th's "U" and a TAB. Chopping two characters leaves 28 days,
    // chopping one leaves all days but no closing TAB, and changing the first character makes
    // February call itself month 3.
    QString shortFeb = AbsenceMonthLine(2024, 2, yearKinds, names, AllAbsenceKinds());
    shortFeb.chop(2);
    QString noTab = AbsenceMonthLine(2024, 2, yearKinds, names, AllAbsenceKinds());
    noTab.chop(1);
    QString wrongLabel = AbsenceMonthLine(2024, 2, yearKinds, names, AllAbsenceKinds());
    wrongLabel[0] = u'3';

    QList<QByteArray> lines = good.split('\n');
    auto scrambledWith = [&](int index, const QByteArray &line) {
        QList<QByteArray> l = lines;
        l[index] = line;
        return l.join('\n');
    };
    QByteArray flipped = lines[5];
    flipped[4] = flipped[4] == 'A' ? 'B' : 'A';
    QList<QByteArray> missing = lines;
    missing.removeAt(8);

    struct Case {
        const char *what;
        QByteArray bytes;
        QString fileName;
    } cases[] = {
        {"a month line one field short", plainWith(2, shortFeb), QStringLiteral("Plain_2024.awh")},
        {"a month line without its last TAB", plainWith(2, noTab), QStringLiteral("Plain_2024.awh")},
        {"a month line of another month", plainWith(2, wrongLabel), QStringLiteral("Plain_2024.awh")},
        {"a changed character in a scrambled line", scrambledWith(5, flipped),
         QStringLiteral("4711_2024.awh")},
        {"no Base64", scrambledWith(5, "!!!!\r"), QStringLiteral("4711_2024.awh")},
        {"a month line missing", missing.join('\n'), QStringLiteral("4711_2024.awh")},
        {"a cut file", good.left(good.size() / 2), QStringLiteral("4711_2024.awh")},
        {"an empty file", QByteArray(), QStringLiteral("4711_2024.awh")},
        {"a year in the name outside the years", good, QStringLiteral("4711_1850.awh")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const AbsenceFileContent content = ParseAbsenceFile(c.bytes, c.fileName);
        EXPECT_FALSE(content.monthsSound);
        DayKindYear k{};
        FillPlainDayKinds(k, 2024);
        const DayKindYear before = k;
        // Damage in one month refuses the whole year: January, sound in most of these files, is
        // not taken over either.
        EXPECT_FALSE(ApplyAbsenceMonths(content, 2024, k));
        EXPECT_EQ(k, before);
    }
}

TEST_F(AbsenceFileTest, ReStampingSetsTheTimeOnlyFromASoundStamp)
{
    AbsenceWriteRequest r = request(QStringLiteral("4711_2024.awh"));
    ASSERT_TRUE(WriteAbsenceFile(grid, yearKinds, r, Stamp));
    const QString path = AbsenceDir() + QStringLiteral("4711_2024.awh");
    const QDateTime stamp(QDate(2024, 3, 14), QTime(9, 30, 15));
    {
        // Moves the time three days on, so the check below passes only if restamping sets it back.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(stamp.addDays(3), QFileDevice::FileModificationTime);
    }
    AbsenceWriteRequest restamp = r;
    // With write mode off the time is set from the stamp already in the file. The stamp passed in
    // is ten days later and must not be used; it would give 24 March.
    restamp.writeMode = false;
    EXPECT_TRUE(WriteAbsenceFile(grid, yearKinds, restamp, Stamp + 10));
    EXPECT_EQ(QFileInfo(path).lastModified(), stamp);

    // A damaged stamp leaves the time alone.
    QString plain = QStringLiteral("x\tx\r\n") +
                    AbsencePersonLine({"2024", ownId, "P", "N", "1", "99.xx.2024"}) + QStringLiteral("\r\n");
    const QString plainPath = AbsenceDir() + QStringLiteral("Plain_2024.awh");
    writeFile(plainPath, cp1252::encode(plain));
    const QDateTime before = QFileInfo(plainPath).lastModified();
    EXPECT_FALSE(RestampAbsenceFile(plainPath));
    EXPECT_EQ(QFileInfo(plainPath).lastModified(), before);
    // 31 February exists in no year, so a stamp of the right form is still refused; 29 February is
    // accepted because 2024 is a leap year.
    EXPECT_FALSE(ReadAbsenceStamp(QStringLiteral("31.02.2024 10:00:00")).has_value());
    EXPECT_TRUE(ReadAbsenceStamp(QStringLiteral("29.02.2024 23:59:59")).has_value());
}

TEST_F(AbsenceFileTest, PublishedFileNamesHoldNoPath)
{
    // The staff number names the file, and the PC user only steps in when it is empty.
    EXPECT_EQ(PublishedAbsenceFileName(QStringLiteral("4711"), QStringLiteral("MUELLER"), 2025),
              QStringLiteral("4711_2025.awh"));
    EXPECT_EQ(PublishedAbsenceFileName(QString(), QStringLiteral("MUELLER"), 2025),
              QStringLiteral("MUELLER_2025.awh"));
    // The slash, backslash, colon and star each become an underscore while dots stay: "../a\b:c*"
    // turns into ".._a_b_c_", which can no longer lead into another folder.
    EXPECT_EQ(PublishedAbsenceFileName(QStringLiteral("../a\\b:c*"), QStringLiteral("X"), 2025),
              QStringLiteral(".._a_b_c__2025.awh"));
    EXPECT_EQ(AbsenceFileYear(QStringLiteral("4711_2025.awh")), 2025);
    // 0 stands for a name without a readable year.
    EXPECT_EQ(AbsenceFileYear(QStringLiteral("4711_20x5.awh")), 0);
    EXPECT_EQ(AbsenceFileYear(QStringLiteral(".awh")), 0);
}

TEST_F(AbsenceFileTest, AFileThatCannotBeWrittenIsReported)
{
    CollectedMessages messages;
    // A folder with something in it takes the file's name. It can neither be opened as a file nor
    // be replaced by one, so writing must fail.
    ASSERT_TRUE(QDir().mkpath(AbsenceDir() + QStringLiteral("4711_2024.awh/inner")));
    AbsenceWriteRequest r = request(QStringLiteral("4711_2024.awh"));
    EXPECT_FALSE(WriteAbsenceFile(grid, yearKinds, r, Stamp));
    // One message, not one per failed step, and it has to name the file.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("4711_2024.awh")));
}

} // namespace
