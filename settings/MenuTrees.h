#pragma once
// The two check trees of the display page: which items of the clock's menus are shown
// (the menu tree) and which time displays the clock button cycles through (the time
// tree). Each node carries its identity (the menu number, or the display mode's number)
// in the user role and its check mark. The clock follows the marks (Marks below), which
// the trees show and take while the options window has its pages. The node texts come
// from the text table and follow the language.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <array>
#include <optional>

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

// ---- The tree files "Menu.akt" and "Times.akt" beside the settings file ----------------
// The check marks do not fit the settings file's key-per-value form, so each tree has a
// small binary file: the magic text, a 16-bit entry count, then per node in tree order its
// picture number and its mark (1 = on, 2 = off) as 32-bit numbers, all little-endian.
// Menu entries are found again by their picture number (the menu number), time entries
// by their position.

inline constexpr QByteArrayView MenuMagic = "KVX:QORB Menu";
inline constexpr QByteArrayView TimesMagic = "KVX:QORB Times";
inline constexpr qint32 MarkOn = 1;
inline constexpr qint32 MarkOff = 2;

struct TreeEntry {
    qint32 image = 0;
    qint32 state = MarkOn;
    bool operator==(const TreeEntry &) const = default;
};

QByteArray EncodeTreeFile(QByteArrayView magic, const QList<TreeEntry> &entries);
// The entries of a tree file; nullopt when it does not start with magic exactly. A file
// cut short gives the entries that are whole.
std::optional<QList<TreeEntry>> DecodeTreeFile(QByteArrayView bytes, QByteArrayView magic);

// The files in the folder of the settings file.
QString MenuTreeFile(const QString &settingsFile);
QString TimesTreeFile(const QString &settingsFile);
// Every node on or off.
void MarkAll(QTreeWidget *tree, bool on);

// ---- The marks without the trees ---------------------------------------------------------
// What the clock follows, kept apart from the trees so that it holds without the options
// window's pages: menu[i] is the mark of MenuNodes[i], times[m - 1] that of display mode m.
struct Marks {
    std::array<bool, MenuNodeCount> menu;
    std::array<bool, TimesNodeCount> times;
    // Set when a tree's marks changed (the user, the start's load, a restored file) and
    // cleared once the clock followed them, so the menus are touched once per change.
    bool menuChanged = false;
    bool timesChanged = false;
    Marks()
    {
        menu.fill(true);
        times.fill(true);
    }
};
// Marks from the tree files: every node on, then what each file holds. A menu entry goes
// to the first node with its picture number (an unknown one is skipped), a time entry to
// the node at its position (those beyond the last node are ignored); a mark other than on
// or off changes nothing. A missing file, or one with another magic, leaves every node on.
void LoadMarks(Marks &marks, const QString &menuFile, const QString &timesFile);
// The entries the files keep, in tree order; a time node's picture is its mode + 1.
QList<TreeEntry> MenuEntriesOf(const Marks &marks);
QList<TreeEntry> TimesEntriesOf(const Marks &marks);
// Writes a tree's file from the marks; false when it could not be written.
bool SaveMenuMarks(const Marks &marks, const QString &file);
bool SaveTimesMarks(const Marks &marks, const QString &file);
// The marks a filled tree shows (nodes it lacks keep theirs), and the filled trees showing
// the marks.
void TakeMenuMarks(Marks &marks, const QTreeWidget *tree);
void TakeTimesMarks(Marks &marks, const QTreeWidget *tree);
void ShowMarks(const Marks &marks, QTreeWidget *menu, QTreeWidget *times);

} // namespace menutrees
