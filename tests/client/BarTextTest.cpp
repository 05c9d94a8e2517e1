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
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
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

    const struct {
        const char *before, *after;
    } seconds[] = {
        {"Projekt\u00afBesprechung [01:02:03]", "Projekt\u00afBesprechung [01:02:04]"},
        {"Projekt\u00afBesprechung [01:02:09]", "Projekt\u00afBesprechung [01:02:10]"},
        {"AVAVA To [0:59:59]", "AVAVA To [1:00:00]"},          // a name that kerns
        {"\u65e5\u672c [0:00:01]", "\u65e5\u672c [0:00:02]"},  // a name from another font
        {"Pause 9:59:59", "Pause 10:00:00"},                   // longer: painted whole
        {"Eine T\u00e4tigkeit mit einem Namen breiter als der Balken [0:00:01]",
         "Eine T\u00e4tigkeit mit einem Namen breiter als der Balken [0:00:02]"},
    };
    for (const auto &s : seconds) {
        const QString before = QString::fromUtf8(s.before), after = QString::fromUtf8(s.after);
        text->setText(before);
        text->repaint();
        QApplication::processEvents();
        watch.textPainted = QRegion();
        watch.barPaints = 0;
        text->setText(after);
        QApplication::processEvents();
        const QRegion painted = watch.textPainted;
        const int barPaints = watch.barPaints;

        const QImage screen = bar.screen()->grabWindow(bar.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(screen.size(), whole.size()) << s.after;
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                differing += screen.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differing, 0) << s.before << " -> " << s.after;
        EXPECT_EQ(barPaints, 0) << s.after;
        // A change of the last digits is a narrow part of the text (where it shows at all).
        const bool lastDigits = before.size() == after.size() && before.chopped(3) == after.chopped(3);
        if (after.startsWith(QStringLiteral("Eine")))
            EXPECT_TRUE(painted.isEmpty()) << s.after;
        else if (lastDigits)
            EXPECT_LT(painted.boundingRect().width(), text->width() / 3) << s.after;
        else
            EXPECT_FALSE(painted.isEmpty()) << s.after;
    }
}

} // namespace
