#include "activities/LogCellDelegate.h"

#include <QAbstractItemView>

#include "activities/ActivityLog.h"
#include "foundation/CellTimes.h"
#include "foundation/Cp1252Validator.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/StoredDates.h"
#include "foundation/Texts.h"
#include "foundation/TypedFields.h"
#include "protocol/DayRows.h"
#include "settings/MaskEdit.h"

namespace
{
bool isTimeColumn(int Column)
{
    return Column == TActivityLog::colBegin || Column == TActivityLog::colEnd ||
           Column == TActivityLog::colDuration;
}

// A time of the row as seconds of the day; -1 when the cell holds none.
qint64 secondsOfDay(const QString &Text)
{
    qint64 seconds = -1;
    return !Text.trimmed().isEmpty() && ReadTimeOfDay(Text.trimmed(), seconds) ? seconds : -1;
}
} // namespace

TLogCellDelegate::Stored TLogCellDelegate::StoredText(int Column, const QString &Edited, const QString &Old,
                                                      const QString &Begin, const QString &End)
{
    if (Column == TActivityLog::colDate) {
        // Read whole, whatever editing left in the places (a part deleted, an undo): a
        // date, written in the records' own form, or refused with the old date kept.
        const WholeDate d = ReadWholeDate(Edited.simplified(), DateOrderOf(StoredDateFormat));
        if (!d.valid)
            return {true, Old, d.reason};
        return {false, FormatStored(StoredDateFormat, FromQDate(d.date)), QString()};
    }
    if (!isTimeColumn(Column))
        return {false, Edited, QString()};
    const bool duration = Column == TActivityLog::colDuration;
    const CellTimeReading r =
        ReadCellTime(Edited, duration ? CellTimeKind::Duration : CellTimeKind::TimeOfDay);
    if (r.refused)
        return {true, Old, r.reason};
    if (r.empty)
        return {};
    const TDateTime value = double(r.seconds) / 86400.0;
    if (duration)
        return {false, FormatDateTime(QStringLiteral("h:nn"), value), QString()};
    const QString time = FormatDateTime(QStringLiteral("hh:nn"), value);
    // The editor shows "23:59" of "23:59:59": unchanged, the seconds stay.
    if (Old.startsWith(time) && Old.size() > time.size())
        return {false, Old, QString()};
    // A record ends at or after its begin.
    if (Column == TActivityLog::colBegin) {
        const qint64 end = secondsOfDay(End);
        if (end >= 0 && r.seconds > end)
            return {true, Old, Format(text(2684), {time, End.trimmed()})};
    } else {
        const qint64 begin = secondsOfDay(Begin);
        if (begin >= 0 && r.seconds < begin)
            return {true, Old, Format(text(2683), {time, Begin.trimmed()})};
    }
    return {false, time, QString()};
}

QWidget *TLogCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const
{
    // Dates and times in plain text, read whole when the edit ends (StoredText): a refusal
    // is said beside the cell once it has closed, whichever way the text came in.
    auto *edit = new TMaskEdit(parent);
    edit->setFrame(false);
    if (isTimeColumn(index.column()) || index.column() == TActivityLog::colDate)
        edit->setMaxLength(16);
    else
        Cp1252Validator::attach(edit);
    return edit;
}

void TLogCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = static_cast<TMaskEdit *>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    if (index.column() == TActivityLog::colBegin || index.column() == TActivityLog::colEnd)
        edit->setText(text.trimmed().left(5));
    else
        edit->setText(text);
}

void TLogCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    auto *edit = static_cast<TMaskEdit *>(editor);
    const QString old = index.data(Qt::EditRole).toString();
    const QString typed = edit->text();
    const auto cell = [&index](int Column) {
        return index.siblingAtColumn(Column).data(Qt::EditRole).toString();
    };
    const Stored stored =
        StoredText(index.column(), typed, old, cell(TActivityLog::colBegin), cell(TActivityLog::colEnd));
    if (stored.refused) {
        ShowCellRefusal(qobject_cast<QAbstractItemView *>(parent()), index, stored.reason);
        return;
    }
    model->setData(index, stored.text, Qt::EditRole);
}
