// The bar's text: a new second painted in its stretch alone leaves on the screen exactly what
// painting the whole new text leaves, and the bar under it is not painted again.

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

#include "client/BarText.h"
#include "tests/common/ScreenPixels.h"
#include "tests/common/WaitUntil.h"

namespace
{

struct PaintWatch : QObject {
    QWidget *text = nullptr, *bar = nullptr;
    QRegion textPainted;
    int barPaints = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o == text)
            textPainted += static_cast<QPaintEvent *>(e)->region();
        else if (e->type() == QEvent::Paint && o == bar)
            ++barPaints;
        return false;
    }
};

// Whatever fonts the glyphs of a name come from (the bar's own, or a fallback font that needs
// a higher line), whichever way its script runs, and however the font kerns.
TEST(BarText, ANewSecondOnTheScreenIsTheWholeNewText)
{
    QFrame bar;
    bar.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar.setLineWidth(2);
    bar.setAutoFillBackground(true);
    QPalette colours = bar.palette();
    colours.setColor(QPalette::Window, QColor(255, 244, 170));
    colours.setColor(QPalette::WindowText, QColor(20, 40, 120));
    bar.setPalette(colours);
    auto *text = new TBarText(&bar);
    auto *row = new QHBoxLayout(&bar);
    row->setContentsMargins(1, 0, 2, 0);
    row->addWidget(text);
    bar.resize(260, 24);
    bar.show();
    ASSERT_TRUE(waitUntil([&] { return bar.windowHandle() && bar.windowHandle()->isExposed(); }, 5000));

    PaintWatch watch;
    watch.text = text;
    watch.bar = &bar;
    text->installEventFilter(&watch);
    bar.installEventFilter(&watch);

    // The bar's font: the program's own, one that kerns, and one with few scripts of its own
    // (the names of other scripts come from a fallback font with another height).
    const struct {
        const char *family;
        bool bold;
    } looks[] = {{nullptr, true}, {"DejaVu Sans", false}, {"Nimbus Sans", true}};
    enum Paint { Narrow, Some, Whole, None };
    const struct {
        const char *before, *after;
        Paint paint;
    } seconds[] = {
        {"Projekt\u00afBesprechung [01:02:03]", "Projekt\u00afBesprechung [01:02:04]", Narrow},
        {"Projekt\u00afBesprechung [01:02:09]", "Projekt\u00afBesprechung [01:02:10]", Narrow},
        {"AVAVA To [0:59:59]", "AVAVA To [1:00:00]", Some}, // a name that kerns
        // Names in other scripts: the time after them may be shaped with their script.
        {"\u65e5\u672c [0:00:01]", "\u65e5\u672c [0:00:02]", Some},
        {"\u4f1a\u8b70[0:00:09]", "\u4f1a\u8b70[0:00:10]", Some},
        {"\u03a3\u03cd\u03c3\u03ba\u03b5\u03c8\u03b7 [0:00:01]",
         "\u03a3\u03cd\u03c3\u03ba\u03b5\u03c8\u03b7 [0:00:02]", Some},
        {"\u092c\u0948\u0920\u0915 [0:00:01]", "\u092c\u0948\u0920\u0915 [0:00:02]", Some},
        // Written right to left: the time stands before the name.
        {"\u05d9\u05e9\u05d9\u05d1\u05d4 [0:00:01]", "\u05d9\u05e9\u05d9\u05d1\u05d4 [0:00:02]", Whole},
        {"\u0627\u062c\u062a\u0645\u0627\u0639 [0:00:01]", "\u0627\u062c\u062a\u0645\u0627\u0639 [0:00:02]",
         Whole},
        {"Pause 9:59:59", "Pause 10:00:00", Whole}, // longer
        {"Eine T\u00e4tigkeit mit einem Namen breiter als der Balken [0:00:01]",
         "Eine T\u00e4tigkeit mit einem Namen breiter als der Balken [0:00:02]", None},
    };
    for (const auto &look : looks) {
        QFont font = QApplication::font();
        if (look.family)
            font.setFamilies({QString::fromLatin1(look.family)});
        font.setBold(look.bold);
        text->setFont(font);
        for (const auto &s : seconds) {
            const QString before = QString::fromUtf8(s.before), after = QString::fromUtf8(s.after);
            const std::string name = std::string(look.family ? look.family : "default") +
                                     (look.bold ? " bold: " : ": ") + s.before + " -> " + s.after;
            text->setText(before);
            text->repaint();
            QApplication::processEvents();
            watch.textPainted = QRegion();
            watch.barPaints = 0;
            text->setText(after);
            QApplication::processEvents();
            const QRegion painted = watch.textPainted;
            const int barPaints = watch.barPaints;

            EXPECT_EQ(differingFromWhole(bar), 0) << name;
            EXPECT_EQ(barPaints, 0) << name;
            switch (s.paint) {
            case Narrow: // a change of the last digits is a narrow part of the text
                EXPECT_LT(painted.boundingRect().width(), text->width() / 3) << name;
                break;
            case Some:
                EXPECT_FALSE(painted.isEmpty()) << name;
                break;
            case Whole:
                EXPECT_EQ(painted.boundingRect(), text->rect()) << name;
                break;
            case None: // beyond the bar's end
                EXPECT_TRUE(painted.isEmpty()) << name;
                break;
            }
        }
    }
}

} // namespace
