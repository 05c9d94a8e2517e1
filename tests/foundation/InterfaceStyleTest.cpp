// A caption with an underlined letter is drawn inside the room it measures, with its line
// under the letter: with Qt's own drawing a pair kerned across that letter ("To") came out
// wider, and the label cut the edge of its last letter ("Tc").

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "foundation/InterfaceStyle.h"

namespace
{

// The rightmost column and the number of pixels with ink in the image.
struct Ink {
    int right = -1;
    int pixels = 0;
};

Ink inkOf(QLabel &label, const QSize &size)
{
    label.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    label.render(&image);
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                ink.right = std::max(ink.right, x);
                ++ink.pixels;
            }
    return ink;
}

TEST(InterfaceStyle, AnUnderlinedCaptionStaysInsideTheRoomItMeasures)
{
    TInterfaceStyle style;
    QLineEdit buddy;
    for (const char *caption : {"&To", "T&o", "&Year", "Y&ear", "Calculation &period", "&Verzeichnis", "A&&B &To",
                                "&Ώρα", "時刻(&T)"})
        for (const int points : {9, 12, 14}) {
            SCOPED_TRACE(std::string(caption) + " at " + std::to_string(points) + " pt");
            QLabel label(QString::fromUtf8(caption));
            label.setStyle(&style);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSize(points);
            label.setFont(font);
            label.setBuddy(&buddy);
            const QSize hint = label.sizeHint();
            // Drawn with room to spare, the caption ends where it ends in the room it asks for.
            const Ink roomy = inkOf(label, hint + QSize(40, 0));
            EXPECT_LT(roomy.right, hint.width()) << "drawn " << roomy.right + 1 << " px wide in " << hint.width();
            // The letter is underlined: the same caption without it shows less ink.
            QLabel plain(QString::fromUtf8(caption));
            plain.setStyle(&style);
            plain.setFont(font);
            plain.setText(plain.text().replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&'));
            EXPECT_GT(roomy.pixels, inkOf(plain, hint + QSize(40, 0)).pixels);
        }
}

} // namespace
