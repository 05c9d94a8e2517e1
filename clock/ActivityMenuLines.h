#pragma once
// The items of the clock window's activity menus as they are read from the definitions file
// "Aktivitäten.lst" (bytes the user edits by hand, or another program writes).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One top-level item of an activity menu and the names of its sub-items.
struct TActivityMenuItem {
    QString Caption;
    QStringList Children;

    bool operator==(const TActivityMenuItem &o) const = default;
};

// The menu items of the lines of "Aktivitäten.lst" as the clock window reads them. The first
// item is BreakCaption ("Pause"); it takes the children that stand before any top-level line.
// A line that begins with a TAB is a child (flag at character 2 when character 3 is a TAB,
// the name from there), any other line a top-level activity (flag at character 1 when
// character 2 is a TAB); names have at most 32 characters. A line without a flag has the
// flag of the line before it; flag 1 hides the line, and a hidden group hides all of its
// children (a child can only be offered under its own group: under another it would get a
// name that no definition has).
QList<TActivityMenuItem> ParseActivityMenuLines(const QStringList &Lines, const QString &BreakCaption);

// The activity names of the menu: for each top-level item the names of its children
// (group + "¯" + child) or, without children, its caption.
QStringList ActivityNamesOfMenu(const QList<TActivityMenuItem> &Items);
// The same from the file's bytes (Windows-1252, one line per definition).
QList<TActivityMenuItem> ActivityMenuItemsOfBytes(const QByteArray &Bytes, const QString &BreakCaption);
