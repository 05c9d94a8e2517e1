#include "activities/ActivityLogModel.h"

#include <QFont>

#include "activities/ActivityLog.h"

TActivityLogModel::TActivityLogModel(const TActivityLog &log, QObject *parent)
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
    if (role == Qt::DisplayRole)
        return m_log.Cell(index.row(), index.column());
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
        beginInsertRows(QModelIndex(), old, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    // A switch closes the record before the new ones; edits of single records reach the
    // view through the same signal (the view repaints only what it shows).
    if (old > 0)
        emit dataChanged(index(0, 0), index(old - 1, m_cols - 1));
}
