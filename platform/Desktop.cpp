/*
 * Finds the usable screen area for a window and changes how a window is framed or leaves the
 * screen, through Qt alone.
 */
#include "platform/Desktop.h"

#include "platform/Monitors.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>

namespace platform
{

QRect screenArea(const QWidget *w)
{
    QScreen *s = w ? w->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    // A screen with a size but no available area answers with its whole geometry.
    if (s && !s->geometry().isEmpty())
        return s->availableGeometry().isEmpty() ? s->geometry() : s->availableGeometry();
    // A screen that cannot be measured (no output active): the primary one as last measured.
    const QList<ScreenRects> measured = MeasuredScreens();
    return measured.isEmpty() ? QRect() : measured.first().available;
}

void makeToolWindowOnTop(QWidget *w)
{
    w->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

bool rollUpAndHide(QWidget *w, int ms)
{
    if (!w->isVisible())
        return false;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        w->hide();
        return false;
    }
    auto *anim = new QPropertyAnimation(w, "geometry", w);
    const QRect from = w->geometry();
    anim->setDuration(ms);
    anim->setStartValue(from);
    // Only the height shrinks: a 300x200 window at (100, 50) ends as 300x1, still at (100, 50).
    anim->setEndValue(QRect(from.left(), from.top(), from.width(), 1));
    // Hiding comes before restoring, so the full-size window does not flash up again; the next
    // show then finds the old geometry.
    QObject::connect(anim, &QPropertyAnimation::finished, w, [w, from] {
        w->hide();
        w->setGeometry(from);
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

} // namespace platform
