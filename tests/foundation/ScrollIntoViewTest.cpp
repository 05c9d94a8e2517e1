// A field a window scrolls to shows whole: a text field whose caret is in view but whose lower
// edge is cut by the page's view was left so, and a user saw the field the wizard's step
// spoke of with its bottom cut off.

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <string>

#include "../common/QtPrinters.h"
#include "foundation/ScrollIntoView.h"

namespace
{

bool showsWhole(const QWidget *w)
{
    return w->visibleRegion().boundingRect() == w->rect();
}

TEST(ScrollIntoView, TheWholeFieldShowsWhereverThePageStood)
{
    const struct {
        const char *what;
        int scrolled; // where the page stands: the field is at y 200 of the page, 23 high
    } cases[] = {
        {"its lower edge cut by 5 px", 200 + 23 - 100 - 5},
        {"its upper edge cut by 5 px", 205},
        {"below the view", 0},
        {"above the view", 300},
    };
    for (const bool spin : {false, true})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(spin ? "spin box, " : "text field, ") + c.what);
            QScrollArea area;
            area.setFrameShape(QFrame::NoFrame);
            area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            auto *page = new QWidget;
            page->setFixedSize(200, 500);
            QWidget *field = spin ? static_cast<QWidget *>(new QSpinBox(page)) : new QLineEdit(page);
            field->setGeometry(20, 200, 70, 23);
            area.setWidget(page);
            area.resize(220, 100);
            area.show();
            QCoreApplication::processEvents();
            area.verticalScrollBar()->setValue(c.scrolled);
            field->setFocus();
            QCoreApplication::processEvents();

            ScrollIntoView(field);
            QCoreApplication::processEvents();
            EXPECT_TRUE(showsWhole(field))
                << "shows " << testing::PrintToString(field->visibleRegion().boundingRect())
                << " scrolled to " << area.verticalScrollBar()->value();
        }
}

// A list higher than the view (on a page squeezed by a large font) shows from its first row,
// over at least half the view, wherever the page stood: centred, its first rows were scrolled
// away.
TEST(ScrollIntoView, AListHigherThanTheViewShowsFromItsTop)
{
    for (const int scrolled : {0, 120, 150, 196, 400}) {
        SCOPED_TRACE("the page scrolled to " + std::to_string(scrolled));
        QScrollArea area;
        area.setFrameShape(QFrame::NoFrame);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto *page = new QWidget;
        page->setFixedSize(200, 600);
        auto *list = new QWidget(page);
        list->setGeometry(20, 200, 150, 180);
        area.setWidget(page);
        area.resize(220, 100);
        area.show();
        QCoreApplication::processEvents();
        area.verticalScrollBar()->setValue(scrolled);
        QCoreApplication::processEvents();

        ScrollIntoView(list);
        QCoreApplication::processEvents();
        const QRect seen = list->visibleRegion().boundingRect();
        EXPECT_EQ(seen.top(), 0) << "shows " << testing::PrintToString(seen);
        EXPECT_EQ(seen.width(), list->width()) << "shows " << testing::PrintToString(seen);
        EXPECT_GE(seen.height(), 50) << "shows " << testing::PrintToString(seen);
    }
}

TEST(ScrollIntoView, AFieldInAPageInAPageShowsInBoth)
{
    QScrollArea outer;
    outer.resize(220, 120);
    auto *outerPage = new QWidget;
    outerPage->setFixedSize(200, 600);
    auto *inner = new QScrollArea(outerPage);
    inner->setGeometry(0, 400, 200, 100);
    auto *innerPage = new QWidget;
    innerPage->setFixedSize(180, 500);
    auto *field = new QLineEdit(innerPage);
    field->setGeometry(10, 300, 70, 23);
    inner->setWidget(innerPage);
    outer.setWidget(outerPage);
    outer.show();
    QCoreApplication::processEvents();

    ScrollIntoView(field);
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsWhole(field)) << testing::PrintToString(field->visibleRegion().boundingRect());
}

} // namespace
