#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "settings/MenuTrees.h"

using namespace menutrees;

namespace
{

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<bool> marks(const QTreeWidget &tree)
{
    QList<bool> on;
    for (const TreeEntry &e : MenuTreeEntries(&tree))
        on << (e.state == MarkOn);
    return on;
}

TEST(TreeFiles, TheTimesFileByteForByte)
{
    QTreeWidget tree;
    FillTimesTree(&tree);
    tree.topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    const QByteArray file = EncodeTreeFile(TimesMagic, TimesTreeEntries(&tree));
    QByteArray expected = QByteArray("KVX:QORB Times") + bytes({8, 0});
    for (int i = 0; i < 8; ++i)
        expected += bytes({i + 2, 0, 0, 0, i == 1 ? 2 : 1, 0, 0, 0});
    EXPECT_EQ(file.toHex(' '), expected.toHex(' '));
    EXPECT_EQ(DecodeTreeFile(file, TimesMagic), TimesTreeEntries(&tree));

    QTreeWidget menu;
    FillMenuTree(&menu);
    const QByteArray menuFile = EncodeTreeFile(MenuMagic, MenuTreeEntries(&menu));
    EXPECT_EQ(menuFile.size(), 13 + 2 + 8 * MenuNodeCount);
    EXPECT_EQ(menuFile.mid(13, 2), bytes({34, 0}));
    EXPECT_EQ(menuFile.mid(15 + 8 * 20, 4), bytes({32, 0, 0, 0})) << "the week overview sits 21st";
}

TEST(TreeFiles, WhatAFileGivesWhenItIsStrangeOrCut)
{
    const QByteArray one = bytes({5, 0, 0, 0, 2, 0, 0, 0});
    const QByteArray two = bytes({0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0});
    struct Case {
        const char *name;
        QByteArray file;
        QByteArrayView magic;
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
    for (const Case &c : cases)
        EXPECT_EQ(DecodeTreeFile(c.file, c.magic), c.expected) << c.name;
}

TEST(TreeFiles, MenuMarksFindTheirEntryAndTimeMarksTheirPlace)
{
    QTreeWidget menu;
    FillMenuTree(&menu);
    // An older build's file: fewer entries, one unknown, one with a mark that is no mark.
    ApplyMenuEntries(&menu, {{2, MarkOff}, {99, MarkOff}, {32, MarkOff}, {4, 7}, {1, MarkOn}});
    QList<bool> expected(MenuNodeCount, true);
    expected[1] = false;  // [2] "Zeiten"
    expected[20] = false; // [32] "Wochenübersicht"
    EXPECT_EQ(marks(menu), expected);

    QTreeWidget times;
    FillTimesTree(&times);
    QList<TreeEntry> entries;
    for (int i = 0; i < 10; ++i)
        entries << TreeEntry{40 + i, i % 3 == 0 ? MarkOff : MarkOn};
    ApplyTimesEntries(&times, entries);
    const QList<TreeEntry> kept = TimesTreeEntries(&times);
    ASSERT_EQ(kept.size(), 8) << "entries beyond the last node are ignored";
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(kept[i].image, i + 2) << "the position names the display";
        EXPECT_EQ(kept[i].state, i % 3 == 0 ? MarkOff : MarkOn) << i;
    }
}

// The marks kept without the trees (what the clock follows while the options window's
// pages are not made) are what the filled trees load from the same files, and write the same
// bytes back.
TEST(TreeFiles, MarksWithoutTheTreesLoadAndSaveAsTheTreesDo)
{
    QTemporaryDir dir;
    const QString menuFile = dir.filePath(QStringLiteral("Menu.akt"));
    const QString timesFile = dir.filePath(QStringLiteral("Times.akt"));
    auto times = [](std::initializer_list<qint32> states) {
        QList<TreeEntry> e;
        int image = 2;
        for (qint32 s : states)
            e << TreeEntry{image++, s};
        return e;
    };
    struct Case {
        const char *name;
        std::optional<QByteArray> menu, times;
    } const cases[] = {
        {"no files", std::nullopt, std::nullopt},
        {"other magic", QByteArray("KVX:QORB Times") + bytes({0, 0}),
         QByteArray("KVX:QORB Menu") + bytes({0, 0})},
        {"some off, an unknown number, no mark",
         EncodeTreeFile(MenuMagic, {{2, MarkOff}, {99, MarkOff}, {32, MarkOff}, {4, 7}, {13, MarkOff}}),
         EncodeTreeFile(TimesMagic, times({MarkOff, MarkOn, 7, MarkOff}))},
        {"all off, more times than modes",
         EncodeTreeFile(MenuMagic,
                        [] {
                            QList<TreeEntry> all;
                            for (const MenuNode &n : MenuNodes)
                                all << TreeEntry{n.number, MarkOff};
                            return all;
                        }()),
         EncodeTreeFile(TimesMagic, times({MarkOff, MarkOff, MarkOff, MarkOff, MarkOff, MarkOff, MarkOff,
                                           MarkOff, MarkOff, MarkOn}))},
        {"cut short", EncodeTreeFile(MenuMagic, {{1, MarkOff}, {2, MarkOff}}).chopped(3),
         EncodeTreeFile(TimesMagic, times({MarkOff, MarkOff})).chopped(3)},
    };
    for (const Case &c : cases) {
        for (const auto &[file, content] : {std::pair{menuFile, c.menu}, std::pair{timesFile, c.times}}) {
            QFile::remove(file);
            if (content) {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(*content);
            }
        }
        Marks loaded;
        loaded.menu.fill(false); // a load starts from every node on
        LoadMarks(loaded, menuFile, timesFile);

        QTreeWidget menu, timesTree;
        FillMenuTree(&menu);
        FillTimesTree(&timesTree);
        LoadMenuTree(&menu, menuFile);
        LoadTimesTree(&timesTree, timesFile);
        EXPECT_EQ(MenuEntriesOf(loaded), MenuTreeEntries(&menu)) << c.name;
        EXPECT_EQ(TimesEntriesOf(loaded), TimesTreeEntries(&timesTree)) << c.name;

        // The other way: marks taken from the trees, and the trees showing marks.
        Marks taken;
        TakeMenuMarks(taken, &menu);
        TakeTimesMarks(taken, &timesTree);
        EXPECT_EQ(taken.menu, loaded.menu) << c.name;
        EXPECT_EQ(taken.times, loaded.times) << c.name;
        QTreeWidget shownMenu, shownTimes;
        FillMenuTree(&shownMenu);
        FillTimesTree(&shownTimes);
        ShowMarks(loaded, &shownMenu, &shownTimes);
        EXPECT_EQ(MenuTreeEntries(&shownMenu), MenuTreeEntries(&menu)) << c.name;
        EXPECT_EQ(TimesTreeEntries(&shownTimes), TimesTreeEntries(&timesTree)) << c.name;

        const QString savedMarks = dir.filePath(QStringLiteral("marks")),
                      savedTree = dir.filePath(QStringLiteral("tree"));
        ASSERT_TRUE(SaveMenuMarks(loaded, savedMarks) && SaveMenuTree(&menu, savedTree));
        EXPECT_EQ(readAll(savedMarks), readAll(savedTree)) << c.name;
        ASSERT_TRUE(SaveTimesMarks(loaded, savedMarks) && SaveTimesTree(&timesTree, savedTree));
        EXPECT_EQ(readAll(savedMarks), readAll(savedTree)) << c.name;
    }
}

} // namespace
