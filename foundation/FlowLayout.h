#pragma once
// Lays controls out side by side, each as wide as it asks to be, and goes on in a new line
// where the next one would run past the right edge (a small screen, a large font, a longer
// translation): a row of fixed width squeezes its controls below their texts, or makes its
// window wider than the screen. With room, it looks as a plain row does. A caption and its
// field that belong together go in as one item (a box layout of their own), so that a line
// never breaks between them.
//
//     auto *row = new TFlowLayout;
//     row->addWidget(btnToday); ... row->addLayout(labelAndField); ...
//     row->addStretch(); row->addWidget(lblAsOf);
//     pageLayout->addLayout(row);

#include <QLayout>
#include <QList>

class TFlowLayout : public QLayout
{
public:
    explicit TFlowLayout(QWidget *parent = nullptr);
    ~TFlowLayout() override;

    // Adds a group of controls that stays in one line (the layout becomes its parent).
    void addLayout(QLayout *layout);
    // The items added after this stand at the right end of their line, as after the stretch
    // of a box layout (first thing: every line stands at the right edge).
    void addStretch();

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int horizontalGap() const;
    int verticalGap() const;
    // Places the items in rect (apply) or only measures; the height the lines take.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    // The first item that stands at the right end of its line; -1: none.
    int m_rightFrom = -1;
};
