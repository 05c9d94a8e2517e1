// A row of buttons keeps them side by side where it has room and puts them in two rows where
// it has not; with a gap, the buttons after it stand at the right end of one row and make
// the second of two.

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "foundation/ButtonRow.h"

namespace
{

struct RowWindow {
    QWidget window;
    TButtonRow *row = nullptr;
    QList<QPushButton *> left, right;

    explicit RowWindow(bool gap)
    {
        auto *v = new QVBoxLayout(&window);
        row = new TButtonRow(&window);
        for (const char *caption : {"Speichern", "Speichern und Schließen", "Schließen", "Zurücksetzen"}) {
            left << new QPushButton(QString::fromUtf8(caption));
            row->add(left.last());
        }
        if (gap)
            row->addGap();
        for (const char *caption : {"HTML", "Kopieren", "Exportieren"}) {
            right << new QPushButton(QString::fromUtf8(caption));
            row->add(right.last());
        }
        v->addWidget(row);
    }

    int oneRowWidth() const
    {
        int width = 0;
        for (QPushButton *b : left + right)
            width += b->sizeHint().width() + 6;
        return width + 40;
    }

    void showAt(int width)
    {
        window.resize(width, 120);
        window.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST(ButtonRow, EveryButtonShowsItsWholeCaptionWideAndNarrow)
{
    for (const bool gap : {false, true}) {
        for (const bool wide : {true, false}) {
            SCOPED_TRACE(std::string(gap ? "with a gap, " : "no gap, ") + (wide ? "wide" : "narrow"));
            RowWindow w(gap);
            w.showAt(wide ? w.oneRowWidth() + 100 : w.oneRowWidth() * 2 / 3);
            QSet<int> rows;
            for (QPushButton *b : w.left + w.right) {
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')))
                    << b->text().toStdString();
                EXPECT_LE(b->geometry().right(), w.row->width()) << b->text().toStdString();
                rows << b->y();
            }
            EXPECT_EQ(rows.size(), wide ? 1 : 2);
            if (gap && wide) {
                // The group after the gap ends at the row's right edge, apart from the first.
                EXPECT_GT(w.right.first()->x() - w.left.last()->geometry().right(), 50);
                EXPECT_GE(w.right.last()->geometry().right(), w.row->width() - 12);
            }
            if (gap && !wide) {
                for (QPushButton *b : w.left)
                    EXPECT_EQ(b->y(), w.left.first()->y()) << b->text().toStdString();
                for (QPushButton *b : w.right)
                    EXPECT_GT(b->y(), w.left.first()->y()) << b->text().toStdString();
            }
        }
    }
}

} // namespace
