#include "tools/InsertMethodPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace
{
// A transparent square canvas in a 24 x 24 design grid, scaled to the size asked for.
QPixmap canvas(int size, qreal ratio, QPainter &p)
{
    QPixmap pm(qMax(1, qRound(size * ratio)), qMax(1, qRound(size * ratio)));
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    p.begin(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    return pm;
}
} // namespace

QPixmap ClipboardPicture(int size, qreal ratio)
{
    QPainter p;
    QPixmap pm = canvas(size, ratio, p);
    // The board.
    p.setPen(QPen(QColor(0x6B, 0x45, 0x20), 1.2));
    p.setBrush(QColor(0xC8, 0x90, 0x50));
    p.drawRoundedRect(QRectF(3.5, 3.5, 17, 19), 2, 2);
    // The sheet of paper on it, with lines of text.
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 6.5, 12, 14));
    p.setPen(QPen(QColor(0x50, 0x60, 0x90), 1.0));
    for (qreal y : {10.0, 12.5, 15.0, 17.5})
        p.drawLine(QPointF(8, y), QPointF(y == 17.5 ? 13 : 16, y));
    // The clip at the top.
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.0));
    p.setBrush(QColor(0xB0, 0xB4, 0xB8));
    p.drawRoundedRect(QRectF(8, 1.5, 8, 4), 1.2, 1.2);
    p.end();
    return pm;
}

QPixmap KeyboardPicture(int size, qreal ratio)
{
    QPainter p;
    QPixmap pm = canvas(size, ratio, p);
    // The case.
    p.setPen(QPen(QColor(0x40, 0x40, 0x48), 1.2));
    p.setBrush(QColor(0xD8, 0xDA, 0xDE));
    p.drawRoundedRect(QRectF(1, 6, 22, 13), 2, 2);
    // Three rows of keys and the space bar.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0x52, 0x5A));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 6; ++col) {
            const qreal x = 3 + col * 3.1 + (row == 1 ? 0.8 : 0);
            if (x + 2.2 <= 21.2)
                p.drawRect(QRectF(x, 8 + row * 2.8, 2.2, 2));
        }
    p.drawRect(QRectF(7, 16.2, 10, 1.6));
    p.end();
    return pm;
}
