#include "foundation/ScrollIntoView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

void ScrollIntoView(QWidget *control, const QWidget *upTo)
{
    if (!control)
        return;
    // The room kept around the control where the view is large enough.
    constexpr int Room = 6;
    for (QWidget *p = control->parentWidget(); p && p != upTo; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p); area && area->widget()) {
            const QPoint centre = control->mapTo(area->widget(), control->rect().center());
            // A control higher than the view (a list on a squeezed page) shows from its top,
            // over at least half the view: centred, its first rows would be scrolled away. Where
            // it shows so already the page stays (with its tabs above the list in view).
            const int view = area->viewport()->height();
            if (control->height() + 2 * Room > view) {
                const int top = control->mapTo(area->widget(), QPoint()).y();
                const int at = area->verticalScrollBar()->value();
                if (top - Room < at || top - at > view / 2)
                    area->verticalScrollBar()->setValue(top - Room);
                area->ensureVisible(centre.x(), top, control->width() / 2 + Room, Room);
                continue;
            }
            area->ensureVisible(centre.x(), centre.y(), control->width() / 2 + Room,
                                control->height() / 2 + Room);
        }
}
