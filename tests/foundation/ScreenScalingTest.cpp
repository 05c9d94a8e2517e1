/*
 * Checks how windows get their size and font: a screen's size and resolution give a registry key,
 * the values stored there go into globals, and ScaleForm applies them to a form and its children.
 * The scale is the fraction ScaleZ / ScaleN, and a refused pair counts as 96/96. Since ScaleZ,
 * ScaleN, FontName, FontSize, AppFont and UsePixelsPerInch outlive a test, the fixture resets them
 * before its tests. Tests without the fixture use pure functions or set the globals they need
 * themselves.
 */
#include <QFont>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "foundation/AppFont.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Registry.h"
#include "foundation/ScreenScaling.h"
#include "tests/common/QtPrinters.h"

namespace
{

// The key the fixture's tests store under; a lookup for another resolution must not find these
// values.
const QString Key = ScreenRegistryKey(1920, 1080, 96);

// A user registry in a temporary folder, and the globals at their start values.
class ScreenScalingTest : public ::testing::Test
{
protected:
    // A value left by an earlier test would act as the current setting, which stays in force when
    // nothing usable is stored.
    void SetUp() override
    {
        UsePixelsPerInch = false;
        ScaleZ = 96;
        ScaleN = 96;
        FontSize = 9;
        FontName.clear();
        AppFont = QFont();
    }
    // Must stand before reg: members are initialised in the order of declaration, and reg builds
    // its file names from this folder.
    QTemporaryDir dir;
    Registry reg{dir.filePath(QStringLiteral("machine.ini")), dir.filePath(QStringLiteral("user.ini"))};
};

// "Nimbus Sans [urw]" carries its foundry in brackets, the way Qt lists a family that several
// foundries supply. The list holds none of the preferred fonts, so a choice from it ends at the
// desktop font.
const QStringList LinuxFonts{QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans [urw]"),
                             QStringLiteral("Sans Serif")};

} // namespace

TEST(ScreenScaling, RegistryKeyOfAScreen)
{
    // Spelled out in full because stored settings are found by this text: with another form,
    // existing values would no longer be read.
    EXPECT_EQ(ScreenRegistryKey(1920, 1080, 96),
              QStringLiteral("\\Software\\Tandrel\\QORB\\Screen_1920_1080_96"));
}

TEST(ScreenScaling, ScaleFactorsThatAreRefused)
{
    // The ratio may run from 1/2 to 4: 48/96 and 384/96 pass, 47/96 and 385/96 do not. The size of
    // the numbers counts too, since 20000/20000 is refused although its ratio is 1.
    struct Case {
        int z, n;
        bool accepted;
    } cases[] = {
        {96, 96, true},
        {120, 96, true},
        {96, 192, true},
        {192, 96, true},
        {144, 120, true},
        {384, 96, true},
        {48, 96, true},
        {0, 96, false},
        {96, 0, false},
        {0, 0, false},
        {-96, 96, false},
        {96, -96, false},
        {-96, -96, false},
        {47, 96, false},
        {385, 96, false},
        {1, 10000, false},
        {10000, 1, false},
        {20000, 20000, false},
        {INT_MAX, INT_MAX, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ScaleAccepted(c.z, c.n), c.accepted) << c.z << "/" << c.n;
        // A refused pair is replaced as a whole. For 120/96 the pair stays and a length of 300
        // becomes 300 * 120 / 96 = 375; for 96/0 both parts become 96 and it stays 300.
        const ScaleFactor f = EffectiveScale(c.z, c.n);
        EXPECT_EQ(f.z, c.accepted ? c.z : 96) << c.z << "/" << c.n;
        EXPECT_EQ(f.n, c.accepted ? c.n : 96) << c.z << "/" << c.n;
        // Never a division by zero, never a window scaled out of use.
        EXPECT_EQ(ScaleLength(300, c.z, c.n), c.accepted ? int(qint64(300) * c.z / c.n) : 300);
    }
}

