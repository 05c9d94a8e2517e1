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

class QGridLayout;
class QPushButton;

class TButtonRow : public QWidget
{
    Q_OBJECT
public:
    explicit TButtonRow(QWidget *parent = nullptr);

    // Adds a button at the end of the row (the row becomes its parent).
    void add(QPushButton *button);

protected:
    bool event(QEvent *e) override;

private:
    // The width the shown buttons need side by side.
    int oneRowWidth() const;
    void arrange(bool twoRows);
    void fit();

    QGridLayout *m_grid;
    QList<QPushButton *> m_buttons;
    bool m_twoRows = false;
};
