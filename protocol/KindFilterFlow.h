#pragma once
// Keeps the day-kind filters of a protocol page in one row while the page is wide enough for
// them, and in two rows when it is not (a small screen, a large font): a row of buttons that
// runs past the window would cut their names. The grid is filled beforehand in columns of
// two (a button over its counter, a name over its field); its last column (All / None) stays
// at the right end of the first two rows.
//
//     auto *kinds = new QGridLayout; ... kinds->addWidget(button, 0, i); kinds->addWidget(counter, 1, i);
//     new KindFilterFlow(page, kinds);

#include <QList>
#include <QObject>
#include <QPair>

class QGridLayout;
class QWidget;

class KindFilterFlow : public QObject
{
    Q_OBJECT
public:
    KindFilterFlow(QWidget *page, QGridLayout *grid);

    bool InTwoRows() const { return m_twoRows; }
    // The width the filters need in one row, the grid's margins included.
    int OneRowWidth() const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void arrange(bool twoRows);

    QWidget *m_page;
    QGridLayout *m_grid;
    QList<QPair<QWidget *, QWidget *>> m_columns;
    bool m_twoRows = false;
};
