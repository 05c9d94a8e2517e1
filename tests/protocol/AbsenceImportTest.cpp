/*
 * Exercises the absence import end to end on real files in the absence folder. The fixture writes
 * sheets through WriteAbsenceFile, and the tests then list them into an import list, read single
 * years for the team calendar, or save and reload the list itself. Passwords in a list are sealed
 * by ImportSecrets, whose key lies in a file of its own, so sealing, saving and opening are tested
 * together. The last test runs the readers on a second thread to prove that none of them blocks.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../common/TestFiles.h"
#include "ProtocolTestSupport.h"
#include "foundation/Codec1252.h"
#include "foundation/MyMd5.h"
#include "protocol/AbsenceImport.h"
#include "protocol/YearGrid.h"

namespace
{

class AbsenceImportTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before AbsenceDir() is asked for. mkpath also succeeds if the
        // folder is already there, and a failed ASSERT here keeps the test body from running.
        ProtocolTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(AbsenceDir()));
    }

    // Writes an absence file of a colleague.
    void writeFile(const QString &fileName, int year, const QString &userId, const QString &password,
                   const QString &name, const QString &pnr, QChar kindOn2ndJan = u'U')
    {
        YearGrid grid;
        DayKindYear kinds{};
        BuildYearGrid(grid, kinds, year, AllKindsShown(), false, false);
        // The first index is the month and the second the slot DaySlot gives for the date. The
        // kind is set after BuildYearGrid, which is handed the same table.
        kinds[1][DaySlot(year, 1, 2)] = kindOn2ndJan;
        AbsenceWriteRequest r;
        r.fileName = fileName;
        r.year = year;
        r.password = password;
        r.person = {QString(), userId, QStringLiteral("PCUSER"), name, pnr, QString()};
        // A fatal ASSERT in a helper ends only the helper: the calling test is marked as failed
        // but runs on.
        ASSERT_TRUE(WriteAbsenceFile(grid, kinds, r, 45000.25));
    }

    // Both the User-ID written into the own file and the one handed to the listing, so that the
    // own file can be told from the others.
    const QString ownId = QStringLiteral("OWN-ID");
};

TEST_F(AbsenceImportTest, ListingFindsEachPatternOnceWithItsPrefixAndPassword)
{
    writeFile(QStringLiteral("Mueller_2024.awh"), 2024, QStringLiteral("M-ID"), QStringLiteral("pw"),
              QString::fromUtf8("Jürgen Müller"), QString());
    writeFile(QStringLiteral("Mueller_2025.awh"), 2025, QStringLiteral("M-ID"), QStringLiteral("pw"),
              QString::fromUtf8("Jürgen Müller"), QString());
    writeFile(QStringLiteral("Mueller_2024.abw"), 2024, QStringLiteral("M-ID"), QStringLiteral("pw"),
              QString::fromUtf8("Jürgen Müller"), QString());
    writeFile(QStringLiteral("4711_2024.awh"), 2024, ownId, QStringLiteral("mine"), QString(),
              QStringLiteral("4711"));
    writeFile(QStringLiteral("Other.awh"), 2024, QStringLiteral("X"), QString(), QStringLiteral("X"),
              QString());

    ImportSecrets secrets;
    ListViewData list = EmptyImportList();
    // Five files give three entries: the two years of Mueller_*.awh fall together, Mueller_*.abw
    // and 4711_*.awh stand alone, and Other.awh has no year to replace by "*" and is left out.
    EXPECT_EQ(ListAbsenceFiles(list, AbsenceDir(), ownId, QStringLiteral("mine"), secrets), 3);
    // A second listing into the same list finds its patterns already there and adds nothing.
    EXPECT_EQ(ListAbsenceFiles(list, AbsenceDir(), ownId, QStringLiteral("mine"), secrets), 0);
    ASSERT_EQ(list.items.size(), 3);
    // One string for each entry, so that a single comparison covers pattern, display name, check
    // mark and order. The display name starts with © for .awh and ± for .abw, and falls back on
    // the number 4711 where the file has no name.
    QStringList shown;
    for (const ListViewItem &it : list.items)
        shown << it.caption + u'|' + ImportSub(it, import::Display) + u'|' + (it.checked ? "x" : "-");
    EXPECT_EQ(shown, (QStringList{QStringLiteral("4711_*.awh|© 4711|x"),
                                  QString::fromUtf8("Mueller_*.awh|© Jürgen Müller|x"),
                                  QString::fromUtf8("Mueller_*.abw|± Jürgen Müller|x")}));
    // The own file gets the own publish password, sealed; the others start without one.
    const QString stored = ImportSub(list.items[0], import::Password);
    EXPECT_TRUE(TSecretKey::IsSealed(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("mine")));
    EXPECT_EQ(secrets.Open(stored), QStringLiteral("mine"));
    EXPECT_TRUE(ImportSub(list.items[1], import::Password).isEmpty());
    // The mask leaves just the read bits of group and others, neither of which may be set on the
    // key file.
    EXPECT_EQ(
        QFileInfo(ImportListKeyPath()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(AbsenceImportTest, SavedListsLoadBackAndKeepPasswordsSealed)
{
    ImportSecrets secrets;
    ListViewData list = EmptyImportList();
    ListViewItem item;
    SetImportSub(item, import::Pattern, QStringLiteral("Mueller_*.awh"));
    SetImportSub(item, import::Display, QStringLiteral("© Jürgen"));
    SetImportSub(item, import::UserId, QStringLiteral("M-ID"));
    SetImportSub(item, import::Password, secrets.Seal(QStringLiteral("Geheim!")));
    item.checked = false;
    item.imageIndex = import::Changed;
    list.items << item;
    ASSERT_TRUE(SaveImportList(list, ImportListPath()).ok());
    // The search leaves out the "!" and looks at the raw bytes, so even a part of the plain
    // password in the file would fail the test.
    EXPECT_FALSE(readFile(ImportListPath()).contains("Geheim"));

    ListViewData back;
    ASSERT_TRUE(LoadImportList(back, ImportListPath()).ok());
    ASSERT_EQ(back.items.size(), 1);
    // The entry was saved as Changed; the state is not carried over, and a loaded entry counts as
    // Saved.
    EXPECT_EQ(back.items[0].imageIndex, import::Saved);
    EXPECT_FALSE(back.items[0].checked);
    ImportSecrets later; // a new run reads the key from its file
    EXPECT_EQ(later.Open(ImportSub(back.items[0], import::Password)), QStringLiteral("Geheim!"));
    // Without the key file the sealed password does not open.
    QFile::remove(ImportListKeyPath());
    ImportSecrets without;
    // A password that cannot be opened comes back as an empty string, not as an error or as
    // garbled text.
    EXPECT_EQ(without.Open(ImportSub(back.items[0], import::Password)), QString());
}

TEST_F(AbsenceImportTest, TheOlderIniFormIsReadAndItsScrambledPasswordsOpen)
{
    const int legacyKey = CharSum(ownId);
    // The older form scrambles with a number derived from the User-ID, so ImportSecrets needs the
    // same number below to open it. The file is written with ::writeFile because the fixture's own
    // writeFile hides the global one.
    const QString scrambled = ScrambleToBase64(QStringLiteral("alt"), legacyKey);
    ::writeFile(ImportListPath(),
                cp1252::encode(QStringLiteral("[Import]\r\nCount=2\r\n0_Datei=A_*.awh\r\n0_Checked=1\r\n"
                                              "0_Name=Anna\r\n0_Anzeige=© Anna\r\n0_ID=A-ID\r\n"
                                              "0_Passwort=%1\r\n1_Datei=B_*.abw\r\n1_Checked=0\r\n")
                                   .arg(scrambled)));
    ListViewData list;
    // The same call reads both forms. The text is encoded as Windows-1252, so the © in the display
    // name also checks the decoding. Entry 1 has no name, ID or password and must still load.
    ASSERT_TRUE(LoadImportList(list, ImportListPath()).ok());
    ASSERT_EQ(list.items.size(), 2);
    EXPECT_EQ(list.items[0].caption, QStringLiteral("A_*.awh"));
    EXPECT_TRUE(list.items[0].checked);
    EXPECT_EQ(ImportSub(list.items[0], import::Person), QStringLiteral("Anna"));
    EXPECT_EQ(ImportSub(list.items[0], import::Display), QString::fromUtf8("© Anna"));
    EXPECT_FALSE(list.items[1].checked);
    ImportSecrets secrets(legacyKey);
    EXPECT_EQ(secrets.Open(ImportSub(list.items[0], import::Password)), QStringLiteral("alt"));
}

TEST_F(AbsenceImportTest, SortingByAColumnTwiceReversesIt)
{
    ListViewData list = EmptyImportList();
    // The starting order matches neither expected result, so a sort that does nothing fails both
    // checks.
    for (const char *p : {"bert", "Anna", "carl"}) {
        ListViewItem it;
        SetImportSub(it, import::Pattern, QLatin1String(p) + QStringLiteral("_*.awh"));
        SetImportSub(it, import::Person, QLatin1String(p));
        list.items << it;
    }
    auto persons = [&] {
        QStringList out;
        for (const ListViewItem &it : list.items)
            out << ImportSub(it, import::Person);
        return out.join(u',');
    };
    // The caller passes the direction: true sorts upwards, false downwards.
    SortImportList(list, import::Person, true);
    EXPECT_EQ(persons(), QStringLiteral("Anna,bert,carl"));
    SortImportList(list, import::Person, false);
    EXPECT_EQ(persons(), QStringLiteral("carl,bert,Anna"));
}

TEST_F(AbsenceImportTest, ATeamRowIsReadClearedOrLeftByPasswordYearAndUserId)
{
    writeFile(QStringLiteral("Mueller_2024.awh"), 2024, QStringLiteral("M-ID"), QStringLiteral("pw"),
              QStringLiteral("M"), QString());
    // Each case after the first changes one thing against it: password, User-ID, year or pattern.
    // Only the wrong password clears the row; the other three leave it as it is.
    struct Case {
        const char *what;
        QString pattern, userId, password;
        int year;
        TeamYearResult result;
    } cases[] = {
        {"all fit", "Mueller_*.awh", "M-ID", "pw", 2024, TeamYearResult::Read},
        {"outdated password", "Mueller_*.awh", "M-ID", "old", 2024, TeamYearResult::Cleared},
        {"another User-ID", "Mueller_*.awh", "X", "pw", 2024, TeamYearResult::Unchanged},
        {"no file of the year", "Mueller_*.awh", "M-ID", "pw", 2025, TeamYearResult::Unchanged},
        {"a pattern that names a path", "../Mueller_*.awh", "M-ID", "pw", 2024, TeamYearResult::Unchanged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList letters;
        EXPECT_EQ(ReadTeamYear(AbsenceDir(), c.pattern, c.year, c.userId, c.password, letters), c.result);
        if (c.result == TeamYearResult::Read) {
            // 2024 is a leap year, so there are 366 entries, counted from 0 for 1 January. The "U"
            // of 2 January is at index 1, and the other 365 are empty. The size is asserted first
            // because the lines below index into the list.
            ASSERT_EQ(letters.size(), 366);
            EXPECT_EQ(letters[1], QStringLiteral("U"));
            EXPECT_EQ(letters[0], QString());
            EXPECT_EQ(letters.count(QString()), 365);
        }
    }
}

// A FIFO, or a link to one, under an absence file's name (a colleague may place one in a
// shared folder): the search for files, the team calendar's reader, the sheet's reader and
// the check before a copy pass it by without waiting on it, and the real files are read.
TEST_F(AbsenceImportTest, AFifoUnderAnAbsenceNameIsPassedByWithoutWaiting)
{
    writeFile(QStringLiteral("Mueller_2024.awh"), 2024, QStringLiteral("M-ID"), QStringLiteral("pw"),
              QStringLiteral("M"), QString());
    const QString fifo = AbsenceDir() + QStringLiteral("Fifo_2024.awh");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link covers a reader that would look only at the directory entry itself and not at what
    // it points to.
    ASSERT_TRUE(QFile::link(fifo, AbsenceDir() + QStringLiteral("Link_2024.awh")));
    // The test holds the FIFO open for writing, so that a reader's open does not wait for
    // a writer; a reader that reads from it would wait for data that never comes.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);

    CollectedMessages told;
    // The readers run on their own thread so that the test can stop waiting for them. The lambda
    // captures nothing and returns its findings as strings, which the test thread compares
    // afterwards.
    auto readers = std::async(std::launch::async, [] {
        QStringList seen;
        ImportSecrets secrets;
        ListViewData list = EmptyImportList();
        ListAbsenceFiles(list, AbsenceDir(), QStringLiteral("OWN-ID"), QString(), secrets);
        for (const ListViewItem &it : list.items)
            seen << it.caption;
        for (const char *pattern : {"Fifo_*.awh", "Link_*.awh", "Mueller_*.awh"}) {
            QStringList letters;
            const TeamYearResult r = ReadTeamYear(AbsenceDir(), QLatin1String(pattern), 2024,
                                                  QStringLiteral("M-ID"), QStringLiteral("pw"), letters);
            seen << QStringLiteral("%1:%2").arg(QLatin1String(pattern)).arg(int(r));
        }
        DayKindYear kinds{};
        // The flag turns into 0 or 1 in the string; "sheet:0" means the link was not opened.
        seen << QStringLiteral("sheet:%1")
                    .arg(ReadAbsenceFile(nullptr, 2024, QStringLiteral("Link_2024.awh"), kinds, QString(),
                                         QString(), QString())
                             .opened);
        seen << QStringLiteral("restamp:%1")
                    .arg(RestampAbsenceFile(AbsenceDir() + QStringLiteral("Link_2024.awh")));
        return seen;
    });
    // The result is only noted here. The future's destructor waits for the thread, so a failing
    // ASSERT before the close below would hang the test on a stuck reader.
    const bool returned = readers.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    ::close(writer); // a reader stuck on the FIFO now sees its end
    ASSERT_TRUE(returned) << "a reader waits on the FIFO";
    // The listing yields Mueller_*.awh alone, although the names of the FIFO and the link fit the
    // pattern too. The real file is asked for last, which shows that the reader still works after
    // passing the other two by.
    EXPECT_EQ(readers.get(), (QStringList{"Mueller_*.awh", "Fifo_*.awh:0", "Link_*.awh:0",
                                          QStringLiteral("Mueller_*.awh:%1").arg(int(TeamYearResult::Read)),
                                          "sheet:0", "restamp:0"}));
}

} // namespace
