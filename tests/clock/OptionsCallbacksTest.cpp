#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include "StartedClock.h"

#include "clock/DisplaySettings.h"
#include "clock/Main_Werkuhr.h"
#include "clock/StartupChain.h"
#include "foundation/AppFont.h"
#include "foundation/FormStorage.h"
#include "foundation/FormatSettings.h"
#include "foundation/MessageSink.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Var_und_Const.h"
#include "platform/Desktop.h"
#include "protocol/AbsenceFile.h"
#include "protocol/Abwesenheiten.h"
#include "protocol/DayKindYear.h"
#include "protocol/Protokoll.h"
#include "reminders/Timers.h"
#include "settings/MenuTrees.h"
#include "settings/Optionen.h"
#include "tests/common/WaitFor.h"

using namespace displaysettings;

namespace
{

TEST(DisplaySettings, TheClockButtonSkipsModesThatAreOffOrUnavailable)
{
    DisplayModesOn all;
    all.fill(true);
    DisplayModesOn none{};
    DisplayModesOn noTimeLeft = all;
    noTimeLeft[0] = false;
    struct Case {
        int current;
        DisplayModesOn on;
        bool miniTimer, battery;
        int next;
    } const cases[] = {
        {0, all, false, false, 1},        {1, all, false, false, 2}, {5, all, false, true, 7},
        {5, all, false, false, 8},        {5, all, true, false, 6},  {8, all, true, true, 0},
        {0, noTimeLeft, false, false, 2}, {3, none, true, true, 0},  {0, none, true, true, 0},
        {42, all, false, false, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextDisplayMode(c.current, c.on, c.miniTimer, c.battery), c.next) << c.current;
    EXPECT_TRUE(ShownModeSwitchedOff(1, noTimeLeft));
    EXPECT_FALSE(ShownModeSwitchedOff(2, noTimeLeft));
    EXPECT_FALSE(ShownModeSwitchedOff(0, none)); // the clock itself is always there

    EXPECT_EQ(MenuItemsOf(4), QStringList({"mnuAktivitaet1", "mnuAktivitaet2"}));
    EXPECT_EQ(MenuItemsOf(34), QStringList({"mnuHandbuch"}));
    EXPECT_TRUE(MenuItemsOf(0).isEmpty());
    EXPECT_TRUE(MenuItemsOf(35).isEmpty());
    EXPECT_TRUE(MenuItemsOf(-1).isEmpty());
}

TEST(DisplaySettings, GrowingUpStaysOnTheScreenAndBackReturnsToThePlace)
{
    const QRect area(0, 0, 1000, 800);
    int shift = 0;
    // In the middle: up by the info panel's height, and back.
    EXPECT_EQ(GrowTop(QRect(100, 300, 200, 120), 60, true, 0, area, shift), 240);
    EXPECT_EQ(shift, -60);
    EXPECT_EQ(GrowTop(QRect(100, 240, 200, 120), 60, false, shift, area, shift), 300);
    // At the top edge: it cannot go up, and so does not come down either.
    EXPECT_EQ(GrowTop(QRect(100, 20, 200, 120), 60, true, 0, area, shift), 0);
    EXPECT_EQ(shift, -20);
    EXPECT_EQ(GrowTop(QRect(100, 0, 200, 120), 60, false, shift, area, shift), 20);
    // Back down never leaves the screen at the bottom.
    EXPECT_EQ(GrowTop(QRect(100, 700, 200, 120), 60, false, -60, area, shift), 680);
    // Without a screen area it moves by the height.
    EXPECT_EQ(GrowTop(QRect(100, 10, 200, 120), 60, true, 0, QRect(), shift), -50);
}

class OptionsCallbacks : public StartedClock
{
protected:
    void SetUp() override
    {
        StartedClock::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(frmUhr && frmOptionen);
    }

    static QTreeWidget *tree(const char *name)
    {
        return frmOptionen->findChild<QTreeWidget *>(QLatin1String(name));
    }

    // The tree as the options window's tree page fills it: a node per item, Data in the
    // user role, on ticked; the tree's Tag says the user changed it.
    static void fill(QTreeWidget *t, const QList<QPair<int, bool>> &nodes)
    {
        t->clear();
        for (const auto &[number, on] : nodes) {
            auto *item = new QTreeWidgetItem(t);
            item->setData(0, Qt::UserRole, number);
            item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        }
        setTag(t, 1);
    }

    static void showClock()
    {
        frmUhr->show();
        ASSERT_TRUE(waitFor([] { return frmUhr->Stage.value() > 6; }));
    }
};

TEST_F(OptionsCallbacks, ApplyingTwiceLeavesTheMenusUntouchedTheSecondTime)
{
    QAction *times = frmUhr->findChild<QAction *>(QStringLiteral("mnuZeiten"));
    QAction *presence = frmUhr->findChild<QAction *>(QStringLiteral("mnuAbwesenheit"));
    ASSERT_TRUE(times && presence);
    fill(tree("tvwMenu"), {{2, false}, {1, true}});
    frmOptionen->btnAnwendenClick();
    EXPECT_FALSE(times->isVisible());
    EXPECT_EQ(times->property("helpContext").toInt(), 1);
    EXPECT_TRUE(presence->isVisible());
    EXPECT_EQ(presence->property("helpContext").toInt(), 0);
    EXPECT_EQ(tagOf(tree("tvwMenu")), 0);

    // Applied again without a change of the tree: the menus stay as something else left them.
    times->setVisible(true);
    frmOptionen->btnAnwendenClick();
    EXPECT_TRUE(times->isVisible());
}

TEST_F(OptionsCallbacks, SwitchingOffTheShownDisplayModeMovesTheClockOn)
{
    showClock();
    frmUhr->DisplayMode = 1;
    QList<QPair<int, bool>> nodes;
    for (int i = 0; i < 8; ++i)
        nodes << qMakePair(0, i != 4); // mode 5 off
    fill(tree("tvwZeiten"), nodes);
    frmUhr->ApplyDisplaySettings(frmOptionen);
    EXPECT_EQ(frmUhr->DisplayMode, 1); // another mode was switched off: nothing at once

    nodes[0].second = false; // now the shown one
    fill(tree("tvwZeiten"), nodes);
    frmUhr->ApplyDisplaySettings(frmOptionen);
    EXPECT_EQ(frmUhr->DisplayMode, 2);
    // The button skips the switched-off mode 5 (and the mini-timer and battery modes).
    frmUhr->DisplayMode = 4;
    frmUhr->btnSwitchClick();
    EXPECT_EQ(frmUhr->DisplayMode, 8);
}

TEST_F(OptionsCallbacks, GrowingUpAndBackReturnsTheWindowToItsPlaceAndNeverLeavesTheScreen)
{
    showClock();
    QAction *times = frmUhr->findChild<QAction *>(QStringLiteral("mnuZeiten"));
    if (!times->isChecked())
        times->trigger();
    QWidget *info = frmUhr->findChild<QWidget *>(QStringLiteral("panInfos"));
    QWidget *clock = frmUhr->findChild<QWidget *>(QStringLiteral("panUhr"));
    ASSERT_TRUE(waitFor([&] { return info->height() > 0 && clock->height() > 0; }));
    const QRect area = platform::screenArea(frmUhr);
    ASSERT_TRUE(area.isValid());
    SettingsStore &s = frmOptionen->Settings();

    frmUhr->move(area.left() + 100, area.top() + 300);
    const QPoint place = frmUhr->pos();
    const int clockOnScreen = frmUhr->mapToGlobal(clock->pos()).y();
    s.setBool(QStringLiteral("cbxUhrNachOben"), true);
    frmUhr->ApplyDisplaySettings(frmOptionen);
    EXPECT_EQ(frmUhr->y(), place.y() - info->height());
    ASSERT_TRUE(waitFor([&] { return clock->y() > info->y(); }));
    EXPECT_EQ(frmUhr->mapToGlobal(clock->pos()).y(), clockOnScreen); // the clock stayed put
    frmUhr->ApplyDisplaySettings(frmOptionen);                       // applied again: nothing moves
    EXPECT_EQ(frmUhr->y(), place.y() - info->height());
    s.setBool(QStringLiteral("cbxUhrNachOben"), false);
    frmUhr->ApplyDisplaySettings(frmOptionen);
    EXPECT_EQ(frmUhr->pos(), place);

    // At the top of the screen it stays on the screen, and comes back to the same place.
    frmUhr->move(area.left() + 100, area.top());
    s.setBool(QStringLiteral("cbxUhrNachOben"), true);
    frmUhr->ApplyDisplaySettings(frmOptionen);
    EXPECT_EQ(frmUhr->y(), area.top());
    s.setBool(QStringLiteral("cbxUhrNachOben"), false);
    frmUhr->ApplyDisplaySettings(frmOptionen);
    EXPECT_EQ(frmUhr->y(), area.top());
}

TEST_F(OptionsCallbacks, RelocatingTheSettingsFileKeepsAMinimisedProtocolWindowMinimised)
{
    ASSERT_TRUE(frmProtokoll);
    auto *vacation = frmProtokoll->findChild<QAbstractButton *>(QStringLiteral("btnUrlaub"));
    ASSERT_TRUE(vacation);
    const bool before = vacation->isChecked();
    frmProtokoll->showMinimized();
    ASSERT_TRUE(waitFor([] { return frmProtokoll->isMinimized(); }));

    // The new file holds another state of the protocol's stored button.
    const QString moved = dir.path() + QStringLiteral("/elsewhere/tymclock.ini");
    QDir().mkpath(QFileInfo(moved).absolutePath());
    QFile f(moved);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Protokoll]\r\nbtnUrlaub_Down=%1\r\n[8-Timer]\r\nedtName1_Text=Tee\r\n")
                .arg(before ? "False" : "True")
                .toLatin1());
    f.close();
    // The eight timers are open too; storages kept in the position file stay there.
    QWidget *timers = frmUhr->OpenEightTimers();
    ASSERT_TRUE(timers);
    QStringList positionStorages;
    for (QWidget *w : QApplication::topLevelWidgets())
        for (TFormStorage *storage : w->findChildren<TFormStorage *>())
            if (storage->IniFileName == FormPosFileName(UserDir))
                positionStorages << storage->objectName();
    UserIniFile = moved;
    frmOptionen->OnSettingsFileChanged(frmOptionen);

