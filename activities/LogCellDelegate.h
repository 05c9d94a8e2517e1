#pragma once
// The editors of the records grid: the date cells with the mask of the program's date
// format, begin and end with the time mask, the other cells as plain text the files can
// hold. A masked time is stored as "hh:nn"; a cell left as it was keeps its text (an end of
// "23:59:59" does not become "23:59"). It draws the heading marks as every grid of the window.

#include "activities/GridHeadings.h"

class TLogCellDelegate : public THeadingMarkDelegate
{
    Q_OBJECT
public:
    using THeadingMarkDelegate::THeadingMarkDelegate;

    // The mask of a column (empty: none).
    static QString MaskOf(int Column);
    // The text a masked editor's text stores for the column, given the cell's old text.
    static QString StoredText(int Column, const QString &Edited, const QString &Old);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
