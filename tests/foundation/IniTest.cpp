/*
 * Checks the two ini documents. TIniList works on a visible list of lines, takes key names
 * literally and ends a section at a blank line; TMemIniFile trims names, reads past blank lines
 * and treats comments apart. Both change only the lines they have to, so comments, blanks and the
 * keys of others survive a save, and both refuse names or values that would break the line
 * structure. The tests edit a document in memory and compare its lines or text, or load and save
 * real files and compare the bytes.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/IniFile.h"
#include "foundation/IniList.h"
#include "tests/common/TestFiles.h"

namespace
{

// A new section is set apart by one blank line, and a new key goes to the end of its section's
// body, before that blank line: y lands after x although section B already follows.
TEST(TIniList, NewDocumentGrowsSectionsApartByOneBlankLine)
{
    TIniList ini;
    EXPECT_TRUE(ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1")));
    EXPECT_EQ(ini.Lines, (QStringList{"; NoTitle", "", "[A]", "x=1"}));
    ini.WriteString(QStringLiteral("B"), QStringLiteral("z"), QStringLiteral("3"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
    EXPECT_EQ(ini.Lines, (QStringList{"; NoTitle", "", "[A]", "x=1", "y=2", "", "[B]", "z=3"}));
    // The existing line is replaced with the new spelling of the key, so x=1 becomes X=9 and no
    // second line appears.
    ini.WriteString(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("9")); // case-insensitive
    EXPECT_EQ(ini.Lines.at(3), QStringLiteral("X=9"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("x"), 0), 9);
}

// FindKey and FindSection return an index into Lines, or -1 when nothing matches.
TEST(TIniList, BodyEndsAtBlankLineAndKeysAreNotTrimmed)
{
    TIniList ini;
    ini.Lines = QStringList{"[S]", "a=1", "b = 2", "; note", "", "c=3", "[T]", "d=4"};
    EXPECT_EQ(ini.FindKey(QStringLiteral("S"), QStringLiteral("a")), 1);
    EXPECT_EQ(ini.FindKey(QStringLiteral("S"), QStringLiteral("b")), -1);
    // Neither side of the equals sign is trimmed: the key is "b " with its blank and the value is
    // " 2".
    EXPECT_EQ(ini.ReadValue(QStringLiteral("S"), QStringLiteral("b ")), QStringLiteral(" 2"));
    EXPECT_EQ(ini.FindKey(QStringLiteral("S"), QStringLiteral("c")), -1); // hidden by the blank line
    // Counts a and "b "; the comment line is no key, and c lies behind the blank line.
    EXPECT_EQ(ini.KeyCount(QStringLiteral("S")), 2);
    // A missing section leaves the caller's list as it was, while a section that is found replaces
    // its contents.
    QStringList keys{"old"};
    ini.ReadSection(QStringLiteral("missing"), keys);
    EXPECT_EQ(keys, QStringList{"old"});
    ini.ReadSection(QStringLiteral("S"), keys);
    EXPECT_EQ(keys, (QStringList{"a", "b "}));
    ini.CaseSensitive = true;
    EXPECT_EQ(ini.FindSection(QStringLiteral("s")), -1);
    ini.CaseSensitive = false;
    EXPECT_EQ(ini.FindSection(QStringLiteral("s")), 0);
}

// ReadBool reads the numbers 1 and 0. The word true is not understood, so the caller's default
// comes back, whichever it is. An empty value and a number with trailing letters also give the
// default.
TEST(TIniList, ReadersFallBackToTheirDefaults)
{
    TIniList ini;
    ini.Lines = QStringList{"[S]", "t=true", "one=1", "zero=0", "empty=", "n=12x"};
    const QString s = QStringLiteral("S");
    EXPECT_TRUE(ini.ReadBool(s, QStringLiteral("t"), true));
    EXPECT_FALSE(ini.ReadBool(s, QStringLiteral("t"), false));
    EXPECT_TRUE(ini.ReadBool(s, QStringLiteral("one"), false));
    EXPECT_FALSE(ini.ReadBool(s, QStringLiteral("zero"), true));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("empty"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("n"), 7), 7);
}

TEST(TIniList, DeleteLastKeyErasesSectionWithItsBlankLine)
{
    TIniList ini;
    ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("2"));
    // y is the only key of B, so its heading and the blank line before it go too. Deleting the
    // last key of A leaves just the title line.
    ini.DeleteKey(QStringLiteral("B"), QStringLiteral("y"));
    EXPECT_EQ(ini.Lines, (QStringList{"; NoTitle", "", "[A]", "x=1"}));
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("x"));
    EXPECT_EQ(ini.Lines, QStringList{"; NoTitle"});
}

// A comment head is replaced, and a document that starts with a section gets a title and a blank
// line in front. An empty title is written as NoTitle.
TEST(TIniList, TitleReplacesOrInsertsTheCommentHead)
{
    TIniList ini;
    ini.SetTitle(QStringLiteral("Macros"));
    EXPECT_EQ(ini.Lines, QStringList{"; Macros"});
    ini.Lines = QStringList{"[S]", "a=1"};
    ini.SetTitle(QString());
    EXPECT_EQ(ini.Lines, (QStringList{"; NoTitle", "", "[S]", "a=1"}));
    ini.Lines.clear();
    ini.SetTitle(QStringLiteral("T"));
    EXPECT_EQ(ini.Lines, (QStringList{"; T", ""}));
}

// The file has no escaping, so a line break in a value would start a new line that reads as a key
// or section. Names are refused for the characters that end them or change the kind of line.
TEST(TIniList, InjectionAttemptsAreRefused)
{
    TIniList ini;
    const QStringList before = ini.Lines;
    const QString s = QStringLiteral("S");
    struct Case {
        QString section, key, value;
    } cases[] = {
        {s, "k", "v\r\n[Evil]"}, {s, "k", "v\nx=1"}, {s, "k=x", "v"},      {s, "[k]", "v"},   {s, ";k", "v"},
        {s, "k\n", "v"},         {s, "", "v"},       {"S]\n[T", "k", "v"}, {"S\r", "k", "v"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.key.toStdString();
        // A refused write must not leave traces either, such as a new heading for section S.
        EXPECT_EQ(ini.Lines, before);
    }
}

TEST(TIniList, EditKeepsTheRestOfTheFileByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Macro.lst"));
    // The bytes are Windows-1252: \xFC is ü and \x80 is the euro sign. The comment inside a
    // section and the doubled and trailing blanks are there because a careless rewrite would lose
    // them.
    const QByteArray original = "; Makros\r\n\r\n[Content]\r\nVersion=2\r\n; k\xFC"
                                "r\r\n\r\n"
                                "[Makros]\r\nEins=a b  c \r\nZwei=\x80\r\n";
    writeFile(path, original);
    TIniList ini;
    ini.FileName = path;
    ASSERT_TRUE(ini.LoadFromFile());
    EXPECT_EQ(ini.ReadValue(QStringLiteral("Makros"), QStringLiteral("Zwei")), QStringLiteral("€"));
    ini.WriteString(QStringLiteral("Makros"), QStringLiteral("Zwei"), QStringLiteral("ä"));
    ASSERT_TRUE(ini.SaveToFile());
    // The expected file is the original with one byte changed, \x80 to \xE4 for ä. A change
    // anywhere else makes the comparison fail.
    QByteArray expected = original;
    expected.replace("Zwei=\x80", "Zwei=\xE4");
    EXPECT_EQ(readFile(path), expected);

    // A file without a final line break keeps it that way.
    writeFile(path, "[A]\r\nx=1");
    // Loading into the same object replaces the document from before, including what it knew about
    // the final line break.
    ASSERT_TRUE(ini.LoadFromFile());
    ASSERT_TRUE(ini.SaveToFile());
    EXPECT_EQ(readFile(path), QByteArray("[A]\r\nx=1"));
}

TEST(TIniList, FileErrorsAreReportedAndLeaveTheDocument)
{
    TIniList ini;
    EXPECT_FALSE(ini.LoadFromFile()); // no file name
    EXPECT_FALSE(ini.SaveToFile());
    ini.FileName = QStringLiteral("/nonexistent/dir/x.ini");
    ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    const QStringList before = ini.Lines;
    EXPECT_FALSE(ini.LoadFromFile());
    EXPECT_FALSE(ini.errorString().isEmpty());
    // A failed load must keep the lines already in memory, since they may hold edits that are not
    // saved yet.
    EXPECT_EQ(ini.Lines, before);
    EXPECT_FALSE(ini.SaveToFile());
}

// The blank line and the comment do not end the section here, so edtB_Value is still found in
// Optionen.
TEST(TMemIniFile, WindowsRulesForNamesBlanksAndComments)
{
    TMemIniFile ini;
    ini.setText(QStringLiteral("; head\r\n[Optionen]\r\n  cbxA_Checked = True \r\n\r\n; c\r\n"
                               "edtB_Value=1,5\r\n\r\n[Other]\r\nx=1\r\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("OPTIONEN"), QStringLiteral("CBXA_checked"), QString()),
              QStringLiteral("True"));
    // Reading accepts a decimal comma, whereas WriteFloat below writes a dot: 1,5 is read as 1.5
    // and 2.25 is stored as 2.25.
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("Optionen"), QStringLiteral("edtB_Value"), 0), 1.5);
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Optionen")), (QStringList{"cbxA_Checked", "edtB_Value"}));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Optionen", "Other"}));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Optionen"), QStringLiteral("x")));

    // The new key goes after edtB_Value, the last key of the section, and not after the blank line
    // that separates it from Other.
    ini.WriteString(QStringLiteral("Optionen"), QStringLiteral("edtC_Text"), QStringLiteral("a b"));
    ini.WriteFloat(QStringLiteral("Optionen"), QStringLiteral("edtB_Value"), 2.25);
    ini.WriteString(QStringLiteral("Neu"), QStringLiteral("k"), QStringLiteral("v"));
    // The line of cbxA_Checked was only read, so it keeps its leading and trailing blanks.
    EXPECT_EQ(ini.text(), QStringLiteral("; head\r\n[Optionen]\r\n  cbxA_Checked = True \r\n\r\n; c\r\n"
                                         "edtB_Value=2.25\r\nedtC_Text=a b\r\n\r\n[Other]\r\nx=1\r\n\r\n"
                                         "[Neu]\r\nk=v\r\n"));
}

// Lines end with CR LF, LF or a lone CR, mixed as a file edited elsewhere has them; the
// break after the last line is no line of its own, and the document writes CR LF.
TEST(TMemIniFile, ReadsEveryKindOfLineBreak)
{
    // A pair CR LF counts as one break, but LF CR as two: "[S]\n\rk=1" has an empty line between
    // heading and key. A single break alone gives an empty document, and two give two empty lines.
    const struct {
        const char *text, *written;
    } cases[] = {
        {"", ""},
        {"\n", ""},
        {"\r\n", ""},
        {"\r", ""},
        {"\n\n", "\r\n\r\n"},
        {"[S]", "[S]\r\n"},
        {"[S]\nk=1", "[S]\r\nk=1\r\n"},
        {"[S]\rk=1\r", "[S]\r\nk=1\r\n"},
        {"[S]\r\r\nk=1\n\r\n", "[S]\r\n\r\nk=1\r\n\r\n"},
        {"[S]\n\rk=1\r\n\r\n", "[S]\r\n\r\nk=1\r\n\r\n"},
    };
    for (const auto &c : cases) {
        TMemIniFile ini;
        ini.setText(QString::fromLatin1(c.text));
        // The text is shown percent-encoded on failure, since raw line breaks would be invisible
        // in the message.
        EXPECT_EQ(ini.text(), QString::fromLatin1(c.written))
            << QByteArray(c.text).toPercentEncoding().data();
        // The key must also be found, so the breaks are split off and do not stick to the section
        // name or the value.
        if (QByteArray(c.text).contains("k=1"))
            EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 0), 1) << c.text;
    }
}

// Names match without regard to case beyond ASCII as well, for lookups and for writes:
// umlauts, Greek with its final sigma, and a letter outside the Basic Multilingual Plane.
TEST(TMemIniFile, NamesMatchWithoutRegardToCaseBeyondAscii)
{
    TMemIniFile ini;
    ini.setText(QString::fromUtf8("[Übersicht]\r\nGröße=1\r\nΣΙΓΜΑ=2\r\n\U00010400=3\r\n"));
    // A null value marks a row that must find nothing. Only case is levelled: "uebersicht" does
    // not match "Übersicht", while the final sigma equals the ordinary one.
    const struct {
        const char *section, *key, *value;
    } cases[] = {
        {"übersicht", "GRÖßE", "1"},      {"ÜBERSICHT", "σιγμας", nullptr}, // one letter more: no match
        {"ÜBERSICHT", "σιγμα", "2"},      {"Übersicht", "ςιγμα", "2"},
        {"übersicht", "\U00010428", "3"}, {"uebersicht", "Größe", nullptr},
    };
    for (const auto &c : cases) {
        const auto v = ini.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key));
        EXPECT_EQ(v, c.value ? std::optional<QString>(QString::fromUtf8(c.value)) : std::nullopt)
            << c.section << " " << c.key;
    }
    ASSERT_TRUE(ini.WriteString(QString::fromUtf8("ÜBERSICHT"), QString::fromUtf8("GRÖßE"), "4"));
    // Three keys as before; a write that missed the existing key would have added a fourth.
    EXPECT_EQ(ini.ReadSection(QString::fromUtf8("übersicht")).size(), 3) << "the key was written in place";
    EXPECT_EQ(ini.ReadString(QString::fromUtf8("Übersicht"), QString::fromUtf8("größe"), QString()), "4");
}

// A key written with blanks around its name is read, found and deleted by that name too.
TEST(TMemIniFile, NamesWithBlanksAroundFindTheirSectionAndKey)
{
    TMemIniFile ini;
    ini.setText(QStringLiteral("[Optionen]\r\nk=1\r\n"));
    // Written three times because a name that is stored but not found again would add another line
    // with each save.
    for (int write = 0; write < 3; ++write)
        ASSERT_TRUE(
            ini.WriteString(QStringLiteral(" Optionen "), QStringLiteral(" k\t"), QStringLiteral("2")));
    EXPECT_EQ(ini.text(), QStringLiteral("[Optionen]\r\nk=2\r\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("\tOptionen "), QStringLiteral("  k "), QString()),
              QStringLiteral("2"));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("Optionen"), QStringLiteral("  neu "), QString()));
    // The key exists with an empty value, so the empty text is returned and not the default.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Optionen"), QStringLiteral("  neu "), QStringLiteral("<none>")),
              QString());
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Optionen"), QStringLiteral("neu\t")));
    ini.DeleteKey(QStringLiteral("Optionen"), QStringLiteral(" k "));
    EXPECT_EQ(ini.text(), QStringLiteral("[Optionen]\r\nneu=\r\n"));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("  Optionen")));
    ini.EraseSection(QStringLiteral(" Optionen"));
    EXPECT_EQ(ini.ReadSections(), QStringList());
}

// The document answers after every change as a fresh read of its text does: where a key
// is found, and where a new one goes (the end of its section, before the blank lines that
// separate it from the next; the first of two sections or keys of one name), and which keys
// and values a section lists (a key that comes twice with the value of its first line).
TEST(TMemIniFile, AfterEveryChangeItAnswersAsAFreshReadOfItsText)
{
    TMemIniFile ini;
    // Holds the awkward cases at once: a key twice in one section, two sections whose names differ
    // only in case, and blank lines at the end.
    ini.setText(QStringLiteral("[A]\r\nx=1\r\nX=2\r\n\r\n[b]\r\ny=3\r\n[a]\r\nx=4\r\n\r\n"));
    // Both lines of x are listed, but each with the value of the first, because values are looked
    // up by name.
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("a")), (QStringList{"x=1", "X=1"}));
    // Parses the current text into a second document and compares the answers of both. Any
    // difference means that what the changed document remembers about its lines no longer fits its
    // text.
    const auto same = [&](const char *step) {
        TMemIniFile fresh;
        fresh.setText(ini.text());
        for (const QString &section : fresh.ReadSections()) {
            // The extra name "none" is in no section and checks that both documents also agree on
            // a missing key.
            for (const QString &key : fresh.ReadSection(section) + QStringList{QStringLiteral("none")})
                EXPECT_EQ(ini.value(section, key), fresh.value(section, key))
                    << step << ": [" << section.toStdString() << "] " << key.toStdString();
            EXPECT_EQ(ini.ReadSection(section), fresh.ReadSection(section)) << step;
            EXPECT_EQ(ini.ReadSectionValues(section), fresh.ReadSectionValues(section)) << step;
        }
        EXPECT_EQ(ini.ReadSections(), fresh.ReadSections()) << step;
    };
    // The steps build on each other, so their order is part of the test; the name of each step
    // appears in a failure message.
    const struct {
        const char *step;
        std::function<void()> change;
    } steps[] = {
        {"read", [] {}},
        {"a new key in a section followed by another", [&] { ini.WriteString("a", "z", "5"); }},
        {"a key of the first of two sections of a name", [&] { ini.WriteString("A", "x", "6"); }},
        {"a new key in a section between two others", [&] { ini.WriteString("B", "w", "7"); }},
        {"a new section", [&] { ini.WriteString("C", "v", "8"); }},
        {"a new key at the end of the file", [&] { ini.WriteString("c", "u", "9"); }},
        {"a key removed", [&] { ini.DeleteKey("A", "x"); }},
        {"the same key again", [&] { ini.WriteString("A", "X", "10"); }},
        {"a section erased", [&] { ini.EraseSection("B"); }},
        {"a key after it", [&] { ini.WriteString("c", "t", "11"); }},
        {"a key written in another case", [&] { ini.WriteString("a", "Z", "12"); }},
    };
    for (const auto &s : steps) {
        s.change();
        same(s.step);
    }
    // Deleting x removed only the first of the two lines, so the remaining X=2 was the one that
    // became X=10 in place. z=5 was rewritten as Z=12, [b] is gone, and the second [a] still holds
    // x=4.
    EXPECT_EQ(ini.text(),
              QStringLiteral("[A]\r\nX=10\r\nZ=12\r\n\r\n[a]\r\nx=4\r\n\r\n[C]\r\nv=8\r\nu=9\r\nt=11\r\n"));
}

// A value that does not parse as the type asked for gives the caller's default: 1.5 is no integer,
// so 3 comes back. $1F is read as hexadecimal, 31.
TEST(TMemIniFile, ReadersKeepDefaultsForGarbledValues)
{
    TMemIniFile ini;
    ini.setText(QStringLiteral("[S]\nf=abc\ni=1.5\nb=yes\nh=$1F\n"));
    const QString s = QStringLiteral("S");
    EXPECT_DOUBLE_EQ(ini.ReadFloat(s, QStringLiteral("f"), 7.5), 7.5);
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("i"), 3), 3);
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("h"), 3), 31);
    EXPECT_TRUE(ini.ReadBool(s, QStringLiteral("b"), true));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("missing"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(TMemIniFile, RefusesInjectionAndSavesAtomically)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tymclock.ini"));
    // The file does not exist yet; it is created by the first UpdateFile.
    TMemIniFile ini(path);
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v\n[X]")));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("a=b"), QStringLiteral("v")));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S]"), QStringLiteral("k"), QStringLiteral("v")));
    // what the file cannot hold is refused, never stored as "?"
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("日本")));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S☺"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("k☺"), QStringLiteral("v")));
    EXPECT_TRUE(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("€")));
    ASSERT_TRUE(ini.UpdateFile());
    // The file holds Windows-1252, where the euro sign is the single byte \x80. The refused writes
    // have left nothing behind.
    EXPECT_EQ(readFile(path), QByteArray("[S]\r\nk=\x80\r\n"));

    // A folder that cannot be written: the save fails and says so, the old file stays.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new"));
    // Root can write in spite of the permissions, so the failure is checked only where creating a
    // file in the folder really fails.
    if (!QFile(dir.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly)) { // not root
        EXPECT_FALSE(ini.UpdateFile());
        EXPECT_FALSE(ini.errorString().isEmpty());
    }
    // Given back so that the temporary folder can be deleted at the end.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // One character is the euro sign saved earlier; "new" would have three.
    EXPECT_EQ(TMemIniFile(path).ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()).size(), 1);
}

// Under the settings file's name another program may put a FIFO (a read of it would wait
// for good) or a file far larger than any settings file: neither is read, and neither is
// replaced by a save of what was not read.
TEST(TMemIniFile, AFifoOrAHugeFileIsNeitherReadNorReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Held open for writing by the test: an open for reading does not wait, a read would.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // Runs in a thread of its own so that a read that blocks fails the test after 20 seconds
    // instead of hanging it.
    auto read = std::async(std::launch::async, [&fifo] {
        TMemIniFile ini(fifo);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        return ini.isUnreadable() && !ini.UpdateFile();
    });
    // Kept in a variable so that the FIFO is closed before the assertion: the future's destructor
    // waits for the thread, which could not end while a read was stuck.
    const bool returned = read.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    ::close(writer); // a read stuck on the FIFO now sees its end
    ASSERT_TRUE(returned) << "the read waits on the FIFO";
    EXPECT_TRUE(read.get());
    struct stat st {
    };
    // lstat looks at the name itself, so a regular file put in its place by a save would show
    // here.
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    const QString huge = dir.filePath(QStringLiteral("huge.ini"));
    // Ten bytes over the limit, with a valid section and key at the start: reading only the first
    // part of the file would find k=1 and fail the check below.
    const QByteArray bytes = "[S]\r\nk=1\r\n" + QByteArray(TMemIniFile::MaxFileBytes, 'x');
    writeFile(huge, bytes);
    TMemIniFile ini(huge);
    EXPECT_TRUE(ini.isUnreadable());
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("none")), "none");
    // The write changes only the document in memory. Saving it would replace the large file with a
    // few lines, so UpdateFile must refuse and the size must stay the same.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(QFileInfo(huge).size(), bytes.size());
}

} // namespace
