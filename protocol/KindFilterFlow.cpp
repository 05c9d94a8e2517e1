/*
 * Watches a page through an event filter and moves its filter widgets between one and two rows.
 * Each relevant event compares the room on the page with OneRowWidth, and arrange rebuilds the
 * grid when the answer changes. The column list taken in the constructor stays the reference for
 * both layouts, since the grid's own positions change.
 */
#include "protocol/KindFilterFlow.h"

#include <QEvent>
#include <QGridLayout>
#include <QLayoutItem>
#include <QWidget>

KindFilterFlow::KindFilterFlow(QWidget *page, QGridLayout *grid) : QObject(page), m_page(page), m_grid(grid)
{
    // Read once: widgets put into the grid later are neither measured nor moved.
    for (int c = 0; c < grid->columnCount(); ++c) {
        QLayoutItem *top = grid->itemAtPosition(0, c);
        QLayoutItem *bottom = grid->itemAtPosition(1, c);
        m_columns << qMakePair(top ? top->widget() : nullptr, bottom ? bottom->widget() : nullptr);
    }
    page->installEventFilter(this);
}

int KindFilterFlow::OneRowWidth() const
{
    const int spacing = qMax(0, m_grid->horizontalSpacing());
    int width = 0;
    for (const auto &[top, bottom] : m_columns) {
        int column = 0;
        // Hidden widgets need no width, though their column still counts its spacing.
        for (const QWidget *w : {top, bottom})
            if (w && !w->isHidden())
                column = qMax(column, qMax(w->minimumSizeHint().width(), w->minimumWidth()));
        width += column + spacing;
    }
    const QMargins m = m_grid->contentsMargins();
    // The loop added a spacing after every column, one more than there are gaps.
    return width - spacing + m.left() + m.right();
}

bool KindFilterFlow::eventFilter(QObject *watched, QEvent *e)
{
    // The page's width, and the filters' own widths: a new font or a new language changes
    // what they need on a page whose width stays (the page then asks its layout anew).
    if (watched == m_page && (e->type() == QEvent::Resize || e->type() == QEvent::Show ||
                              e->type() == QEvent::FontChange || e->type() == QEvent::LayoutRequest)) {
        // The room the page's own layout leaves to the filters.
        int room = m_page->width();
        if (const QLayout *l = m_page->layout())
            room -= l->contentsMargins().left() + l->contentsMargins().right();
        const bool two = room < OneRowWidth();
        // Rearranging can itself cause a LayoutRequest; acting only on a change keeps that from
        // going round forever.
        if (two != m_twoRows)
            arrange(two);
    }
    return QObject::eventFilter(watched, e);
}

void KindFilterFlow::arrange(bool twoRows)
{
    m_twoRows = twoRows;
    // All widgets leave the grid before any is added, as new cells may overlap old ones.
    for (const auto &[top, bottom] : m_columns)
        for (QWidget *w : {top, bottom})
            if (w)
                m_grid->removeWidget(w);
    const int kinds = int(m_columns.size()) - 1;
    // Rounded up, so seven kinds split into four and three.
    const int perRow = twoRows ? (kinds + 1) / 2 : kinds;
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const bool last = i == kinds;
        // Each line of kinds takes two grid rows: with four per row, i = 5 lands in row 2, column
        // 1. The last column is tested first, which also avoids dividing by zero when it is the
        // only one.
        const int row = last ? 0 : 2 * (i / perRow);
        const int col = last ? perRow : i % perRow;
        if (QWidget *top = m_columns[i].first)
            m_grid->addWidget(top, row, col);
        if (QWidget *bottom = m_columns[i].second)
            m_grid->addWidget(bottom, row + 1, col);
    }
}
