#include "foundation/TextWidths.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <QVarLengthArray>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
// A text laid out on one line, as the painter lays it out: its glyphs, and the line's ascent
// and descent (the most of every font its glyphs come from).
struct Shaped
{
    QList<QGlyphRun> glyphs;
    qreal ascent = 0, descent = 0;
};
Shaped shaped(const QString &text, const QFont &font, QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return {layout.glyphRuns(), line.ascent(), line.descent()};
}

// The last letter of text (a character of a script of its own, not a digit, space or mark
// that takes its neighbours' script), or 0 where there is none.
char32_t lastLetter(QStringView text)
{
    for (qsizetype i = text.size(); i > 0;) {
        --i;
        char32_t c = text[i].unicode();
        if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) {
            --i;
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
        }
        if (QChar::script(c) > QChar::Script_Common)
            return c;
    }
    return 0;
}

// Whether a character turns the order of a line: right-to-left letters and the numbers and
// marks that go with them.
bool turnsOrder(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
    case QChar::DirFSI:
        return true;
    default:
        return false;
    }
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
    // Surrogates, marks and control characters are shaped with their neighbours, a character
    // the font lacks comes from another font, and one written right to left turns the order
    // of the line: none is measured alone (-1).
    const bool alone = !c.isSurrogate() && !c.isMark() && c.category() != QChar::Other_Control &&
                       c.category() != QChar::Other_Format && !turnsOrder(c.unicode()) &&
                       m_metrics.inFontUcs4(c.unicode());
    Character measured;
    if (alone) {
        measured.advance = m_metrics.horizontalAdvance(c);
        // The font's widest bearings come from its widest glyphs (combining marks reach a
        // whole letter back): a digit's own reach is a pixel or two, and a second repaints that
        // much around its change, not the font's worst.
        const qreal over = -qMin(m_metrics.leftBearing(c), m_metrics.rightBearing(c));
        measured.reach = qMax(0, qCeil(over)) + 1;
        // Its glyph as shaping gives it, drawn later without shaping: kept where the character
        // is one glyph of the one font engine all kept glyphs come from. A character the font
        // lacks comes from a fallback font, which may need a higher line.
        const Shaped alone = shaped(QString(c), m_font, m_device);
        measured.ascent = alone.ascent;
        measured.descent = alone.descent;
        const QList<QGlyphRun> &runs = alone.glyphs;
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
        const QList<QGlyphRun> runs = shaped(both, m_font, m_device).glyphs;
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

bool TTextWidths::sameAfter(char32_t letter, QChar c) const
{
    const quint64 key = (quint64(QChar::script(letter)) << 32) | c.unicode();
    const auto it = m_after.constFind(key);
    if (it != m_after.cend())
        return *it;
    const Character &alone = character(c);
    QString both = QString::fromUcs4(&letter, 1);
    const int at = int(both.size());
    both += c;
    QTextLayout layout(both, m_font, m_device);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns(at, 1);
    const auto face = [](const QRawFont &f) {
        return std::make_tuple(f.familyName(), f.styleName(), f.pixelSize());
    };
    const bool same = alone.glyph && runs.size() == 1 &&
                      runs[0].glyphIndexes() == QList<quint32>{*alone.glyph} &&
                      face(runs[0].rawFont()) == face(m_glyphFont);
    return *m_after.insert(key, same);
}

bool TTextWidths::tailShapedAlone(QStringView text, qsizetype tail) const
{
    // A digit, a space or a bracket takes the script of the letter before it and is shaped
    // with that script's font: after a name in another script than Latin it may come from
    // another face than alone (where no font has that script, it is drawn as a box). Before
    // the first letter it takes the script of the letter after it.
    char32_t letter = lastLetter(text.left(tail));
    for (qsizetype i = tail; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.script() > QChar::Script_Common) {
            if (letter == 0 && i > 0 && c.script() > QChar::Script_Latin)
                return false;
            letter = c.unicode();
        } else if (letter != 0 && QChar::script(letter) > QChar::Script_Latin && !sameAfter(letter, c)) {
            return false;
        }
    }
    return true;
}

const TTextWidths::Head &TTextWidths::shapedHead(QStringView head) const
{
    const auto it = m_heads.constFind(head.toString());
    if (it != m_heads.cend())
        return *it;
    if (m_heads.size() >= 8)
        m_heads.clear();
    const QString text = head.toString();
    const Shaped line = shaped(text, m_font, m_device);
    Head h;
    h.width = m_metrics.horizontalAdvance(text);
    h.ascent = line.ascent;
    h.descent = line.descent;
    const QList<uint> codes = text.toUcs4();
    h.rightToLeft = std::any_of(codes.cbegin(), codes.cend(), [](uint c) { return turnsOrder(c); });
    return *m_heads.insert(text, h);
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
    const Head head = m.tail > 0 ? shapedHead(text.left(m.tail)) : Head();
    m.known = (m.tail < text.size() || m.tail == 0) && !head.rightToLeft && tailShapedAlone(text, m.tail);
    m.at.clear();
    if (m.known) {
        qreal x = head.width;
        m.at.resize(text.size() - m.tail + 1);
        m.at[0] = x;
        m.reach = 0;
        // The line is as high as its highest font: the one given, or a fallback font of the
        // head or the tail.
        m.ascent = qMax(m_metrics.ascent(), head.ascent);
        m.descent = qMax(m_metrics.descent(), head.descent);
        for (qsizetype i = m.tail; i < text.size(); ++i) {
            const Character &c = character(text[i]);
            m.at[i - m.tail + 1] = x += c.advance;
            m.reach = qMax(m.reach, c.reach);
            m.ascent = qMax(m.ascent, c.ascent);
            m.descent = qMax(m.descent, c.descent);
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
    const qreal ascent = m.ascent;
    const qreal top = box.top() + (box.height() - (ascent + m.descent)) / 2;
    QGlyphRun drawn;
    drawn.setRawFont(m_glyphFont);
    drawn.setRawData(glyphs.constData(), at.constData(), int(glyphs.size()));
    painter.drawGlyphRun(QPointF(cut(box.left()), cut(top) + ascent), drawn);
    return true;
}
