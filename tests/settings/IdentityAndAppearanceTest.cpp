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
#include <gtest/gtest.h>
#include <memory>

#include "foundation/AppFont.h"
#include "foundation/IniFile.h"
#include "foundation/Locations.h"
#include "foundation/MyMd5.h"
#include "foundation/Registry.h"
#include "foundation/Texts.h"
#include "foundation/Var_und_Const.h"
#include "platform/IdentityFacts.h"
#include "settings/Optionen.h"
#include "settings/ScalePreview.h"
#include "tests/common/WaitUntil.h"

namespace
{

class FakeFacts : public platform::IdentityFacts
{
public:
    QString machine = "0123456789abcdef0123456789abcdef", user = "ich", computer = "rechner";
    QList<QByteArray> addresses = {QByteArray("\x00\x1a\x2b\x3c\x4d\x5e", 6)};
    QString machineId() const override { return machine; }
    QString userName() const override { return user; }
    QString computerName() const override { return computer; }
    QList<QByteArray> adapterAddresses() const override { return addresses; }
};

class OptionsPageTest : public ::testing::Test
{
protected:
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
        TfrmOptionen::UseRegistry = registry.get();
        TfrmOptionen::ShowErrorHook = [this](const QString &title, const QString &t) {
            errors << title + ": " + t;
        };
        TfrmOptionen::ShowInfoHook = [this](const QString &t) { infos << t; };
    }
    void open()
    {
        form = std::make_unique<TfrmOptionen>();
        form->LoadAtStart();
        form->FormShow();
        form->FormActivate();
    }
    void TearDown() override
    {
        form.reset();
        platform::setIdentityFacts(nullptr);
        TfrmOptionen::UseRegistry = nullptr;
        TfrmOptionen::ShowErrorHook = nullptr;
        TfrmOptionen::ShowInfoHook = nullptr;
        Terminating = false;
        Portable = false;
        UserDir.clear();
        UserIniFile.clear();
        MainIniFile.clear();
    }
    template <class T = QAbstractButton> T *find(const char *name) { return form->findChild<T *>(name); }

    QTemporaryDir dir;
    QString root;
    FakeFacts facts;
    std::unique_ptr<Registry> registry;
    std::unique_ptr<TfrmOptionen> form;
    QStringList errors, infos;
};

