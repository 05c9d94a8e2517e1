// The user lists and their files: round trips of every list kind, the escapes, damaged files
// left alone, the sealed password list, and the row operations the pickers rely on.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/Codec1252.h"
#include "foundation/SecretBox.h"
#include "tests/common/TestFiles.h"
#include "tools/UserList.h"

namespace
{
// Fixed so that the saved bytes can be compared exactly; a TDateTime counts days, and its fraction
// .5 is noon.
constexpr TDateTime SavedAt = 45366.5; // 15.03.2024 12:00:00

// Lists made with the same kind and directory share one file, which is how the tests reopen what
// another list saved. The password list also needs its program password before Load or Save;
// without one it acts as if it had no file.
TUserList listOf(TUserListKind kind, const QString &dir)
{
    TUserList l(UserListConfig(kind));
    l.FileName = dir + "/" + UserListFileName(kind);
    if (kind == TUserListKind::Passwords)
        l.SetSecretPassword(QString::fromUtf8("Prögramm-Passwort"));
    return l;
}

const QString Long = QString::fromUtf8("Überlänge ").repeated(400); // 4000 characters
} // namespace

TEST(UserList, EveryListKindComesBackAsItWasSaved)
{
    QTemporaryDir dir;
    const QString umlauts = QString::fromUtf8("Grüße aus Köln – ÄÖÜß €");
    // The cast from a running number relies on the kinds being numbered from 0 without gaps.
    for (int k = 0; k < UserListKindCount; ++k) {
        const auto kind = TUserListKind(k);
        SCOPED_TRACE(UserListFileName(kind).toStdString());
        TUserList list = listOf(kind, dir.path());
        list.SaveId = "ID-42";
        list.AddEntryComplete(umlauts, umlauts + "\r\nzweite Zeile\r\n\tmit TAB", "DP", "geheim " + umlauts,
                              1, false);
        list.AddEntryComplete("-Lang", Long, Long, Long, 0, false);
        // These paths hold a real backslash followed by n or t. Written without doubling the
        // backslash, "\neu" would come back as a line break and "eu".
        list.AddEntryComplete(QString::fromUtf8("C:\\neu\\texte"),
                              QString::fromUtf8("C:\\neu\\texte \\t \\\\"), "", "", 0, false);
        // A row without a readable active flag loads as checked, so only an unchecked row shows
        // that the flag was really written.
        list.SetChecked(1, false);
        if (!list.Config.ContentWithLinebreak)
            list.Rows[0].Content = umlauts; // lists without line breaks refuse them (below)
        ASSERT_TRUE(list.Save(SavedAt)) << list.errorString().toStdString();
        EXPECT_FALSE(list.Modified);
        const QList<TUserListRow> saved = list.Rows;

        TUserList again = listOf(kind, dir.path());
        ASSERT_EQ(again.Load(), TUserList::LoadResult::Loaded) << again.errorString().toStdString();
        EXPECT_EQ(again.Rows, saved);
        // The ID was set on the first list alone, so here it can only have come from the file.
        EXPECT_EQ(again.GetLoadedId(), "ID-42");
        EXPECT_EQ(again.GetFileVersion(), 3);
        // Saving what was loaded gives the same rows again (sealed values get new nonces).
        ASSERT_TRUE(again.Save(SavedAt));
        TUserList third = listOf(kind, dir.path());
        ASSERT_EQ(third.Load(), TUserList::LoadResult::Loaded);
        EXPECT_EQ(third.Rows, saved);
        // The mask leaves just the read bits of group and others, and none may be set. This holds
        // for every list kind, not just the passwords.
        EXPECT_EQ(QFile(again.FileName).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    }
}

TEST(UserList, TheFileHasItsLayoutAndEscapes)
{
    QTemporaryDir dir;
    TUserList list = listOf(TUserListKind::TextBlocks, dir.path());
    list.SaveId = "PC1";
    list.AddEntryComplete("Gruß", "Zeile 1\r\nZeile 2\nZeile 3\tTab \\n", "P", "", 0, false);
    ASSERT_TRUE(list.Save(SavedAt));
    // The file is cp1252, so ß is the single byte DF. CR LF and a lone LF are both written as \n,
    // hence a lone LF comes back as CR LF. The backslash the text already has is doubled, which
    // keeps "\n" typed by a user apart from a line break.
    const QByteArray expected =
        "; " + cp1252::encode(list.FileName) +
        "\r\n\r\n[Content]\r\nVersion=3\r\nDateTime=15.03.2024 12:00:00\r\nID=PC1\r\n\r\n"
        "[BlocksOfText]\r\nCount=1\r\n0_Name=Gru\xdf\r\n0_Active=1\r\n"
        "0_Content=Zeile 1\\nZeile 2\\nZeile 3\\tTab \\\\n\r\n0_Parameter=P\r\n";
    EXPECT_EQ(readFile(list.FileName), expected);
}

TEST(UserList, OlderFilesReadTheirEscapesAsTheyWereMeant)
{
    QTemporaryDir dir;
    TUserList list = listOf(TUserListKind::TextBlocks, dir.path());
    // Version 2 knew no "\\": a backslash before n is a line break, any other stays.
    writeFile(list.FileName, "; x\r\n\r\n[Content]\r\nVersion=2\r\nID=A\r\n\r\n[BlocksOfText]\r\nCount=1\r\n"
                             "0_Name=a\r\n0_Active=1\r\n0_Content=x\\ny\\tz C:\\\\w\r\n0_Parameter=\r\n");
    ASSERT_EQ(list.Load(), TUserList::LoadResult::Loaded);
    // \t is read as a tab in version 2 as well. The two backslashes after "C:" stay two, where
    // version 3 would read them as one.
    EXPECT_EQ(list.GetContent(0), "x\r\ny\tz C:\\\\w");
    // No version at all: version 1, and a missing count is an empty list.
    writeFile(list.FileName, "[Content]\r\nID=B\r\n\r\n[BlocksOfText]\r\n");
    // The same object loads again, so the row of the first file has to be gone afterwards.
    ASSERT_EQ(list.Load(), TUserList::LoadResult::Loaded);
    EXPECT_EQ(list.GetFileVersion(), 1);
    EXPECT_EQ(list.Count(), 0);
}

TEST(UserList, BadValuesFallBackToTheirDefaults)
{
    QTemporaryDir dir;
    TUserList list = listOf(TUserListKind::Launcher, dir.path());
    writeFile(list.FileName,
              "[Launcherlist]\r\nCount=3\r\n0_Name=a\r\n0_Active=x\r\n1_Name=b\r\n1_Active=0\r\n"
              "2_Name=c\r\n2_Content=/bin/c\r\n");
    // A bad or missing field does not make the file damaged as long as the count is readable and
    // the rows are there.
    ASSERT_EQ(list.Load(), TUserList::LoadResult::Loaded);
    // Just an explicit 0 unchecks a row: "x" in row 0 and the missing flag in row 2 both fall back
    // to checked.
    EXPECT_TRUE(list.IsChecked(0));
    EXPECT_FALSE(list.IsChecked(1));
    EXPECT_TRUE(list.IsChecked(2));
    EXPECT_EQ(list.GetContent(2), "/bin/c");
    EXPECT_EQ(list.GetCheckedNames(), QStringList({"a", "c"}));
}

TEST(UserList, ADamagedFileIsReportedAndNeverOverwritten)
{
    QTemporaryDir dir;
    // The last case promises three rows but names only two. A missing row counts as damage, unlike
    // a missing field within a row, which gets its default.
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"foreign", "this is no list\r\njust text\r\n"},
        {"bad count", "[Macrolist]\r\nCount=zwölf\r\n"},
        {"count too large", "[Macrolist]\r\nCount=70000\r\n"},
        {"cut short", "[Macrolist]\r\nCount=3\r\n0_Name=a\r\n0_Content=x\r\n1_Name=b\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TUserList list = listOf(TUserListKind::Macros, dir.path());
        writeFile(list.FileName, c.bytes);
        EXPECT_EQ(list.Load(), TUserList::LoadResult::Damaged);
        EXPECT_FALSE(list.errorString().isEmpty());
        // Nothing half read may stay behind: the rows read before the damage was found are dropped
        // too.
        EXPECT_EQ(list.Count(), 0);
        // The new row gives Save something to write, so the refusal below comes from the failed
        // load and not from an unchanged list.
        list.AddEntryComplete("neu", "x", "", "", 0, false);
        EXPECT_FALSE(list.Save(SavedAt));
        // The change is still unsaved, so the flag must survive the refused Save.
        EXPECT_TRUE(list.Modified);
        EXPECT_EQ(readFile(list.FileName), c.bytes);
    }
    // Once repaired, Reset (a load) lifts the guard.
    TUserList list = listOf(TUserListKind::Macros, dir.path());
    writeFile(list.FileName, "garbage");
    ASSERT_EQ(list.Load(), TUserList::LoadResult::Damaged);
    // Count=0 is a valid empty list, not damage. The same object is used for both loads, because
    // the guard belongs to the list that met the damaged file.
    writeFile(list.FileName, "[Macrolist]\r\nCount=0\r\n");
    ASSERT_EQ(list.Load(), TUserList::LoadResult::Loaded);
    EXPECT_TRUE(list.Save(SavedAt));
}

