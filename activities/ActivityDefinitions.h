#pragma once
// The activity definitions: a two-level tree of titles with an active flag each, stored in
// "Aktivitäten.lst" in the user data folder.
//
// File: one line per node in tree order (a top-level node, then its children), Windows-1252
// with CR LF, no header, no empty lines:
//   top-level node   <flag> TAB <title>
//   child node       TAB <flag> TAB <title>
// The flag is "0" (active) or "1" (inactive). Files of older versions carry no flag: a
// top-level line is the bare title and a child line a TAB and the title; those nodes are
// active, and are written back in the flagged form.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TActivityDefinition {
    QString Title;
    int Flag = 0;  // 0 active, 1 inactive
    int Level = 0; // 0 a group or single activity, 1 an activity below a group

    bool operator==(const TActivityDefinition &o) const = default;
};

class TActivityDefinitions
{
public:
    // Adding nodes is refused while the tree holds this many.
    static constexpr int MaxNodes = 10000;

    // The nodes in tree order.
    QList<TActivityDefinition> Nodes;

    int count() const { return int(Nodes.size()); }
    bool isEmpty() const { return Nodes.isEmpty(); }

    enum class ReadResult { Read, Missing, Failed };
    // Replaces the tree with the file's content, sorted. A missing file gives an empty tree
    // (Missing). A file that cannot be read is tried a second time; when that fails too the
    // tree stays as it was (Failed), so that a later save cannot wipe out the stored
    // definitions; *Why then says what is under the name.
    ReadResult ReadDefinitionsFile(const QString &FileName, QString *Why = nullptr);

    // Replaces the tree with the lines of a file (without line ends), sorted.
    void SetLines(const QStringList &Lines);

    // The file's bytes for the tree as it stands.
    QByteArray ToBytes() const;

    // Writes the tree through a temporary file, so the old file stays whole when the write
    // fails. A failure is shown with text 102 and the full file name; false then.
    bool WriteDefinitionsFile(const QString &FileName) const;

    // Couples the flags after a change at node Index (nothing for an index outside the
    // tree): a child makes its group inactive exactly when all the group's children are
    // inactive; a top-level node hands its flag to each of its children.
    void UpdateActiveFlags(int Index);

    // Sorts the top-level nodes and, within each group, the children by title, case-
    // insensitively in the order of the interface language; equal titles keep their order.
    void Sort();
    // Sort() that also tells where node Index went (-1 for -1).
    int SortKeeping(int Index);

    // The group of node Index (-1 for a top-level node or an index outside the tree).
    int ParentOf(int Index) const;
    // The activity name of node Index: its title, or group title + "¯" + title.
    QString NameOf(int Index) const;
    // The names of every node in tree order; with ActiveOnly those of the active ones.
    QStringList Names(bool ActiveOnly) const;

    // ---- editing (the definitions tab) ----
    // Each operation keeps the tree sorted and returns the index the changed or new node has
    // afterwards (the node to select), or -1 when it changed nothing. Titles are cut to 32
    // characters; an empty title, or one holding "¯", changes nothing. Active gives flag 0.

    // New nodes may be added while the tree holds fewer than MaxNodes.
    bool MayAdd() const { return count() < MaxNodes; }
    // A title as the tree stores it: one line of at most 32 characters; empty when it holds
    // "¯" (a name could not be split back into group and child).
    static QString CleanTitle(const QString &Title);
    // A new node, the last sibling of Selected (a top-level node when Selected is -1).
    int AddDefinition(int Selected, const QString &Title, bool Active);
    // A copy of Selected with its children, the last sibling of Selected. Active: the copied
    // children keep their flags; otherwise the copy and all its children are inactive.
    int CopyDefinition(int Selected, const QString &Title, bool Active);
    // A new title and flag for Selected; the flags are coupled again.
    int RenameDefinition(int Selected, const QString &Title, bool Active);
    // A new last child of the top-level node Selected; the group's flag follows its children.
    int AddSubDefinition(int Selected, const QString &Title, bool Active);
    // Deletes Selected with its children; a group that loses a child follows the children
    // left. Returns the node to select next (-1 when the tree is empty), or -2 when Selected
    // is outside the tree.
    int DeleteDefinition(int Selected);
    // Flips the flag of Index and couples the flags.
    int ToggleActive(int Index);

    // Drag and drop inside the tree: only a node without children is dragged.
    enum class DropPlace {
        OnItem,      // on an item or its icon: last child of a top-level target, else last sibling
        RightOfItem, // right of an item: before the target, on its level
        BelowLast,   // below the last item: the last top-level node
    };
    bool MayDrag(int Index) const;
    int MoveDefinition(int Source, int Target, DropPlace Place);

    // The sample tree of the interface language (LanguageOffset 0 or 10000) as file lines.
    static QStringList DefaultLines(int LanguageOffset);
    // Writes the sample tree to FileName unless that file exists. False, without a message,
    // when it exists or cannot be written.
    static bool WriteDefaultDefinitions(const QString &FileName, int LanguageOffset);
};