TEST_F(OptionsPageTest, EachUserIdSourceMakesItsIdAndSaveReadsItBack)
{
    UserIdSource = 0;
    UserId = "ALTE-ID";
    open();
    find("cbxUserIdSource")->click();
    const struct {
        const char *button;
        int source;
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
    ASSERT_TRUE(form->SaveUserId());
    const MainParameterFile main = OpenMainIni();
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
    UserIdSource = 1;
    open();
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
    EXPECT_FALSE(form->SaveUserId());
}

TEST_F(OptionsPageTest, TheIdFieldsHoldAndShowAllThirtySixCharacters)
{
    UserId = MakeIdFromText("irgendwas");
    ASSERT_EQ(UserId.size(), 36);
    open();
    for (const char *name : {"edtPcId", "edtUserId"}) {
        auto *e = find<QLineEdit>(name);
        e->setText(UserId + "x");
        EXPECT_EQ(e->text(), UserId) << name;
        EXPECT_GE(e->minimumWidth(), e->fontMetrics().horizontalAdvance(UserId)) << name;
    }
}

TEST_F(OptionsPageTest, AFontTakenThereIsStoredAndAnnouncedAndStaysAfterCancel)
{
    FontName = AppFont.family();
    FontSize = 9;
    open();
    const QStringList families = QFontDatabase::families();
    QString other;
    for (const QString &f : families)
        if (f != AppFont.family() && !QFontDatabase::isPrivateFamily(f))
            other = f;
    if (other.isEmpty())
        GTEST_SKIP() << "only one font installed";
    find<QFontComboBox>("FontComboBox")->setCurrentFont(QFont(other));
    form->Settings().setFloat("edtFontSize", 12);
    // Only the sample follows until the font is taken.
    EXPECT_EQ(find<QLabel>("panSchriftartTest")->font().pointSize(), 12);
    EXPECT_EQ(form->Settings().textValue("edtSchriftartGroesse"), "9");
    QFont announced;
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
    EXPECT_EQ(registry->readString(RegistryHive::CurrentUser, key, "Font.Name"), announced.family());
    EXPECT_EQ(registry->readInteger(RegistryHive::CurrentUser, key, "Font.Size"), 12);
    form->btnAbbrechenClick();
    EXPECT_EQ(form->Settings().textValue("edtSchriftartGroesse"), "12");
    EXPECT_EQ(form->Settings().textValue("edtSchriftartAktuell"), announced.family());

    // A registry that cannot be written is named.
    QFile blocker(root + "blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    Registry unwritable(root + "machine.ini", root + "blocker/user.ini");
    TfrmOptionen::UseRegistry = &unwritable;
    find("btnSchriftart")->click();
    TfrmOptionen::UseRegistry = registry.get();
    EXPECT_EQ(errors, QStringList{text(2011) + ": " + text(3082)});
    FontName.clear();
}

TEST(ScalePreview, LabelsAndPlacement)
{
    const struct {
        int z, n;
        const char *percent;
    } percents[] = {
        {120, 144, "83.3%"}, {96, 192, "50%"}, {144, 120, "120%"}, {96, 120, "80%"}, {96, 96, "100%"}};
    for (const auto &p : percents)
        EXPECT_EQ(scalepreview::PercentText(p.z, p.n), p.percent) << p.z << "/" << p.n;
    EXPECT_EQ(scalepreview::ScaleText(*scalepreview::Find("frmScaleBy_9")), "Z = 120; N = 144");
    EXPECT_EQ(scalepreview::ScaleText(*scalepreview::Find("frmScaleBy")), "Automatic Scale");
    EXPECT_EQ(scalepreview::Find("frmScaleBy_14"), nullptr);

    // Every preview is 100 × 50 here: each column starts where the one to its left ends,
    // each row where the one above ends.
    scalepreview::Layout layout;
    const QRect work(10, 20, 1000, 800);
    const struct {
        const char *name;
        QPoint at;
    } places[] = {
        {"frmScaleBy", {11, 21}},     {"frmScaleBy_1", {11, 72}},  {"frmScaleBy_2", {11, 123}},
        {"frmScaleBy_3", {11, 174}},  {"frmScaleBy_4", {112, 21}}, {"frmScaleBy_5", {112, 72}},
        {"frmScaleBy_12", {213, 21}},
    };
    for (const auto &p : places) {
        const scalepreview::Entry &e = *scalepreview::Find(p.name);
        const QPoint at = layout.Place(e, work);
        EXPECT_EQ(at, p.at) << p.name;
        layout.Record(e, at, QSize(100, 50));
    }
}

TEST_F(OptionsPageTest, ThePreviewsOpenTogetherAndCloseTogether)
{
    open();
    find("btnSkalierung")->click();
    EXPECT_FALSE(find("btnSkalierung")->isEnabled());
    QList<TfrmScaleBy *> previews = form->ScalePreviews();
    ASSERT_EQ(previews.size(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(previews[i]->objectName(), scalepreview::Table[i].name);
        EXPECT_TRUE(previews[i]->isVisible());
    }
    EXPECT_EQ(previews[9]->findChild<QLabel *>("lblPercent")->text(), "83.3%");
    previews[5]->close();
    EXPECT_TRUE(waitUntil([&] { return form->ScalePreviews().isEmpty(); }, 5000));
    EXPECT_TRUE(find("btnSkalierung")->isEnabled());
}

TEST_F(OptionsPageTest, TakingAPreviewStoresItAndRestartsOnlyWhenTheScaleChanged)
{
    open();
    const int ppi = 96;
    ScaleZ = ScaleN = ppi;
    UsePixelsPerInch = true;
    EXPECT_FALSE(form->ApplyChosenScaling(ppi, true, ppi));
    EXPECT_FALSE(form->RestartNeeded);
    const QString key = CurrentScreenRegistryKey();
    EXPECT_EQ(registry->readInteger(RegistryHive::CurrentUser, key, "Scale_Z"), ppi);
    EXPECT_EQ(registry->readBool(RegistryHive::CurrentUser, key, "UsePixelsPerInch"), true);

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
