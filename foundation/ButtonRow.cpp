#include "foundation/ButtonRow.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <algorithm>

TButtonRow::TButtonRow(QWidget *parent) : QWidget(parent), m_grid(new QGridLayout(this))
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_grid->setContentsMargins(0, 0, 0, 0);
}

void TButtonRow::add(QPushButton *button)
{
    button->setParent(this);
    m_buttons << button;
    arrange(m_twoRows);
}

void TButtonRow::arrange(bool twoRows)
{
    m_twoRows = twoRows;
    for (QPushButton *b : std::as_const(m_buttons))
        m_grid->removeWidget(b);
    const int count = int(m_buttons.size());
    const int perRow = twoRows ? (count + 1) / 2 : std::max(1, count);
    for (int i = 0; i < count; ++i)
        m_grid->addWidget(m_buttons[i], i / perRow, i % perRow);
    for (int c = 0; c <= count; ++c)
        m_grid->setColumnStretch(c, c == perRow ? 1 : 0);
}

int TButtonRow::oneRowWidth() const
{
    int width = 0, shown = 0;
    for (QPushButton *b : m_buttons)
        if (!b->isHidden()) {
            width += b->minimumSizeHint().width();
            ++shown;
        }
    const int spacing = m_grid->horizontalSpacing() >= 0 ? m_grid->horizontalSpacing() : 6;
    return width + std::max(0, shown - 1) * spacing;
}

void TButtonRow::fit()
{
    const bool twoRows = width() > 0 && width() < oneRowWidth();
    if (twoRows != m_twoRows)
        arrange(twoRows);
}

bool TButtonRow::event(QEvent *e)
{
    const bool handled = QWidget::event(e);
    // Its width, a button's caption or font, or the buttons shown changed.
    if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)
        fit();
    return handled;
}
