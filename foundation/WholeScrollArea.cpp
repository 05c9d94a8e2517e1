#include "foundation/WholeScrollArea.h"

#include <QEvent>
#include <QLayout>
#include <QRect>
#include <QStyle>
#include <algorithm>

#include "foundation/ScreenFit.h"
#include "foundation/WindowFrame.h"
#include "platform/Desktop.h"

WholeScrollArea::WholeScrollArea(QWidget *window, Across across)
    : QScrollArea(window), m_window(window), m_across(across)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // With Scroll, a page wider than the screen (a large font on a small one) scrolls sideways too.
    setHorizontalScrollBarPolicy(across == Across::Scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Before the window's frame places and fits the window at its first show.
    window->installEventFilter(this);
}

namespace
{
// The least height of a scroll area on a screen too low for its page, or that has given way:
// a few rows of its page show.
constexpr int SmallestHeight = 120;

int slack(const WholeScrollArea *scroll)
{
    if (!scroll->isVisibleTo(scroll->window()))
        return 0;
    return std::max(0, std::max(scroll->minimumHeight(), scroll->minimumSizeHint().height()) - SmallestHeight);
}
} // namespace

QList<WholeScrollArea *> WholeScrollArea::ofWindow(const QWidget *window)
{
    // The class has no meta-object of its own: a look by type would take every scroll area.
    QList<WholeScrollArea *> found;
    for (QScrollArea *area : window->findChildren<QScrollArea *>())
        if (auto *scroll = dynamic_cast<WholeScrollArea *>(area); scroll && scroll->m_window == window)
            found << scroll;
    return found;
}

QSize WholeScrollArea::SqueezableSize(const QWidget *window)
{
    QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    int most = 0;
    for (const WholeScrollArea *scroll : ofWindow(window))
        most = std::max(most, slack(scroll));
    least.setHeight(std::max(1, least.height() - most));
    return least;
}

void WholeScrollArea::GiveWay(QWidget *window, int height)
{
    // Against the layout's least height: a least size set on the window itself is lowered
    // by whoever gives it the smaller place.
    const int missing = window->minimumSizeHint().height() - height;
    if (missing <= 0)
        return;
    bool changed = false;
    for (WholeScrollArea *scroll : ofWindow(window)) {
        if (slack(scroll) == 0)
            continue;
        scroll->setMinimumHeight(std::max(SmallestHeight, scroll->minimumHeight() - missing));
        changed = true;
    }
    if (changed && window->layout()) {
        window->layout()->invalidate();
        window->layout()->activate();
    }
}

QSize WholeScrollArea::sizeHint() const
{
    return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
}

bool WholeScrollArea::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_window && e->type() == QEvent::Show && widget()) {
        // The page's own least width set this low, the view's width is the page's.
        if (m_across == Across::Squeeze)
            widget()->setMinimumWidth(1);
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
        const int bar =
            m_across == Across::Scroll ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
        // Across, the window's margins and its frame's borders take their share too.
        const QMargins own = m_window->layout() ? m_window->layout()->contentsMargins() : QMargins();
        const int across =
            area.width() - own.left() - own.right() - AssumedFrame.left() - AssumedFrame.right();
        setMinimumWidth(qMin(page.width() + bar, qMax(200, across)));
        setMinimumHeight(area.isValid() ? qMin(page.height(), qMax(SmallestHeight, area.height() - rest))
                                        : page.height());
        if (QLayout *l = m_window->layout()) {
            l->invalidate();
            l->activate();
        }
    }
    return QScrollArea::eventFilter(watched, e);
}
