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
    // definitions.
    ReadResult ReadDefinitionsFile(const QString &FileName);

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

    // The group of node Index (-1 for a top-level node or an index outside the tree).
    int ParentOf(int Index) const;
    // The activity name of node Index: its title, or group title + "¯" + title.
    QString NameOf(int Index) const;
    // The names of every node in tree order; with ActiveOnly those of the active ones.
    QStringList Names(bool ActiveOnly) const;

    // The sample tree of the interface language (LanguageOffset 0 or 10000) as file lines.
    static QStringList DefaultLines(int LanguageOffset);
    // Writes the sample tree to FileName unless that file exists. False, without a message,
    // when it exists or cannot be written.
    static bool WriteDefaultDefinitions(const QString &FileName, int LanguageOffset);
};