TEST(UserList, TextsTheFileCannotHoldAreRefusedWithTheOldFileKept)
{
    QTemporaryDir dir;
    TUserList list = listOf(TUserListKind::Macros, dir.path());
    list.AddEntryComplete("a", "alt", "", "", 0, false);
    ASSERT_TRUE(list.Save(SavedAt));
    const QByteArray old = readFile(list.FileName);
    // The emoji has no cp1252 byte, and a macro list takes no line breaks in its content. Both
    // must be found before the old file is touched.
    for (const QString &content : {QString::fromUtf8("Smiley 😀"), QString("zwei\r\nZeilen")}) {
        // Writing to Rows directly goes past the list's own methods, so Modified is set by hand.
        list.Rows[0].Content = content;
        list.Modified = true;
        EXPECT_FALSE(list.Save(SavedAt));
        EXPECT_TRUE(list.errorString().contains("a"));
        EXPECT_EQ(readFile(list.FileName), old);
    }
}

TEST(UserList, PasswordsAreSealedWithTheProgramPassword)
{
    QTemporaryDir dir;
    TUserList list = listOf(TUserListKind::Passwords, dir.path());
    list.AddEntryComplete("Bank", "kunde4711", "", QString::fromUtf8("Sehr-Geheim€"), 1, false);
    ASSERT_TRUE(list.Save(SavedAt));
    const QByteArray bytes = readFile(list.FileName);
    // Content and extra are sealed while the name stays readable. The search leaves out the € so
    // that its encoding cannot hide a match.
    EXPECT_FALSE(bytes.contains("kunde4711"));
    EXPECT_FALSE(bytes.contains("Sehr-Geheim"));
    EXPECT_TRUE(bytes.contains("0_Name=Bank"));
    EXPECT_TRUE(bytes.contains("Salt="));

    TUserList wrong = listOf(TUserListKind::Passwords, dir.path());
    // This replaces the password set by listOf before anything is loaded. A wrong password counts
    // as Damaged, so the same guard keeps Save from overwriting entries that could not be opened.
    wrong.SetSecretPassword("falsch");
    EXPECT_EQ(wrong.Load(), TUserList::LoadResult::Damaged);
    EXPECT_EQ(wrong.Count(), 0);
    EXPECT_FALSE(wrong.Save(SavedAt));
    EXPECT_EQ(readFile(list.FileName), bytes);

    // Without a program password the list has no file at all.
    TUserList none(UserListConfig(TUserListKind::Passwords));
    none.FileName = list.FileName;
    EXPECT_EQ(none.Load(), TUserList::LoadResult::NoFile);

    // A changed program password seals anew; the old one no longer opens the file.
    TUserList changed = listOf(TUserListKind::Passwords, dir.path());
    ASSERT_EQ(changed.Load(), TUserList::LoadResult::Loaded);
    // The order matters: Load needs the old password to open the values, and Save then seals them
    // with the new one. Changing it before Load would end in Damaged.
    changed.SetSecretPassword("neues Passwort");
    ASSERT_TRUE(changed.Save(SavedAt));
    TUserList reopened = listOf(TUserListKind::Passwords, dir.path());
    EXPECT_EQ(reopened.Load(), TUserList::LoadResult::Damaged);
    reopened.SetSecretPassword("neues Passwort");
    ASSERT_EQ(reopened.Load(), TUserList::LoadResult::Loaded);
    EXPECT_EQ(reopened.GetExtra(0), QString::fromUtf8("Sehr-Geheim€"));
    EXPECT_EQ(reopened.GetIcon(0), 1);
}

