/*
 * Holds the activity tree as a flat list: a group (Level 0) is followed directly by its children
 * (Level 1), and Flag is 0 for active, 1 for inactive. Files are read through SetLines and written
 * through ToBytes as Windows-1252 text. An edit changes the list by index, lets UpdateActiveFlags
 * bring group and children into line, and then sorts, so that order of calls matters: sorting
 * moves nodes and makes earlier indices stale. The editing methods therefore return the index at
 * which the edited node ended up.
 */
#include "activities/ActivityDefinitions.h"

#include <QFileInfo>
#include <algorithm>

#include "activities/ActivityNames.h"
#include "foundation/Codec1252.h"
#include "foundation/FolderFile.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/SafeFile.h"
#include "foundation/TextOrder.h"
#include "foundation/Texts.h"

namespace
{

// One line of the file as the tree holds it: the leading TABs give the level, the rest is
// the node's text, which may begin with the flag digit and a TAB.
TActivityDefinition parseNodeText(const QString &text, int level)
{
    TActivityDefinition node;
    node.Level = level;
    // The title is held as it will be written: one line, at most the longest title.
    if (text.size() >= 2 && text.at(1) == u'\t') {
        // A digit above 1 counts as 1 and any other character as 0: "7" before the TAB gives flag
        // 1, "x" gives 0. Either way the title starts at the third character.
        const QChar flag = text.at(0);
        node.Flag = flag.isDigit() ? std::clamp(flag.digitValue(), 0, 1) : 0;
        node.Title = WithoutLineBreaks(text.mid(2, MaxActivityTitleLength));
    } else {
        // Old lines without a flag are cut like new ones, so the log's names match them.
        node.Title = WithoutLineBreaks(text.left(MaxActivityTitleLength));
    }
    return node;
}

bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    return WriteFileSafely(fileName, bytes);
}

QString clean(const QString &title)
{
    return WithoutLineBreaks(title);
}

} // namespace

void TActivityDefinitions::SetLines(const QStringList &Lines)
{
    Nodes.clear();
    for (const QString &raw : Lines) {
        QString line = raw;
        // Splitting the file at LF leaves the CR of each line end behind.
        if (line.endsWith(u'\r'))
            line.chop(1);
        qsizetype tabs = 0;
        while (tabs < line.size() && line.at(tabs) == u'\t')
            ++tabs;
        // "\t\t0\tTeam" has two leading TABs, so the text is "0\tTeam" and the level becomes 1.
        // The empty piece after the last line end is skipped.
        const QString text = line.mid(tabs);
        if (text.isEmpty())
            continue;
        // The tree has two levels: deeper lines join the current group, and a child line
        // before any group stands on its own at the top.
        int level = tabs > 0 ? 1 : 0;
        // This makes the first node a group, which ParentOf relies on. Of two indented lines at
        // the top of a file, the first becomes a group and the second its child.
        if (level == 1 && Nodes.isEmpty())
            level = 0;
        Nodes.append(parseNodeText(text, level));
    }
    Sort();
}

// Missing empties the tree, while Failed leaves the nodes as they were, so after Failed they do
// not show what the file holds.
TActivityDefinitions::ReadResult TActivityDefinitions::ReadDefinitionsFile(const QString &FileName,
                                                                           QString *Why)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        QByteArray bytes;
        // A tree of a few hundred titles; one far larger is no definitions file.
        switch (ReadFolderFile(FileName, 16 * 1024 * 1024, bytes, Why)) {
        case FolderFileRead::Missing:
            Nodes.clear();
            return ReadResult::Missing;
        case FolderFileRead::Read:
            SetLines(cp1252::decode(bytes).split(u'\n'));
            return ReadResult::Read;
        case FolderFileRead::Refused:
            // Leaves only the switch; the loop then makes its second and last attempt.
            break;
        }
    }
    return ReadResult::Failed;
}

QByteArray TActivityDefinitions::ToBytes() const
{
    QString text;
    for (const TActivityDefinition &node : Nodes) {
        if (node.Level > 0)
            text += u'\t';
        // The flag is written for every node, so a title that itself begins with a digit and a TAB
        // is not taken for a flag when read back. An active child "Team" becomes TAB, "0", TAB,
        // "Team" and the line end.
        text += QString::number(std::clamp(node.Flag, 0, 1)) + u'\t' + clean(node.Title) + CRLF;
    }
    return cp1252::encode(text);
}

