/*
 * Turns the marks of the two check trees into small binary files and back, and copies them between
 * a Marks object and the tree widgets. A load goes from the file's bytes through DecodeTreeFile
 * into Marks, and ShowMarks then puts them on the nodes; a save turns the marks into entries and
 * passes them through EncodeTreeFile. Nodes and marks are paired by their flat index, so a tree
 * has to be filled with FillMenuTree or FillTimesTree before marks are shown on it or taken from
 * it.
 */
#include "settings/MenuTrees.h"

#include <QFileInfo>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtEndian>

#include "foundation/FolderFile.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"

namespace menutrees
{

namespace
{

// A null parent makes a top-level node. The flags leave out automatic tri-state, so checking a
// group does not change the marks of its children.
QTreeWidgetItem *node(QTreeWidget *tree, QTreeWidgetItem *parent, int number)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setData(0, Qt::UserRole, number);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    return item;
}

// Depth-first order, a parent before its children and collapsed nodes included, which is the order
// of MenuNodes. A null tree gives an empty list, so the callers' loops simply do nothing.
QList<QTreeWidgetItem *> flatNodes(const QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> nodes;
    if (tree)
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
            nodes << *it;
    return nodes;
}

// A partly checked node counts as on, since only Unchecked gives MarkOff.
qint32 markOf(const QTreeWidgetItem *item)
{
    return item->checkState(0) == Qt::Unchecked ? MarkOff : MarkOn;
}

void setMark(QTreeWidgetItem *item, qint32 state)
{
    if (state == MarkOn || state == MarkOff)
        item->setCheckState(0, state == MarkOn ? Qt::Checked : Qt::Unchecked);
}

QString besideSettings(const QString &settingsFile, const char *name)
{
    return QFileInfo(settingsFile).absolutePath() + QLatin1Char('/') + QLatin1String(name);
}

std::optional<QList<TreeEntry>> readTreeFile(const QString &file, QByteArrayView magic)
{
    // The count is 16 bits wide, so a well-formed file is never larger than this.
    QByteArray bytes;
    if (ReadFolderFileTelling(file, magic.size() + 2 + 8 * 0xFFFF, bytes) != FolderFileRead::Read)
        return std::nullopt;
    return DecodeTreeFile(bytes, magic);
}

} // namespace

QByteArray EncodeTreeFile(QByteArrayView magic, const QList<TreeEntry> &entries)
{
    // The count field holds at most 65535, so entries beyond that are dropped and the count still
    // matches what follows it.
    const int n = int(qMin<qsizetype>(entries.size(), 0xFFFF));
    QByteArray out(magic.data(), magic.size());
    char buffer[8];
    qToLittleEndian<quint16>(quint16(n), buffer);
    out.append(buffer, 2);
    for (int i = 0; i < n; ++i) {
        qToLittleEndian<qint32>(entries[i].image, buffer);
        qToLittleEndian<qint32>(entries[i].state, buffer + 4);
        out.append(buffer, 8);
    }
    return out;
}

std::optional<QList<TreeEntry>> DecodeTreeFile(QByteArrayView bytes, QByteArrayView magic)
{
    if (bytes.size() < magic.size() || bytes.first(magic.size()) != magic)
        return std::nullopt;
    QList<TreeEntry> entries;
    qsizetype at = magic.size();
    // A file that ends right after its magic is an empty list, not a foreign file.
    if (bytes.size() < at + 2)
        return entries;
    const int n = qFromLittleEndian<quint16>(bytes.data() + at);
    at += 2;
    // Both limits apply: a count of 3 followed by 20 bytes gives two entries, and the last 4 bytes
    // are ignored.
    for (int i = 0; i < n && at + 8 <= bytes.size(); ++i, at += 8)
        entries << TreeEntry{qFromLittleEndian<qint32>(bytes.data() + at),
                             qFromLittleEndian<qint32>(bytes.data() + at + 4)};
    return entries;
}

QString MenuTreeFile(const QString &settingsFile)
{
    return besideSettings(settingsFile, "Menu.akt");
}

QString TimesTreeFile(const QString &settingsFile)
{
    return besideSettings(settingsFile, "Times.akt");
}

