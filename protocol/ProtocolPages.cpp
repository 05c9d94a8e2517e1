// What the pages of the protocol window share: the grids' copying, cell editing and web pages.

#include <QClipboard>
#include <QGuiApplication>
#include <QIntValidator>

#include "foundation/Cp1252Validator.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "protocol/HtmlPage.h"
#include "protocol/MonthGrid.h"
#include "protocol/ProtocolPages.h"
#include "protocol/YearGrid.h"
#include "settings/MaskEdit.h"

// Turns a grid into clipboard text or a web page file and supplies the in-place editor for grid
// cells. Copying and the web page both walk the rows from the heading down and ask for one cell
// text at a time. The delegate knows nothing about the grid it serves: one callback, asked by row
// and column, picks the kind of editor, and the other receives the finished text, so checking and
// storing an edit is left to the page.
void CopyGridText(int rows, int columns, const std::function<QString(int row, int col)> &cell)
{
    QString all;
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << cell(r, c);
        all += cells.join(u'\t') + QLatin1String("\r\n");
    }
    QGuiApplication::clipboard()->setText(all);
}

QWidget *CellEditDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const
{
    const CellEditor spec = m_editor(index.row(), index.column());
    if (!spec.editable)
        return nullptr;
    auto *e = new TMaskEdit(parent);
    e->setFrame(false);
    // A mask wins over the integer flag, which is looked at only when the mask is empty.
    if (!spec.mask.isEmpty())
        e->setEditMask(spec.mask, FormatSettings.TimeSeparator);
    else if (spec.integer)
        e->setValidator(new QIntValidator(-999, 999, e));
    else
        Cp1252Validator::attach(e);
    return e;
}

void CellEditDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The cast holds because createEditor hands out nothing but TMaskEdit.
    auto *e = static_cast<TMaskEdit *>(editor);
    const QString t = index.data().toString();
    if (e->isMasked())
        e->setMaskText(t);
    else
        e->setText(t);
}

void CellEditDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    auto *e = static_cast<TMaskEdit *>(editor);
    // The model is not written here; the new text appears once the page has stored it and refilled
    // its cells.
    m_edited(index.row(), index.column(), e->isMasked() ? e->maskText() : e->text());
}

QString WriteMonthGridHtml(const MonthGrid &grid, int year, int month)
{
    QList<HtmlRow> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        HtmlRow row;
        for (int c = 0; c < MonthGrid::ColCount; ++c) {
            // The heading and everything from the sum row down take the button colour, whatever
            // colour the grid holds for them.
            const QColor back = r == 0 || r >= grid.sumRow() ? ButtonFaceColor : grid.cellColor(r, c);
            row.append({grid.cell(r, c), back, QColor(), r == 0,
                        r > 0 && c >= MonthGrid::colBegin && c <= MonthGrid::colOvertime,
                        r == grid.sumRow()});
        }
        rows.append(row);
    }
    const QString html =
        HtmlPageHead(Format(text(2651), {MonthNames[month], year})) + HtmlTable(rows) + HtmlPageFoot();
    return WriteHtmlFile(Format(QStringLiteral("%s_%d%2.2d.html"), {text(2646), year, month}), html);
}
