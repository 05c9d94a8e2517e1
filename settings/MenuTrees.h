#pragma once
// The two check trees of the display page: which items of the clock's menus are shown
// (the menu tree) and which time displays the clock button cycles through (the time
// tree). Each node carries its identity (the menu number, or the display mode's number)
// in the user role and its check mark; the clock window reads both trees when settings
// are applied. The node texts come from the text table and follow the language.

class QTreeWidget;

namespace menutrees
{

// The nodes of the menu tree in tree order: the menu number each one stands for, and
// whether it sits under the group node before it. Their texts are 1858 + the flat index.
struct MenuNode {
    int number;
    bool child;
};
inline constexpr MenuNode MenuNodes[] = {
    {1, false}, {2, false}, {3, false}, {4, true},   {5, true},   {6, true},   {7, true},
    {8, true},  {9, true},  {10, true}, {11, false}, {12, true},  {20, true},  {21, true},
    {13, true}, {14, true}, {15, true}, {16, true},  {17, true},  {18, false}, {32, true},
    {19, true}, {33, true}, {22, true}, {23, true},  {24, true},  {25, true},  {26, true},
    {27, true}, {28, true}, {34, true}, {29, true},  {30, false}, {31, false},
};
inline constexpr int MenuNodeCount = int(sizeof(MenuNodes) / sizeof(MenuNodes[0]));
inline constexpr int MenuTextBase = 1858;
// The time tree: display modes 1..8, texts 1576 + mode - 1.
inline constexpr int TimesNodeCount = 8;
inline constexpr int TimesTextBase = 1576;

// Builds the nodes (all on); the texts come with ReloadTreeTexts.
void FillMenuTree(QTreeWidget *tree);
void FillTimesTree(QTreeWidget *tree);
// The node texts in the current language; the check marks stay.
void ReloadTreeTexts(QTreeWidget *menu, QTreeWidget *times);

} // namespace menutrees
