/*
 * Checks the two-level list of activity definitions: reading its text lines, including the old
 * form without flags, sorting them into groups with their children, building full names, coupling
 * the flags and writing the file back. Most tests feed lines through a file or SetLines and
 * compare the whole node list, so title, flag, level and order are checked together. Tests of
 * failed writes catch the user's message through a replaced message sink, which they put back at
 * the end, and then check that what was on the disk is still there.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "activities/ActivityDefinitions.h"
#include "activities/ActivityNames.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramStateCommon.h"
#include "tests/common/TestFiles.h"

namespace
{

// Level 0 is a group or single activity, level 1 a child of the nearest level 0 node before it.
// Flag 1 means inactive, and Names(true) leaves such an entry out.
TActivityDefinition node(const QString &title, int flag, int level)
{
    return TActivityDefinition{title, flag, level};
}

// Stands between the group and the child in a full name.
const QString Macron = QString(ActivityNameSeparator);

// Each test has an empty folder of its own; the language is put back afterwards because it belongs
// to the whole program.
class Definitions : public ::testing::Test
{
protected:
    void SetUp() override { LanguageOffset = LanguageGerman; }
    void TearDown() override { LanguageOffset = LanguageGerman; }
    QTemporaryDir dir;
    QString file(const QString &name = QStringLiteral("Aktivitäten.lst")) const { return dir.filePath(name); }
};

// In the file text the literal is split after \xdf because the following "e" would otherwise be
// read as one more hex digit.
TEST_F(Definitions, FileWithGroupsHiddenEntriesAndOldLinesReadsIntoTheSortedTree)
{
    // Flagged and old unflagged lines mixed, a hidden child, a hidden single activity, a
    // bad flag, a flag above 1, a title longer than 32 characters, an umlaut (byte 0xE4)
    // and an empty line.
    writeFile(file(), "0\tVerwaltung\r\n"
                      "\t1\tTeam Besprechung\r\n"
                      "\tArbeitszeiten melden\r\n"
                      "Kunde\r\n"
                      "\tAngebot\r\n"
                      "1\tAltprojekt\r\n"
                      "\r\n"
                      "x\tFalsche Marke\r\n"
                      "7\tGro\xdf"
                      "e Marke\r\n"
                      "0\tEin Titel der viel zu lang ist fuer den Baum\r\n");
    TActivityDefinitions defs;
    ASSERT_EQ(defs.ReadDefinitionsFile(file()), TActivityDefinitions::ReadResult::Read);
    // The bad flag "x" is read as 0 and the 7 as 1. Groups are sorted by title and each takes its
    // children along, sorted among themselves, so "Angebot" stays right behind "Kunde".
    const QList<TActivityDefinition> expected{
        node("Altprojekt", 1, 0),
        node("Ein Titel der viel zu lang ist f", 0, 0),
        node("Falsche Marke", 0, 0),
        node("Große Marke", 1, 0),
        node("Kunde", 0, 0),
        node("Angebot", 0, 1),
        node("Verwaltung", 0, 0),
        node("Arbeitszeiten melden", 0, 1),
        node("Team Besprechung", 1, 1),
    };
    EXPECT_EQ(defs.Nodes, expected);
    EXPECT_EQ(defs.Names(true), (QStringList{"Ein Titel der viel zu lang ist f", "Falsche Marke", "Kunde",
                                             "Kunde" + Macron + "Angebot", "Verwaltung",
                                             "Verwaltung" + Macron + "Arbeitszeiten melden"}));
    // A hidden entry still has its name. Node 8 is the last one, and the nearest level 0 node
    // before it is "Verwaltung" at 6, which as a group has no parent and gives -1.
    EXPECT_EQ(defs.NameOf(8), "Verwaltung" + Macron + "Team Besprechung");
    EXPECT_EQ(defs.ParentOf(8), 6);
    EXPECT_EQ(defs.ParentOf(6), -1);
}

TEST_F(Definitions, OldLinesAreCutToTheTitleLengthLikeNewOnes)
{
    // The log names an activity by its cut title; an old line must give the same name.
    writeFile(file(), "Ein alter Titel ohne Marke der zu lang ist\r\n"
                      "\tEin alter Untertitel ohne Marke, auch zu lang\r\n");
    TActivityDefinitions defs;
    ASSERT_EQ(defs.ReadDefinitionsFile(file()), TActivityDefinitions::ReadResult::Read);
    // Both titles end after exactly 32 characters, the second one just behind its comma; the
    // missing flags become 0.
    EXPECT_EQ(defs.Nodes, (QList<TActivityDefinition>{node("Ein alter Titel ohne Marke der z", 0, 0),
                                                      node("Ein alter Untertitel ohne Marke,", 0, 1)}));
}

TEST_F(Definitions, OldFileIsWrittenBackFlaggedInWindows1252)
{
    writeFile(file(), "Verwaltung\r\n\tArbeitszeiten melden\r\n\tPr\xe4sentation\r\n");
    TActivityDefinitions defs;
    defs.ReadDefinitionsFile(file());
    EXPECT_EQ(defs.Nodes,
              (QList<TActivityDefinition>{node("Verwaltung", 0, 0), node("Arbeitszeiten melden", 0, 1),
                                          node("Präsentation", 0, 1)}));
    ASSERT_TRUE(defs.WriteDefinitionsFile(file()));
    // The flag goes between the indent and the title, so "\tPräsentation" comes back as
    // "\t0\tPräsentation", with "ä" still the single byte E4.
    EXPECT_EQ(readFile(file()),
              QByteArray("0\tVerwaltung\r\n\t0\tArbeitszeiten melden\r\n\t0\tPr\xe4sentation\r\n"));
}

TEST_F(Definitions, LinesTheEditorNeverWritesStayInTheTwoLevelTree)
{
    TActivityDefinitions defs;
    // The first line is a child without a group and becomes a level 0 entry; the one with two tabs
    // is lifted to level 1 below "Gruppe". Sorting then puts "Kind" before "Zu tief".
    defs.SetLines({"\t0\tVerwaist", "0\tGruppe", "\t\t0\tZu tief", "\t0\tKind"});
    EXPECT_EQ(defs.Nodes, (QList<TActivityDefinition>{node("Gruppe", 0, 0), node("Kind", 0, 1),
                                                      node("Zu tief", 0, 1), node("Verwaist", 0, 0)}));
}

TEST_F(Definitions, ActiveFlagsOfAGroupAndItsChildrenAreCoupled)
{
    TActivityDefinitions defs;
    defs.SetLines({"0\tVerwaltung", "\t1\tTeam Besprechung"});
    EXPECT_EQ(defs.Nodes.at(0).Flag, 0);
    // The index names the node that was changed: a child's change is passed up to its group, a
    // group's change down to its children.
    defs.UpdateActiveFlags(1); // the only child is inactive: so is the group
    EXPECT_EQ(defs.Nodes.at(0).Flag, 1);

    defs.SetLines({"0\tP", "\t0\tA", "\t1\tB", "0\tQ", "\t1\tC"});
    defs.UpdateActiveFlags(1); // one child still active: the group stays active
    EXPECT_EQ(defs.Nodes.at(0).Flag, 0);
    defs.Nodes[0].Flag = 1;
    defs.UpdateActiveFlags(0); // a group hands its flag down, and only to its own children
    EXPECT_EQ(defs.Nodes.at(1).Flag, 1);
    EXPECT_EQ(defs.Nodes.at(2).Flag, 1);
    EXPECT_EQ(defs.Nodes.at(4).Flag, 1);
    // Handing down 0 also overwrites the 1 that B had at the start, while C, which belongs to Q,
    // keeps its own.
    defs.Nodes[0].Flag = 0;
    defs.UpdateActiveFlags(0);
    EXPECT_EQ(defs.Nodes.at(1).Flag, 0);
    EXPECT_EQ(defs.Nodes.at(2).Flag, 0);
    EXPECT_EQ(defs.Nodes.at(4).Flag, 1);
    const auto before = defs.Nodes;
    // With five nodes the valid indexes are 0 to 4; -1 and 5 lie just outside and must change
    // nothing.
    defs.UpdateActiveFlags(-1);
    defs.UpdateActiveFlags(5);
    EXPECT_EQ(defs.Nodes, before);
}

TEST_F(Definitions, NameOfTwoFullTitlesHas65Characters)
{
    TActivityDefinitions defs;
    const QString g(MaxActivityTitleLength, u'G'), c(MaxActivityTitleLength, u'c');
    // Each title is cut before the name is joined, so "EXTRA" and "extra" are lost and the name
    // has 32 + 1 + 32 = 65 characters.
    defs.SetLines({"0\t" + g + "EXTRA", "\t0\t" + c + "extra"});
    EXPECT_EQ(defs.NameOf(1), g + Macron + c);
    EXPECT_EQ(defs.NameOf(1).size(), MaxActivityNameLength);
}

TEST_F(Definitions, TitlesWithLineBreaksOrTabsNeverBreakTheFile)
{
    TActivityDefinitions defs;
    // Set directly, so the cleaning done while reading lines is skipped and ToBytes has to do it:
    // a tab or a whole "\r\n" becomes one space, and flag 3 is written as 1.
    defs.Nodes = {node("Ein\tTab", 0, 0), node("Zwei\r\nZeilen", 3, 1)};
    EXPECT_EQ(defs.ToBytes(), QByteArray("0\tEin Tab\r\n\t1\tZwei Zeilen\r\n"));
}

TEST_F(Definitions, FailedWriteShowsText102AndKeepsTheOldFile)
{
    QStringList shown;
    // The sink refers to the local list, so the old one must be back before the test ends.
    const auto old = SetMessageSink([&shown](MessageKind, const QString &t) { shown << t; });
    // A folder where the file should be: nothing can replace it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Aktivitäten.lst")));
    TActivityDefinitions defs;
    defs.SetLines({"0\tA"});
    EXPECT_FALSE(defs.WriteDefinitionsFile(file()));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("Die Liste konnte nicht gespeichert werden."));
    EXPECT_TRUE(shown.first().contains("»" + file() + "«"));
    // The folder is still there, so the failed write removed nothing to make room.
    EXPECT_TRUE(QFileInfo(file()).isDir());
    SetMessageSink(old);
}

TEST_F(Definitions, ATitleTheFileCannotHoldIsRefusedAndTheOldFileKept)
{
    TActivityDefinitions defs;
    defs.SetLines({"0\tAlt"});
    ASSERT_TRUE(defs.WriteDefinitionsFile(file()));
    QStringList shown;
    const auto old = SetMessageSink([&shown](MessageKind, const QString &t) { shown << t; });
    // Windows-1252 has neither the arrow nor the Omega, so this title cannot be written without
    // loss.
    defs.Nodes.append(node(QString::fromUtf8("Kunde → Ω"), 0, 0));
    EXPECT_FALSE(defs.WriteDefinitionsFile(file()));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(file()));
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The refusal comes before the file is touched: it still holds exactly the first version, not
    // a shortened or partly written one.
    EXPECT_EQ(f.readAll(), QByteArray("0\tAlt\r\n"));
    SetMessageSink(old);
}

TEST_F(Definitions, UnreadableFileLeavesTheTreeAsItWas)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Aktivitäten.lst")));
    TActivityDefinitions defs;
    defs.SetLines({"0\tA"});
    // The two outcomes differ in what they leave behind: a file that exists but cannot be read
    // keeps the nodes, a missing one empties the list.
    EXPECT_EQ(defs.ReadDefinitionsFile(file()), TActivityDefinitions::ReadResult::Failed);
    EXPECT_EQ(defs.count(), 1);
    EXPECT_EQ(defs.ReadDefinitionsFile(file("missing.lst")), TActivityDefinitions::ReadResult::Missing);
    EXPECT_TRUE(defs.isEmpty());
}

TEST_F(Definitions, SampleTreeIsWrittenOnlyWhenNoFileExistsInTheInterfaceLanguage)
{
    ASSERT_TRUE(TActivityDefinitions::WriteDefaultDefinitions(file(), LanguageGerman));
    EXPECT_EQ(readFile(file()),
              QByteArray("0\t1. Projekt\r\n\t0\tExterne Besprechung\r\n\t0\tInterne Besprechung\r\n"
                         "\t0\tPr\xe4sentation erstellen\r\n0\tVerwaltung\r\n"
                         "\t0\tArbeitszeiten melden\r\n\t0\tTeam Besprechung\r\n"));
    // An existing file is never replaced, not even when samples in another language are asked for.
    EXPECT_FALSE(TActivityDefinitions::WriteDefaultDefinitions(file(), LanguageEnglish));

    LanguageOffset = LanguageEnglish;
    ASSERT_TRUE(TActivityDefinitions::WriteDefaultDefinitions(file("en.lst"), LanguageEnglish));
    TActivityDefinitions defs;
    defs.ReadDefinitionsFile(file("en.lst"));
    // Written Administration first, shown sorted.
    EXPECT_EQ(defs.Names(true), (QStringList{"1. Project", "1. Project" + Macron + "Create presentation",
                                             "1. Project" + Macron + "External meeting",
                                             "1. Project" + Macron + "Internal meeting", "Administration",
                                             "Administration" + Macron + "Report working hours",
                                             "Administration" + Macron + "Team meeting"}));
}

} // namespace
