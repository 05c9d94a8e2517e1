#include "foundation/TextWidths.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <QVarLengthArray>
#include <QtMath>

#include <cmath>

namespace
{
// The glyphs a text is laid out with on one line, as the painter lays it out.
QList<QGlyphRun> shapedGlyphs(const QString &text, const QFont &font, QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}
} // namespace

TTextWidths::TTextWidths(const QFont &font, QPaintDevice *device)
    : m_metrics(font, device), m_font(font), m_device(device)
{
    const QFontMetrics whole(font, device);
    m_spill = qMax(0, -qMin(whole.minLeftBearing(), whole.minRightBearing())) + 1;
}

const TTextWidths::Character &TTextWidths::character(QChar c) const
{
    const auto it = m_characters.constFind(c.unicode());
    if (it != m_characters.cend())
        return *it;
    // Surrogates, marks and control characters are shaped with their neighbours, and a
    // character the font lacks comes from another font: none is measured alone (-1).
    const bool alone = !c.isSurrogate() && !c.isMark() && c.category() != QChar::Other_Control &&
                       c.category() != QChar::Other_Format && m_metrics.inFontUcs4(c.unicode());
    Character measured;
    if (alone) {
        measured.advance = m_metrics.horizontalAdvance(c);
        // The font's widest bearings come from its widest glyphs (combining marks reach a
        // whole letter back): a digit's own reach is a pixel or two, and a second repaints that
        // much around its change, not the font's worst.
        const qreal over = -qMin(m_metrics.leftBearing(c), m_metrics.rightBearing(c));
        measured.reach = qMax(0, qCeil(over)) + 1;
        // Its glyph as shaping gives it, drawn later without shaping: kept where the character
        // is one glyph of the one font engine all kept glyphs come from.
        const QList<QGlyphRun> runs = shapedGlyphs(QString(c), m_font, m_device);
        if (runs.size() == 1 && runs[0].glyphIndexes().size() == 1) {
            if (!m_glyphFont.isValid())
                m_glyphFont = runs[0].rawFont();
            if (runs[0].rawFont() == m_glyphFont)
                measured.glyph = runs[0].glyphIndexes()[0];
        }
    }
    return *m_characters.insert(c.unicode(), measured);
}

bool TTextWidths::pairAdds(QChar a, QChar b) const
{
    const quint32 key = (quint32(a.unicode()) << 16) | b.unicode();
    const auto it = m_pairs.constFind(key);
    if (it != m_pairs.cend())
        return *it;
    // The advances are whole 64ths of a pixel: the sums compare exactly. Shaped together the
    // two keep the glyphs they have alone (no ligature, no contextual form).
    const QChar pair[2] = {a, b};
    const QString both(pair, 2);
    bool adds = m_metrics.horizontalAdvance(both) == advance(a) + advance(b);
    if (adds && character(a).glyph && character(b).glyph) {
        const QList<QGlyphRun> runs = shapedGlyphs(both, m_font, m_device);
        adds = runs.size() == 1 &&
               runs[0].glyphIndexes() == QList<quint32>{*character(a).glyph, *character(b).glyph};
    }
    return *m_pairs.insert(key, adds);
}

qsizetype TTextWidths::tailStart(QStringView text) const
{
    qsizetype k = text.size();
    while (k > 0 && advance(text[k - 1]) >= 0 && (k == text.size() || pairAdds(text[k - 1], text[k])))
        --k;
    // Characters k.. add up among themselves; the one at k may kern with the one before it,
    // so it belongs to the head, which is shaped as a whole.
    return k == 0 ? 0 : qMin(text.size(), k + 1);
}

qreal TTextWidths::shapedHead(QStringView head) const
{
    const auto it = m_heads.constFind(head.toString());
    if (it != m_heads.cend())
        return *it;
    if (m_heads.size() >= 8)
        m_heads.clear();
    return *m_heads.insert(head.toString(), m_metrics.horizontalAdvance(head.toString()));
}

