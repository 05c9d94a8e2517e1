#pragma once
// What a widget shows on the screen against the same widget painted whole: a partial repaint
// that leaves a pixel of the old picture, or paints one the whole paint would not, shows here.

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

// The pixels in which the widget on the screen differs from the widget painted whole; -1
// when the two pictures are not of one size.
inline int differingFromWhole(QWidget &widget)
{
    const QImage screen =
        widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (screen.size() != whole.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            differing += screen.pixel(x, y) != whole.pixel(x, y);
    return differing;
}
