#include "foundation/FlowLayout.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

TFlowLayout::TFlowLayout(QWidget *parent) : QLayout(parent) {}

TFlowLayout::~TFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TFlowLayout::addLayout(QLayout *layout)
{
    addChildLayout(layout);
    addItem(layout);
}

void TFlowLayout::addStretch()
{
    m_rightFrom = int(m_items.size());
    invalidate();
}

void TFlowLayout::addItem(QLayoutItem *item)
{
    m_items << item;
    invalidate();
}

int TFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *TFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem *TFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    return {};
}

bool TFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    // The widest item whole: narrower, the layout would have to cut it.
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->sizeHint().expandedTo(item->minimumSize()));
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    // All in one line.
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    if (shown > 1)
        width += (shown - 1) * horizontalGap();
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TFlowLayout::horizontalGap() const
{
    if (spacing() >= 0)
        return spacing();
    const QWidget *w = parentWidget();
    return w ? std::max(0, w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w)) : 6;
}

int TFlowLayout::verticalGap() const
{
    if (spacing() >= 0)
        return spacing();
    const QWidget *w = parentWidget();
    return w ? std::max(0, w->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, w)) : 6;
}

int TFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gapX = horizontalGap(), gapY = verticalGap();
    struct Line {
        QList<QLayoutItem *> items;
        int width = 0;
        int height = 0;
    };
    QList<Line> lines{Line()};
    QList<int> firstRight; // per line: the index within it of its first item at the right end
    for (int i = 0; i < m_items.size(); ++i) {
        QLayoutItem *item = m_items[i];
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        const int width = std::min(hint.width(), std::max(area.width(), 0));
        Line *line = &lines.last();
        if (!line->items.isEmpty() && line->width + gapX + width > area.width()) {
            lines << Line();
            line = &lines.last();
        }
        if (firstRight.size() < lines.size())
            firstRight << -1;
        if (m_rightFrom >= 0 && i >= m_rightFrom && firstRight.last() < 0)
            firstRight.last() = int(line->items.size());
        line->width += (line->items.isEmpty() ? 0 : gapX) + width;
        line->height = std::max(line->height, hint.height());
        line->items << item;
    }
    int y = area.y();
    for (int l = 0; l < lines.size(); ++l) {
        const Line &line = lines[l];
        if (line.items.isEmpty())
            continue;
        if (apply) {
            const auto widthOf = [&area](const QLayoutItem *item) {
                return std::min(item->sizeHint().width(), std::max(area.width(), 0));
            };
            // The items at the right end start where their run ends at the right edge.
            const int split = firstRight.value(l, -1) < 0 ? int(line.items.size()) : firstRight[l];
            int rightRun = 0;
            for (int k = split; k < line.items.size(); ++k)
                rightRun += (k > split ? gapX : 0) + widthOf(line.items[k]);
            int x = area.x();
            for (int k = 0; k < line.items.size(); ++k) {
                QLayoutItem *item = line.items[k];
                if (k == split)
                    x = std::max(x, area.x() + area.width() - rightRun);
                const QSize hint = item->sizeHint();
                const int width = widthOf(item);
                // Each at its own height, in the middle of its line.
                item->setGeometry(QRect(x, y + (line.height - hint.height()) / 2, width, hint.height()));
                x += width + gapX;
            }
        }
        y += line.height + gapY;
    }
    const int used = y - area.y() - (y > area.y() ? gapY : 0);
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}