    EXPECT_EQ(vacation->isChecked(), !before);
    EXPECT_EQ(timers->findChild<QLineEdit *>(QStringLiteral("edtName1"))->text(), "Tee");
    for (QWidget *w : QApplication::topLevelWidgets())
        for (TFormStorage *storage : w->findChildren<TFormStorage *>())
            if (positionStorages.contains(storage->objectName()))
                EXPECT_EQ(storage->IniFileName, FormPosFileName(UserDir))
                    << storage->objectName().toStdString();
    EXPECT_TRUE(frmProtokoll->isMinimized());
    EXPECT_TRUE(frmProtokoll->isVisible());
    frmProtokoll->hide();
}

TEST_F(OptionsCallbacks, AppearanceAndFontFollowTheOptions)
{
    auto *sample = frmOptionen->findChild<QFrame *>(QStringLiteral("panNormal"));
    auto *clock = frmUhr->findChild<QFrame *>(QStringLiteral("panUhr"));
    ASSERT_TRUE(sample && clock);
    sample->setFrameShadow(QFrame::Sunken);
    frmOptionen->OnAppearanceChanged(frmOptionen);
    EXPECT_EQ(clock->frameShadow(), QFrame::Sunken);

    SettingsStore &s = frmOptionen->Settings();
    s.setText(QStringLiteral("edtSchriftartAktuell"), QStringLiteral("DejaVu Serif"));
    s.setText(QStringLiteral("edtSchriftartGroesse"), QStringLiteral("13"));
    frmOptionen->OnFontChanged(frmOptionen);
    EXPECT_TRUE(frmUhr->ClientItemsWaiting().contains(QStringLiteral("2SetFont"))) << "the client is told";
    EXPECT_EQ(FontName, "DejaVu Serif");
    EXPECT_EQ(FontSize, 13);
    for (QWidget *w : {static_cast<QWidget *>(frmUhr.data()), static_cast<QWidget *>(frmOptionen.data()),
                       static_cast<QWidget *>(frmProtokoll.data())}) {
        EXPECT_EQ(w->font().family(), "DejaVu Serif") << w->objectName().toStdString();
        EXPECT_EQ(w->font().pointSize(), 13) << w->objectName().toStdString();
    }
    // A size the options cannot hold changes nothing.
    s.setText(QStringLiteral("edtSchriftartGroesse"), QStringLiteral("99"));
    frmOptionen->OnFontChanged(frmOptionen);
    EXPECT_EQ(FontSize, 13);
}

