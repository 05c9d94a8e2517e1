/*
 * Points at a window by laying a larger coloured one behind it: PlaceAround() positions it, and
 * the calls of Blink() change its colour until the count closes it.
 */
#include "reminders/RedFrame.h"

#include <QMouseEvent>

RedFrame::RedFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRahmen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAutoFillBackground(true);
    setColor(Qt::red);
}

void RedFrame::setColor(const QColor &c)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    update();
}

QColor RedFrame::color() const
{
    return palette().color(QPalette::Window);
}

void RedFrame::PlaceAround(QWidget *target)
{
    if (!target)
        return;
    target->setWindowState(target->windowState() & ~Qt::WindowMinimized);
    target->show();
    // Hiding a visible frame sends it through hideEvent(), which sets the count back to 0, so a
    // frame placed again blinks its full number of times.
    hide();
    setGeometry(target->frameGeometry().adjusted(-10, -10, 10, 10));
    show();
    target->raise();
    target->activateWindow();
}

void RedFrame::Blink()
{
    ++m_blinkCount;
    setColor(m_blinkCount % 2 ? QColor(Qt::yellow) : QColor(Qt::red));
    if (m_blinkCount >= 8)
        close();
}

void RedFrame::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    close();
}

void RedFrame::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_blinkCount = 0;
}
