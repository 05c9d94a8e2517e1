#include "foundation/ButtonRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

TButtonRow::TButtonRow(QWidget *parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_column->setContentsMargins(0, 0, 0, 0);
    // Each row lays out its own buttons: a button is as wide as its caption needs, not as
    // the one above it.
    for (QHBoxLayout *&row : m_rows) {
        row = new QHBoxLayout;
        m_column->addLayout(row);
    }
}

void TButtonRow::add(QPushButton *button)
{
    button->setParent(this);
    m_buttons << button;
    arrange(m_twoRows, m_byGap);
}

void TButtonRow::addGap()
{
    m_gap = int(m_buttons.size());
    arrange(m_twoRows, m_byGap);
}

void TButtonRow::arrange(bool twoRows, bool byGap)
{
    m_twoRows = twoRows;
    m_byGap = byGap;
    for (QHBoxLayout *row : m_rows)
        while (QLayoutItem *item = row->takeAt(0))
            delete item; // the layout's item, not the button
    const int count = int(m_buttons.size());
    const bool gap = m_gap > 0 && m_gap < count;
    if (!twoRows) {
        // The buttons before the gap, a stretch, the others.
        for (int i = 0; i < count; ++i) {
            if (gap && i == m_gap)
                m_rows[0]->addStretch(1);
            m_rows[0]->addWidget(m_buttons[i]);
        }
        if (!gap)
            m_rows[0]->addStretch(1);
        return;
    }
    // A group a row, the second at the right as in one row; or the buttons halved.
    const int split = gap && byGap ? m_gap : (count + 1) / 2;
    for (int i = 0; i < split; ++i)
        m_rows[0]->addWidget(m_buttons[i]);
    m_rows[0]->addStretch(1);
    if (gap && byGap)
        m_rows[1]->addStretch(1);
    for (int i = split; i < count; ++i)
        m_rows[1]->addWidget(m_buttons[i]);
    if (!(gap && byGap))
        m_rows[1]->addStretch(1);
}

int TButtonRow::oneRowWidth(int from, int to) const
{
    int width = 0, shown = 0;
    for (int i = std::max(0, from); i < std::min(to, int(m_buttons.size())); ++i)
        if (!m_buttons[i]->isHidden()) {
            width += m_buttons[i]->minimumSizeHint().width();
            ++shown;
        }
    const int spacing = m_rows[0]->spacing() >= 0 ? m_rows[0]->spacing() : 6;
    return width + std::max(0, shown - 1) * spacing;
}

void TButtonRow::fit()
{
    const int count = int(m_buttons.size());
    const bool twoRows = width() > 0 && width() < oneRowWidth(0, count);
    // Where a group is wider than the row on its own, the buttons are halved instead.
    const bool byGap = twoRows && m_gap > 0 && m_gap < count &&
                       width() >= std::max(oneRowWidth(0, m_gap), oneRowWidth(m_gap, count));
    if (twoRows != m_twoRows || byGap != m_byGap)
        arrange(twoRows, byGap);
}

bool TButtonRow::event(QEvent *e)
{
    const bool handled = QWidget::event(e);
    // Its width, a button's caption or font, or the buttons shown changed.
    if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)
        fit();
    return handled;
}
