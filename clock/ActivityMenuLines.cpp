/*
 * Turns the definitions file into menu items and these into activity names. Bytes are decoded and
 * split into lines, and the parser carries two values from line to line, the last flag and whether
 * the current group is hidden, so the lines must come in file order.
 */
#include "clock/ActivityMenuLines.h"

#include <algorithm>

#include "activities/ActivityNames.h"
#include "foundation/Codec1252.h"

namespace
{

// Any digit above 1 counts as 1, and a character that is not a digit as 0, which means visible.
int flagOf(QChar c)
{
    return c.isDigit() ? std::clamp(c.digitValue(), 0, 1) : 0;
}

} // namespace

QList<TActivityMenuItem> ParseActivityMenuLines(const QStringList &Lines, const QString &BreakCaption)
{
    // The list starts with one item, so items.last() below is valid even when a child comes first.
    QList<TActivityMenuItem> items{TActivityMenuItem{BreakCaption, {}}};
    int flag = 0;
    bool groupHidden = false;
    for (QString line : Lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        QString name;
        if (line.startsWith(u'\t')) {
            if (line.size() >= 3 && line.at(2) == u'\t') {
                flag = flagOf(line.at(1));
                name = line.mid(3, MaxActivityTitleLength);
            } else {
                name = line.mid(1, MaxActivityTitleLength);
            }
            // After a hidden group "1, TAB, X", a child with flag 0 sets flag to 0 but stays out
            // because of groupHidden.
            if (flag == 0 && !groupHidden && !name.isEmpty())
                items.last().Children << name;
        } else {
            if (line.size() >= 2 && line.at(1) == u'\t') {
                flag = flagOf(line.at(0));
                name = line.mid(2, MaxActivityTitleLength);
            } else {
                name = line;
            }
            groupHidden = flag != 0;
            if (!groupHidden && !name.isEmpty())
                items << TActivityMenuItem{name, {}};
        }
    }
    return items;
}

QStringList ActivityNamesOfMenu(const QList<TActivityMenuItem> &Items)
{
    QStringList names;
    for (const TActivityMenuItem &item : Items) {
        if (item.Children.isEmpty())
            names << item.Caption;
        for (const QString &child : item.Children)
            names << ActivityName(item.Caption, child);
    }
    return names;
}

QList<TActivityMenuItem> ActivityMenuItemsOfBytes(const QByteArray &Bytes, const QString &BreakCaption)
{
    return ParseActivityMenuLines(cp1252::decode(Bytes).split(u'\n'), BreakCaption);
}