// Titles are checked before anything is written, so one that cannot be encoded leaves the file on
// disk untouched. Both kinds of failure show a message and return false.
bool TActivityDefinitions::WriteDefinitionsFile(const QString &FileName) const
{
    // A title the file cannot hold would come back as "?" and no longer match its records.
    for (const TActivityDefinition &node : Nodes)
        if (!cp1252::canEncode(node.Title)) {
            ShowMessage(MessageKind::Error, Format(text(7640), {QFileInfo(FileName).absoluteFilePath()}));
            return false;
        }
    if (writeBytes(FileName, ToBytes()))
        return true;
    ShowMessage(MessageKind::Error, Format(text(102), {QFileInfo(FileName).absoluteFilePath()}));
    return false;
}

// Works in two directions. For a child, its group becomes inactive exactly when all the children
// are: flags 1, 1, 0 give the group 0, and 1, 1, 1 give it 1. For a group, its own flag is copied
// to its children. SetLines does not call this, so flags read from a file stay as they are.
void TActivityDefinitions::UpdateActiveFlags(int Index)
{
    if (Index < 0 || Index >= count())
        return;
    if (Nodes.at(Index).Level > 0) {
        const int group = ParentOf(Index);
        if (group < 0)
            return;
        bool allInactive = true;
        for (int i = group + 1; i < count() && Nodes.at(i).Level > 0; ++i)
            allInactive = allInactive && Nodes.at(i).Flag != 0;
        Nodes[group].Flag = allInactive ? 1 : 0;
    } else {
        const int flag = Nodes.at(Index).Flag;
        for (int i = Index + 1; i < count() && Nodes.at(i).Level > 0; ++i)
            Nodes[i].Flag = flag;
    }
}

void TActivityDefinitions::Sort()
{
    SortKeeping(-1);
}

// Sorts groups by title and the children within each group, and returns the new place of the node
// that was at Index, or -1 when Index names none. For B, b2, b1, A with Index 1 the result is A,
// B, b1, b2 and the return value 3.
int TActivityDefinitions::SortKeeping(int Index)
{
    // The order follows the interface language, so the same tree can be sorted differently after a
    // change of language.
    const TTextOrder order(QLocale(LanguageOffset == LanguageEnglish ? QLocale::English : QLocale::German));
    const auto byTitle = [this, &order](int a, int b) {
        return order.compare(Nodes.at(a).Title, Nodes.at(b).Title) < 0;
    };

    // The order is worked out on indices, so that the caller can follow a node.
    struct Group {
        int node;
        QList<int> children;
    };
    QList<Group> groups;
    for (int i = 0; i < count(); ++i) {
        if (Nodes.at(i).Level > 0 && !groups.isEmpty())
            groups.last().children.append(i);
        else
            groups.append(Group{i, {}});
    }
    // Moving a Group moves its child indices with it, which keeps children behind their group. The
    // stable sort leaves equal titles in their previous order.
    std::stable_sort(groups.begin(), groups.end(),
                     [&byTitle](const Group &a, const Group &b) { return byTitle(a.node, b.node); });
    QList<TActivityDefinition> sorted;
    sorted.reserve(count());
    int moved = -1;
    const auto take = [&](int i) {
        if (i == Index)
            moved = int(sorted.size());
        sorted.append(Nodes.at(i));
    };
    for (Group &g : groups) {
        std::stable_sort(g.children.begin(), g.children.end(), byTitle);
        take(g.node);
        for (int c : std::as_const(g.children))
            take(c);
    }
    // Assigned only now because the comparisons and take() read Nodes through the old indices.
    Nodes = sorted;
    return moved;
}

// ---- editing ----

QString TActivityDefinitions::CleanTitle(const QString &Title)
{
    const QString t = WithoutLineBreaks(Title).left(MaxActivityTitleLength);
    // The separator stands between group and title in a full name, so a title containing it is
    // refused as a whole: the callers treat an empty result as a refusal.
    return t.contains(ActivityNameSeparator) ? QString() : t;
}

namespace
{
// The index after the last child of top-level node Group (or after Group itself).
int endOfGroup(const QList<TActivityDefinition> &nodes, int group)
{
    int i = group + 1;
    while (i < nodes.size() && nodes.at(i).Level > 0)
        ++i;
    return i;
}
} // namespace

