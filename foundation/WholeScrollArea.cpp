#include "foundation/WholeScrollArea.h"

#include <QEvent>
#include <QLayout>
#include <QRect>
#include <QStyle>

#include "foundation/ScreenFit.h"
#include "foundation/WindowFrame.h"
#include "platform/Desktop.h"

WholeScrollArea::WholeScrollArea(QWidget *window) : QScrollArea(window), m_window(window)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // A page wider than the screen (a large font on a small one) scrolls sideways too.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Before the window's frame places and fits the window at its first show.
    window->installEventFilter(this);
}

QSize WholeScrollArea::sizeHint() const
{
    return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
}

bool WholeScrollArea::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_window && e->type() == QEvent::Show && widget()) {
        const QSize page = widget()->minimumSizeHint();
        const QRect area = platform::screenArea(m_window);
        // The window's own rows and margins, a title bar and borders, and the windows
        // that stay in view (the clock at the top of a small screen): the window finds a
        // place below them with its title bar free.
        // Those windows stack (the client bar under the clock): the band they take at the
        // top or the bottom of the screen counts, not the height of the tallest.
        int top = 0, bottom = 0;
        for (const QRect &r : TWindowFrame::InViewRects(m_window)) {
            if (!area.isValid())
                top = qMax(top, r.height());
            else if (r.center().y() < area.center().y())
                top = qMax(top, r.bottom() + 1 - area.top());
            else
                bottom = qMax(bottom, area.bottom() + 1 - r.top());
        }
        const int kept = qMax(top, bottom);
        const int rest = m_window->minimumSizeHint().height() -
                         qMax(minimumHeight(), minimumSizeHint().height()) + 40 + kept;
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // Across, the window's margins and its frame's borders take their share too.
        const QMargins own = m_window->layout() ? m_window->layout()->contentsMargins() : QMargins();
        const int across =
            area.width() - own.left() - own.right() - AssumedFrame.left() - AssumedFrame.right();
        setMinimumWidth(qMin(page.width() + bar, qMax(200, across)));
        setMinimumHeight(area.isValid() ? qMin(page.height(), qMax(120, area.height() - rest))
                                        : page.height());
        if (QLayout *l = m_window->layout()) {
            l->invalidate();
            l->activate();
        }
    }
    return QScrollArea::eventFilter(watched, e);
}
