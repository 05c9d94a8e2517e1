/*
 * Paints a percentage bar and a label that shortens its text. The setters store a value and call
 * update(), which schedules a repaint; paintEvent then derives everything from the stored values
 * and the current size. The geometry and the shortening are free functions that need no widget, so
 * they can be called without painting.
 */
#include "foundation/PercentBar.h"

#include <QPainter>
#include <cmath>

TPERCENT::TPERCENT(QWidget *parent) : QWidget(parent)
{
    resize(90, 20);
}

void TPERCENT::setPercentShaded(int percent)
{
    m_percent = qBound(0, percent, 100);
    update();
}

void TPERCENT::setPercentColor(const QColor &c)
{
    m_fill = c;
    update();
}

void TPERCENT::setBackColor(const QColor &c)
{
    m_back = c;
    update();
}

void TPERCENT::setShowPercent(bool on)
{
    m_showPercent = on;
    update();
}

void TPERCENT::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

QString TPERCENT::shownText() const
{
    return m_showPercent ? QString::number(m_percent) + u'%' : m_caption;
}

QRect PercentFillRect(int w, int h, int percent)
{
    percent = qBound(0, percent, 100);
    if (w >= h) {
        // QRect includes both corner points, hence the - 1. A 90 x 20 bar at 50 has right = 2 + 43
        // = 45 and fills columns 2 to 44; at 0 the width is 0 and paintEvent skips the fill.
        const int right = 2 + int(std::lround((w - 4) * percent / 100.0));
        return QRect(QPoint(2, 2), QPoint(right - 1, h - 3));
    }
    // Measured from the empty part, since y grows downwards: a 20 x 90 bar at 50 fills rows 45 to
    // 87.
    const int top = 2 + int(std::lround((h - 4) * (100 - percent) / 100.0));
    return QRect(QPoint(2, top), QPoint(w - 3, h - 3));
}

void TPERCENT::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width(), h = height();
    // A sunken frame: grey above and left, white below and right.
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(0, h - 1, 0, 0);
    p.drawLine(0, 0, w - 1, 0);
    p.setPen(Qt::white);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.drawLine(w - 1, h - 1, 0, h - 1);
    p.setPen(Qt::black);
    p.setBrush(m_back);
    // The one-pixel pen draws one pixel beyond the given size, so this outline ends at w - 2 and h
    // - 2, just inside the sunken frame.
    p.drawRect(1, 1, w - 3, h - 3);
    const QRect fill = PercentFillRect(w, h, m_percent);
    if (fill.width() > 0 && fill.height() > 0)
        p.fillRect(fill, m_fill);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter, shownText());
}

QString EllipsText(const QString &text, const QFontMetrics &fm, int width, TEllipsType type)
{
    if (type == TEllipsType::etNone || fm.horizontalAdvance(text) <= width)
        return text;
    if (type == TEllipsType::etEndEllips)
        return fm.elidedText(text, Qt::ElideRight, width);
    const QChar ell(0x2026);
    QStringList parts = text.split(u'/');
    if (parts.size() < 3)
        return fm.elidedText(text, Qt::ElideMiddle, width);
    // Drop folders after the first one until the rest fits; the file name stays whole.
    const QString head = parts.first().isEmpty() ? u'/' + parts[1] : parts.first();
    const int firstKept = parts.first().isEmpty() ? 2 : 1;
    QStringList tail = parts.mid(firstKept);
    // A folder goes before the first test because the ellipsis stands in for it: "/home/a/b/c.txt"
    // is tried as "/home/…/b/c.txt", then as "/home/…/c.txt".
    while (tail.size() > 1) {
        tail.removeFirst();
        const QString candidate = head + u'/' + ell + u'/' + tail.join(u'/');
        if (fm.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    const QString least = head + u'/' + ell + u'/' + tail.join(u'/');
    // If even this is too wide, it is cut on the left, which keeps the end of the file name.
    return fm.horizontalAdvance(least) <= width ? least : fm.elidedText(least, Qt::ElideLeft, width);
}

TEllipsLabel::TEllipsLabel(QWidget *parent) : QLabel(parent) {}

void TEllipsLabel::setEllipsType(TEllipsType type)
{
    m_type = type;
    update();
}

void TEllipsLabel::paintEvent(QPaintEvent *e)
{
    // The drawing below is single-line, so wrapped text is left to QLabel.
    if (m_type == TEllipsType::etNone || wordWrap()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    const QRect r = contentsRect();
    const QString shown = EllipsText(text(), fontMetrics(), r.width(), m_type);
    if (!isEnabled()) {
        // Disabled: the text in the highlight colour one pixel down and right, then in place.
        p.setPen(palette().color(QPalette::Light));
        p.drawText(r.translated(1, 1), int(alignment()) | Qt::TextSingleLine, shown);
        p.setPen(palette().color(QPalette::Dark));
    } else {
        p.setPen(palette().color(QPalette::WindowText));
    }
    p.drawText(r, int(alignment()) | Qt::TextSingleLine, shown);
}
