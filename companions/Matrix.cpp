/*
 * Turns a character into lit and dark dots and paints them as one display cell. A character is
 * looked up in IndexString, its position selects a glyph of five column bytes, and paintEvent asks
 * IsLit and DotRect for each of the 35 dots. The dotmatrix functions hold no state; the widget
 * holds the colours, shape, dot width, border and character, and its setters schedule a repaint on
 * a change.
 */
#include "companions/Matrix.h"

#include <QPainter>
#include <cstring>

namespace dotmatrix
{
namespace
{
// Bit 0 is the top row. The first column of "A", 0x7E, lights rows 1 to 6 and leaves row 0 dark;
// the next, 0x09, lights rows 0 and 3.
constexpr Glyph Letters[26] = {
    {0x7E, 0x09, 0x09, 0x09, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22},
    {0x7F, 0x41, 0x41, 0x22, 0x1C}, {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x09, 0x01},
    {0x3E, 0x41, 0x49, 0x49, 0x7A}, {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00},
    {0x20, 0x40, 0x41, 0x3F, 0x01}, {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40},
    {0x7F, 0x02, 0x0C, 0x02, 0x7F}, {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E},
    {0x7F, 0x09, 0x09, 0x09, 0x06}, {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46},
    {0x26, 0x49, 0x49, 0x49, 0x32}, {0x01, 0x01, 0x7F, 0x01, 0x01}, {0x3F, 0x40, 0x40, 0x40, 0x3F},
    {0x1F, 0x20, 0x40, 0x20, 0x1F}, {0x3F, 0x40, 0x38, 0x40, 0x3F}, {0x63, 0x14, 0x08, 0x14, 0x63},
    {0x07, 0x08, 0x70, 0x08, 0x07}, {0x61, 0x51, 0x49, 0x45, 0x43},
};
// Digits and signs in the order of IndexString after the letters.
constexpr Glyph Others[30] = {
    {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00}, {0x42, 0x61, 0x51, 0x49, 0x46}, // 0 1 2
    {0x21, 0x41, 0x45, 0x4B, 0x31}, {0x18, 0x14, 0x12, 0x7F, 0x10}, {0x27, 0x45, 0x45, 0x45, 0x39}, // 3 4 5
    {0x3C, 0x4A, 0x49, 0x49, 0x31}, {0x01, 0x71, 0x09, 0x05, 0x03}, {0x36, 0x49, 0x49, 0x49, 0x36}, // 6 7 8
    {0x06, 0x49, 0x49, 0x29, 0x1E},                                                                 // 9
    {0x00, 0x60, 0x60, 0x00, 0x00}, {0x00, 0x36, 0x36, 0x00, 0x00}, {0x00, 0x50, 0x30, 0x00, 0x00}, // . : ,
    {0x08, 0x08, 0x3E, 0x08, 0x08}, {0x08, 0x08, 0x08, 0x08, 0x08}, {0x14, 0x08, 0x3E, 0x08, 0x14}, // + - *
    {0x20, 0x10, 0x08, 0x04, 0x02}, {0x00, 0x1C, 0x22, 0x41, 0x00}, {0x00, 0x41, 0x22, 0x1C, 0x00}, // / ( )
    {0x36, 0x49, 0x56, 0x20, 0x58}, {0x24, 0x2A, 0x7F, 0x2A, 0x12}, {0x23, 0x13, 0x08, 0x64, 0x62}, // & $ %
    {0x14, 0x7F, 0x14, 0x7F, 0x14}, {0x3E, 0x41, 0x4F, 0x49, 0x26}, {0x14, 0x14, 0x14, 0x14, 0x14}, // # @ =
    {0x00, 0x07, 0x00, 0x07, 0x00}, {0x08, 0x14, 0x22, 0x41, 0x00}, {0x00, 0x41, 0x22, 0x14, 0x08}, // " < >
    {0x02, 0x01, 0x51, 0x09, 0x06}, {0x00, 0x00, 0x4F, 0x00, 0x00},                                 // ? !
};

// The table of all glyphs by number: blank, upper-case letters, lower-case letters (the
// same glyphs), digits and signs.
constexpr std::array<Glyph, GlyphCount> MakeTable()
{
    // Value initialisation leaves entry 0 with no dot lit, which makes it the blank.
    std::array<Glyph, GlyphCount> table{};
    for (int i = 0; i < 26; ++i) {
        table[1 + i] = Letters[i];
        table[27 + i] = Letters[i];
    }
    // One blank and two alphabets of 26 put the digit 0 at number 53, and the last sign, "!", at
    // 82. Others must keep the order of IndexString, or characters show each other's glyphs.
    for (int i = 0; i < 30; ++i)
        table[53 + i] = Others[i];
    return table;
}
constexpr std::array<Glyph, GlyphCount> Table = MakeTable();
// 1 + 26 + 26 + 30 entries. A character added to IndexString stops the build here until the tables
// and offsets are extended too.
static_assert(GlyphCount == 83);
} // namespace

int GlyphNumber(QChar c)
{
    // Both limits matter. strchr finds the terminating zero as well, which would give number 83,
    // one past the table. Above 0x7F the cast to char would drop the high byte, so that U+0141
    // would show as "A".
    if (c.unicode() == 0 || c.unicode() > 0x7F)
        return 0;
    const char *hit = std::strchr(IndexString, char(c.unicode()));
    return hit ? int(hit - IndexString) + 1 : 0;
}

const Glyph &GlyphAt(int number)
{
    // A number outside the table gives the blank, so the returned reference is valid for any int
    // and refers to static data.
    return Table[number >= 0 && number < GlyphCount ? number : 0];
}

const Glyph &GlyphOf(QChar c)
{
    return GlyphAt(GlyphNumber(c));
}

bool IsLit(QChar c, int column, int row)
{
    if (column < 0 || column > 4 || row < 0 || row > 6)
        return false;
    return GlyphOf(c)[column] & (1 << row);
}

bool Fits(int width, int height, int border, int dotWidth)
{
    // Five columns have four gaps and seven rows have six, hence the 4 and 6 for one pixel each.
    // Border 2 and dot width 4 need at least 28 x 40.
    return width >= 2 * border + 5 * dotWidth + 4 && height >= 2 * border + 7 * dotWidth + 6;
}

QRect DotRect(int width, int height, int border, int dotWidth, int column, int row)
{
    // Integer divisions that truncate toward zero, as C++ does.
    const int gapY = (height - 2 * border - 7 * dotWidth) / 6;
    // The division drops the remainder: width 31, border 2 and dot width 4 leave 7 pixels for 4
    // gaps, so each gap is 1 and the columns are 5 pixels apart.
    const int gapX = (width - 2 * border - 5 * dotWidth) / 4;
    const int x = border + column * (dotWidth + gapX) - gapX;
    const int y = border + row * (dotWidth + gapY) - gapY;
    return QRect(x, y, dotWidth, dotWidth);
}

} // namespace dotmatrix

