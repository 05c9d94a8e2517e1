// The clock's running time: a new second painted in its changed stretch alone leaves on the
// screen exactly what painting the whole new text leaves, in any font and wherever the
// centring puts the text (on a whole pixel or between two), and a change of the last digits
// paints a narrow stretch only where the font's glyphs do not change with their neighbours;
// on a scaled screen too.

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

#include "clock/ClockPanel.h"
#include "tests/common/ScreenPixels.h"
#include "tests/common/WaitUntil.h"

namespace
{

struct PaintWatch : QObject {
    QRegion painted;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(e)->region();
        return false;
    }
};

// The same on a scaled screen, where the glyphs and the frame's edges stand on parts of pixels:
// the part the second painted, painted over the whole old text, against the whole new text.
int differingFromWholeScaled(TClockPanel &panel, qreal ratio, const QString &before, const QString &after,
                             const QRegion &part)
{
    const auto scaled = [&] {
        QImage image((QSizeF(panel.size()) * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        return image;
    };
    QImage screen = scaled();
    panel.setText(before);
    panel.render(&screen);
    panel.setText(after);
    panel.render(&screen, part.boundingRect().topLeft(), part);
    QImage whole = scaled();
    panel.render(&whole);
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            differing += screen.pixel(x, y) != whole.pixel(x, y);
    return differing;
}

TEST(ClockPanelPaint, ANewSecondOnTheScreenIsTheWholeNewText)
{
    TClockPanel panel;
    panel.setColours(QColor(0x20, 0x4A, 0x87), QColor(255, 250, 220));
    panel.setText(QStringLiteral("8:15:00"));
    panel.show();
    ASSERT_TRUE(waitUntil([&] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }, 5000));
    PaintWatch watch;
    panel.installEventFilter(&watch);

    struct Look {
        const char *family;
        int points;
        bool bold, italic;
        // Its glyphs depend on their neighbours: the second is painted whole, never wrong.
        bool contextual = false;
    };
    const Look looks[] = {
        {nullptr, 9, false, false},
        {nullptr, 9, true, false},
        {nullptr, 23, false, false},
        {nullptr, 26, false, true},            // slanted glyphs reach past their advances
        {"Nimbus Sans", 17, true, false},      // lacks the sun: it comes from another font
        {"Fira Code", 14, false, false, true}, // a colon beside a digit takes another glyph
    };
    const struct {
        const char *before, *after;
        bool narrow; // only the last digits change
    } seconds[] = {
        {"8:15:58", "8:15:59", true},
        {"8:15:59", "8:16:00", false},
        {"\u00fc -00:00:02", "\u00fc -00:00:01", true},
        {"\u00fc -00:00:01", "\u00fc -00:00:00", true},
        {"\u00dc 000:00:09", "\u00dc 000:00:10", true},
        {"+M 00.0123%", "+M 00.0124%", true},
        {"T 7:59:59", "T 8:00:00", false},
        {"A -00:00:01", "A +00:00:00", false}, // a sign of another width: painted whole
        {"9:59:59", "10:00:00", false},        // longer
        {"Akku 99%", "Akku 100%", false},
        // Characters the font lacks, from another font, before the running time.
        {"\u2600\U0001D400 0:00:41", "\u2600\U0001D400 0:00:42", true},
        // A caption in a script of a fallback font with a higher line, or written right to left.
        {"\u65e5\u672c 0:00:41", "\u65e5\u672c 0:00:42", false},
        {"\u05e9\u05e2\u05d4 0:00:41", "\u05e9\u05e2\u05d4 0:00:42", false},
    };
    for (const Look &look : looks) {
        QFont font = QApplication::font();
        if (look.family)
            font.setFamilies({QString::fromLatin1(look.family)});
        font.setPointSize(look.points);
        font.setBold(look.bold);
        font.setItalic(look.italic);
        panel.setFont(font);
        // A pixel more or less of room moves the centred text by half a pixel.
        for (int reserve : {0, 1}) {
            panel.setRightReserve(reserve);
            for (const auto &s : seconds) {
                const QString before = QString::fromUtf8(s.before), after = QString::fromUtf8(s.after);
                const std::string name = std::string(look.family ? look.family : "default") + " " +
                                         std::to_string(look.points) + (look.bold ? " bold" : "") +
                                         (look.italic ? " italic" : "") + " reserve " +
                                         std::to_string(reserve) + ": " + s.before + " -> " + s.after;
                panel.setText(before);
                panel.repaint();
                QApplication::processEvents();
                watch.painted = QRegion();
                {
                    // As the clock's second does: painted at once.
                    TClockPanel::PaintTogether together(&panel);
                    panel.setText(after);
                }
                QApplication::processEvents();
                // Taken before the whole paint below adds its own.
                const QRegion painted = watch.painted;
                EXPECT_FALSE(painted.isEmpty()) << name;
                EXPECT_EQ(differingFromWhole(panel), 0) << name;
                // The part painted on an unscaled screen, rendered at other scales (a screen
                // that is scaled itself is compared above).
                if (panel.devicePixelRatioF() == 1)
                    for (qreal ratio : {1.5, 2.0})
                        EXPECT_EQ(differingFromWholeScaled(panel, ratio, before, after, painted), 0)
                            << name << " scaled " << ratio;
                if (s.narrow && !look.contextual)
                    EXPECT_LT(painted.boundingRect().width(), panel.width() / 2) << name;
            }
        }
    }
}

} // namespace
