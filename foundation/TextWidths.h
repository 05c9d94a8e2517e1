#pragma once
// The advances of a font's characters, kept per font: a text that changes a few characters
// each second (a running time) is measured from them instead of being shaped anew. A text is
// measured as a head, shaped once and kept (the few last heads), and a tail of characters
// whose neighbours never kern, form a ligature or fall back to another font (each pair is
// checked once against the shaped pair). Where the change of a text reaches into its head,
// the answer is "not known", and the caller measures or paints as a whole.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>
#include <optional>

class TTextWidths
{
public:
    explicit TTextWidths(const QFont &font, QPaintDevice *device = nullptr);

    // The advance of the whole text, as the painter lays it out, or nothing where it is not
    // the sum of its characters' advances.
    std::optional<qreal> width(QStringView text) const;
    // The most a glyph reaches past its advance on either side, in whole pixels.
    int spill() const { return m_spill; }

    // The part of a text of equal width that changed: the range of its characters, one more
    // on each side, in pixels from the text's left end. Nothing where the texts differ in
    // width or are not measured from their characters.
    struct Stretch
    {
        qreal left = 0, right = 0, width = 0;
    };
    std::optional<Stretch> changedStretch(QStringView before, QStringView after) const;

private:
    qreal advance(QChar c) const;
    bool pairAdds(QChar a, QChar b) const;
    // Where the tail of characters that add up begins.
    qsizetype tailStart(QStringView text) const;
    qreal shapedHead(QStringView head) const;
    // The sum of the advances of the first count characters (those measured alone).
    qreal prefix(QStringView text, qsizetype count) const;

    QFontMetricsF m_metrics;
    int m_spill = 1;
    mutable QHash<char16_t, qreal> m_advances;
    mutable QHash<quint32, bool> m_pairs;
    mutable QHash<QString, qreal> m_heads;
};
