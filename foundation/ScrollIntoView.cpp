#include "foundation/ScrollIntoView.h"

#include <QScrollArea>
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
            area->ensureVisible(centre.x(), centre.y(), control->width() / 2 + Room,
                                control->height() / 2 + Room);
        }
}
