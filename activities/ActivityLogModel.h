#pragma once
// The records grid's view of the activity log: a table model straight over the log's rows
// (row 0 the headings, shown bold), so that showing the records copies nothing and a switch
// tells the view about the rows that changed instead of refilling it.

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>

class TActivityLog;

class TActivityLogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TActivityLogModel(TActivityLog &log, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The records (rows from 1 on) are edited in place: a changed cell marks the records.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Cells coloured for the time being (the linked times of the adjust-times dialog).
    void SetCellColor(int Row, int Col, const QColor &Color);
    void ClearCellColors();

    // Brings the view up to the log after a change: rows appended at the end are inserted,
    // the last rows before them are refreshed; any other change of shape resets the model.
    void Sync();

private:
    TActivityLog &m_log;
    QHash<qint64, QColor> m_colors;
    int m_rows = 0;
    int m_cols = 0;
};
