#pragma once
// The editors of the records grid: the date cells with the mask of the program's date
// format; begin, end and duration as plain text read whole when the edit ends (a time as
// people write it, typed or pasted), the other cells as plain text the files can hold. A
// time is stored as "hh:nn", a duration as "h:nn"; what cannot be read, and an end before
// the begin, is refused with its reason beside the cell, which keeps its text. A cell left
// as it was keeps its text (an end of "23:59:59" does not become "23:59"). It draws the
// heading marks as every grid of the window.

#include "activities/GridHeadings.h"

class TLogCellDelegate : public THeadingMarkDelegate
{
    Q_OBJECT
public:
    using THeadingMarkDelegate::THeadingMarkDelegate;

    // What an edited cell stores, given its old text and the row's begin and end: the text,
    // or a refusal with its reason.
    struct Stored {
        bool refused = false;
        QString text;
        QString reason;
    };
    static Stored StoredText(int Column, const QString &Edited, const QString &Old, const QString &Begin,
                             const QString &End);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