TEST_F(ScreenScalingTest, StoredScalingIsReadAndRefusedValuesGiveTheUnscaledFactor)
{
    // Values are stored as text, and nullptr means not stored. A missing or unreadable part keeps
    // its 96 and the other part still counts, as in 96/120; a pair out of range is dropped whole,
    // so "120" with "-96" gives 96/96.
    struct Case {
        const char *z, *n;
        int wantZ, wantN;
    } cases[] = {
        {"120", "96", 120, 96},    {"0", "96", 96, 96},       {"96", "0", 96, 96},
        {"-120", "96", 96, 96},    {"120", "-96", 96, 96},    {"9600", "96", 96, 96},
        {"1", "96", 96, 96},       {"abc", "96", 96, 96}, // unreadable: missing, so 96 stays
        {nullptr, "120", 96, 120}, {"144", nullptr, 144, 96},
    };
    for (const Case &c : cases) {
        // Clears what the row before stored; otherwise a row with nullptr would read the old
        // value.
        reg.deleteValue(RegistryHive::CurrentUser, Key, QStringLiteral("Scale_Z"));
        reg.deleteValue(RegistryHive::CurrentUser, Key, QStringLiteral("Scale_N"));
        if (c.z)
            reg.writeString(RegistryHive::CurrentUser, Key, QStringLiteral("Scale_Z"),
                            QString::fromLatin1(c.z));
        if (c.n)
            reg.writeString(RegistryHive::CurrentUser, Key, QStringLiteral("Scale_N"),
                            QString::fromLatin1(c.n));
        // A missing value leaves the global untouched, so it has to start from 96 in every row.
        ScaleZ = 96;
        ScaleN = 96;
        ReadScalingFrom(reg, Key);
        EXPECT_EQ(ScaleZ, c.wantZ) << (c.z ? c.z : "-") << "/" << (c.n ? c.n : "-");
        EXPECT_EQ(ScaleN, c.wantN) << (c.z ? c.z : "-") << "/" << (c.n ? c.n : "-");
    }
    // No row stored this flag, so the reads so far must have left it alone.
    EXPECT_FALSE(UsePixelsPerInch);
    reg.writeBool(RegistryHive::CurrentUser, Key, QStringLiteral("UsePixelsPerInch"), true);
    ReadScalingFrom(reg, Key);
    EXPECT_TRUE(UsePixelsPerInch);
    // Another resolution reads another key: nothing stored there, the values stay.
    ScaleZ = ScaleN = 96;
    // Set back so that a value wrongly read from the first key would show: that key still holds
    // the flag as true and Scale_Z as 144 from the last row.
    UsePixelsPerInch = false;
    ReadScalingFrom(reg, ScreenRegistryKey(2560, 1440, 96));
    EXPECT_EQ(ScaleZ, 96);
    EXPECT_FALSE(UsePixelsPerInch);
}

