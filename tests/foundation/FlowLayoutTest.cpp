// A flow of controls keeps each control whole at every width: side by side while they fit,
// in further lines where they do not, never past the edge, never over each other, and as
// high as heightForWidth says; a group added as one layout never breaks across lines.

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

#include "foundation/FlowLayout.h"
#include "foundation/LeastSize.h"

namespace
{

struct FlowWindow {
    QWidget window;
    TFlowLayout *flow = nullptr;
    QList<QWidget *> controls;
    QLabel *caption = nullptr;
    QLineEdit *field = nullptr;

    // stretchAt: the number of items before the stretch, -1 for none.
    explicit FlowWindow(int stretchAt)
    {
        auto *v = new QVBoxLayout(&window);
        flow = new TFlowLayout;
        if (stretchAt == 0)
            flow->addStretch();
        for (const char *text : {"<<<", "Heute", "Aktualisieren", "FTP"}) {
            controls << new QPushButton(QString::fromUtf8(text));
            flow->addWidget(controls.last());
        }
        controls << new QCheckBox(QStringLiteral("Kalenderwoche"));
        flow->addWidget(controls.last());
        if (stretchAt > 0)
            flow->addStretch();
        auto *pair = new QHBoxLayout;
        caption = new QLabel(QStringLiteral("Zeitraum:"));
        field = new QLineEdit(QStringLiteral("01.11.2026 - 31.01.2027"));
        pair->addWidget(caption);
        pair->addWidget(field);
        flow->addLayout(pair);
        controls << caption << field;
        v->addLayout(flow);
        v->addStretch();
    }

    int oneLineWidth() const { return flow->sizeHint().width() + 40; }
};

TEST(FlowLayout, EveryControlStaysWholeAndInsideAtEveryWidth)
{
    // No stretch, all at the right edge, the caption and its field at the right end.
    for (const int stretchAt : {-1, 0, 5}) {
        FlowWindow probe(stretchAt);
        const int wide = probe.oneLineWidth();
        const int narrowest = probe.flow->minimumSize().width() + 30;
        for (const int width : {wide + 100, wide, wide * 2 / 3, wide / 2, narrowest}) {
            SCOPED_TRACE("stretch at " + std::to_string(stretchAt) + ", " + std::to_string(width) + " px");
            FlowWindow w(stretchAt);
            w.window.resize(width, 400);
            w.window.show();
            QCoreApplication::processEvents();
            const QRect room = w.flow->contentsRect();
            int lines = 0, lastTop = -1, bottom = 0;
            for (int i = 0; i < w.controls.size(); ++i) {
                QWidget *c = w.controls[i];
                const QRect r = c->geometry();
                // A field may narrow down to its least width, the captions and buttons not.
                EXPECT_GE(r.width(), c == w.field ? c->minimumSizeHint().width() : c->sizeHint().width())
                    << c->metaObject()->className();
                EXPECT_TRUE(room.contains(r)) << c->metaObject()->className() << " at " << r.x() << "+"
                                              << r.width() << " in " << room.x() << "+" << room.width();
                for (int j = 0; j < i; ++j)
                    EXPECT_FALSE(r.intersects(w.controls[j]->geometry())) << i << " over " << j;
                if (r.top() > lastTop + 4 && c != w.field) {
                    ++lines;
                    lastTop = r.top();
                }
                bottom = std::max(bottom, r.bottom() + 1);
            }
            // A caption and its field stay side by side.
            EXPECT_EQ(w.caption->geometry().center().y() / 4, w.field->geometry().center().y() / 4);
            EXPECT_LT(w.caption->geometry().right(), w.field->geometry().left());
            if (width >= wide)
                EXPECT_EQ(lines, 1);
            else
                EXPECT_GT(lines, 1);
            // The layout asks for the height its lines take.
            EXPECT_EQ(w.flow->geometry().y() + w.flow->heightForWidth(w.flow->geometry().width()),
                      bottom + w.flow->contentsMargins().bottom());
            if (stretchAt >= 0)
                EXPECT_EQ(w.field->geometry().right(), room.right());
            if (stretchAt != 0)
                EXPECT_EQ(w.controls[0]->geometry().left(), room.left());
        }
    }
}

// A least size of the window's own does not hold the window below what its layout needs
// once the font grows, and stays its floor where the layout needs less.
TEST(LeastSize, TheWindowGrowsToItsLayoutAboveItsOwnFloor)
{
    QWidget window;
    SetLeastSize(&window, QSize(300, 60));
    auto *v = new QVBoxLayout(&window);
    for (int i = 0; i < 4; ++i)
        v->addWidget(new QPushButton(QStringLiteral("Einfügen %1").arg(i)));
    window.resize(300, 60);
    window.show();
    QCoreApplication::processEvents();
    const QSize small = window.minimumSize();
    EXPECT_GE(small.width(), 300);
    EXPECT_GE(small.height(), v->totalMinimumSize().height());
    QFont large = window.font();
    large.setPointSize(large.pointSize() * 2);
    window.setFont(large);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_GE(window.minimumHeight(), v->totalMinimumSize().height());
    EXPECT_GE(window.height(), v->totalMinimumSize().height());
    EXPECT_GT(window.minimumHeight(), small.height());
    EXPECT_GE(window.minimumWidth(), 300);
}

// A width measured from a sample text follows the control's font: a time field made at the
// usual font and shown at a larger one holds its whole text, and back at the usual font it is
// as narrow as before, whichever way the width is held.
TEST(WidthForText, TheWidthFollowsTheFont)
{
    for (const TextWidth kind : {TextWidth::Fixed, TextWidth::Maximum, TextWidth::Minimum}) {
        QLineEdit field(QStringLiteral("00:00"));
        QFont usual = field.font();
        usual.setPointSize(9);
        field.setFont(usual);
        SetWidthForText(&field, QStringLiteral("00:000"), 12, kind);
        const auto held = [&field, kind] {
            return kind == TextWidth::Minimum ? field.minimumWidth() : field.maximumWidth();
        };
        const int atUsual = held();
        EXPECT_EQ(atUsual, field.fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 12);
        QFont large = usual;
        large.setPointSize(14);
        field.setFont(large);
        EXPECT_GE(held(), field.fontMetrics().horizontalAdvance(field.text()) + 12) << int(kind);
        EXPECT_GT(held(), atUsual) << int(kind);
        field.setFont(usual);
        EXPECT_EQ(held(), atUsual) << int(kind);
    }
}

} // namespace
