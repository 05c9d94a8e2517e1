/*
 * Checks the notice window and the red frame that blinks around a widget. A notice gets its text,
 * picture kind and id through SetNotice, and closing it may send MELDER_CLOSED, which the fixture
 * collects in sent. Both windows free themselves on closing, so the tests watch them through
 * QPointer and deliver the deferred deletes by hand, as no event loop runs.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "reminders/NoticeDialog.h"
#include "reminders/RedFrame.h"

namespace
{

class NoticeWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = 0;
        Terminating = false;
        PresentationMode = false;
        notice = new NoticeDialog;
        // The fixed time makes the stamp in the closing command predictable: 04.05.2026 09:15:07.
        notice->Clock = [] { return QDateTime(QDate(2026, 5, 4), QTime(9, 15, 7)); };
        notice->OnSendCommand = [this](QObject *, const CommandMessage &m) { sent << m; };
    }
    void TearDown() override { delete notice.data(); }

    QPointer<NoticeDialog> notice;
    QList<CommandMessage> sent;
};

// Id 3 brings the switch-off box and id 0 takes it away. The window has to shrink with it, even
// when it is already on screen.
TEST_F(NoticeWindow, SwitchOffBoxOnlyForNoticesWithAnId)
{
    notice->SetNotice(1416, "Feierabend in 15 Minuten", 0, 3);
    notice->show();
    EXPECT_TRUE(notice->panAbschaltung->isVisible());
    EXPECT_EQ(notice->windowTitle(), text(1416));
    EXPECT_EQ(notice->cbxAbschalten->text(), text(1411));
    const int withBox = notice->height();
    notice->SetNotice(1416, "Feierabend in 15 Minuten", 0, 0);
    EXPECT_FALSE(notice->panAbschaltung->isVisible());
    EXPECT_LT(notice->height(), withBox);
    EXPECT_GE(notice->width(), 300);
    EXPECT_EQ(notice->lblWarntext->text(), "Feierabend in 15 Minuten");
    EXPECT_TRUE(MessageWindowShown);
    // A picture kind outside the table keeps the picture.
    notice->SetNotice(1416, "x", 9, 0);
    EXPECT_EQ(notice->PictureKind(), 0);
}

// A ticked box sends the command, with the id for 11 but without it for 99. An unticked box sends
// nothing, and neither does a ticked one while the program is terminating.
TEST_F(NoticeWindow, ClosingReportsTheNoticeIdWhenTheBoxIsTicked)
{
    struct Case {
        int id;
        bool ticked, terminating;
        QList<CommandMessage> expected;
    } cases[] = {
        {11, true, false, {{"MELDER_CLOSED", "04.05.2026 09:15:07", "11"}}},
        {3, false, false, {}},
        {99, true, false, {{"MELDER_CLOSED", "04.05.2026 09:15:07"}}},
        {5, true, true, {}},
    };
    for (const Case &c : cases) {
        sent.clear();
        delete notice.data();
        // Closing frees the notice, so each case needs a new one from SetUp, which also resets the
        // globals.
        SetUp();
        notice->SetNotice(1416, "t", 2, c.id);
        notice->show();
        notice->cbxAbschalten->setChecked(c.ticked);
        Terminating = c.terminating;
        notice->btnOK->click();
        Terminating = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(sent, c.expected) << c.id;
        EXPECT_TRUE(notice.isNull()) << "closing frees the window";
        EXPECT_FALSE(MessageWindowShown);
    }
}

// The tick was made for id 3, but the window was then given a notice with id 0. The command still
// goes out and must carry 0, or the earlier notice would be switched off.
TEST_F(NoticeWindow, ReusedForANoticeWithoutIdSwitchesNothingOff)
{
    notice->SetNotice(1416, "Warnung", 3, 3);
    notice->cbxAbschalten->setChecked(true);
    notice->SetNotice(1416, "Info", 2, 0);
    notice->show();
    notice->close();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value(2), "0");
}

TEST_F(NoticeWindow, PresentationModeLeavesItWhereItIs)
{
    PresentationMode = true;
    notice->ShowInFront();
    EXPECT_TRUE(notice->isHidden());
    PresentationMode = false;
    notice->ShowInFront();
    EXPECT_TRUE(notice->isVisible());
}

// The frame reaches 10 pixels beyond the target on each side. Odd blinks show yellow and even ones
// red, and the eighth closes the frame instead of colouring it again.
TEST(RedFrameTest, BlinksEightTimesAndCloses)
{
    QWidget target;
    target.setGeometry(200, 200, 300, 100);
    auto *frame = new RedFrame;
    QPointer<RedFrame> alive = frame;
    frame->PlaceAround(&target);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), target.frameGeometry().adjusted(-10, -10, 10, 10));
    QStringList colours;
    for (int i = 0; i < 7; ++i) {
        frame->Blink();
        colours << frame->color().name();
    }
    EXPECT_EQ(colours,
              QStringList({"#ffff00", "#ff0000", "#ffff00", "#ff0000", "#ffff00", "#ff0000", "#ffff00"}));
    frame->Blink();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());

    frame = new RedFrame;
    alive = frame;
    frame->PlaceAround(&target);
    frame->Blink();
    frame->hide();
    EXPECT_EQ(frame->BlinkCount(), 0) << "hiding starts the blinking over";
    frame->show();
    // The press is sent straight to the frame: a click closes it before the blinking has run out.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &press);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

} // namespace