// A font taken on the font page, as the user takes it, reaches every open window at once:
// the clock, the options, the protocol and a tool window. The client is told, and what it
// then reads (as the next start does) is the new font.
TEST_F(OptionsCallbacks, AFontTakenOnTheFontPageReachesEveryOpenWindow)
{
    TfrmTimers timers;
    timers.show();
    ASSERT_TRUE(frmProtokoll);
    auto *combo = frmOptionen->findChild<QFontComboBox *>(QStringLiteral("FontComboBox"));
    auto *take = frmOptionen->findChild<QAbstractButton *>(QStringLiteral("btnSchriftart"));
    ASSERT_TRUE(combo && take);
    combo->setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
    frmOptionen->Settings().setFloat(QStringLiteral("edtFontSize"), 14);
    take->click();

    const QList<QPair<const char *, QWidget *>> windows = {
        {"clock", frmUhr}, {"options", frmOptionen}, {"protocol", frmProtokoll}, {"timers", &timers}};
    for (const auto &[what, w] : windows) {
        EXPECT_EQ(w->font().family(), "DejaVu Serif") << what;
        EXPECT_EQ(w->font().pointSize(), 14) << what;
    }
    EXPECT_TRUE(frmUhr->ClientItemsWaiting().contains(QStringLiteral("2SetFont")));
    FontName.clear();
    FontSize = 9;
    InitAppFont();
    EXPECT_EQ(AppFont.family(), "DejaVu Serif");
    EXPECT_EQ(AppFont.pointSize(), 14);
}
} // namespace

