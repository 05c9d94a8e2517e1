/*
 * Serves the log's rows to a Qt view by asking the log for each cell on demand; only the row and
 * column counts and the temporary cell colours are held here. Those counts are what the view goes
 * by, so after rows are added to or removed from the log, Sync has to run: it compares them with
 * the log's and announces the difference. An edit travels the other way, from the view through
 * setData into the log.
 */
#include "activities/ActivityLogModel.h"

#include <QFont>

#include "activities/ActivityLog.h"

TActivityLogModel::TActivityLogModel(TActivityLog &log, QObject *parent)
    : QAbstractTableModel(parent), m_log(log), m_rows(log.RowCount()), m_cols(log.ColCount())
{
}

int TActivityLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TActivityLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant TActivityLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_cols)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_log.Cell(index.row(), index.column());
    if (role == Qt::BackgroundRole) {
        // Row and column share one 64-bit key, the row in the upper half: row 2, column 3 gives 2
        // * 4294967296 + 3 = 8589934595. SetCellColor must build it the same way.
        const auto it = m_colors.constFind(qint64(index.row()) << 32 | index.column());
        return it == m_colors.constEnd() ? QVariant() : QVariant(*it);
    }
    if (role == Qt::FontRole && index.row() == 0) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return QVariant();
}

void TActivityLogModel::Sync()
{
    const int rows = m_log.RowCount();
    const int cols = m_log.ColCount();
    if (cols != m_cols || rows < m_rows) {
        beginResetModel();
        m_rows = rows;
        m_cols = cols;
        endResetModel();
        return;
    }
    const int old = m_rows;
    if (rows > old) {
        // The last index is inclusive: growing from 10 to 12 rows announces 10 to 11. m_rows
        // changes between the begin and end calls, as Qt requires.
        beginInsertRows(QModelIndex(), old, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    // A switch closes the record before the new ones; edits of single records reach the
    // view through the same signal (the view repaints only what it shows).
    if (old > 0)
        emit dataChanged(index(0, 0), index(old - 1, m_cols - 1));
}

Qt::ItemFlags TActivityLogModel::flags(const QModelIndex &index) const
{
    // The heading row is never current nor selected (see GridHeadings).
    if (index.isValid() && index.row() == 0)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.row() >= 1)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TActivityLogModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() < 1 || index.row() >= m_log.RowCount())
        return false;
    const QString text = value.toString();
    // Unchanged text counts as accepted but does not mark the records as changed.
    if (text == m_log.Cell(index.row(), index.column()))
        return true;
    m_log.SetCell(index.row(), index.column(), text);
    m_log.MarkChanged();
    emit dataChanged(index, index);
    return true;
}

void TActivityLogModel::SetCellColor(int Row, int Col, const QColor &Color)
{
    m_colors.insert(qint64(Row) << 32 | Col, Color);
    emit dataChanged(index(Row, Col), index(Row, Col));
}

void TActivityLogModel::ClearCellColors()
{
    m_colors.clear();
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
}
