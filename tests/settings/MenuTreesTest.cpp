/*
 * Checks how the on and off marks of the menu and of the time displays travel between two small
 * binary files, the Marks arrays and the trees of the options window. A file is a magic text, a
 * 16-bit count and entries of two 32-bit numbers, image and state, with the low byte first. The
 * tests go from the bytes alone to loading damaged or foreign files, and then round the whole way:
 * load, show in the trees, take back, save and load again. Menu marks are matched by the node's
 * number and time marks by their position, so the test files mix unknown numbers, odd states and
 * surplus entries. The trees must be filled before marks are shown in them or taken from them.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <gtest/gtest.h>

#include "settings/MenuTrees.h"

using namespace menutrees;

namespace
{

// Built byte by byte, because a string literal would end at its first zero. The cast keeps the low
// eight bits, so 0xff stays the byte ff.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Every mark turned over: a start that shows which marks a call did not set.
Marks inverse(const Marks &m)
{
    Marks out;
    for (size_t i = 0; i < m.menu.size(); ++i)
        out.menu[i] = !m.menu[i];
    for (size_t i = 0; i < m.times.size(); ++i)
        out.times[i] = !m.times[i];
    return out;
}

// Marks with the given nodes off.
Marks marksOff(std::initializer_list<int> menuOff, std::initializer_list<int> timesOff)
{
    // A fresh Marks has each node on, so only the given ones need clearing. The arguments are
    // array indexes and not the numbers in the menu file: index 20 is the node with number 32.
    Marks m;
    for (int i : menuOff)
        m.menu[size_t(i)] = false;
    for (int i : timesOff)
        m.times[size_t(i)] = false;
    return m;
}

// Returns nothing because ASSERT_TRUE needs a void function. A failed open ends only this helper,
// and the calling test goes on with its failure recorded.
void writeOrRemove(const QString &file, const std::optional<QByteArray> &content)
{
    // Removed in either case, so std::nullopt leaves no file behind from an earlier round.
    QFile::remove(file);
    if (content) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(*content);
    }
}

TEST(TreeFiles, TheTimesFileByteForByte)
{
    const Marks m = marksOff({}, {1});
    const QByteArray file = EncodeTreeFile(TimesMagic, TimesEntriesOf(m));
    QByteArray expected = QByteArray("KVX:QORB Times") + bytes({8, 0});
    // Images run from 2 to 9. State 1 is on and 2 is off, so the entry of the cleared index 1
    // reads 03 00 00 00 02 00 00 00.
    for (int i = 0; i < 8; ++i)
        expected += bytes({i + 2, 0, 0, 0, i == 1 ? 2 : 1, 0, 0, 0});
    // Compared as hex text, so a failure prints bytes that can be read.
    EXPECT_EQ(file.toHex(' '), expected.toHex(' '));
    EXPECT_EQ(DecodeTreeFile(file, TimesMagic), TimesEntriesOf(m));

    const QByteArray menuFile = EncodeTreeFile(MenuMagic, MenuEntriesOf(Marks()));
    // 13 bytes of magic, 2 of count and 34 entries of 8 bytes make 287.
    EXPECT_EQ(menuFile.size(), 13 + 2 + 8 * MenuNodeCount);
    EXPECT_EQ(menuFile.mid(13, 2), bytes({34, 0}));
    // Twenty entries of 8 bytes stand before it, so its number begins at byte 15 + 160 = 175.
    EXPECT_EQ(menuFile.mid(15 + 8 * 20, 4), bytes({32, 0, 0, 0})) << "the week overview sits 21st";
}
TEST(TreeFiles, WhatAFileGivesWhenItIsStrangeOrCut)
{
    const QByteArray one = bytes({5, 0, 0, 0, 2, 0, 0, 0});
    // Four ff bytes are -1, since the numbers are signed.
    const QByteArray two = bytes({0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0});
    struct Case {
        const char *name;
        QByteArray file;
        QByteArrayView magic;
        // std::nullopt means the file is not of the asked kind at all; an empty list means the
        // magic is right but no complete entry follows.
        std::optional<QList<TreeEntry>> expected;
    } cases[] = {
        {"empty file", {}, MenuMagic, std::nullopt},
        {"a times file is no menu file", "KVX:QORB Times" + bytes({1, 0}) + one, MenuMagic, std::nullopt},
        {"a menu file is no times file", "KVX:QORB Menu" + bytes({1, 0}) + one, TimesMagic, std::nullopt},
        {"the magic is case-sensitive", "KVX:QORB menu" + bytes({1, 0}) + one, MenuMagic, std::nullopt},
        {"magic only", "KVX:QORB Menu", MenuMagic, QList<TreeEntry>{}},
        {"no entries", "KVX:QORB Menu" + bytes({0, 0}) + one, MenuMagic, QList<TreeEntry>{}},
        {"two entries, one negative", "KVX:QORB Menu" + bytes({2, 0}) + one + two, MenuMagic,
         QList<TreeEntry>{{5, 2}, {-1, 1}}},
        {"cut inside the second entry", "KVX:QORB Menu" + bytes({2, 0}) + one + two.left(5), MenuMagic,
         QList<TreeEntry>{{5, 2}}},
        {"a count beyond the file", "KVX:QORB Menu" + bytes({0xff, 0xff}) + one, MenuMagic,
         QList<TreeEntry>{{5, 2}}},
    };
    // The count is only an upper limit. With 0, the eight bytes behind it are ignored; with 65535
    // and eight bytes, one entry is read; an entry cut to five of its eight bytes is dropped, and
    // the one before it stays.
    for (const Case &c : cases)
        EXPECT_EQ(DecodeTreeFile(c.file, c.magic), c.expected) << c.name;
}

TEST(TreeFiles, MenuMarksFindTheirEntryAndTimeMarksTheirPlace)
{
    QTemporaryDir dir;
    const QString menuFile = dir.filePath(QStringLiteral("Menu.akt"));
    const QString timesFile = dir.filePath(QStringLiteral("Times.akt"));
    // An older build's file: fewer entries, one unknown, one with a mark that is no mark.
    writeOrRemove(
        menuFile,
        EncodeTreeFile(MenuMagic, {{2, MarkOff}, {99, MarkOff}, {32, MarkOff}, {4, 7}, {1, MarkOn}}));
    QList<TreeEntry> entries;
    // Ten entries for eight displays, with images 40 to 49 that no display has. Places 0, 3, 6 and
    // 9 are off.
    for (int i = 0; i < 10; ++i)
        entries << TreeEntry{40 + i, i % 3 == 0 ? MarkOff : MarkOn};
    writeOrRemove(timesFile, EncodeTreeFile(TimesMagic, entries));

    Marks loaded;
    LoadMarks(loaded, menuFile, timesFile);
    // Number 99 belongs to no node and changes nothing. State 7 is neither on nor off, so node 4
    // keeps its starting mark, on.
    Marks expected;
    expected.menu[1] = false;  // [2] "Zeiten"
    expected.menu[20] = false; // [32] "Wochenübersicht"
    EXPECT_EQ(loaded.menu, expected.menu);

    // The entries are built anew from the marks, so the images are the program's own 2 to 9 again
    // and no longer the file's 40 to 49.
    const QList<TreeEntry> kept = TimesEntriesOf(loaded);
    ASSERT_EQ(kept.size(), 8) << "entries beyond the last node are ignored";
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(kept[i].image, i + 2) << "the position names the display";
        EXPECT_EQ(kept[i].state, i % 3 == 0 ? MarkOff : MarkOn) << i;
    }
}

// The marks are what the clock follows; the trees of the options window only show them and
// take the user's changes. What a file holds loads as the marks, the trees show those marks
// and give them back, and a save writes what loads as the same marks again.
TEST(TreeFiles, MarksLoadShowInTheTreesAndSaveBack)
{
    QTemporaryDir dir;
    const QString menuFile = dir.filePath(QStringLiteral("Menu.akt"));
    const QString timesFile = dir.filePath(QStringLiteral("Times.akt"));
    // Numbers the images from 2 upwards as the program does. Only the order of the states decides
    // which display they reach.
    auto times = [](std::initializer_list<qint32> states) {
        QList<TreeEntry> e;
        int image = 2;
        for (qint32 s : states)
            e << TreeEntry{image++, s};
        return e;
    };
    const std::initializer_list<int> everyMenuNode = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                      12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                                      24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
    // Breaks the build when a node is added or removed, so the hand-written list above cannot
    // quietly miss one.
    static_assert(MenuNodeCount == 34);
    struct Case {
        const char *name;
        std::optional<QByteArray> menu, times;
        // Given as indexes, while the file holds numbers: 2, 13 and 32 are the indexes 1, 14 and
        // 20. Places a short times file does not reach stay on.
        Marks expected;
    } const cases[] = {
        {"no files", std::nullopt, std::nullopt, Marks()},
        {"other magic", QByteArray("KVX:QORB Times") + bytes({0, 0}),
         QByteArray("KVX:QORB Menu") + bytes({0, 0}), Marks()},
        {"some off, an unknown number, no mark",
         EncodeTreeFile(MenuMagic, {{2, MarkOff}, {99, MarkOff}, {32, MarkOff}, {4, 7}, {13, MarkOff}}),
         EncodeTreeFile(TimesMagic, times({MarkOff, MarkOn, 7, MarkOff})), marksOff({1, 14, 20}, {0, 3})},
        {"all off, more times than modes",
         EncodeTreeFile(MenuMagic,
                        [] {
                            // Built from the node table itself, so each node's number is sure to
                            // be in the file.
                            QList<TreeEntry> all;
                            for (const MenuNode &n : MenuNodes)
                                all << TreeEntry{n.number, MarkOff};
                            return all;
                        }()),
         EncodeTreeFile(TimesMagic, times({MarkOff, MarkOff, MarkOff, MarkOff, MarkOff, MarkOff, MarkOff,
                                           MarkOff, MarkOff, MarkOn})),
         marksOff(everyMenuNode, {0, 1, 2, 3, 4, 5, 6, 7})},
        {"cut short", EncodeTreeFile(MenuMagic, {{1, MarkOff}, {2, MarkOff}}).chopped(3),
         EncodeTreeFile(TimesMagic, times({MarkOff, MarkOff})).chopped(3), marksOff({0}, {0})},
    };
    // The "cut short" files lose the last three bytes of their second entry. That entry then
    // counts for nothing, and only index 0 is off in both.
    for (const Case &c : cases) {
        writeOrRemove(menuFile, c.menu);
        writeOrRemove(timesFile, c.times);
        Marks loaded;
        // If a load left unnamed nodes alone, the "no files" case would end with the menu marks
        // off and fail.
        loaded.menu.fill(false); // a load starts from every node on
        LoadMarks(loaded, menuFile, timesFile);
        EXPECT_EQ(loaded.menu, c.expected.menu) << c.name;
        EXPECT_EQ(loaded.times, c.expected.times) << c.name;

        // The trees show the marks and give them back; the menu tree's nodes are found by
        // their menu number, so the marks stand for the right items.
        QTreeWidget menu, timesTree;
        FillMenuTree(&menu);
        FillTimesTree(&timesTree);
        ShowMarks(loaded, &menu, &timesTree);
        // Starting from the opposite, a node that the two Take calls skip keeps the wrong mark and
        // shows up below.
        Marks taken = inverse(loaded);
        TakeMenuMarks(taken, &menu);
        TakeTimesMarks(taken, &timesTree);
        EXPECT_EQ(taken.menu, loaded.menu) << c.name;
        EXPECT_EQ(taken.times, loaded.times) << c.name;
        for (QTreeWidgetItemIterator it(&menu); *it; ++it) {
            const int number = (*it)->data(0, Qt::UserRole).toInt();
            const auto at = std::find_if(std::begin(MenuNodes), std::end(MenuNodes),
                                         [number](const MenuNode &n) { return n.number == number; });
            // Has to stop the test here: the next check uses the position as an index, and the end
            // of the table would read past the marks.
            ASSERT_NE(at, std::end(MenuNodes)) << number;
            EXPECT_EQ((*it)->checkState(0) == Qt::Checked, loaded.menu[size_t(at - std::begin(MenuNodes))])
                << c.name << " menu " << number;
        }

        // Saved and loaded again: the same marks.
        ASSERT_TRUE(SaveMenuMarks(loaded, menuFile) && SaveTimesMarks(loaded, timesFile));
        // Starts from the opposite for the same reason as the trees: a mark the load did not set
        // would differ.
        Marks again = inverse(loaded);
        LoadMarks(again, menuFile, timesFile);
        EXPECT_EQ(again.menu, loaded.menu) << c.name;
        EXPECT_EQ(again.times, loaded.times) << c.name;
    }
}

// A user's click in a tree is taken as the mark of that node only.
TEST(TreeFiles, AClickInATreeChangesItsNodeOnly)
{
    QTreeWidget menu, times;
    FillMenuTree(&menu);
    FillTimesTree(&times);
    for (QTreeWidgetItemIterator it(&menu); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == 32)
            (*it)->setCheckState(0, Qt::Unchecked);
    // The time tree is looked up by place, the menu tree above by number; the expected indexes 6
    // and 20 follow from that.
    times.topLevelItem(6)->setCheckState(0, Qt::Unchecked);
    Marks taken;
    TakeMenuMarks(taken, &menu);
    TakeTimesMarks(taken, &times);
    const Marks expected = marksOff({20}, {6});
    EXPECT_EQ(taken.menu, expected.menu);
    EXPECT_EQ(taken.times, expected.times);
}

} // namespace