namespace
{

// The duration switch, clicked in the options, re-formats the open protocol at once, in the
// form just chosen (the clock's kept settings must not lag one click behind): a begin, a
// pause and a note typed into today's row and not saved yet stay, the pause in the new form,
// and the month still counts as unsaved. The restart is offered once.
TEST_F(OptionsCallbacks, TheDurationSwitchReformatsTodaysRowAndKeepsItsEdits)
{
    ASSERT_TRUE(frmProtokoll);
    auto *box = frmOptionen->findChild<QAbstractButton *>(QStringLiteral("cbxArbeitszeitImIndustrieformat"));
    ASSERT_TRUE(box);
    ASSERT_FALSE(box->isChecked());
    frmOptionen->show();
    ASSERT_TRUE(waitFor([] { return frmOptionen->IsReady(); }));
    QStringList asked;
    TfrmOptionen::RestartOffered = false;
    TfrmOptionen::ConfirmHook = [&asked](const QString &q) {
        asked << q;
        return false;
    };
    const MonthGrid &month = frmProtokoll->CurrentMonth;
    // As the grid's editor hands them over.
    const auto type = [](int col, const QString &text) {
        ASSERT_TRUE(frmProtokoll->BeforeEdit(TodayDay, col));
        frmProtokoll->AfterEdit(TodayDay, col, text);
    };
    type(MonthGrid::colBegin, "7:00");
    type(MonthGrid::colPause, "0:45");
    type(MonthGrid::colNote, "Messe");
    ASSERT_EQ(month.cell(TodayDay, MonthGrid::colPause), "0:45");
    ASSERT_TRUE(frmProtokoll->MonthHasUnsavedEdits());

    const QString comma = FormatSettings.DecimalSeparator;
    const struct {
        bool decimal;
        QString pause;
    } switches[] = {{true, "0" + comma + "75"}, {false, "0:45"}};
    for (const auto &c : switches) {
        SCOPED_TRACE(c.decimal ? "decimal hours" : "hours and minutes");
        box->click();
        ASSERT_EQ(box->isChecked(), c.decimal);
        EXPECT_EQ(month.cell(TodayDay, MonthGrid::colBegin), "7:00");
        EXPECT_EQ(month.cell(TodayDay, MonthGrid::colPause), c.pause);
        // The month's sums follow as well.
        const QString pauses = month.cell(month.sumRow(), MonthGrid::colPause);
        EXPECT_EQ(pauses.contains(u':'), !c.decimal) << pauses.toStdString();
        EXPECT_EQ(month.cell(TodayDay, MonthGrid::colNote), "Messe");
        EXPECT_EQ(frmProtokoll->grdAktMonat->item(TodayDay, MonthGrid::colPause)->text().trimmed(), c.pause);
        EXPECT_TRUE(frmProtokoll->MonthHasUnsavedEdits());
    }
    EXPECT_EQ(asked, QStringList{text(122)});
    TfrmOptionen::ConfirmHook = nullptr;
    TfrmOptionen::RestartOffered = false;
    frmOptionen->hide();
}

// Applied settings put today's marker back on the protocol in view.
TEST_F(OptionsCallbacks, AppliedSettingsMarkTodayOnTheProtocolInView)
{
    ASSERT_TRUE(frmProtokoll);
    const QPoint today(TodayMonth, DaySlot(TodayYear, TodayMonth, TodayDay));
    const int otherDay = TodayDay == 1 ? 2 : 1;
    const QPoint other(TodayMonth, DaySlot(TodayYear, TodayMonth, otherDay));
    frmProtokoll->show();
    frmProtokoll->MarkTodayInYearGrid(TodayYear, TodayMonth, otherDay);
    ASSERT_EQ(frmProtokoll->TodayMark(), other);
    // An earlier first recording year reaches the protocol's year lists.
    frmOptionen->Settings().setFloat(QStringLiteral("edtErfassungsbeginn"), TodayYear - 5);
    frmUhr->ApplyDisplaySettings(frmOptionen);
    EXPECT_EQ(frmProtokoll->TodayMark(), today);
    EXPECT_EQ(frmProtokoll->grdAktJahr->item(today.y(), today.x())->background().color(), DayKindColors[3]);
    EXPECT_EQ(frmProtokoll->cbbJahre->itemText(0), QString::number(TodayYear - 5));
    EXPECT_EQ(frmProtokoll->cbbJahrMonate->itemText(0), QString::number(TodayYear - 5));
    frmProtokoll->hide();
}

// New day-kind colours reach an open team calendar: its legends and its own sheet.
TEST_F(OptionsCallbacks, NewDayKindColoursReachAnOpenTeamCalendar)
{
    TfrmAbwesenheiten *w = ShowAbsenceWindow(TfrmAbwesenheiten::SheetPage);
    w->NewSheet(TodayYear);
    const int slot = DaySlot(TodayYear, 7, 14);
    w->SetDayKind(7, slot, u'U');
    frmOptionen->Settings().setText(QStringLiteral("panUrlaub"), QString::number(0x030201));
    frmOptionen->ApplyDayKindColors();
    const QColor chosen(1, 2, 3);
    EXPECT_EQ(DayKindColors[5], chosen);
    for (const char *field : {"edtUrlaubA", "edtUrlaub"})
        EXPECT_EQ(w->findChild<QLineEdit *>(QLatin1String(field))->palette().color(QPalette::Base), chosen)
            << field;
    auto *sheet = w->findChild<QTableWidget *>(QStringLiteral("grdJahr"));
    EXPECT_EQ(sheet->item(slot, 7)->background().color(), chosen);
    delete w;
}

// The two trees of the display page: their nodes follow the language and keep their marks;
// a mark the user takes off hides the menu item when the settings are applied.
TEST_F(OptionsCallbacks, TheTreesFollowTheLanguageAndTheirMarksTheMenus)
{
    QTreeWidget *menu = tree("tvwMenu"), *times = tree("tvwZeiten");
    const int language = LanguageOffset;
    LanguageOffset = LanguageGerman;
    frmOptionen->ReloadTexts();
    ASSERT_EQ(times->topLevelItemCount(), 8);
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(menu); *it; ++it)
        nodes << *it;
    ASSERT_EQ(nodes.size(), 34);
    QTreeWidgetItem *absences = nullptr;
    for (QTreeWidgetItem *n : nodes)
        if (n->data(0, Qt::UserRole).toInt() == 13)
            absences = n;
    ASSERT_TRUE(absences);
    EXPECT_EQ(absences->parent()->data(0, Qt::UserRole).toInt(), 11); // under "Module"
    EXPECT_EQ(absences->text(0), QStringLiteral("Team Abwesenheiten"));
    EXPECT_EQ(times->topLevelItem(7)->text(0), QStringLiteral("Mond"));

