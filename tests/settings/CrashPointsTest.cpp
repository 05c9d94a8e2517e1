// The files of the options' check trees, killed at each step of a save: the next start
// finds the old marks or the new ones, never a torn file.

#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "settings/MenuTrees.h"
#include "tests/common/CrashPoints.h"
#include "tests/common/TestFiles.h"

namespace
{

// Version 1 has every node on, version 2 every second node off.
QString marksAfterLoad(void (*load)(QTreeWidget *, const QString &), void (*fill)(QTreeWidget *),
                       const QString &file)
{
    QTreeWidget tree;
    fill(&tree);
    load(&tree, file);
    QString marks;
    for (const menutrees::TreeEntry &e : menutrees::MenuTreeEntries(&tree))
        marks += e.state == menutrees::MarkOn ? u'1' : u'2';
    return readFile(file).isEmpty() ? QString() : marks;
}

bool saveVersion(bool (*save)(const QTreeWidget *, const QString &), void (*fill)(QTreeWidget *),
                 const QString &file, int version)
{
    QTreeWidget tree;
    fill(&tree);
    if (version == 2)
        for (int i = 0; i < 8; i += 2)
            tree.topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    return save(&tree, file);
}

QList<CrashPointWriter> writers(const QString &dir)
{
    using namespace menutrees;
    const QString menu = dir + "/Menu.akt", times = dir + "/Times.akt";
    return {
        {"menu tree", menu, [=](int v) { return saveVersion(SaveMenuTree, FillMenuTree, menu, v); },
         [=] { return marksAfterLoad(LoadMenuTree, FillMenuTree, menu); }},
        {"time tree", times, [=](int v) { return saveVersion(SaveTimesTree, FillTimesTree, times, v); },
         [=] { return marksAfterLoad(LoadTimesTree, FillTimesTree, times); }},
    };
}

TEST(CrashPoints, TreeFilesLeaveOldOrNewWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RunCrashPointTable("TreeFileCrashChild.DISABLED_SavesVersion2", writers, dir.path());
}

// Run by the test above in a process of its own.
TEST(TreeFileCrashChild, DISABLED_SavesVersion2)
{
    SaveVersion2AsCrashChild(writers);
}

} // namespace
