#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "protocol/KindFilterFlow.h"

namespace
{

// A page narrowed below its row of kind filters (a small screen, a large font) puts them in
// two rows, each button over its counter and wide enough for its name; widened again, one row.
TEST(KindFilterFlow, TheFiltersTakeASecondRowOnlyWhileThePageIsTooNarrow)
{
    QWidget page;
    auto *v = new QVBoxLayout(&page);
    auto *kinds = new QGridLayout;
    const QStringList names = {"Bank holiday", "Holiday * 60", "Day off", "Business trip", "Outwork",
                               "Training", "Sick", "Other", "normal day"};
    QList<QToolButton *> buttons;
    QList<QLineEdit *> counters;
    for (int i = 0; i < names.size(); ++i) {
        auto *b = new QToolButton(&page);
        b->setText(names[i]);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *e = new QLineEdit(QString::number(i), &page);
        kinds->addWidget(b, 0, i);
        kinds->addWidget(e, 1, i);
        buttons << b;
        counters << e;
    }
    kinds->addWidget(new QPushButton(QStringLiteral("All"), &page), 0, names.size());
    kinds->addWidget(new QPushButton(QStringLiteral("None"), &page), 1, names.size());
    v->addLayout(kinds);
    v->addStretch();
    auto *flow = new KindFilterFlow(&page, kinds);
    // As the window frame does for a window larger than the screen.
    page.setMinimumSize(1, 1);
    page.show();
    const auto settle = [&page](int width) {
        page.resize(width, 300);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    };

    settle(flow->OneRowWidth() + 100);
    EXPECT_FALSE(flow->InTwoRows());
    EXPECT_EQ(buttons.last()->y(), buttons.first()->y());

    settle(flow->OneRowWidth() * 2 / 3);
    ASSERT_TRUE(flow->InTwoRows());
    EXPECT_GT(buttons.last()->y(), buttons.first()->y());
    for (int i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_GE(buttons[i]->width(), buttons[i]->fontMetrics().horizontalAdvance(names[i]));
        EXPECT_EQ(counters[i]->x(), buttons[i]->x());
        EXPECT_GT(counters[i]->y(), buttons[i]->y());
        EXPECT_LT(counters[i]->y() - buttons[i]->y(), 2 * buttons[i]->height() + 12);
    }

    settle(flow->OneRowWidth() + 100);
    EXPECT_FALSE(flow->InTwoRows());
    EXPECT_EQ(buttons.last()->y(), buttons.first()->y());
}

} // namespace