// The new node becomes a sibling of the selected one: a child at the end of the same group, or a
// new group at the end of the list when a group or nothing is selected. An active child also makes
// an inactive group active. Returns -1 when refused.
int TActivityDefinitions::AddDefinition(int Selected, const QString &Title, bool Active)
{
    const QString title = CleanTitle(Title);
    if (!MayAdd() || title.isEmpty())
        return -1;
    TActivityDefinition node{title, Active ? 0 : 1, 0};
    int at = count();
    if (Selected >= 0 && Selected < count() && Nodes.at(Selected).Level > 0) {
        node.Level = 1;
        at = endOfGroup(Nodes, ParentOf(Selected));
    }
    Nodes.insert(at, node);
    UpdateActiveFlags(at);
    return SortKeeping(at);
}

int TActivityDefinitions::CopyDefinition(int Selected, const QString &Title, bool Active)
{
    const QString title = CleanTitle(Title);
    if (!MayAdd() || title.isEmpty() || Selected < 0 || Selected >= count())
        return -1;
    // Source and children are copied out before the insertions, which shift the list and would
    // make references into it invalid.
    const TActivityDefinition source = Nodes.at(Selected);
    QList<TActivityDefinition> copy{{title, Active ? 0 : 1, source.Level}};
    if (source.Level == 0)
        for (int i = Selected + 1; i < count() && Nodes.at(i).Level > 0; ++i)
            copy.append(Nodes.at(i));
    // A copied group goes behind the whole list, as anywhere else it could split another group
    // from its children.
    const int at = source.Level == 0 ? count() : endOfGroup(Nodes, ParentOf(Selected));
    for (int i = 0; i < copy.size(); ++i)
        Nodes.insert(at + i, copy.at(i));
    // Ticked "Aktiv" keeps the children's flags; unticked, the copy hands its flag on.
    if (!Active)
        UpdateActiveFlags(at);
    return SortKeeping(at);
}

// Needs no MayAdd, as the number of nodes stays the same. For a group, Active is handed on to its
// children as well.
int TActivityDefinitions::RenameDefinition(int Selected, const QString &Title, bool Active)
{
    const QString title = CleanTitle(Title);
    if (title.isEmpty() || Selected < 0 || Selected >= count())
        return -1;
    Nodes[Selected].Title = title;
    Nodes[Selected].Flag = Active ? 0 : 1;
    UpdateActiveFlags(Selected);
    return SortKeeping(Selected);
}

int TActivityDefinitions::AddSubDefinition(int Selected, const QString &Title, bool Active)
{
    // An empty title would give the name "Group¯": refused as for the other operations.
    const QString title = CleanTitle(Title);
    if (!MayAdd() || title.isEmpty() || Selected < 0 || Selected >= count() || Nodes.at(Selected).Level != 0)
        return -1;
    // Taken before the insertion: the place behind the group's last child, or directly behind a
    // group that has none.
    const int at = endOfGroup(Nodes, Selected);
    Nodes.insert(at, TActivityDefinition{title, Active ? 0 : 1, 1});
    UpdateActiveFlags(at);
    return SortKeeping(at);
}

// Returns -2 when Selected is out of range, -1 when the tree is now empty, and otherwise the index
// to select next. Deleting a group deletes its children too. Removing nodes keeps the rest in
// order, so nothing is sorted.
int TActivityDefinitions::DeleteDefinition(int Selected)
{
    if (Selected < 0 || Selected >= count())
        return -2;
    const int group = ParentOf(Selected);
    const int end = Nodes.at(Selected).Level == 0 ? endOfGroup(Nodes, Selected) : Selected + 1;
    Nodes.erase(Nodes.begin() + Selected, Nodes.begin() + end);
    // The group's flag is worked out through its first remaining child; passing the group itself
    // would push its old flag onto the children. A group left without children keeps its flag.
    if (group >= 0 && group + 1 < count() && Nodes.at(group + 1).Level > 0)
        UpdateActiveFlags(group + 1);
    if (isEmpty())
        return -1;
    // The node that took the deleted one's place, or the one before it.
    return std::min(Selected, count() - 1);
}

// Titles do not change here, so no sort is needed and Index stays valid.
int TActivityDefinitions::ToggleActive(int Index)
{
    if (Index < 0 || Index >= count())
        return -1;
    Nodes[Index].Flag = Nodes.at(Index).Flag == 1 ? 0 : 1;
    UpdateActiveFlags(Index);
    return Index;
}

// A group with children cannot be dragged, since MoveDefinition takes out a single node and would
// leave the children behind. Children and childless groups can.
bool TActivityDefinitions::MayDrag(int Index) const
{
    return Index >= 0 && Index < count() &&
           !(Index + 1 < count() && Nodes.at(Index).Level == 0 && Nodes.at(Index + 1).Level > 0);
}

