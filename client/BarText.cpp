#include "client/BarText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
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
    followBackground();
}

void TBarText::followBackground()
{
    // On a bar that fills itself with one colour the text fills its own part with it: the
    // bar (its background and its bevels) is then not painted again under a new second.
    const QWidget *bar = parentWidget();
    const QBrush back = bar ? bar->palette().brush(bar->backgroundRole()) : QBrush();
    m_fill = bar && bar->autoFillBackground() && back.style() == Qt::SolidPattern && back.isOpaque()
                 ? back.color()
                 : QColor();
    setAttribute(Qt::WA_OpaquePaintEvent, m_fill.isValid());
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

void TBarText::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    if (m_fill.isValid())
        p.fillRect(e->rect(), m_fill);
    const QRect area = contentsRect();
    const QRect part = e->rect();
    // A new second repaints a narrow stretch: only the characters standing in it are drawn,
    // from their kept glyphs where they stand in the whole text (the rest is clipped away
    // anyway), in the pen the style takes for an enabled text. Where that cannot be done, the
    // whole text is laid out and drawn, clipped to the stretch.
    if (layoutDirection() == Qt::LeftToRight && !part.contains(area) && isEnabled()) {
        if (const auto run =
                widths().charactersIn(m_text, part.left() - area.left(), part.right() + 1 - area.left())) {
            p.setPen(QPen(palette().brush(foregroundRole()), p.pen().widthF()));
            const QRectF box(area.left() + run->x, area.top(), area.width() - run->x, area.height());
            if (widths().drawRun(p, box, m_text, *run))
                return;
        }
    }
    style()->drawItemText(&p, area, int(Placement), palette(), isEnabled(), m_text, foregroundRole());
}

void TBarText::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        m_widths.reset();
        update();
    } else if (e->type() == QEvent::PaletteChange) {
        followBackground();
        update();
    }
}
