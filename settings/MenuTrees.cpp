#include "settings/MenuTrees.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "foundation/Texts.h"

namespace menutrees
{

namespace
{

QTreeWidgetItem *node(QTreeWidget *tree, QTreeWidgetItem *parent, int number)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setData(0, Qt::UserRole, number);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    return item;
}

} // namespace

void FillMenuTree(QTreeWidget *tree)
{
    if (!tree)
        return;
    tree->clear();
    QTreeWidgetItem *group = nullptr;
    for (const MenuNode &n : MenuNodes) {
        QTreeWidgetItem *item = node(tree, n.child ? group : nullptr, n.number);
        if (!n.child)
            group = item;
    }
}

void FillTimesTree(QTreeWidget *tree)
{
    if (!tree)
        return;
    tree->clear();
    for (int mode = 1; mode <= TimesNodeCount; ++mode)
        node(tree, nullptr, mode);
}

void ReloadTreeTexts(QTreeWidget *menu, QTreeWidget *times)
{
    int i = 0;
    if (menu)
        for (QTreeWidgetItemIterator it(menu); *it; ++it)
            (*it)->setText(0, text(MenuTextBase + i++));
    i = 0;
    if (times)
        for (QTreeWidgetItemIterator it(times); *it; ++it)
            (*it)->setText(0, text(TimesTextBase + i++));
}

} // namespace menutrees