int TActivityDefinitions::MoveDefinition(int Source, int Target, DropPlace Place)
{
    if (!MayDrag(Source) || Source == Target)
        return -1;
    if (Place != DropPlace::BelowLast && (Target < 0 || Target >= count()))
        return -1;
    // Looked up before takeAt, while Source still names the node. The group lies before its child,
    // so taking the child out does not shift it.
    const int oldGroup = ParentOf(Source);
    TActivityDefinition node = Nodes.takeAt(Source);
    // With A, a1, B, b1, dropping a1 (1) on B (2) leaves A, B, b1, so Target becomes 1. The node
    // goes in at 3 as a child of B, and sorting puts it before b1, at 2.
    if (Target > Source)
        --Target;
    int at = count();
    if (Place == DropPlace::BelowLast) {
        node.Level = 0;
    } else if (Place == DropPlace::RightOfItem) {
        // The node takes the target's level and its place, which pushes the target one further;
        // the final sort decides the position among its siblings.
        node.Level = Nodes.at(Target).Level;
        at = Target;
    } else if (Nodes.at(Target).Level == 0) {
        node.Level = 1;
        at = endOfGroup(Nodes, Target);
    } else {
        node.Level = 1;
        at = endOfGroup(Nodes, ParentOf(Target));
    }
    Nodes.insert(at, node);
    // The group the node left follows the children it keeps, as after a delete.
    const int left = oldGroup < 0 ? -1 : (oldGroup >= at ? oldGroup + 1 : oldGroup);
    // The index of the old group rises by one if the node went in at or before it: group 3 becomes
    // 4 for an insertion at 1 and stays 3 for one at 5.
    if (left >= 0 && left + 1 < count() && Nodes.at(left + 1).Level > 0)
        UpdateActiveFlags(left + 1);
    UpdateActiveFlags(at);
    return SortKeeping(at);
}

// Returns the nearest group above a child, and -1 for a group or an index out of range.
int TActivityDefinitions::ParentOf(int Index) const
{
    if (Index < 0 || Index >= count() || Nodes.at(Index).Level == 0)
        return -1;
    for (int i = Index - 1; i >= 0; --i) {
        if (Nodes.at(i).Level == 0)
            return i;
    }
    return -1;
}

QString TActivityDefinitions::NameOf(int Index) const
{
    if (Index < 0 || Index >= count())
        return QString();
    const int group = ParentOf(Index);
    return ActivityName(group < 0 ? QString() : Nodes.at(group).Title, Nodes.at(Index).Title);
}

// Groups are listed as well as children, and each node is judged by its own flag alone. With
// ActiveOnly, positions in the result need not match node indices.
QStringList TActivityDefinitions::Names(bool ActiveOnly) const
{
    QStringList names;
    for (int i = 0; i < count(); ++i) {
        if (!ActiveOnly || Nodes.at(i).Flag == 0)
            names << NameOf(i);
    }
    return names;
}

// The lines have the form SetLines reads, with a leading TAB for a child. The parameter hides the
// global LanguageOffset, and any value but LanguageEnglish gives the German set.
QStringList TActivityDefinitions::DefaultLines(int LanguageOffset)
{
    if (LanguageOffset == LanguageEnglish)
        return {
            QStringLiteral("0\tAdministration"),        QStringLiteral("\t0\tReport working hours"),
            QStringLiteral("\t0\tTeam meeting"),        QStringLiteral("0\t1. Project"),
            QStringLiteral("\t0\tCreate presentation"), QStringLiteral("\t0\tExternal meeting"),
            QStringLiteral("\t0\tInternal meeting"),
        };
    return {
        QStringLiteral("0\t1. Projekt"),
        QStringLiteral("\t0\tExterne Besprechung"),
        QStringLiteral("\t0\tInterne Besprechung"),
        QStringLiteral("\t0\tPräsentation erstellen"),
        QStringLiteral("0\tVerwaltung"),
        QStringLiteral("\t0\tArbeitszeiten melden"),
        QStringLiteral("\t0\tTeam Besprechung"),
    };
}

bool TActivityDefinitions::WriteDefaultDefinitions(const QString &FileName, int LanguageOffset)
{
    // An existing file is never replaced. False means either that or a failed write, and no
    // message is shown here for either.
    if (QFileInfo::exists(FileName))
        return false;
    // join puts line ends only between the lines; the added CRLF closes the last one.
    return writeBytes(FileName, cp1252::encode(DefaultLines(LanguageOffset).join(CRLF) + CRLF));
}