TEST(ScreenScaling, FontCandidatesFallBackToTheDesktopFont)
{
    // The order of preference decides, not the order of installation: "Segoe UI" wins although
    // "Arial" is listed first. Case and a foundry in brackets are ignored in the match, and the
    // result is the installed spelling without the brackets.
    struct Case {
        QStringList installed;
        const char *expected;
    } cases[] = {
        {{"Arial", "Segoe UI"}, "Segoe UI"},
        {{"DejaVu Sans", "arial [Monotype]"}, "arial"},
        {{"MS Sans Serif", "Microsoft Sans Serif"}, "Microsoft Sans Serif"},
        {LinuxFonts, "Desktop Sans"},
        {{}, "Desktop Sans"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseInterfaceFont(c.installed, QStringLiteral("Desktop Sans")),
                  QString::fromLatin1(c.expected))
            << qPrintable(c.installed.join(QLatin1Char(',')));
    EXPECT_EQ(InstalledFontFamily(QStringLiteral("nimbus sans"), LinuxFonts), QStringLiteral("Nimbus Sans"));
    // The beginning of a family name is no match, and an empty name finds nothing.
    EXPECT_TRUE(InstalledFontFamily(QStringLiteral("Nimbus"), LinuxFonts).isEmpty());
    EXPECT_TRUE(InstalledFontFamily(QString(), LinuxFonts).isEmpty());
}

TEST_F(ScreenScalingTest, FirstFontWithoutStoredValues)
{
    // Nothing is stored and FontName is empty, so the desktop font passed last is taken and the
    // size stays 9.
    InitAppFontFrom(true, reg, Key, LinuxFonts, QStringLiteral("Sans Serif"));
    EXPECT_EQ(FontName, QStringLiteral("Sans Serif"));
    EXPECT_EQ(AppFont.family(), QStringLiteral("Sans Serif"));
    EXPECT_EQ(FontSize, 9);
    EXPECT_EQ(AppFont.pointSize(), 9);
    // Reading stored values never writes them.
    EXPECT_FALSE(QFile::exists(reg.fileOf(RegistryHive::CurrentUser)));

    // With a candidate installed it wins over the desktop font.
    FontName.clear();
    FontSize = 30; // out of range: 9
    InitAppFontFrom(true, reg, Key, LinuxFonts + QStringList{QStringLiteral("Arial")},
                    QStringLiteral("Sans Serif"));
    EXPECT_EQ(FontName, QStringLiteral("Arial"));
    EXPECT_EQ(FontSize, 9);
}

TEST_F(ScreenScalingTest, StoredFontIsTakenOnlyWhenInstalledAndInRange)
{
    // Gives the rows below a valid font to start from: Sans Serif at 9 points.
    InitAppFontFrom(true, reg, Key, LinuxFonts, QStringLiteral("Sans Serif"));
    // The rows build on one another and must keep their order: a refused value leaves what the row
    // before set, which is why Nimbus Sans at 18 lasts through the two rows after it. Sizes 6 and
    // 18 are accepted, 5 and 19 are not. Name and size are judged separately, so "DejaVu Sans"
    // with size "x" changes the name alone.
    struct Case {
        const char *name;
        const char *size;
        const char *wantName;
        int wantSize;
    } cases[] = {
        {"DejaVu Sans", "6", "DejaVu Sans", 6},  {"Nimbus Sans", "18", "Nimbus Sans", 18},
        {"Segoe UI", "5", "Nimbus Sans", 18}, // not installed, too small: both kept
        {"", "19", "Nimbus Sans", 18},        // empty, too large
        {"DejaVu Sans", "x", "DejaVu Sans", 18}, {"Sans Serif", "12", "Sans Serif", 12},
    };
    for (const Case &c : cases) {
        reg.writeString(RegistryHive::CurrentUser, Key, QStringLiteral("Font.Name"),
                        QString::fromLatin1(c.name));
        reg.writeString(RegistryHive::CurrentUser, Key, QStringLiteral("Font.Size"),
                        QString::fromLatin1(c.size));
        // With false the current font is the fallback, not a new choice among the installed ones.
        InitAppFontFrom(false, reg, Key, LinuxFonts, QStringLiteral("Sans Serif"));
        EXPECT_EQ(FontName, QString::fromLatin1(c.wantName)) << c.name << " " << c.size;
        EXPECT_EQ(AppFont.family(), QString::fromLatin1(c.wantName)) << c.name << " " << c.size;
        EXPECT_EQ(FontSize, c.wantSize) << c.name << " " << c.size;
        EXPECT_EQ(AppFont.pointSize(), c.wantSize) << c.name << " " << c.size;
    }
}

TEST(ScreenScaling, InitAppFontOnThisDesktop)
{
    // None of the candidates is installed on the test machine: the desktop font is used.
    FontName.clear();
    // The fixture is not used here, so the starting values are set by hand.
    FontSize = 9;
    InitAppFont();
    EXPECT_FALSE(FontName.isEmpty());
    EXPECT_EQ(AppFont.family(), FontName);
    EXPECT_EQ(AppFont.pointSize(), 9);
}

TEST(ScreenScaling, ClientSizeByPixelsPerInch)
{
    // Fractions are cut off, not rounded: 410 * 120 / 96 is 512.5 and gives 512, 118 * 120 / 96 is
    // 147.5 and gives 147.
    EXPECT_EQ(ScaledClientSize(QSize(410, 118), 120), QSize(512, 147));
    EXPECT_EQ(ScaledClientSize(QSize(410, 118), 96), QSize(410, 118));
    // A resolution of zero or below leaves the size as it is.
    EXPECT_EQ(ScaledClientSize(QSize(410, 118), 0), QSize(410, 118));
    EXPECT_EQ(ScaledClientSize(QSize(410, 118), -144), QSize(410, 118));
}

TEST_F(ScreenScalingTest, ScaleFormByTheUsersFactor)
{
    QWidget form;
    form.setFont(QFont(QStringLiteral("Sans Serif"), 10));
    auto *plain = new QLabel(QStringLiteral("a"), &form);
    plain->setGeometry(10, 20, 80, 16);
    auto *big = new QLabel(QStringLiteral("b"), &form);
    QFont bf = big->font();
    bf.setPointSize(14);
    big->setFont(bf);
    big->setGeometry(10, 40, 80, 30);
    auto *bold = new QLabel(QStringLiteral("c"), big); // bold only: its size is inherited
    // A new QFont with only the weight set; Qt takes the size it lacks from the parent label, here
    // 14 points.
    QFont boldFont;
    boldFont.setBold(true);
    bold->setFont(boldFont);

    // A factor of 1.5: the form's 200 x 100 becomes 300 x 150, and the label at 10, 20 moves to
    // 15, 30.
    ScaleZ = 144;
    ScaleN = 96;
    ScaleForm(&form, QSize(200, 100));
    EXPECT_EQ(form.size(), QSize(300, 150));
    EXPECT_EQ(plain->geometry(), QRect(15, 30, 120, 24));
    EXPECT_EQ(big->geometry(), QRect(15, 60, 120, 45));
    EXPECT_DOUBLE_EQ(form.font().pointSizeF(), 15.0);
    // This label has no font of its own and gets the form's 15 points by inheritance; scaling it
    // once more would give 22.5.
    EXPECT_DOUBLE_EQ(plain->font().pointSizeF(), 15.0);
    EXPECT_DOUBLE_EQ(big->font().pointSizeF(), 21.0);
    // Follows its parent from 14 to 21 points; scaled on top of that it would reach 31.5.
    EXPECT_DOUBLE_EQ(bold->font().pointSizeF(), 21.0);
    EXPECT_TRUE(bold->font().bold());
}

TEST_F(ScreenScalingTest, ScaleFormWithARefusedFactorLeavesItUnscaled)
{
    for (const auto &f : {std::pair{0, 96}, std::pair{96, 0}, std::pair{-96, 96}, std::pair{96000, 96}}) {
        // A new form for every factor, so that no size or font carries over from the round before.
        QWidget form;
        form.setFont(QFont(QStringLiteral("Sans Serif"), 10));
        ScaleZ = f.first;
        ScaleN = f.second;
        ScaleForm(&form, QSize(200, 100));
        // The form still receives the size passed in, only without scaling.
        EXPECT_EQ(form.size(), QSize(200, 100)) << f.first << "/" << f.second;
        EXPECT_DOUBLE_EQ(form.font().pointSizeF(), 10.0);
    }
}
