// The dot-matrix cell: which dots a character lights, where the dots lie, and that the
// painted cell shows exactly those dots.

#include <QImage>
#include <gtest/gtest.h>

#include "companions/Matrix.h"

namespace
{

// A glyph as seven rows of five dots, "#" lit, "." unlit.
QStringList rowsOf(QChar c)
{
    QStringList rows;
    for (int row = 0; row < 7; ++row) {
        QString line;
        for (int column = 0; column < 5; ++column)
            line += dotmatrix::IsLit(c, column, row) ? u'#' : u'.';
        rows << line;
    }
    return rows;
}

TEST(MatrixGlyphs, CharactersShowAsRowsOfDotsTopRowFromBitZero)
{
    const struct {
        QChar c;
        QStringList rows;
    } cases[] = {
        {u'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {u'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
        {u':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
        {u'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
        {u'"', {".#.#.", ".#.#.", ".#.#.", ".....", ".....", ".....", "....."}},
        {u'!', {"..#..", "..#..", "..#..", "..#..", ".....", ".....", "..#.."}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rowsOf(c.c), c.rows) << QString(c.c).toStdString();
}

TEST(MatrixGlyphs, LowerCaseLettersShareTheUpperCaseGlyphs)
{
    for (char c = 'a'; c <= 'z'; ++c)
        EXPECT_EQ(dotmatrix::GlyphOf(QChar(c)), dotmatrix::GlyphOf(QChar(c - 'a' + 'A'))) << c;
}

TEST(MatrixGlyphs, CharactersWithoutAGlyphLightNoDot)
{
    const QStringList blank(7, QStringLiteral("....."));
    for (const QChar c : {QChar(u' '), QChar(0), QChar(0xFF11) /* full-width 1 */, QChar(u'ä'), QChar(u'_')})
        EXPECT_EQ(rowsOf(c), blank) << int(c.unicode());
    // Every character of the index has a glyph of its own number, and every glyph lights a dot.
    const QString index = QString::fromLatin1(dotmatrix::IndexString);
    ASSERT_EQ(index.size(), 82);
    for (int i = 0; i < index.size(); ++i) {
        EXPECT_EQ(dotmatrix::GlyphNumber(index.at(i)), i + 1);
        EXPECT_NE(rowsOf(index.at(i)), blank) << index.at(i).toLatin1();
    }
}

TEST(MatrixGeometry, DotsOfTheCellSizesInUse)
{
    const struct {
        int width, height, border, dotWidth;
        QRect first, last; // column 0 row 0, column 4 row 6
        bool spaced;       // room for a pixel between the dots
    } cases[] = {
        {45, 61, 3, 7, {2, 2, 7, 7}, {34, 50, 7, 7}, true}, // saver clock
        {38, 52, 2, 6, {1, 1, 6, 6}, {29, 43, 6, 6}, true}, // saver date
        {42, 56, 4, 6, {3, 3, 6, 6}, {31, 45, 6, 6}, true}, // stopwatch digits
        {33, 45, 2, 5, {1, 1, 5, 5}, {25, 37, 5, 5}, true}, // stopwatch tenths
        {8, 10, 1, 1, {1, 1, 1, 1}, {5, 7, 1, 1}, false},   // a new cell: the dots touch
    };
    for (const auto &c : cases) {
        EXPECT_EQ(dotmatrix::Fits(c.width, c.height, c.border, c.dotWidth), c.spaced) << c.width;
        EXPECT_EQ(dotmatrix::DotRect(c.width, c.height, c.border, c.dotWidth, 0, 0), c.first) << c.width;
        EXPECT_EQ(dotmatrix::DotRect(c.width, c.height, c.border, c.dotWidth, 4, 6), c.last) << c.width;
        // Every dot lies inside the picture, one pixel in from the cell's edge.
        EXPECT_TRUE(QRect(0, 0, c.width - 2, c.height - 2).contains(c.last)) << c.width;
    }
}

TEST(MatrixGeometry, ADotWidthOrBorderThatDoesNotFitIsRefused)
{
    TMatrix cell;
    cell.resize(20, 40);
    cell.SetDotWidth(2);
    ASSERT_EQ(cell.DotWidth(), 2);
    cell.SetDotWidth(4); // 2 + 20 + 4 = 26 > 20
    EXPECT_EQ(cell.DotWidth(), 2);
    cell.SetDotWidth(3); // 2 + 15 + 4 = 21 > 20
    EXPECT_EQ(cell.DotWidth(), 2);
    cell.SetBorder(3); // 6 + 10 + 4 = 20: fits
    EXPECT_EQ(cell.Border(), 3);
    cell.SetBorder(4);
    EXPECT_EQ(cell.Border(), 3);
}

TEST(MatrixPainting, EveryGlyphIsPaintedDotForDot)
{
    TMatrix cell;
    cell.resize(42, 56);
    cell.SetBorder(4);
    cell.SetDotWidth(6);
    cell.SetShape(TMatrix::stSquare);
    cell.SetBackColor(Qt::blue);
    cell.SetOffColor(Qt::darkGray);
    cell.SetForeColor(Qt::red);
    const QString index = QString::fromLatin1(dotmatrix::IndexString) + QChar(0);
    for (const QChar c : index) {
        cell.SetMatrix(c);
        const QImage image = cell.grab().toImage();
        for (int column = 0; column < 5; ++column)
            for (int row = 0; row < 7; ++row) {
                const QRect dot = dotmatrix::DotRect(42, 56, 4, 6, column, row).translated(1, 1);
                const QColor want = dotmatrix::IsLit(c, column, row) ? Qt::red : Qt::darkGray;
                ASSERT_EQ(image.pixelColor(dot.center()), want)
                    << c.toLatin1() << " " << column << "," << row;
                // The outline is the unlit colour, and the gap between dots the background.
                ASSERT_EQ(image.pixelColor(dot.topLeft()), QColor(Qt::darkGray));
                ASSERT_EQ(image.pixelColor(dot.topRight() + QPoint(1, 0)), QColor(Qt::blue));
            }
    }
}

} // namespace
