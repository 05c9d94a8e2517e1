// Every window of the program is made with the shared set-up: the interface font at once,
// scaling and stored position at its first show; on a small screen the large windows fit
// it and keep clear of the clock.

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "EveryWindow.h"
#include "StartedClock.h"
#include "activities/ActivitiesWindow.h"
#include "clock/SplashScreen.h"
#include "clock/StartDialog.h"
#include "foundation/FormStorage.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/WindowFrame.h"
#include "protocol/DateFormatDialog.h"
#include "protocol/HolidayWindow.h"
#include "protocol/ProtocolWindow.h"
#include "settings/OptionsWindow.h"
#include "tests/common/QtPrinters.h"
#include "tools/Switcher.h"

TEST(WindowSetUp, EveryWindowTakesTheInterfaceFontFromItsFrame)
{
    const QFont saved = AppFont;
    AppFont = QFont(QStringLiteral("DejaVu Serif"), 11);
    MonthStore protocolStore;
    const std::pair<const char *, std::function<QWidget *()>> windows[] = {
        {"options", [] { return new OptionsWindow; }},
        {"protocol", [&protocolStore] { return new ProtocolWindow(protocolStore); }},
        {"activities", [] { return new ActivitiesWindow; }},
        {"selector", [] { return new SelectorWindow; }},
        {"start dialog", [] { return new StartDialog; }},
        {"splash", [] { return new TSplashScreen; }},
        {"date format", [] { return new DateFormatDialog; }},
        {"holidays", [] { return new HolidayWindow; }},
    };
    for (const auto &[name, make] : windows) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> w(make());
        EXPECT_NE(TWindowFrame::of(w.get()), nullptr);
        EXPECT_EQ(w->font().family(), AppFont.family());
        EXPECT_EQ(w->font().pointSize(), 11);
        // Controls without a font of their own follow it.
        if (const auto labels = w->findChildren<QLabel *>(); !labels.isEmpty())
            EXPECT_EQ(labels.first()->font().family(), AppFont.family());
    }
    AppFont = saved;
}

// On an 800 x 600 screen, a small laptop's of old, the options (900 x 660 by design), the
// protocol (860 x 760) and the holidays (720 x 700) are larger than the screen.
TEST_F(ShownClock, OnASmallScreenTheLargeWindowsFitItAndKeepClearOfTheClock)
{
    const QRect area = clockWindow->screen()->availableGeometry();
    if (area.height() > 600) {
        // The offscreen platform's screen is larger: the test runs again in a process of its
        // own on a screen of that size.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   QStringLiteral("offscreen:configfile=" TYM_FIXTURES_DIR "/screen-800x600.json"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const auto *test = testing::UnitTest::GetInstance()->current_test_info();
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }
    const QRect clock = clockWindow->frameGeometry();
    ASSERT_TRUE(area.intersects(clock));
    const std::pair<const char *, QWidget *> windows[] = {
        {"options", optionsWindow}, {"protocol", protocolWindow}, {"holidays", ShowHolidayWindow()}};
    for (const auto &[name, w] : windows) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(w);
        w->show();
        EXPECT_TRUE(area.contains(w->frameGeometry())) << testing::PrintToString(w->frameGeometry());
        EXPECT_FALSE(w->frameGeometry().intersects(clock))
            << testing::PrintToString(w->frameGeometry()) << " clock " << testing::PrintToString(clock);
        // Shrunk, it still shows its pages (they scroll).
        EXPECT_GE(w->height(), area.height() / 2);
        EXPECT_GE(w->width(), area.width() / 2);
        w->hide();
    }
    delete holidayWindow.data();
}

// Every window of the program open at once: those the clock opens at its start and every
// other one.
class EveryOpenWindow : public ShownClock
{
protected:
    QList<QPointer<QWidget>> made, open;

    void SetUp() override
    {
        ShownClock::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(optionsWindow && protocolWindow && activitiesWindow);
        for (QWidget *w : makeEveryOtherWindow() + makeEveryToolWindow())
            made << w;
        open = made;
        open << clockWindow.data() << optionsWindow.data() << protocolWindow.data() << activitiesWindow.data()
             << ShowHolidayWindow();
        if (setupWizard)
            open << setupWizard.data();
        for (const QPointer<QWidget> &w : std::as_const(open))
            w->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        for (const QPointer<QWidget> &w : std::as_const(made))
            delete w.data();
        delete holidayWindow.data();
        ShownClock::TearDown();
    }
};

