#include "clock/ClockPanel.h"

#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <utility>

namespace
{
constexpr int kGaugeHeight = 4;
constexpr int kPicture = 14;
} // namespace

TClockPanel::TClockPanel(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAttribute(Qt::WA_OpaquePaintEvent);
    fitSize();
}

void TClockPanel::fitSize()
{
    // The advances the painter takes are kept for the change of each second, until the font
    // changes.
    m_widths.emplace(font(), this);
    // The widest texts of every mode and both languages, with room for the picture.
    const QFontMetrics fm(font());
    int w = 0;
    for (const char *sample : {"ü -00:00:00", "Ü 000:00:00", "+M 00.0000%", "Akku 100%", "T 00:00:00"})
        w = qMax(w, fm.horizontalAdvance(QString::fromUtf8(sample)));
    for (int id : m_wideTextIds)
        for (int offset : {LanguageGerman, LanguageEnglish})
            w = qMax(w, fm.horizontalAdvance(Texts().at(id + offset)));
    setFixedSize(w + 2 * kPicture + 16 + m_rightReserve, fm.height() + kGaugeHeight + 10);
}

void TClockPanel::setWideTextIds(const QList<int> &ids)
{
    m_wideTextIds = ids;
    fitSize();
}

void TClockPanel::setRightReserve(int pixels)
{
    m_rightReserve = qMax(0, pixels);
    fitSize();
}

void TClockPanel::changeEvent(QEvent *e)
{
    QFrame::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        fitSize();
}

bool TClockPanel::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        // The hint is made when it is asked for: set as the tool tip, shown by the frame.
        setToolTip(hint());
        m_hintAt = static_cast<QHelpEvent *>(e)->globalPos();
    }
    return QFrame::event(e);
}

void TClockPanel::setHintSource(std::function<QString()> source)
{
    m_hintSource = std::move(source);
}

QString TClockPanel::hint() const
{
    if (!m_note.isNull() && !m_noteUntil.hasExpired())
        return m_note;
    return m_hintSource ? m_hintSource() : toolTip();
}

void TClockPanel::showNote(const QString &note, int ms)
{
    m_note = note;
    m_noteUntil.setRemainingTime(ms);
    hintMayChange();
}

void TClockPanel::hintMayChange()
{
    if (!m_note.isNull() && m_noteUntil.hasExpired())
        m_note.clear();
    // Only a hint on the screen is made again; the next one is made when it is asked for.
    if (!QToolTip::isVisible() || QToolTip::text() != toolTip())
        return;
    const QString now = hint();
    if (now == toolTip())
        return;
    setToolTip(now);
    QToolTip::showText(m_hintAt, now, this, {}, toolTipDuration());
}

QRect TClockPanel::textArea() const
{
    return contentsRect().adjusted(0, 0, -m_rightReserve, -kGaugeHeight - 1);
}

qreal TClockPanel::textLeft(qreal width) const
{
    // Centred as one line is: half the free room in, not rounded.
    const QRect area = textArea();
    return area.left() + (area.width() - width) / 2;
}