TEST(SecretBox, SealedValuesOpenOnlyWithTheirPasswordAndUnchanged)
{
    const QString secret = QString::fromUtf8("Pässwort 😀 mit allem");
    const QString sealed = SealWithPassword(secret, "pw");
    ASSERT_TRUE(sealed.startsWith("P1:"));
    EXPECT_NE(SealWithPassword(secret, "pw"), sealed); // fresh salt and nonce each time
    QString plain;
    ASSERT_TRUE(OpenWithPassword(sealed, "pw", plain));
    EXPECT_EQ(plain, secret);
    // A marker for the failing calls below: none of them may write to the output, which the last
    // check confirms.
    plain = "unchanged";
    EXPECT_FALSE(OpenWithPassword(sealed, "pW", plain));
    QString tampered = sealed;
    // Whatever character stands there, the swap really changes it: A becomes B, anything else
    // becomes A.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(OpenWithPassword(tampered, "pw", plain));
    // The right prefix with an unreadable body, then a text without the prefix: both are refused
    // like a wrong password.
    EXPECT_FALSE(OpenWithPassword("P1:!!!", "pw", plain));
    EXPECT_FALSE(OpenWithPassword("geheim", "pw", plain));
    EXPECT_EQ(plain, "unchanged");
}

TEST(UserList, RowOperationsOfThePickers)
{
    TUserList clip(UserListConfig(TUserListKind::Clipboard));
    for (int i = 1; i <= 11; ++i)
        clip.AddClipboardText(QString("Text %1").arg(i));
    EXPECT_EQ(clip.Count(), 10);
    EXPECT_EQ(clip.GetContent(0), "Text 11");
    EXPECT_EQ(clip.GetContent(9), "Text 2"); // the oldest went
    // "Text 5" is already at row 6. Adding it again moves it to the top instead of doubling it, so
    // the count stays 10 and no other text is pushed out.
    clip.AddClipboardText("Text 5");
    EXPECT_EQ(clip.Count(), 10);
    EXPECT_EQ(clip.GetContent(0), "Text 5");
    EXPECT_EQ(clip.Rows.count(TUserListRow{"Text 5", true, 0, "Text 5", "", ""}), 1);
    // Leading blanks go, a line break becomes ¶ and a tab a space. That makes 5+1+6+1+6+1 = 20
    // characters, so 30 of the 60 x fill the caption up to 50.
    EXPECT_EQ(TUserList::ClipboardCaption("  erste\r\nzweite\tdritte\n" + QString(60, 'x')),
              QString::fromUtf8("erste¶zweite dritte¶") + QString(30, 'x'));

    TUserList macros(UserListConfig(TUserListKind::Macros));
    for (const char *name : {"Brief", "Mailing", "mail", "-Trenner", "anfang"})
        macros.AddEntryComplete(name, QString(name) + " text", "", "", 0, false);
    // Without a star the whole name must match, ignoring case; "Mailing" stands earlier but is
    // passed over.
    EXPECT_EQ(macros.LookupContent("MAIL", "-"), "mail text");
    EXPECT_EQ(macros.LookupContent("Mail*", "-"), "Mailing text");
    // With a star case counts: "Mailing" comes first in the list, yet "mai*" finds "mail".
    EXPECT_EQ(macros.LookupContent("mai*", "-"), "mail text");
    EXPECT_EQ(macros.LookupContent("x*", "def"), "def");
    // -1 sorts upwards and 1 downwards, ignoring case, or "Brief" would come before "anfang". The
    // name with the leading "-" ends up last in both directions.
    macros.Sort(0, -1);
    EXPECT_EQ(macros.GetName(0), "anfang");
    EXPECT_EQ(macros.GetName(4), "-Trenner");
    macros.Sort(0, 1);
    EXPECT_EQ(macros.GetName(0), "Mailing");
    EXPECT_EQ(macros.GetName(4), "-Trenner");
    macros.Config.MaxRows = 3;
    macros.TrimToMaxRows();
    EXPECT_EQ(macros.Count(), 3);
    EXPECT_TRUE(macros.MoveRow(0, 1));
    // The second argument is a distance, not a target row: row 2 is the last of three and cannot
    // go one further down.
    EXPECT_FALSE(macros.MoveRow(2, 1));
    EXPECT_EQ(macros.GetParameter(0), ""); // two columns: no parameter kept
}
