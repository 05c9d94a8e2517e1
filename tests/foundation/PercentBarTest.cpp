/*
 * Checks the text and fill geometry of a percent bar, then the shortening of a long text to a
 * pixel width. The expected rectangles leave two pixels free at each edge, so a side of 90 has 86
 * to fill.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "../common/QtPrinters.h"
#include "foundation/PercentBar.h"

namespace
{

TEST(PercentBar, ThePercentageIsClampedAndFillsFromTheLeftOrTheBottom)
{
    TPERCENT bar;
    EXPECT_EQ(bar.size(), QSize(90, 20));
    bar.setPercentShaded(150);
    EXPECT_EQ(bar.shownText(), "100%");
    bar.setPercentShaded(-5);
    EXPECT_EQ(bar.shownText(), "0%");
    bar.setShowPercent(false);
    bar.setCaption("Kopieren");
    EXPECT_EQ(bar.shownText(), "Kopieren");

    // Half of the 86 usable columns is 43, so the fill covers 2 to 44; QRect's second corner is
    // still inside the rectangle.
    EXPECT_EQ(PercentFillRect(90, 20, 50), QRect(QPoint(2, 2), QPoint(44, 17)));
    EXPECT_EQ(PercentFillRect(90, 20, 100), QRect(QPoint(2, 2), QPoint(87, 17)));
    EXPECT_EQ(PercentFillRect(90, 20, 0).width(), 0);
    // Taller than wide: from the bottom.
    EXPECT_EQ(PercentFillRect(20, 90, 25), QRect(QPoint(2, 67), QPoint(17, 87)));
    // 150 counts as 100 here too, so the function clamps by itself and does not rely on the bar.
    EXPECT_EQ(PercentFillRect(20, 90, 150), QRect(QPoint(2, 2), QPoint(17, 87)));
}

TEST(PercentBar, ALongPathKeepsItsFirstFolderAndItsFileName)
{
    const QFontMetrics fm(QFont("DejaVu Sans", 9));
    const QString path = "/home/anna/Dokumente/Projekte/2026/Abrechnung/Stunden/Arbeitszeit_202605.txt";
    // The width is measured from the wanted result plus 40 pixels of slack, so it holds with other
    // font metrics too.
    const int width = fm.horizontalAdvance("/home/…/Arbeitszeit_202605.txt") + 40;
    const QString shown = EllipsText(path, fm, width, TEllipsType::etPathEllips);
    EXPECT_TRUE(shown.startsWith("/home/…/")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/Arbeitszeit_202605.txt")) << shown.toStdString();
    EXPECT_LE(fm.horizontalAdvance(shown), width);
    const QString end = EllipsText(path, fm, width, TEllipsType::etEndEllips);
    EXPECT_TRUE(end.startsWith("/home/anna") && end.endsWith(QChar(0x2026))) << end.toStdString();
    EXPECT_EQ(EllipsText(path, fm, width, TEllipsType::etNone), path);
    EXPECT_EQ(EllipsText("kurz", fm, width, TEllipsType::etPathEllips), "kurz");
}

} // namespace