// Each is made with the shared frame and takes an interface font the user chooses while it
// is open at once, down to the texts it shows in a font of its own making (a bold or larger
// title follows the new family).
TEST_F(EveryOpenWindow, HasTheFrameAndTakesANewInterfaceFont)
{
    // The new font differs from the one at hand in family and size.
    const QString family = AppFont.family() == QLatin1String("DejaVu Serif")
                               ? QStringLiteral("DejaVu Sans Mono")
                               : QStringLiteral("DejaVu Serif");
    const int size = AppFont.pointSize() == 13 ? 14 : 13;
    SettingsStore &s = optionsWindow->Settings();
    s.setText(QStringLiteral("edtSchriftartAktuell"), family);
    s.setText(QStringLiteral("edtSchriftartGroesse"), QString::number(size));
    optionsWindow->OnFontChanged(optionsWindow);

    for (const QPointer<QWidget> &w : std::as_const(open)) {
        ASSERT_TRUE(w);
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_NE(TWindowFrame::of(w), nullptr);
        EXPECT_EQ(w->font().family(), family);
        EXPECT_EQ(w->font().pointSize(), size);
        for (const QLabel *label : w->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                EXPECT_EQ(label->font().family(), family) << label->objectName().toStdString();
    }
}

// Each window with a caption of its own is listed in the window selector while it shows.
TEST_F(EveryOpenWindow, IsListedInTheWindowSelector)
{
    ASSERT_TRUE(selectorWindow);
    const QList<int> listed = selectorWindow->windowIds();
    for (const QPointer<QWidget> &w : std::as_const(open)) {
        ASSERT_TRUE(w);
        if (qobject_cast<SelectorWindow *>(w.data()) || tagOf(w) <= 0)
            continue;
        EXPECT_TRUE(listed.contains(tagOf(w))) << w->objectName().toStdString() << " " << tagOf(w);
    }
}

// The settings file moved to another place while every window is open: each window that keeps
// settings of its own takes them from the new file at once, and keeps it for its next save,
// whatever window it is; what is kept in the position file stays there.
TEST_F(EveryOpenWindow, FollowsTheSettingsFileToItsNewPlace)
{
    const QString positions = FormPosFileName(UserDir);
    const QString moved = dir.path() + QStringLiteral("/elsewhere/tymclock.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(moved).absolutePath()));
    // The new file holds every window's settings as they stand, each stored check box turned
    // over, so that a window that kept the old file shows the old state.
    struct Flipped {
        QPointer<QCheckBox> box;
        bool was;
        QString where;
    };
    QList<Flipped> flipped;
    QList<QPointer<TFormStorage>> kept, inPositions;
    TMemIniFile next(moved);
    for (QWidget *w : QApplication::topLevelWidgets())
        for (TFormStorage *storage : w->findChildren<TFormStorage *>()) {
            if (storage->Form() != w)
                continue;
            if (storage->IniFileName == positions) {
                inPositions << storage;
                continue;
            }
            kept << storage;
            ASSERT_TRUE(storage->WriteValues(next)) << storage->objectName().toStdString();
            for (const QString &entry : std::as_const(storage->StoredProps)) {
                const QString component = entry.section(u'.', 0, 0);
                auto *box = qobject_cast<QCheckBox *>(FindComponent(w, component));
                // A box of an exclusive group would turn its neighbours over too.
                if (entry.section(u'.', 1) != u"Checked" || !box || box->autoExclusive() ||
                    (box->group() && box->group()->exclusive()))
                    continue;
                next.WriteString(storage->IniSection, StoredValueKey(component, QStringLiteral("Checked")),
                                 box->isChecked() ? QStringLiteral("False") : QStringLiteral("True"));
                flipped.append({box, box->isChecked(), w->objectName() + u'/' + component});
            }
        }
    ASSERT_TRUE(next.UpdateFile());
    ASSERT_FALSE(kept.isEmpty());
    ASSERT_FALSE(flipped.isEmpty());

    UserIniFile = moved;
    optionsWindow->OnSettingsFileChanged(optionsWindow);

    for (const QPointer<TFormStorage> &storage : std::as_const(kept)) {
        ASSERT_TRUE(storage);
        EXPECT_EQ(storage->IniFileName.toStdString(), moved.toStdString())
            << storage->Form()->objectName().toStdString() << "/" << storage->objectName().toStdString();
    }
    for (const Flipped &f : std::as_const(flipped)) {
        ASSERT_TRUE(f.box) << f.where.toStdString();
        EXPECT_EQ(f.box->isChecked(), !f.was) << f.where.toStdString();
    }
    for (const QPointer<TFormStorage> &storage : std::as_const(inPositions)) {
        ASSERT_TRUE(storage);
        EXPECT_EQ(storage->IniFileName.toStdString(), positions.toStdString())
            << storage->objectName().toStdString();
    }
}
