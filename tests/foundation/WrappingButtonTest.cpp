// A check box or radio button on a narrow page breaks its caption into lines instead of
// making the page scroll sideways, and stays a whole button: each line takes the click, and
// with room it is the plain button.

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "foundation/WrappingButton.h"

namespace
{

const QString LongCaption =
    QStringLiteral("Pausen und Abwesenheiten in das &Zeitprotokoll übernehmen, auch wenn es länger wird");

struct Kind {
    const char *name;
    std::function<QAbstractButton *()> make;
    std::function<QAbstractButton *()> plain;
};

const Kind Kinds[] = {
    {"check box", [] { return new TWrappingCheckBox; }, [] { return new QCheckBox; }},
    {"radio button", [] { return new TWrappingRadioButton; }, [] { return new QRadioButton; }},
};

TEST(WrappingButton, OnANarrowPageTheCaptionBreaksAndEveryLineTakesTheClick)
{
    for (const Kind &k : Kinds) {
        SCOPED_TRACE(k.name);
        QScrollArea area;
        area.setWidgetResizable(true);
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        QAbstractButton *button = k.make();
        button->setText(LongCaption);
        layout->addWidget(button);
        layout->addStretch(1);
        area.setWidget(page);
        const int whole = button->sizeHint().width();
        area.resize(whole / 2, 300);
        area.show();
        QCoreApplication::processEvents();

        EXPECT_FALSE(area.horizontalScrollBar()->isVisible()) << "the page scrolls sideways";
        EXPECT_LT(button->width(), whole);
        ASSERT_GT(button->height(), button->fontMetrics().height() * 3 / 2) << "the caption is on one line";

        // A click on the last line, far from the indicator, checks it as a click on a plain
        // button's caption does.
        const bool was = button->isChecked();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() - 4));
        EXPECT_NE(button->isChecked(), was);
    }
}

TEST(WrappingButton, WithRoomItMeasuresAndClicksAsThePlainButton)
{
    for (const Kind &k : Kinds) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<QAbstractButton> wrapping(k.make()), plain(k.plain());
        for (QAbstractButton *b : {wrapping.get(), plain.get()})
            b->setText(QStringLiteral("&Nothing"));
        EXPECT_EQ(wrapping->sizeHint(), plain->sizeHint());
        wrapping->resize(wrapping->sizeHint().width() + 80, wrapping->sizeHint().height());
        wrapping->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(wrapping->heightForWidth(wrapping->width()), plain->sizeHint().height());
        // Beyond its caption a whole-caption button takes no click, as the plain one.
        const bool was = wrapping->isChecked();
        QTest::mouseClick(wrapping.get(), Qt::LeftButton, {}, QPoint(wrapping->width() - 5, 5));
        EXPECT_EQ(wrapping->isChecked(), was);
    }
}

} // namespace