QRegion TClockPanel::outsideChildren(const QRect &area) const
{
    // A control on the panel may have grown past the room kept for it (a new font, a
    // picture); the region left to repaint never reaches it, so it is not painted again.
    QRegion r(area);
    for (const QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            r -= w->geometry();
    return r;
}

QRect TClockPanel::gaugeArea() const
{
    const QRect inner = contentsRect();
    return {inner.left() + 3, inner.bottom() - kGaugeHeight - 1, inner.width() - 6, kGaugeHeight};
}

QRect TClockPanel::pictureArea() const
{
    return {contentsRect().left() + 3, textArea().center().y() - kPicture / 2, kPicture, kPicture};
}

void TClockPanel::setText(const QString &text)
{
    if (text == m_text)
        return;
    const QRect changed = changedTextRect(m_text, text);
    m_text = text;
    this->changed(outsideChildren(changed));
}

void TClockPanel::changed(const QRegion &part)
{
    if (m_together > 0)
        m_gathered += part;
    else
        update(part);
}

TClockPanel::PaintTogether::PaintTogether(TClockPanel *panel) : m_panel(panel)
{
    ++m_panel->m_together;
}

TClockPanel::PaintTogether::~PaintTogether()
{
    if (--m_panel->m_together > 0)
        return;
    const QRegion part = std::exchange(m_panel->m_gathered, QRegion());
    if (part.isEmpty())
        return;
    // Painting at once is only for a panel on the screen, and never from inside a paint.
    if (m_panel->isVisible() && !m_panel->window()->testAttribute(Qt::WA_WState_InPaintEvent) &&
        !m_panel->testAttribute(Qt::WA_WState_InPaintEvent))
        m_panel->repaint(part);
    else
        m_panel->update(part);
}

QRect TClockPanel::changedTextRect(const QString &before, const QString &after) const
{
    const QRect area = textArea();
    // A new second changes the last digits. Where the texts are equally wide, the characters
    // before and after the change stay where they were, so only the stretch between them is
    // painted and sent to the X server. The stretch is measured from the font's kept
    // advances: the text is not shaped to find it.
    const auto stretch = m_widths ? m_widths->changedStretch(before, after) : std::nullopt;
    if (!stretch)
        return area;
    // A pixel more on each side for the rounding of where the centred text begins.
    const qreal x = textLeft(stretch->width);
    const int left = qFloor(x + stretch->left) - 1;
    const int right = qCeil(x + stretch->right) + 1;
    return QRect(left, area.top(), right - left, area.height()).intersected(area);
}

void TClockPanel::setColours(const QColor &back, const QColor &font)
{
    if (back == m_back && font == m_font)
        return;
    m_back = back;
    m_font = font;
    // The controls on the panel (the clock button) draw their texts in the panel's colours:
    // in the style's own they could vanish on a dark scheme (black on black).
    QPalette p = palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, font);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        p.setColor(role, back);
    setPalette(p);
    changed(rect());
}

void TClockPanel::setGauge(bool visible, int min, int max, int pos, const QColor &colour,
                           const QColor &background)
{
    if (visible == m_gaugeVisible && min == m_min && max == m_max && pos == m_pos && colour == m_gauge &&
        background == m_gaugeBack)
        return;
    // Only the filled length shows: a new minute that leaves it as it was paints nothing.
    const auto filled = [this] {
        const double part = qBound(0.0, double(m_pos - m_min) / double(m_max - m_min), 1.0);
        return int(gaugeArea().width() * part + 0.5);
    };
    const int before = filled();
    const bool looksSame = visible == m_gaugeVisible && colour == m_gauge && background == m_gaugeBack;
    m_gaugeVisible = visible;
    m_min = min;
    m_max = qMax(max, min + 1);
    m_pos = pos;
    m_gauge = colour;
    m_gaugeBack = background;
    const int after = filled();
    if (!looksSame) {
        changed(gaugeArea());
    } else if (after != before) {
        // Only the strip between the old and the new end changes: a control standing over
        // the rest of the gauge (the clock button) is not repainted with it.
        const QRect bar = gaugeArea();
        changed(QRect(bar.left() + qMin(before, after), bar.top(), qAbs(after - before), bar.height()));
    }
}

void TClockPanel::setStatusPicture(int number)
{
    if (number == m_status)
        return;
    m_status = number;
    m_picture = number == 999 ? QPixmap() : StatusPicture(number, kPicture);
    changed(outsideChildren(pictureArea()));
}

