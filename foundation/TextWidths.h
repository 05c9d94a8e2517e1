#pragma once
// The advances of a font's characters, kept per font: a text that changes a few characters
// each second (a running time) is measured from them instead of being shaped anew. A text is
// measured as a head, shaped once and kept (the few last heads), and a tail of characters
// whose neighbours never kern, form a ligature or fall back to another font (each pair is
// checked once against the shaped pair). Where the change of a text reaches into its head,
// the answer is "not known", and the caller measures or paints as a whole. A text with a
// character written right to left is never known: the line's order then differs from the
// characters' order, and digits after such a name may stand before it.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QStringView>
#include <optional>

class QPainter;
class QRectF;

class TTextWidths
{
public:
    explicit TTextWidths(const QFont &font, QPaintDevice *device = nullptr);

    // The advance of the whole text, as the painter lays it out, or nothing where it is not
    // the sum of its characters' advances.
    std::optional<qreal> width(QStringView text) const;
    // The part of a text of equal width that changed: the range of its characters, one more
    // on each side, widened by how far their glyphs reach, in pixels from the text's left end.
    // Nothing where the texts differ in width or are not measured from their characters.
    struct Stretch
    {
        qreal left = 0, right = 0, width = 0;
    };
    std::optional<Stretch> changedStretch(QStringView before, QStringView after) const;

    // The characters of a text whose glyphs may reach into the pixels from left to right
    // (from the text's left end): the first of them, how many, and where the first one
    // stands. Laid out from there alone they stand where they stand in the whole text.
    // Nothing where one of them, or a glyph of the head that may reach there, is shaped
    // with the head.
    struct Run
    {
        qsizetype first = 0, count = 0;
        qreal x = 0;
    };
    std::optional<Run> charactersIn(QStringView text, qreal left, qreal right) const;

    // Draws the characters of a run where the painter draws them in the whole text laid out
    // as one line in the box (its left edge where the first stands, the line centred between
    // its top and bottom: as high as the fonts of all its glyphs need, a fallback font's
    // too), from their kept glyphs: they are not shaped again. False, with nothing drawn,
    // where a glyph is not kept; the caller then paints the whole text.
    bool drawRun(QPainter &painter, const QRectF &box, QStringView text, const Run &run) const;

private:
    // A text as measured: where its tail begins, and where each character of the tail
    // stands (the last entry is the text's width). Kept for the last two texts: a second's
    // text is measured once for its stretch, its width and its paint.
    struct Measured
    {
        bool filled = false;
        QString text;
        qsizetype tail = 0;
        bool known = false;
        QList<qreal> at;
        // The most a glyph of the tail reaches past its advance.
        int reach = 0;
        // The line's ascent and descent: the most of every font a glyph of the text comes from.
        qreal ascent = 0, descent = 0;
        qreal position(qsizetype n) const { return at[n - tail]; }
    };
    const Measured &measured(QStringView text) const;

    // A character's advance (-1 where it is not measured alone) and how far its glyph
    // reaches past it on either side, in whole pixels with one for the smoothed edge.
    struct Character
    {
        qreal advance = -1;
        int reach = 0;
        // Its glyph in the font the painter takes, where it is laid out as one glyph of it.
        std::optional<quint32> glyph;
        // The ascent and descent of its line laid out alone: more than the font's own where
        // the glyph comes from a fallback font.
        qreal ascent = 0, descent = 0;
    };
    const Character &character(QChar c) const;
    qreal advance(QChar c) const { return character(c).advance; }
    bool pairAdds(QChar a, QChar b) const;
    // Where the tail of characters that add up begins.
    qsizetype tailStart(QStringView text) const;
    // Whether c, shaped after the letter `letter` (of a script other than Latin), whose script
    // a digit, a space or a bracket takes, is drawn as when it is shaped alone: the same
    // glyph of the same face.
    bool sameAfter(char32_t letter, QChar c) const;
    // Whether every character of the tail is drawn as when it is shaped alone.
    bool tailShapedAlone(QStringView text, qsizetype tail) const;
    // A head shaped as a whole: its width, its line's ascent and descent, and whether a
    // character of it is written right to left.
    struct Head
    {
        qreal width = 0, ascent = 0, descent = 0;
        bool rightToLeft = false;
    };
    const Head &shapedHead(QStringView head) const;

    QFontMetricsF m_metrics;
    // The font, on the device, and the font engine its glyphs are drawn from.
    QFont m_font;
    QPaintDevice *m_device = nullptr;
    mutable QRawFont m_glyphFont;
    // The most any glyph of the font reaches past its advance on either side, in whole
    // pixels: the reach of a head, which is shaped and not measured character by character.
    int m_spill = 1;
    mutable QHash<char16_t, Character> m_characters;
    mutable QHash<quint32, bool> m_pairs;
    mutable QHash<quint64, bool> m_after;
    mutable QHash<QString, Head> m_heads;
    mutable Measured m_kept[2];
    mutable int m_older = 0;
};
