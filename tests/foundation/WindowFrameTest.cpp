// The set-up every window shares: font at once, scaling and stored position at the first
// show, the position saved when the window is hidden, and a window fitted into the work area.

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/FormStorage.h"
#include "foundation/IniFile.h"
#include "foundation/Var_und_Const.h"
#include "foundation/WindowFrame.h"
#include "tests/common/QtPrinters.h"

namespace
{

class WindowFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        UserDir = dir.path() + QLatin1Char('/');
        savedFont = AppFont;
        savedZ = ScaleZ;
        savedN = ScaleN;
        savedPpi = UsePixelsPerInch;
        AppFont = QFont(QStringLiteral("DejaVu Sans"), 13);
        ScaleZ = ScaleN = 96;
        UsePixelsPerInch = false;
    }
    void TearDown() override
    {
        UserDir.clear();
        AppFont = savedFont;
        ScaleZ = savedZ;
        ScaleN = savedN;
        UsePixelsPerInch = savedPpi;
    }
    QTemporaryDir dir;
    QFont savedFont;
    int savedZ = 96, savedN = 96;
    bool savedPpi = false;
};

TEST_F(WindowFrameTest, AWindowGetsFontScalingAndItsStoredPlace)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        TMemIniFile ini(FormPosFileName(UserDir));
        ini.WriteInteger(QStringLiteral("Beispiel"), QStringLiteral("Left"), area.left() + 40);
        ini.WriteInteger(QStringLiteral("Beispiel"), QStringLiteral("Top"), area.top() + 50);
        ini.WriteInteger(QStringLiteral("Beispiel"), QStringLiteral("Width"), 300);
        ini.WriteInteger(QStringLiteral("Beispiel"), QStringLiteral("Height"), 200);
        ASSERT_TRUE(ini.UpdateFile());
    }
    ScaleZ = 120;
    QDialog window;
    auto *frame = new TWindowFrame(&window, QStringLiteral("Beispiel"), QSize(200, 100));
    EXPECT_EQ(TWindowFrame::of(&window), frame);
    // The font is there for the controls made after the frame.
    auto *label = new QLabel(QStringLiteral("x"), &window);
    EXPECT_EQ(label->font().family(), AppFont.family());
    EXPECT_EQ(window.font().pointSize(), 13);

    window.show();
    // Scaled by 120/96 (the font too), then placed where it was stored.
    EXPECT_NEAR(window.font().pointSizeF(), 13 * 120 / 96.0, 0.01);
    EXPECT_EQ(window.geometry(), QRect(area.left() + 40, area.top() + 50, 300, 200));

    window.move(area.left() + 70, area.top() + 80);
    const QRect moved = window.geometry();
    ASSERT_NE(moved.topLeft(), QPoint(area.left() + 40, area.top() + 50));
    window.hide();
    TMemIniFile stored(FormPosFileName(UserDir));
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("Beispiel"), QStringLiteral("Left"), -1), moved.x());
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("Beispiel"), QStringLiteral("Top"), -1), moved.y());
}

TEST_F(WindowFrameTest, AWindowPlacingItselfIsNotMovedOrSaved)
{
    QDialog window;
    new TWindowFrame(&window, QStringLiteral("Selbst"), QSize(200, 100), TWindowFrame::Placement::ByWindow);
    window.show();
    EXPECT_EQ(window.size(), QSize(200, 100));
    window.hide();
    EXPECT_FALSE(TMemIniFile(FormPosFileName(UserDir)).SectionExists(QStringLiteral("Selbst")));
}

TEST_F(WindowFrameTest, AWindowTallerThanTheWorkAreaIsFittedIntoIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog window;
    new TWindowFrame(&window, QStringLiteral("Gross"), QSize(300, area.height() + 400));
    window.show();
    EXPECT_TRUE(area.contains(window.geometry())) << window.geometry().y() << "+" << window.height();
}

TEST(FitIntoArea, KeepsWhatFitsAndShrinksOrMovesTheRest)
{
    const QRect area(0, 0, 1000, 700);
    const QMargins frame(5, 30, 5, 5);
    const struct {
        QRect client, fitted;
    } cases[] = {
        {{100, 100, 400, 300}, {100, 100, 400, 300}}, // fits
        {{100, 100, 400, 900}, {100, 30, 400, 665}},  // too tall: the whole height, OK row inside
        {{800, 100, 400, 300}, {595, 100, 400, 300}}, // off the right edge: moved back
        {{-50, -20, 400, 300}, {5, 30, 400, 300}},    // above and left of the area
        {{0, 0, 2000, 2000}, {5, 30, 990, 665}},      // larger than the area both ways
    };
    for (const auto &c : cases)
        EXPECT_EQ(FitIntoArea(c.client, frame, area), c.fitted) << c.client.x() << "," << c.client.y();
    EXPECT_EQ(FitIntoArea(QRect(1, 2, 3, 4), frame, QRect()), QRect(1, 2, 3, 4));
}

} // namespace