    setTag(menu, 0);
    absences->setCheckState(0, Qt::Unchecked); // as the user's click does
    EXPECT_EQ(tagOf(menu), 1);
    frmUhr->ApplyDisplaySettings(frmOptionen);
    auto *item = frmUhr->findChild<QAction *>(QStringLiteral("mnuAbwesenheiten"));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(item->property("helpContext").toInt(), 1);

    LanguageOffset = LanguageEnglish;
    frmOptionen->ReloadTexts();
    EXPECT_EQ(absences->text(0), QStringLiteral("Team absences"));
    EXPECT_EQ(times->topLevelItem(7)->text(0), QStringLiteral("Moon"));
    EXPECT_EQ(absences->checkState(0), Qt::Unchecked);
    EXPECT_EQ(tagOf(menu), 0) << "new texts are no change of the user";
    LanguageOffset = LanguageGerman;
    frmOptionen->ReloadTexts();
    EXPECT_EQ(nodes.first()->text(0), QStringLiteral("Anwesenheit"));
    EXPECT_EQ(nodes.last()->text(0), QString::fromUtf8("Präsentationsmodus"));
    LanguageOffset = language;
    frmOptionen->ReloadTexts();
}

// "Publish now" writes and copies the absence files of this year and the next.
TEST_F(OptionsCallbacks, PublishNowPublishesThisYearAndTheNext)
{
    ASSERT_TRUE(frmProtokoll);
    const QString folder = dir.path() + QStringLiteral("/published");
    SettingsStore &s = frmOptionen->Settings();
    s.setBool(QStringLiteral("cbxPublishAbsence"), true);
    s.setBool(QStringLiteral("cbxPublish1Aktiv"), true);
    s.setText(QStringLiteral("dirPublish1"), folder);
    s.setText(QStringLiteral("edtPNr"), QStringLiteral("4711"));
    frmOptionen->btnPublishClick();
    for (int year : {int(TodayYear), TodayYear + 1}) {
        const QString file =
            folder + u'/' + PublishedAbsenceFileName(QStringLiteral("4711"), UserSection, year);
        EXPECT_TRUE(waitFor([&] { return QFile::exists(file); })) << file.toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder + u'/' +
                               PublishedAbsenceFileName(QStringLiteral("4711"), UserSection, TodayYear - 1)))
        << "past years are not published";
}

// Every entry of the menu tree names menu items the clock has, so switching it off hides
// them (the analysis items once had another name and stayed when switched off).
TEST_F(OptionsCallbacks, EveryEntryOfTheMenuTreeHasItsMenuItems)
{
    QStringList missing;
    for (const menutrees::MenuNode &node : menutrees::MenuNodes)
        for (const QString &name : displaysettings::MenuItemsOf(node.number)) {
            QObject *o = frmUhr->findChild<QAction *>(name);
            if (!o)
                o = frmUhr->findChild<QMenu *>(name);
            if (!o)
                missing << name;
        }
    // "Module" is a group of the tree only: its windows sit in the tray's quick-tools menu,
    // each with its own entry. The separator is not there yet.
    EXPECT_EQ(missing, QStringList({"mnuModule", "mnuStrich4"}));
}

} // namespace
