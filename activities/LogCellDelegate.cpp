#include "activities/LogCellDelegate.h"

#include <algorithm>
#include <utility>

#include "activities/ActivityLog.h"
#include "activities/RecordEditing.h"
#include "foundation/Cp1252Validator.h"
#include "foundation/Durations.h"
#include "foundation/ProgramState.h"
#include "foundation/StoredDates.h"
#include "settings/MaskEdit.h"

QString TLogCellDelegate::MaskOf(int Column)
{
    if (Column == TActivityLog::colDate)
        return records::DateEditMask(StoredDateFormat);
    if (Column == TActivityLog::colBegin || Column == TActivityLog::colEnd)
        return records::TimeEditMask;
    return QString();
}

QString TLogCellDelegate::StoredText(int Column, const QString &Edited, const QString &Old)
{
    if (MaskOf(Column).isEmpty())
        return Edited;
    const QString trimmed = Edited.trimmed();
    if (Column == TActivityLog::colDate)
        return trimmed;
    if (QString(trimmed).remove(u':').trimmed().isEmpty())
        return QString();
    const QString time = NormalizeTimeText(Edited, QStringLiteral("hh:nn"));
    // The mask shows "23:59" of "23:59:59": unchanged, the seconds stay.
    if (Old.startsWith(time) && Old.size() > time.size())
        return Old;
    return time;
}

QWidget *TLogCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const
{
    auto *edit = new TMaskEdit(parent);
    edit->setFrame(false);
    const QString mask = MaskOf(index.column());
    if (mask.isEmpty())
        Cp1252Validator::attach(edit);
    else
        edit->setEditMask(mask);
    if (index.column() == TActivityLog::colDate) {
        // The order of day, month and year in the date format, for typing a date.
        const QString f = DateFormat.toLower();
        QList<std::pair<qsizetype, QChar>> at;
        for (const QChar c : {u'd', u'm', u'y'})
            at.append({f.indexOf(c), c});
        std::sort(at.begin(), at.end());
        QString order;
        for (const auto &[position, c] : at)
            order += c;
        edit->setDateOrder(order);
    }
    return edit;
}

void TLogCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = static_cast<TMaskEdit *>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    if (edit->isMasked())
        edit->setMaskText(index.column() == TActivityLog::colDate ? text : text.left(5));
    else
        edit->setText(text);
}

void TLogCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    auto *edit = static_cast<TMaskEdit *>(editor);
    const QString old = index.data(Qt::EditRole).toString();
    const QString typed = edit->isMasked() ? edit->maskText() : edit->text();
    model->setData(index, StoredText(index.column(), typed, old), Qt::EditRole);
}
