#pragma once
// The activity-name transformation: pairs of an activity name as the analysis shows it and
// the name to export, each with a mark whether the activity is exported at all, kept in
// the ini file "Transform.tra" (section "Transform": "Count", then "<i>_Aktivität",
// "<i>_Checked", "<i>_Ersatz" for every row).

#include <QList>
#include <QString>
#include <QStringList>

struct TransformRow {
    enum Image { Saved = 0, New = 1, Changed = 2, TakenOver = 3 };
    QString activity;
    bool checked = true;
    QString exportName;
    int image = Saved;
    bool operator==(const TransformRow &) const = default;
};

class TransformList
{
public:
    static constexpr int MaxRows = 65536;
    QList<TransformRow> rows;

    // Replaces the rows with the file's (none for a missing or unreadable file); every row
    // is marked saved.
    void Load(const QString &path);
    // Writes "Count" and the rows' keys over the file (keys of rows beyond Count from an
    // earlier, longer list stay and are never read); the rows are marked saved. False, with
    // the message shown, when the file could not be written: the rows keep their marks.
    bool Save(const QString &path);

    struct Lookup {
        bool exported = true;
        QString name;
    };
    // The first row whose activity equals name exactly gives the export name and the mark;
    // a name without a row is exported unchanged.
    Lookup Find(const QString &name) const;

    // Appends each candidate that is no row's activity yet (checked, export name = the
    // candidate, marked taken over); the indexes of the rows added.
    QList<int> TakeOver(const QStringList &candidates);
};

// The names the analysis knows besides the definitions, in the current language, then
// the definitions' names in tree order (a child as group + "¯" + title).
QStringList TransformCandidates(const QStringList &definitionNames);
