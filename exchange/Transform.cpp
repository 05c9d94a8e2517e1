/*
 * Holds the list of renamed activities, moves it between memory and its ini file, and looks names
 * up in it. Load and Save use the same numbered keys, so a change to one needs the same change in
 * the other. TakeOver adds the names that have no row yet, for which TransformCandidates builds
 * the list. The image mark of a row tells whether it matches the file.
 */
#include "exchange/Transform.h"

#include <QFileInfo>

#include "foundation/Format.h"
#include "foundation/IniFile.h"
#include "foundation/MessageSink.h"
#include "foundation/Texts.h"

namespace
{
const QString Section = QStringLiteral("Transform");
QString key(int i, const char *what)
{
    return QString::number(i) + QLatin1String(what);
}
} // namespace

void TransformList::Load(const QString &path)
{
    rows.clear();
    TMemIniFile ini(path);
    // A negative Count gives no rows and a huge one is cut to MaxRows, so a damaged file cannot
    // make the loop run on.
    const int count = qBound(0, ini.ReadInteger(Section, QStringLiteral("Count"), 0), MaxRows);
    for (int i = 0; i < count; ++i) {
        TransformRow r;
        r.activity = ini.ReadString(Section, key(i, "_Aktivität"), QString());
        // A row without this key reads as not exported, unlike a new TransformRow, which starts
        // checked.
        r.checked = ini.ReadBool(Section, key(i, "_Checked"), false);
        r.exportName = ini.ReadString(Section, key(i, "_Ersatz"), QString());
        rows.append(r);
    }
}

bool TransformList::Save(const QString &path)
{
    TMemIniFile ini(path);
    if (ini.isUnreadable()) {
        // Never replace a file that exists but could not be read.
        ShowMessage(MessageKind::Error, Format(text(102), {path}));
        return false;
    }
    // The first write that fails ends the loop, and UpdateFile is then not called.
    bool ok = ini.WriteInteger(Section, QStringLiteral("Count"), int(rows.size()));
    for (int i = 0; ok && i < rows.size(); ++i)
        ok = ini.WriteString(Section, key(i, "_Aktivität"), rows[i].activity) &&
             ini.WriteBool(Section, key(i, "_Checked"), rows[i].checked) &&
             ini.WriteString(Section, key(i, "_Ersatz"), rows[i].exportName);
    if (!ok || !ini.UpdateFile()) {
        ShowMessage(MessageKind::Error, Format(text(102), {path}));
        return false;
    }
    // Done after the file is written; on failure the marks must go on showing what is unsaved.
    for (TransformRow &r : rows)
        r.image = TransformRow::Saved;
    return true;
}

TransformList::Lookup TransformList::Find(const QString &name) const
{
    for (const TransformRow &r : rows)
        if (r.activity == name)
            return {r.checked, r.exportName};
    return {true, name};
}

QList<int> TransformList::TakeOver(const QStringList &candidates)
{
    QList<int> added;
    for (const QString &c : candidates) {
        if (rows.size() >= MaxRows)
            break;
        bool known = false;
        // Rows appended earlier in this call are compared too, so a candidate given twice is added
        // once.
        for (const TransformRow &r : rows)
            known = known || r.activity == c;
        if (known)
            continue;
        rows.append({c, true, c, TransformRow::TakenOver});
        added << int(rows.size()) - 1;
    }
    return added;
}

QStringList TransformCandidates(const QStringList &definitionNames)
{
    QStringList c;
    for (int id : {3817, 3820, 2870, 304, 2871, 305, 2872})
        c << text(id);
    return c + definitionNames;
}