TMatrix::TMatrix(QWidget *parent) : QWidget(parent)
{
    // Not opaque: the outermost pixel frame, which the cell leaves alone, shows the parent.
    resize(8, 10);
}

// update() only schedules the painting, so several setters called in a row usually end in one
// repaint.
void TMatrix::SetBackColor(const QColor &c)
{
    if (c != m_back) {
        m_back = c;
        update();
    }
}

void TMatrix::SetForeColor(const QColor &c)
{
    if (c != m_fore) {
        m_fore = c;
        update();
    }
}

void TMatrix::SetOffColor(const QColor &c)
{
    if (c != m_off) {
        m_off = c;
        update();
    }
}

void TMatrix::SetShape(TShapeType s)
{
    if (s != m_shape) {
        m_shape = s;
        update();
    }
}

void TMatrix::SetDotWidth(int w)
{
    // Checked against the present size, so resize the cell first: at the initial 8 x 10 with
    // border 1, a dot width of 2 needs 16 x 22 and is silently refused.
    if (w != m_dotWidth && w >= 0 && w <= 0xFFFF && dotmatrix::Fits(width(), height(), m_border, w)) {
        m_dotWidth = w;
        update();
    }
}

void TMatrix::SetBorder(int b)
{
    // Checked with the present dot width, so the order of the two setters matters: in a 30 x 40
    // cell with dot width 4, a border of 4 is accepted only after the dots are made smaller.
    if (b != m_border && b >= 0 && b <= 0xFFFF && dotmatrix::Fits(width(), height(), b, m_dotWidth)) {
        m_border = b;
        update();
    }
}

void TMatrix::SetMatrix(QChar c)
{
    if (c != m_char) {
        m_char = c;
        update();
    }
}

void TMatrix::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The outermost pixel frame is the parent's: the picture starts one pixel in.
    const QRect picture(1, 1, width() - 2, height() - 2);
    if (picture.isEmpty())
        return;
    // Set before the translation, while picture is still in widget coordinates; it keeps every
    // later drawing step off the outer frame.
    p.setClipRect(picture);
    p.fillRect(picture, m_back);
    p.translate(1, 1);
    // Only round shapes are smoothed; rectangles keep sharp pixel edges.
    p.setRenderHint(QPainter::Antialiasing, m_shape == stEllipse || m_shape == stCircle);
    // Lit dots get their outline in the off colour too; only the fill shows the state. Pen width 0
    // stays one pixel wide under any scaling.
    p.setPen(QPen(m_off, 0));
    // The inner division is in whole numbers: dot width 10 gives 2 and a radius of 1.0, while
    // widths below 4 give 0 and square corners.
    const qreal corner = (m_dotWidth / 4) / 2.0;
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 7; ++row) {
            const QRect dot = dotmatrix::DotRect(width(), height(), m_border, m_dotWidth, column, row);
            const QColor fill = dotmatrix::IsLit(m_char, column, row) ? m_fore : m_off;
            // Too small for an outline and a fill: the dot shows its state alone.
            if (m_dotWidth <= 2) {
                p.fillRect(dot, fill);
                continue;
            }
            p.setBrush(fill);
            // A one-pixel outline adds a pixel right and below: the dot keeps its width.
            const QRect outline(dot.topLeft(), dot.size() - QSize(1, 1));
            switch (m_shape) {
            case stRectangle:
            case stSquare:
                p.drawRect(outline);
                break;
            case stRoundRect:
            case stRoundSquare:
                p.drawRoundedRect(outline, corner, corner);
                break;
            case stEllipse:
            case stCircle:
                p.drawEllipse(outline);
                break;
            }
        }
}