void MarkAll(QTreeWidget *tree, bool on)
{
    for (QTreeWidgetItem *item : flatNodes(tree))
        setMark(item, on ? MarkOn : MarkOff);
}

void LoadMarks(Marks &marks, const QString &menuFile, const QString &timesFile)
{
    marks.menu.fill(true);
    marks.times.fill(true);
    auto apply = [](bool &mark, qint32 state) {
        if (state == MarkOn || state == MarkOff)
            mark = state == MarkOn;
    };
    // The entry {20, 2} switches off index 12, where MenuNodes holds 20. The order in the file
    // does not matter, except that the later of two valid entries with the same number wins.
    if (const auto entries = readTreeFile(menuFile, MenuMagic))
        for (const TreeEntry &e : *entries)
            for (int i = 0; i < MenuNodeCount; ++i)
                if (MenuNodes[i].number == e.image) {
                    apply(marks.menu[size_t(i)], e.state);
                    break;
                }
    // The position names the display mode; the picture number is only its picture.
    if (const auto entries = readTreeFile(timesFile, TimesMagic))
        for (qsizetype i = 0; i < entries->size() && i < TimesNodeCount; ++i)
            apply(marks.times[size_t(i)], entries->at(i).state);
}

QList<TreeEntry> MenuEntriesOf(const Marks &marks)
{
    QList<TreeEntry> entries;
    for (int i = 0; i < MenuNodeCount; ++i)
        entries << TreeEntry{MenuNodes[i].number, marks.menu[size_t(i)] ? MarkOn : MarkOff};
    return entries;
}

QList<TreeEntry> TimesEntriesOf(const Marks &marks)
{
    QList<TreeEntry> entries;
    // Mode 1 is written with picture 2 and the mark times[0].
    for (int mode = 1; mode <= TimesNodeCount; ++mode)
        entries << TreeEntry{mode + 1, marks.times[size_t(mode - 1)] ? MarkOn : MarkOff};
    return entries;
}

bool SaveMenuMarks(const Marks &marks, const QString &file)
{
    return WriteFileSafely(file, EncodeTreeFile(MenuMagic, MenuEntriesOf(marks)));
}

bool SaveTimesMarks(const Marks &marks, const QString &file)
{
    return WriteFileSafely(file, EncodeTreeFile(TimesMagic, TimesEntriesOf(marks)));
}

void TakeMenuMarks(Marks &marks, const QTreeWidget *tree)
{
    const QList<QTreeWidgetItem *> nodes = flatNodes(tree);
    for (qsizetype i = 0; i < nodes.size() && i < MenuNodeCount; ++i)
        marks.menu[size_t(i)] = markOf(nodes[i]) == MarkOn;
}

void TakeTimesMarks(Marks &marks, const QTreeWidget *tree)
{
    const QList<QTreeWidgetItem *> nodes = flatNodes(tree);
    for (qsizetype i = 0; i < nodes.size() && i < TimesNodeCount; ++i)
        marks.times[size_t(i)] = markOf(nodes[i]) == MarkOn;
}

// Changing a check mark emits itemChanged, so a caller that does not want its handler to run has
// to block the trees' signals first.
void ShowMarks(const Marks &marks, QTreeWidget *menu, QTreeWidget *times)
{
    const QList<QTreeWidgetItem *> menuNodes = flatNodes(menu);
    for (qsizetype i = 0; i < menuNodes.size() && i < MenuNodeCount; ++i)
        setMark(menuNodes[i], marks.menu[size_t(i)] ? MarkOn : MarkOff);
    const QList<QTreeWidgetItem *> timesNodes = flatNodes(times);
    for (qsizetype i = 0; i < timesNodes.size() && i < TimesNodeCount; ++i)
        setMark(timesNodes[i], marks.times[size_t(i)] ? MarkOn : MarkOff);
}

void FillMenuTree(QTreeWidget *tree)
{
    if (!tree)
        return;
    tree->clear();
    QTreeWidgetItem *group = nullptr;
    // A node that is no child becomes the group for the children after it: 4 to 10 hang under 3,
    // and 12 is the first one under 11.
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

// The text number follows the flat index, so the fourth menu node gets 1858 + 3 = 1861. setText
// also emits itemChanged; callers block the signals so that new texts do not count as an edit.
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
