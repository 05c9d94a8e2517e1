/*
 * Serves an analysis::Table to Qt views as a read-only grid. SetTable copies the table in and
 * resets the model; data() then answers each role through the small query methods, which look at
 * the stored table, look and highlight on every call, so no rendered text or colour is kept.
 * Changes of look, language or highlight leave the grid's shape alone and just emit dataChanged.
 */
#include "activities/AnalysisModel.h"

#include <QFont>

#include "foundation/ColorRef.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"

using namespace analysis;

namespace
{
// Red sits in the lowest byte: 0x24A0EE gives red 0xEE, green 0xA0, blue 0x24.
QColor fromColorRef(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
} // namespace

TAnalysisModel::TAnalysisModel(QObject *parent) : QAbstractTableModel(parent) {}

void TAnalysisModel::SetTable(const analysis::Table &Table)
{
    beginResetModel();
    m_table = Table;
    // The old position belonged to the previous table and could lie outside the new one.
    m_highlight = {-1, -1};
    endResetModel();
}

void TAnalysisModel::SetLook(const analysis::Look &Look)
{
    // The grid's size depends on the table alone, so a repaint is enough and no model reset is
    // needed.
    m_look = Look;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TAnalysisModel::SetHighlight(QPoint Cell)
{
    const QPoint old = m_highlight;
    m_highlight = Cell;
    // x is the column and y the row. Both the old and the new headings are announced, else the old
    // ones would stay highlighted on screen.
    for (QPoint p : {old, Cell})
        if (p.x() >= 0 && p.y() >= 0) {
            emit dataChanged(index(0, p.x()), index(0, p.x()));
            emit dataChanged(index(p.y(), 0), index(p.y(), 0));
        }
}

void TAnalysisModel::Retranslate()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TAnalysisModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.gridRowCount();
}

int TAnalysisModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.gridColumnCount();
}

// Null for headings, captions and summary columns. Day column 1 is days[0], so each row needs as
// many cells as the table has days.
const Cell *TAnalysisModel::cell(int Row, int Col) const
{
    const analysis::Row *r = m_table.gridRow(Row);
    return r && m_table.isDayColumn(Col) ? &r->days[Col - 1] : nullptr;
}

int TAnalysisModel::RowColour(int Row) const
{
    const analysis::Row *r = m_table.gridRow(Row);
    if (!r)
        return -1;
    switch (r->kind) {
    case RowKind::Group:
        return GroupColour;
    case RowKind::Child:
        return ChildColour;
    case RowKind::HistoryOnly:
        return HistoryOnlyColour;
    default:
        return -1;
    }
}

// The first match wins: highlight, then weekend heading, then row colour. With forPage the
// highlight is left out.
QColor TAnalysisModel::CellColour(int Row, int Col, bool forPage) const
{
    if (!forPage &&
        ((Row == 0 && Col == m_highlight.x() && Col > 0) || (Col == 0 && Row == m_highlight.y() && Row > 1)))
        return fromColorRef(HighlightColour);
    if (Row < 2 && m_table.isDayColumn(Col)) {
        const int wd = DayOfWeekIso(m_table.days[Col - 1]);
        if (wd == 6 || wd == 7) {
            // ISO weekdays: 6 is Saturday, 7 is Sunday. An invalid entry in DayKindColors falls
            // back to light green or light red.
            const QColor c = DayKindColors[wd == 6 ? 1 : 2];
            return c.isValid() ? c : fromColorRef(wd == 6 ? 0xC0FFC0 : 0x9090FF);
        }
    }
    const int rc = RowColour(Row);
    return rc >= 0 ? fromColorRef(rc) : QColor();
}

bool TAnalysisModel::CellBold(int Row, int Col) const
{
    if ((Row == 1 && Col == 0) || Col == m_table.sumColumn() || Row == m_table.gridRowCount() - 1)
        return true;
    const Cell *c = cell(Row, Col);
    return c && c->bold();
}

bool TAnalysisModel::CellRed(int Row, int Col) const
{
    const Cell *c = cell(Row, Col);
    return c && c->red;
}

QString TAnalysisModel::CellHint(int Row, int Col) const
{
    const Cell *c = cell(Row, Col);
    return c ? c->hint : QString();
}

QVariant TAnalysisModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int r = index.row(), c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return Text(r, c);
    case Qt::ToolTipRole: {
        const QString hint = CellHint(r, c);
        // An empty QVariant leaves the view at its default, here no tool tip.
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    case Qt::BackgroundRole: {
        const QColor colour = CellColour(r, c);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::ForegroundRole:
        return CellRed(r, c) ? QVariant(fromColorRef(RedColour)) : QVariant();
    case Qt::FontRole:
        if (CellBold(r, c)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::TextAlignmentRole:
        return c == 0 ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter))
                      : QVariant(int((r < 2 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter));
    default:
        return {};
    }
}