void TClockPanel::mouseReleaseEvent(QMouseEvent *e)
{
    QFrame::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

void TClockPanel::paintEvent(QPaintEvent *e)
{
    {
        // The painter starts with the panel's own font: no font is set (and resolved) per paint.
        QPainter p(this);
        p.fillRect(e->rect(), m_back);
        if (!m_picture.isNull())
            p.drawPixmap(pictureArea().topLeft(), m_picture);
        p.setPen(m_font);
        paintText(p, e->rect());
        if (m_gaugeVisible) {
            const QRect bar = gaugeArea();
            p.fillRect(bar, m_gaugeBack);
            const double part = qBound(0.0, double(m_pos - m_min) / double(m_max - m_min), 1.0);
            p.fillRect(QRect(bar.left(), bar.top(), int(bar.width() * part + 0.5), bar.height()), m_gauge);
        }
    }
    // The frame lies outside the contents, but on a scaled screen its right and bottom lines
    // reach half a pixel into them: a paint that reaches their last column or row draws it
    // again. A second's new text, inside them, does not.
    if (!contentsRect().adjusted(0, 0, -1, -1).contains(e->rect()))
        QFrame::paintEvent(e);
}

void TClockPanel::paintText(QPainter &p, const QRect &part) const
{
    const QRect area = textArea();
    // A new second repaints a narrow stretch inside the text: only the characters standing in
    // it are drawn from their kept glyphs, where they stand in the whole text (the rest of it
    // would be clipped away), on the same fraction of a pixel as in the whole centred text.
    // Within the area it makes no difference that a text too large for it is clipped to it.
    if (m_widths && layoutDirection() == Qt::LeftToRight && area.contains(part) && part != area) {
        if (const auto width = m_widths->width(m_text)) {
            const qreal x = textLeft(*width);
            if (const auto run = m_widths->charactersIn(m_text, part.left() - x, part.right() + 1 - x)) {
                // At the same height as the whole line (centred in the same area), and not
                // clipped at its own left end: the first glyph may reach before it. Where a
                // glyph is not kept, the whole text is drawn below, clipped to the part.
                const QRectF box(x + run->x, area.top(), *width - run->x, area.height());
                if (m_widths->drawRun(p, box, m_text, *run))
                    return;
            }
        }
    }
    p.drawText(area, Qt::AlignCenter, m_text);
}

QPixmap StatusPicture(int number, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, size - 2, size - 2);
    const auto disc = [&](const QColor &c) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(c);
        p.drawEllipse(r);
    };
    if (number >= 10 && number <= 25) {
        // A battery: its charge as a filled part; charging with a green pole, a plug at 17.
        const QRectF body(1.5, 3.5, size - 4, size - 7);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(body);
        p.fillRect(QRectF(size - 2.5, size / 2.0 - 2, 2, 4),
                   number >= 17 ? QColor(0x20, 0xA0, 0x20) : Qt::black);
        int level = 0;
        if (number <= 16)
            level = number - 10;
        else if (number >= 18 && number <= 24)
            level = number - 18;
        else if (number == 25)
            level = 6;
        const QColor fill = number <= 16 && level <= 1 ? QColor(0xD0, 0x20, 0x20) : QColor(0x30, 0xB0, 0x30);
        p.fillRect(QRectF(body.left() + 1, body.top() + 1, (body.width() - 1) * (level + 1) / 7.0,
                          body.height() - 1),
                   fill);
        return pm;
    }
    switch (number) {
    case 1:
        disc(QColor(0x30, 0xB0, 0x30));
        break; // working, recording
    case 2:
        disc(QColor(0x80, 0xC0, 0x80));
        break; // working
    case 3:
        disc(QColor(0xA0, 0xA0, 0xA0));
        break; // away
    case 4:
    case 7:
    case 8:
        disc(QColor(0xF0, 0xC0, 0x20));
        break; // pause
    case 5:
        disc(QColor(0x40, 0x80, 0xE0));
        break; // timer
    case 6:
        disc(QColor(0xD0, 0x20, 0x20));
        break; // no activity
    case 9:
        disc(QColor(0xE0, 0x80, 0x20));
        break; // reminders
    default:
        break;
    }
    return pm;
}
