// The widths taken from kept advances: whatever the text and the font, a width given is the
// width the painter lays the text out with, and a stretch given covers every character that
// changed.

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QtMath>
#include <gtest/gtest.h>

#include "foundation/TextWidths.h"

namespace
{

const char *const SampleTexts[] = {
    "08:15:42",     "9:59:59",      "-00:00:01",  "\u00dc 000:00:00", "Akku 100%",  "+M 00.0000%",
    "AVAVA To Ty",  "office fi fl", "e\u0301t\u00e9", "\u65e5\u672c 12:00", "\U0001F600 1:00", "a\tb",
    "Projekt Alpha 1:23:45", "",
};

TEST(TextWidths, AWidthGivenIsTheLaidOutWidth)
{
    QFont big = QApplication::font();
    big.setPointSize(20);
    QFont serif(QStringLiteral("DejaVu Serif"), 11);
    serif.setItalic(true);
    for (const QFont &font : {QApplication::font(), big, serif}) {
        const TTextWidths widths(font);
        const QFontMetricsF metrics(font);
        for (const char *t : SampleTexts) {
            const QString text = QString::fromUtf8(t);
            if (const auto w = widths.width(text)) {
                EXPECT_EQ(*w, metrics.horizontalAdvance(text)) << t << " " << font.toString().toStdString();
                // As whole pixels: rounded as the integer metrics round it.
                EXPECT_EQ(qFloor(*w + 0.5), QFontMetrics(font).horizontalAdvance(text)) << t;
            }
        }
        // The texts of a running time are measured from the advances, not shaped, after a
        // name of any kind.
        for (const char *t : {"08:15:42", "Projekt Alpha 1:23:45", "AVAVA [0:00:01]", "\u65e5\u672c 12:00"})
            EXPECT_TRUE(widths.width(QString::fromUtf8(t))) << t;
    }
}

TEST(TextWidths, TheStretchCoversEveryChangedCharacter)
{
    const QFont font = QApplication::font();
    const TTextWidths widths(font);
    const QFontMetricsF metrics(font);
    const struct {
        const char *before, *after;
        bool measured;
    } cases[] = {
        {"08:00:00", "08:00:01", true},
        {"08:59:59", "09:00:00", true},
        {"0:00:09", "0:00:10", true},
        {"Akku 99%", "Akku 100%", false}, // of another length
        {"A 1:11", "A 1:18", true},
        {"\u65e5 1:11", "\u65e5 1:12", true}, // a character from another font before it
        {"AVAVA [1:11]", "AVAVA [1:12]", true},  // a name that kerns before it
        {"1:11 e\u0301", "1:12 e\u0301", false},  // the change in what is shaped as a whole
    };
    for (const auto &c : cases) {
        const QString before = QString::fromUtf8(c.before), after = QString::fromUtf8(c.after);
        const auto stretch = widths.changedStretch(before, after);
        // Texts of equal length but different width are painted whole too.
        const bool sameWidth = metrics.horizontalAdvance(before) == metrics.horizontalAdvance(after);
        EXPECT_EQ(bool(stretch), c.measured && sameWidth) << c.before;
        if (!stretch)
            continue;
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (before[i] == after[i])
                continue;
            const qreal left = metrics.horizontalAdvance(after.left(i));
            const qreal right = metrics.horizontalAdvance(after.left(i + 1));
            EXPECT_LE(stretch->left, left) << c.before << " " << i;
            EXPECT_GE(stretch->right, right) << c.before << " " << i;
        }
    }
}

// The characters found for a stretch of pixels, laid out from where the first stands, stand
// where they stand in the whole text, and none whose glyph may reach into the stretch is left out.
TEST(TextWidths, TheCharactersOfAStretchStandWhereTheWholeTextPutsThem)
{
    QFont big = QApplication::font();
    big.setPointSize(20);
    for (const QFont &font : {QApplication::font(), big}) {
        const TTextWidths widths(font);
        const QFontMetricsF metrics(font);
        for (const char *t : SampleTexts) {
            const QString text = QString::fromUtf8(t);
            const qreal whole = metrics.horizontalAdvance(text);
            for (qreal left = 0; left < whole + 10; left += 7) {
                const auto run = widths.charactersIn(text, left, left + 9);
                if (!run)
                    continue;
                EXPECT_EQ(run->x, metrics.horizontalAdvance(text.left(run->first))) << t << " " << left;
                for (qsizetype j = 1; j <= run->count; ++j)
                    EXPECT_EQ(run->x + metrics.horizontalAdvance(text.mid(run->first, j)),
                              metrics.horizontalAdvance(text.left(run->first + j)))
                        << t << " " << left << " " << j;
                for (qsizetype i = 0; i < text.size(); ++i) {
                    if (i >= run->first && i < run->first + run->count)
                        continue;
                    // Where the character's glyph puts ink, a pixel wider for its smoothed edge.
                    const qreal at = metrics.horizontalAdvance(text.left(i));
                    const QRectF ink = metrics.boundingRect(text[i]);
                    const qreal from = at + qMin<qreal>(0, ink.left()) - 1;
                    const qreal to = qMax(metrics.horizontalAdvance(text.left(i + 1)), at + ink.right()) + 1;
                    EXPECT_TRUE(to <= left || from >= left + 9) << t << " " << left << " " << i;
                }
            }
        }
        // The seconds of a running time after a name are found without the name.
        const QString running = QStringLiteral("Projekt Alpha 1:23:45");
        const qreal end = metrics.horizontalAdvance(running);
        const auto last = widths.charactersIn(running, end - 3, end);
        ASSERT_TRUE(last);
        EXPECT_GE(last->first, running.size() - 3);
    }
}

} // namespace
