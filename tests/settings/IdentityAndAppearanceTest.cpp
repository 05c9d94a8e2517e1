// The user-ID page with its sources, the font page and the scaling previews.

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPointer>
#include <algorithm>
#include <QFontInfo>
#include <gtest/gtest.h>
#include <memory>

#include "foundation/AppFont.h"
#include "foundation/IniFile.h"
#include "foundation/Locations.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/Registry.h"
#include "foundation/Texts.h"
#include "platform/IdentityFacts.h"
#include "settings/OptionsWindow.h"
#include "settings/ScalePreview.h"
#include "tests/common/WaitUntil.h"

namespace
{

// Gives fixed answers about the machine, so the ids computed from them come out the same wherever
// the tests run.
class FakeFacts : public platform::IdentityFacts
{
public:
    QString machine = "0123456789abcdef0123456789abcdef", user = "ich", computer = "rechner";
    // The length is passed because the first byte is zero: without it the text would end there and
    // the address would be empty.
    QList<QByteArray> addresses = {QByteArray("\x00\x1a\x2b\x3c\x4d\x5e", 6)};
    QString machineId() const override { return machine; }
    QString userName() const override { return user; }
    QString computerName() const override { return computer; }
    QList<QByteArray> adapterAddresses() const override { return addresses; }
};

class OptionsPageTest : public ::testing::Test
{
protected:
    // Points the program-wide paths, facts and hooks at this fixture. It must run before open(),
    // and as the paths lie below the temporary folder, the tests leave a real user's settings
    // alone.
    void SetUp() override
    {
        root = dir.path() + "/";
        UserDir = root + "data/";
        UserIniFile = root + "data/tymclock.ini";
        MainIniFile = root + "main/qor_main.ini";
        UserSection = "ICH";
        DriveSerialNumber = "4711-0815";
        ComputerName = "rechner";
        Portable = false;
        Terminating = false;
        QDir().mkpath(root + "main");
        QDir().mkpath(UserDir);
        platform::setIdentityFacts(&facts);
        registry = std::make_unique<Registry>(root + "machine.ini", root + "reg/user.ini");
        OptionsWindow::UseRegistry = registry.get();
        OptionsWindow::ShowErrorHook = [this](const QString &title, const QString &t) {
            errors << title + ": " + t;
        };
        OptionsWindow::ShowInfoHook = [this](const QString &t) { infos << t; };
    }
    // Builds a window and takes it through the start-up calls in their fixed order. A second call
    // constructs the new window before the old one is destroyed, so a test that wants just one at
    // a time resets form first.
    void open()
    {
        form = std::make_unique<OptionsWindow>();
        form->LoadAtStart();
        form->FormShow();
        form->FormActivate();
    }
    // The window goes first, while the facts, the registry and the hooks it may use still exist.
    // The rest are globals that outlive the fixture; the hooks capture this and would otherwise
    // point at a destroyed object in the next test.
    void TearDown() override
    {
        form.reset();
        platform::setIdentityFacts(nullptr);
        OptionsWindow::UseRegistry = nullptr;
        OptionsWindow::ShowErrorHook = nullptr;
        OptionsWindow::ShowInfoHook = nullptr;
        Terminating = false;
        Portable = false;
        UserDir.clear();
        UserIniFile.clear();
        MainIniFile.clear();
    }
    // Matches both name and type and gives null when there is no such child, so the widget type
    // has to be named for everything that is not a button.
    template <class T = QAbstractButton> T *find(const char *name) { return form->findChild<T *>(name); }

