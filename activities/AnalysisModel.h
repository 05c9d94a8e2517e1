#pragma once
// The analysis grid as a table model: the cells of an analysis::Table rendered in the
// chosen display (clock or decimal hours), with the row colours that tell the row kinds
// apart, the weekend colours of the heading cells, bold and red marks and the notes as
// tool tips. Rows 0 and 1 and column 0 are the fixed headings.

#include <QAbstractTableModel>
#include <QColor>
#include <QPoint>

#include "activities/Analysis.h"

class TAnalysisModel : public QAbstractTableModel
{
public:
    explicit TAnalysisModel(QObject *parent = nullptr);

    // Row colours (Windows colour values, blue-green-red).
    static constexpr int GroupColour = 0x24A0EE;
    static constexpr int ChildColour = 0xE0E0E0;
    static constexpr int HistoryOnlyColour = 0x25B0C1;
    static constexpr int HighlightColour = 0x0888FF;
    static constexpr int RedColour = 0x0000FF;

    void SetTable(const analysis::Table &Table);
    const analysis::Table &Table() const { return m_table; }
    // A new display re-renders every cell from the seconds.
    void SetLook(const analysis::Look &Look);
    const analysis::Look &Look() const { return m_look; }
    // The data cell (column, row) whose headings are highlighted; (-1, -1) none.
    void SetHighlight(QPoint Cell);
    // Texts of the interface language again (captions, weekdays).
    void Retranslate();

    QString Text(int Row, int Col) const { return analysis::CellText(m_table, Row, Col, m_look); }
    bool IsFixed(int Row, int Col) const { return Row < 2 || Col == 0; }
    // The row's background (Windows colour value), -1 for none.
    int RowColour(int Row) const;
    // The background of a cell (heading colours included); invalid for none.
    QColor CellColour(int Row, int Col, bool forPage = false) const;
    bool CellBold(int Row, int Col) const;
    bool CellRed(int Row, int Col) const;
    QString CellHint(int Row, int Col) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    const analysis::Cell *cell(int Row, int Col) const;
    analysis::Table m_table;
    analysis::Look m_look;
    QPoint m_highlight{-1, -1};
};