const TTextWidths::Measured &TTextWidths::measured(QStringView text) const
{
    for (int i = 0; i < 2; ++i)
        if (m_kept[i].filled && m_kept[i].text == text) {
            m_older = 1 - i;
            return m_kept[i];
        }
    Measured &m = m_kept[m_older];
    m_older = 1 - m_older;
    m.filled = true;
    m.text = text.toString();
    m.tail = tailStart(text);
    // The text is its head, shaped once and kept (a name that kerns, or has characters from
    // another font), and a tail of characters that add up, joined where they add up too.
    m.known = !(m.tail == text.size() && m.tail > 0);
    m.at.clear();
    if (m.known) {
        qreal x = m.tail > 0 ? shapedHead(text.left(m.tail)) : 0;
        m.at.resize(text.size() - m.tail + 1);
        m.at[0] = x;
        m.reach = 0;
        for (qsizetype i = m.tail; i < text.size(); ++i) {
            const Character &c = character(text[i]);
            m.at[i - m.tail + 1] = x += c.advance;
            m.reach = qMax(m.reach, c.reach);
        }
    }
    return m;
}

std::optional<qreal> TTextWidths::width(QStringView text) const
{
    const Measured &m = measured(text);
    if (!m.known)
        return std::nullopt;
    return m.at.last();
}

std::optional<TTextWidths::Stretch> TTextWidths::changedStretch(QStringView before, QStringView after) const
{
    const qsizetype count = after.size();
    if (before.size() != count)
        return std::nullopt;
    // Both stay kept: the second one measured does not push out the first.
    const Measured &was = measured(before);
    const Measured &is = measured(after);
    if (!is.known || !was.known || was.at.last() != is.at.last())
        return std::nullopt;
    qsizetype first = 0;
    while (first < count && before[first] == after[first])
        ++first;
    qsizetype last = count - 1;
    while (last > first && before[last] == after[last])
        --last;
    // The change must lie in the tails of both, one character before it included: the head
    // is measured as a whole only.
    const qsizetype from = qMax<qsizetype>(0, first - 1);
    const qsizetype k = is.tail;
    if (from < k || was.tail > from || after.left(k) != before.left(k))
        return std::nullopt;
    // One character more on each side, and as far as the glyphs of either text reach: a glyph
    // next to the change that reaches into it is painted again whole.
    const int reach = qMax(was.reach, is.reach);
    Stretch s;
    s.width = is.at.last();
    s.left = is.position(from) - reach;
    s.right = is.position(qMin(count, last + 2)) + reach;
    return s;
}

std::optional<TTextWidths::Run> TTextWidths::charactersIn(QStringView text, qreal left, qreal right) const
{
    const Measured &m = measured(text);
    // The head's glyphs reach up to its end and a bearing further (any of the font's: they
    // were shaped, not measured one by one).
    if (!m.known || text.isEmpty() || (m.tail > 0 && left < m.position(m.tail) + m_spill))
        return std::nullopt;
    Run run;
    qsizetype i = m.tail;
    while (i < text.size() && m.position(i + 1) + m.reach <= left)
        ++i;
    run.first = i;
    run.x = m.position(i);
    while (i < text.size() && m.position(i) - m.reach < right)
        ++i;
    run.count = i - run.first;
    return run;
}

bool TTextWidths::drawRun(QPainter &painter, const QRectF &box, QStringView text, const Run &run) const
{
    const Measured &m = measured(text);
    if (!m.known || run.count <= 0 || run.first < m.tail || run.first + run.count > text.size())
        return false;
    QVarLengthArray<quint32, 16> glyphs;
    QVarLengthArray<QPointF, 16> at;
    const qreal origin = m.position(run.first);
    for (qsizetype i = run.first; i < run.first + run.count; ++i) {
        const Character &c = character(text[i]);
        if (!c.glyph)
            return false;
        glyphs.append(*c.glyph);
        at.append(QPointF(m.position(i) - origin, 0));
    }
    // One line of the font, centred in the box as the painter centres it. The layout cuts the
    // line's place down to a 64th of a pixel before it adds the advances and the ascent; on a
    // scaled screen that cut shows.
    const auto cut = [](qreal v) { return std::trunc(v * 64) / 64; };
    const qreal ascent = m_metrics.ascent();
    const qreal top = box.top() + (box.height() - (ascent + m_metrics.descent())) / 2;
    QGlyphRun drawn;
    drawn.setRawFont(m_glyphFont);
    drawn.setRawData(glyphs.constData(), at.constData(), int(glyphs.size()));
    painter.drawGlyphRun(QPointF(cut(box.left()), cut(top) + ascent), drawn);
    return true;
}