    // Declared first and so destroyed last: the folder is still there when the window and the
    // registry go.
    QTemporaryDir dir;
    QString root;
    FakeFacts facts;
    std::unique_ptr<Registry> registry;
    std::unique_ptr<OptionsWindow> form;
    QStringList errors, infos;
};

TEST_F(OptionsPageTest, EachUserIdSourceMakesItsIdAndSaveReadsItBack)
{
    // Source 0 opens the page with the box off, so the single click below switches it on. The old
    // id differs from the computed ones, so an id left unchanged would be noticed.
    UserIdSource = 0;
    UserId = "ALTE-ID";
    open();
    find("cbxUserIdSource")->click();
    const struct {
        const char *button;
        int source;
        // An id is made from the user's section name, "ICH", directly followed by the fact of the
        // source; the network address is written as upper-case hex pairs with dashes.
        QString id;
    } cases[] = {
        {"rbtnProduktId", 1, MakeIdFromText("ICH" + facts.machine)},
        {"rbtnMacAdresse", 2, MakeIdFromText("ICH00-1A-2B-3C-4D-5E")},
        {"rbtnFestplattennummer", 3, MakeIdFromText("ICH4711-0815")},
        {"rbtnMaschinenName", 4, MakeIdFromText("ICHrechner")},
    };
    for (const auto &c : cases) {
        find(c.button)->click();
        EXPECT_EQ(form->CheckedUserIdSource(), c.source) << c.button;
        EXPECT_EQ(form->Settings().textValue("edtUserId"), c.id) << c.button;
        EXPECT_TRUE(find<QLineEdit>("edtUserId")->isReadOnly()) << c.button;
    }
    // The loop ended on the machine name, source 4, so the saved values are those of cases[3].
    ASSERT_TRUE(form->SaveUserId());
    const MainParameterFile main = OpenMainIni();
    // The id is kept in three places that have to agree: the user's section of the main parameter
    // file, the user's own settings file and the global UserId. The source is checked in the main
    // parameter file.
    EXPECT_EQ(main.ReadString("ICH", "UserId-Source", ""), "4");
    EXPECT_EQ(main.ReadString("ICH", "PC-ID", ""), cases[3].id);
    EXPECT_EQ(TMemIniFile(UserIniFile).ReadString("Hauptfenster", "PC-ID", ""), cases[3].id);
    EXPECT_EQ(UserId, cases[3].id);
    // Nothing more to save until the page changes again.
    EXPECT_FALSE(form->SaveUserId());

    // The own ID: editable, made when empty, and the user is told to keep it.
    form->Settings().setText("edtUserId", "");
    find("rbtnOwnSourceId")->click();
    EXPECT_FALSE(find<QLineEdit>("edtUserId")->isReadOnly());
    EXPECT_EQ(form->Settings().textValue("edtUserId").size(), 36);
    EXPECT_EQ(infos.count(text(42)), 1);
}

TEST_F(OptionsPageTest, APortableInstallationOffersOnlyTheOwnId)
{
    Portable = true;
    // A source that a portable installation does not offer, so the page has to settle on another
    // one, the own id with number 5.
    UserIdSource = 1;
    open();
    // With a source set the box starts on; two clicks switch it off and on again, which makes the
    // page choose its source anew. The assertion below makes sure it ended on.
    find("cbxUserIdSource")->click();
    find("cbxUserIdSource")->click();
    ASSERT_TRUE(form->Settings().boolValue("cbxUserIdSource"));
    for (const char *b : {"rbtnProduktId", "rbtnMacAdresse", "rbtnFestplattennummer", "rbtnMaschinenName"})
        EXPECT_FALSE(find(b)->isEnabled()) << b;
    EXPECT_TRUE(find("rbtnOwnSourceId")->isEnabled());
    EXPECT_EQ(form->CheckedUserIdSource(), 5);
}

TEST_F(OptionsPageTest, AUserIdThatDoesNotReadBackIsNotReportedSaved)
{
    UserIdSource = 0;
    open();
    find("cbxUserIdSource")->click();
    find("rbtnMaschinenName")->click();
    // The main parameter file cannot be made: a file holds its folder's name.
    QFile blocker(root + "blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    MainIniFile = root + "blocker/qor_main.ini";
    // False also stands for "nothing to save", but the clicks above have changed the page, so here
    // it means that the id could not be read back.
    EXPECT_FALSE(form->SaveUserId());
}

TEST_F(OptionsPageTest, TheIdFieldsHoldAndShowAllThirtySixCharacters)
{
    UserId = MakeIdFromText("irgendwas");
    ASSERT_EQ(UserId.size(), 36);
    open();
    for (const char *name : {"edtPcId", "edtUserId"}) {
        auto *e = find<QLineEdit>(name);
        // One character too many: the field has to cut it off at 36 and keep the id whole.
        e->setText(UserId + "x");
        EXPECT_EQ(e->text(), UserId) << name;
        // The width is measured in the field's own font, so the id is visible without scrolling
        // whatever font is in use.
        EXPECT_GE(e->minimumWidth(), e->fontMetrics().horizontalAdvance(UserId)) << name;
    }
}

// A program font named by a generic name ("Sans Serif", a new user's) shows on the font
// page as the family it stands for, in "Current font" as in the font box.
TEST_F(OptionsPageTest, TheFontPageNamesOneFamilyInBothPlaces)
{
    // TearDown leaves the font name alone, so the test puts it back itself.
    const QString kept = FontName;
    for (const QString &name : {QStringLiteral("Sans Serif"), QStringLiteral("Monospace"), AppFont.family()}) {
        FontName = name;
        FontSize = 9;
        open();
        // Compares the two places with each other, not with a fixed name, because the family a
        // generic name stands for depends on the fonts installed.
        const QString current = form->Settings().textValue("edtSchriftartAktuell");
        EXPECT_EQ(current, find<QFontComboBox>("FontComboBox")->currentFont().family()) << name.toStdString();
        form.reset();
    }
    FontName = kept;
}

TEST_F(OptionsPageTest, AFontTakenThereIsStoredAndAnnouncedAndStaysAfterCancel)
{
    FontName = AppFont.family();
    FontSize = 9;
    open();
    const QStringList families = QFontDatabase::families();
    QString other;
    // Ends with the last family that differs from the program's. Private families are left out
    // because a font box does not offer them to the user.
    for (const QString &f : families)
        if (f != AppFont.family() && !QFontDatabase::isPrivateFamily(f))
            other = f;
    if (other.isEmpty())
        GTEST_SKIP() << "only one font installed";
    find<QFontComboBox>("FontComboBox")->setCurrentFont(QFont(other));
    form->Settings().setFloat("edtFontSize", 12);
    // Only the sample follows until the font is taken.
    EXPECT_EQ(find<QLabel>("panSchriftartTest")->font().pointSize(), 12);
    // The stored size is still the old one although the sample already shows 12.
    EXPECT_EQ(form->Settings().textValue("edtSchriftartGroesse"), "9");
    QFont announced;
    // Reads the font back from the settings, so the button has to put the chosen values there
    // before it announces the change.
    form->OnFontChanged = [&](QObject *) {
        // As the clock does: the font becomes the program's and reaches the windows.
        FontName = form->Settings().textValue("edtSchriftartAktuell");
        FontSize = form->Settings().textValue("edtSchriftartGroesse").toInt();
        announced = form->SampleFont();
        form->ApplyFont(announced);
    };
    find("btnSchriftart")->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(announced.pointSize(), 12);
    EXPECT_EQ(form->font().pointSize(), 12);
    const QString key = CurrentScreenRegistryKey();
    // The font is stored in the user hive under a key that belongs to the current screen.
    EXPECT_EQ(registry->readString(RegistryHive::CurrentUser, key, "Font.Name"), announced.family());
    EXPECT_EQ(registry->readInteger(RegistryHive::CurrentUser, key, "Font.Size"), 12);
    // Cancel drops unsaved edits, but a taken font is already stored, so the fields keep 12 and
    // the new family.
    form->btnAbbrechenClick();
    EXPECT_EQ(form->Settings().textValue("edtSchriftartGroesse"), "12");
    EXPECT_EQ(form->Settings().textValue("edtSchriftartAktuell"), announced.family());

    // A registry that cannot be written is named.
    QFile blocker(root + "blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // A file stands where the folder would have to be, so the hive cannot be written. This
    // registry is a local object; the hook is set back right after the click so that the window
    // does not keep a pointer to it.
    Registry unwritable(root + "machine.ini", root + "blocker/user.ini");
    OptionsWindow::UseRegistry = &unwritable;
    find("btnSchriftart")->click();
    OptionsWindow::UseRegistry = registry.get();
    // Comparing the whole list also proves that the successful click earlier reported no error.
    EXPECT_EQ(errors, QStringList{text(2011) + ": " + text(3082)});
    FontName.clear();
}

TEST(ScalePreview, Labels)
{
    // The percentage is z divided by n, rounded to one decimal that is dropped when it is zero:
    // 120 / 144 = 0.8333 gives "83.3%", 96 / 192 gives "50%".
    const struct {
        int z, n;
        const char *percent;
    } percents[] = {
        {120, 144, "83.3%"}, {96, 192, "50%"}, {144, 120, "120%"}, {96, 120, "80%"}, {96, 96, "100%"}};
    for (const auto &p : percents)
        EXPECT_EQ(scalepreview::PercentText(p.z, p.n), p.percent) << p.z << "/" << p.n;
    // Find returns null for a name that is not in the table, so dereferencing its result is right
    // only for a known name.
    EXPECT_EQ(scalepreview::ScaleText(*scalepreview::Find("frmScaleBy_9")), "Z = 120; N = 144");
    EXPECT_EQ(scalepreview::ScaleText(*scalepreview::Find("frmScaleBy")), "Automatic Scale");
    EXPECT_EQ(scalepreview::Find("frmScaleBy_14"), nullptr);
}

// The frame sizes of the fourteen previews as openbox framed them at 96 pixels per inch, in
// table order.
const QList<QSize> PreviewFrames = {
    {182, 125}, {227, 150}, {272, 175}, {362, 225}, {146, 111}, {218, 145}, {242, 158},
    {290, 185}, {122, 103}, {152, 111}, {137, 107}, {114, 103}, {92, 87},   {182, 125},
};

// Pairs of previews that overlap (one pixel apart counts as touching) or leave the work area.
QStringList misplaced(const QList<QPoint> &at, const QList<QSize> &frames, const QRect &work)
{
    // An empty result means that all is well; otherwise the texts name the previews at fault and
    // show up in the failed expectation. Positions, frames and table rows belong together by
    // index, so at needs at least as many entries as frames.
    QStringList faults;
    for (int i = 0; i < frames.size(); ++i) {
        const QRect r(at[i], frames[i]);
        if (!work.contains(r))
            faults << QStringLiteral("%1 leaves the work area").arg(scalepreview::Table[i].name);
        // Starts behind i, so a pair is looked at once and a frame is not compared with itself.
        for (int j = i + 1; j < frames.size(); ++j)
            if (r.intersects(QRect(at[j], frames[j])))
                faults << QStringLiteral("%1 overlaps %2")
                              .arg(scalepreview::Table[i].name, scalepreview::Table[j].name);
    }
    return faults;
}

TEST(ScalePreview, TheyStayApartOnTheScreen)
{
    // The frames cover 412,145 pixels together, and 800 x 600 has 480,000, so that case leaves
    // little to spare. The last area does not begin at zero: positions counted from the screen's
    // origin instead of the area's corner would fall outside it.
    const struct {
        const char *screen;
        QRect work;
    } screens[] = {
        {"1280 x 800 with a panel", {0, 0, 1280, 770}},
        {"800 x 600", {0, 0, 800, 600}},
        {"a second screen right of the first", {1280, 30, 1024, 738}},
    };
    for (const auto &s : screens) {
        SCOPED_TRACE(s.screen);
        const QList<QPoint> at = scalepreview::Arrange(PreviewFrames, s.work);
        // Must hold before misplaced() is called, which indexes the positions by the number of
        // frames.
        ASSERT_EQ(at.size(), PreviewFrames.size());
        EXPECT_EQ(misplaced(at, PreviewFrames, s.work), QStringList());
    }
}

TEST(ScalePreview, WithRoomTheyStandInTheTablesGrid)
{
    const QRect work(10, 20, 1920, 1180);
    const QList<QPoint> at = scalepreview::Arrange(PreviewFrames, work);
    EXPECT_EQ(misplaced(at, PreviewFrames, work), QStringList());
    // Works out the expected grid. It starts one pixel inside the area, at (11, 21); a frame 125
    // high there puts the next one of its column at 21 + 125 + 1 = 147. The next column begins one
    // pixel after the widest frame of this one, which is why the width is gathered along the way.
    int x = work.left() + 1;
    for (int column = 1; column <= 4; ++column) {
        int y = work.top() + 1, width = 0;
        for (int i = 0; i < scalepreview::Count; ++i) {
            if (scalepreview::Table[i].column != column)
                continue;
            EXPECT_EQ(at[i], QPoint(x, y)) << scalepreview::Table[i].name;
            y += PreviewFrames[i].height() + 1;
            width = std::max(width, PreviewFrames[i].width());
        }
        x += width + 1;
    }
}

// A screen too small for all of them still shows each one's top left corner.
TEST(ScalePreview, OnAScreenTooSmallEachStartsOnIt)
{
    // 640 x 480 is 307,200 pixels, less than the frames cover, so they cannot all fit without
    // overlapping. Just the corners are checked here.
    const QRect work(0, 0, 640, 480);
    for (const QPoint &p : scalepreview::Arrange(PreviewFrames, work))
        EXPECT_TRUE(work.contains(p)) << p.x() << ", " << p.y();
}

TEST_F(OptionsPageTest, ThePreviewsOpenTogetherAndCloseTogether)
{
    open();
    find("btnSkalierung")->click();
    // The button stays off while previews are open, so a second set cannot be opened over the
    // first.
    EXPECT_FALSE(find("btnSkalierung")->isEnabled());
    QList<ScalePreviewWindow *> previews = form->ScalePreviews();
    ASSERT_EQ(previews.size(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(previews[i]->objectName(), scalepreview::Table[i].name);
        EXPECT_TRUE(previews[i]->isVisible());
        // A top-most tool window of a fixed size, offered no minimise or maximise box.
        const Qt::WindowFlags flags = previews[i]->windowFlags();
        EXPECT_EQ(previews[i]->windowType(), Qt::Tool);
        EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(previews[i]->minimumSize(), previews[i]->maximumSize());
    }
    // Row 9 is the pair 120 / 144, the same one the label test looks up by name.
    EXPECT_EQ(previews[9]->findChild<QLabel *>("lblPercent")->text(), "83.3%");
    // Closing one preview takes the others along. The list empties with some delay, so the test
    // waits for it, at most five seconds, before it looks at the button.
    previews[5]->close();
    EXPECT_TRUE(waitUntil([&] { return form->ScalePreviews().isEmpty(); }, 5000));
    EXPECT_TRUE(find("btnSkalierung")->isEnabled());
}

// "Auswahl" on a preview: the restart question comes once every preview is gone (they stay
// on top, and it would open under them).
TEST_F(OptionsPageTest, TheRestartQuestionOfAPreviewComesInFrontOfThePreviews)
{
    open();
    // A scale of 96 / 96 makes the 120 / 144 of preview 9 a real change; with an equal scale no
    // restart would be asked for.
    ScaleZ = ScaleN = 96;
    UsePixelsPerInch = false;
    find("btnSkalierung")->click();
    QList<ScalePreviewWindow *> previews = form->ScalePreviews();
    ASSERT_EQ(previews.size(), 14);
    // Guarded pointers turn null when a window is deleted, so the hook can ask about previews that
    // may be gone by then.
    QList<QPointer<ScalePreviewWindow>> all(previews.cbegin(), previews.cend());
    // Stays at -1 if the hook does not run, which keeps that apart from "ran with no preview
    // visible".
    int shownWithTheQuestion = -1;
    OptionsWindow::ShowInfoHook = [&](const QString &t) {
        infos << t;
        shownWithTheQuestion = int(std::count_if(all.cbegin(), all.cend(), [](const QPointer<ScalePreviewWindow> &p) {
            return p && p->isVisible();
        }));
    };
    auto *take = previews[9]->findChild<QPushButton *>("btnTake");
    ASSERT_TRUE(take);
    take->click();
    EXPECT_EQ(infos, QStringList{text(35)});
    EXPECT_EQ(shownWithTheQuestion, 0);
    EXPECT_TRUE(form->RestartNeeded);
    // TearDown does not reset the scale, so it is put back here for the tests that follow.
    ScaleZ = ScaleN = 96;
    UsePixelsPerInch = false;
}

TEST_F(OptionsPageTest, TakingAPreviewStoresItAndRestartsOnlyWhenTheScaleChanged)
{
    open();
    const int ppi = 96;
    ScaleZ = ScaleN = ppi;
    UsePixelsPerInch = true;
    // The same values as those in force: the return value is false and no restart is needed, yet
    // they are still written to the registry, as the reads below show.
    EXPECT_FALSE(form->ApplyChosenScaling(ppi, true, ppi));
    EXPECT_FALSE(form->RestartNeeded);
    const QString key = CurrentScreenRegistryKey();
    EXPECT_EQ(registry->readInteger(RegistryHive::CurrentUser, key, "Scale_Z"), ppi);
    EXPECT_EQ(registry->readBool(RegistryHive::CurrentUser, key, "UsePixelsPerInch"), true);

    // 120 / 144 differs from 96 / 96, so the call returns true and asks once for a restart; the
    // globals, the fields and the registry all take the new scale.
    EXPECT_TRUE(form->ApplyChosenScaling(120, false, 144));
    EXPECT_TRUE(form->RestartNeeded);
    EXPECT_EQ(infos, QStringList{text(35)});
    EXPECT_EQ(ScaleZ, 120);
    EXPECT_EQ(form->Settings().floatValue("edtScaleN"), 144);
    EXPECT_EQ(registry->readInteger(RegistryHive::CurrentUser, key, "Scale_N"), 144);
    ScaleZ = ScaleN = 96;
    UsePixelsPerInch = false;
}

} // namespace
