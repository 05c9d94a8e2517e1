#pragma once
// A row of buttons that keeps them side by side while it has room for them and puts them in
// two rows where it has not (a small screen, a large font, a longer translation): a row that
// runs past its window squeezes its buttons below their captions, or makes the page scroll
// sideways. The row takes the width its layout gives it rather than asking for its buttons'.
//
//     auto *row = new TButtonRow(page);
//     row->add(btnNew); row->add(btnChange); ...
//     pageLayout->addWidget(row);

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;
class QPushButton;

class TButtonRow : public QWidget
{
    Q_OBJECT
public:
    explicit TButtonRow(QWidget *parent = nullptr);

    // Adds a button at the end of the row (the row becomes its parent).
    void add(QPushButton *button);
    // The buttons added after this stand apart at the right end of the row; in two rows they
    // make the second one where each group fits in a row of its own.
    void addGap();

protected:
    bool event(QEvent *e) override;

private:
    // The width the shown buttons of [from, to) need side by side.
    int oneRowWidth(int from, int to) const;
    void arrange(bool twoRows, bool byGap);
    void fit();

    QVBoxLayout *m_column;
    QHBoxLayout *m_rows[2];
    QList<QPushButton *> m_buttons;
    bool m_twoRows = false;
    bool m_byGap = false; // two rows split at the gap
    int m_gap = -1;       // the index of the first button after the gap, -1: none
};
