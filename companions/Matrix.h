#pragma once
// TMatrix: one character as a 5 x 7 grid of dots, like a cell of an LED dot-matrix display.
// The saver builds its clock and date from rows of these cells, the stopwatch its digits.
// The cell has no input of its own; every setter repaints when the value changed.
//
// The geometry is a pure function (DotRect) so that it can be checked without painting:
// the gaps between the dots take what the cell's size leaves over after the border and the
// dots, in whole pixels.

#include <QColor>
#include <QRect>
#include <QWidget>
#include <array>

namespace dotmatrix
{

// The characters with a glyph; glyph number = 1-based position here, 0 (blank) for others.
inline constexpr char IndexString[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.:,+-*/()&$%#@=\"<>?!";
inline constexpr int GlyphCount = sizeof(IndexString); // 82 characters and the blank

// One byte per column, left to right; bit k lights the dot in row k from the top.
using Glyph = std::array<quint8, 5>;

int GlyphNumber(QChar c);
const Glyph &GlyphAt(int number); // number 0..GlyphCount-1
const Glyph &GlyphOf(QChar c);
bool IsLit(QChar c, int column, int row);

// Whether a grid of dots of dotWidth with the border fits a cell of width x height, with at
// least one pixel between neighbouring dots.
bool Fits(int width, int height, int border, int dotWidth);

// The dot of column 0..4, row 0..6 in the cell's picture, which starts one pixel in from
// the cell's edge (the cell leaves its outermost frame unpainted).
QRect DotRect(int width, int height, int border, int dotWidth, int column, int row);

} // namespace dotmatrix

class TMatrix : public QWidget
{
    Q_OBJECT
public:
    enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

    explicit TMatrix(QWidget *parent = nullptr);

    QColor BackColor() const { return m_back; }
    QColor ForeColor() const { return m_fore; }
    QColor OffColor() const { return m_off; }
    TShapeType Shape() const { return m_shape; }
    int DotWidth() const { return m_dotWidth; }
    int Border() const { return m_border; }
    QChar Matrix() const { return m_char; }

    void SetBackColor(const QColor &c);
    void SetForeColor(const QColor &c);
    void SetOffColor(const QColor &c);
    void SetShape(TShapeType s);
    // Kept unchanged when the grid would not fit the cell (Fits).
    void SetDotWidth(int w);
    void SetBorder(int b);
    void SetMatrix(QChar c);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_back{Qt::black};
    QColor m_fore{Qt::red};
    QColor m_off{0x80, 0x80, 0x80};
    TShapeType m_shape = stCircle;
    int m_dotWidth = 1;
    int m_border = 1;
    QChar m_char{0};
};
