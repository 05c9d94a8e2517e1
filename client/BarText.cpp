#include "client/BarText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QtMath>

namespace
{
constexpr Qt::Alignment Placement = Qt::AlignLeft | Qt::AlignVCenter;
}

TBarText::TBarText(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

const TTextWidths &TBarText::widths() const
{
    if (!m_widths)
        m_widths.emplace(font(), const_cast<TBarText *>(this));
    return *m_widths;
}

void TBarText::setText(const QString &text)
{
    if (text == m_text)
        return;
    const auto stretch = widths().changedStretch(m_text, text);
    m_text = text;
    if (!stretch) {
        changed(rect());
        return;
    }
    const QRect area = contentsRect();
    const int left = area.left() + qFloor(stretch->left) - 1;
    const int right = area.left() + qCeil(stretch->right) + 1;
    changed(QRect(left, area.top(), right - left, area.height()).intersected(area));
}

void TBarText::changed(const QRect &part)
{
    // Painted at once where it can be: a posted update request would wake the event loop a
    // second time within the second.
    if (isVisible() && !window()->testAttribute(Qt::WA_WState_InPaintEvent) &&
        !testAttribute(Qt::WA_WState_InPaintEvent))
        repaint(part);
    else
        update(part);
}

int TBarText::textWidth() const
{
    // The metrics round the laid-out width to the nearest whole pixel, halves up.
    if (const auto w = widths().width(m_text))
        return qFloor(*w + 0.5);
    return fontMetrics().horizontalAdvance(m_text);
}

void TBarText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    style()->drawItemText(&p, contentsRect(), int(Placement), palette(), isEnabled(), m_text, foregroundRole());
}

void TBarText::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        m_widths.reset();
        update();
    }
}
