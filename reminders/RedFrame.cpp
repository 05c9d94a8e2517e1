#include "reminders/RoterRahmen.h"

#include <QMouseEvent>

TfrmRahmen::TfrmRahmen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRahmen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAutoFillBackground(true);
    setColor(Qt::red);
}

void TfrmRahmen::setColor(const QColor &c)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    update();
}

QColor TfrmRahmen::color() const
{
    return palette().color(QPalette::Window);
}

void TfrmRahmen::PlaceAround(QWidget *target)
{
    if (!target)
        return;
    target->setWindowState(target->windowState() & ~Qt::WindowMinimized);
    target->show();
    hide();
    setGeometry(target->frameGeometry().adjusted(-10, -10, 10, 10));
    show();
    target->raise();
    target->activateWindow();
}

void TfrmRahmen::Blink()
{
    ++m_blinkCount;
    setColor(m_blinkCount % 2 ? QColor(Qt::yellow) : QColor(Qt::red));
    if (m_blinkCount >= 8)
        close();
}

void TfrmRahmen::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    close();
}

void TfrmRahmen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_blinkCount = 0;
}
