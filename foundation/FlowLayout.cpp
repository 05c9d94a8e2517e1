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
    // The widest item at its least width: narrower, the layout would have to cut it.
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(QSize(std::min(item->minimumSize().width(), item->sizeHint().width()),
                                         item->sizeHint().height()));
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
    const int room = std::max(area.width(), 0);
    const int gapX = horizontalGap(), gapY = verticalGap();
    // An item takes its preferred width where the line has room for it, else down to its least
    // width (a button that narrows to its short text); a line ends where the next item's
    // least width no longer fits.
    const auto least = [room](const QLayoutItem *item) {
        return std::min({item->minimumSize().width(), item->sizeHint().width(), room});
    };
    const auto preferred = [room](const QLayoutItem *item) {
        return std::min(item->sizeHint().width(), room);
    };
    struct Line {
        QList<QLayoutItem *> items;
        int leastWidth = 0;
        int height = 0;
        int firstRight = -1; // the index within the line of its first item at the right end
    };
    QList<Line> lines{Line()};
    for (int i = 0; i < m_items.size(); ++i) {
        QLayoutItem *item = m_items[i];
        if (item->isEmpty())
            continue;
        Line *line = &lines.last();
        if (!line->items.isEmpty() && line->leastWidth + gapX + least(item) > room) {
            lines << Line();
            line = &lines.last();
        }
        if (m_rightFrom >= 0 && i >= m_rightFrom && line->firstRight < 0)
            line->firstRight = int(line->items.size());
        line->leastWidth += (line->items.isEmpty() ? 0 : gapX) + least(item);
        line->height = std::max(line->height, item->sizeHint().height());
        line->items << item;
    }
    int y = area.y();
    for (const Line &line : std::as_const(lines)) {
        if (line.items.isEmpty())
            continue;
        if (apply) {
            // The room beyond the least widths goes to the items up to their preferred widths,
            // each its share of what they would take.
            int wanted = 0;
            for (const QLayoutItem *item : line.items)
                wanted += preferred(item) - least(item);
            const int spare = std::max(0, room - line.leastWidth);
            QList<int> widths;
            for (const QLayoutItem *item : line.items) {
                const int more = preferred(item) - least(item);
                widths << least(item) +
                              (spare >= wanted || wanted == 0 ? more : int(qint64(more) * spare / wanted));
            }
            const int split = line.firstRight < 0 ? int(line.items.size()) : line.firstRight;
            int rightRun = 0;
            for (int k = split; k < line.items.size(); ++k)
                rightRun += (k > split ? gapX : 0) + widths[k];
            int x = area.x();
            for (int k = 0; k < line.items.size(); ++k) {
                // The items at the right end start where their run ends at the right edge.
                if (k == split)
                    x = std::max(x, area.x() + room - rightRun);
                QLayoutItem *item = line.items[k];
                const int high = item->sizeHint().height();
                // Each at its own height, in the middle of its line.
                item->setGeometry(QRect(x, y + (line.height - high) / 2, widths[k], high));
                x += widths[k] + gapX;
            }
        }
        y += line.height + gapY;
    }
    const int used = y - area.y() - (y > area.y() ? gapY : 0);
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}
