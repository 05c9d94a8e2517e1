/*
 * Checks that switching the language at run time changes the texts of open windows and can be
 * undone without a trace. The caller sets the global LanguageOffset first and then calls
 * TLanguageSwitch::Switch, which does its work through callbacks. One test uses real windows and
 * compares snapshots of their texts; the other replaces the callbacks with log entries to fix
 * their order and follows the name of the current activity.
 */
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "activities/ActivitiesWindow.h"
#include "clock/LanguageSwitch.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "protocol/HolidayWindow.h"
#include "protocol/ProtocolWindow.h"
#include "settings/OptionsWindow.h"
#include "tools/Switcher.h"

namespace
{

// Every text a window shows, by object path, in a stable order.
QStringList textsOf(QWidget *window)
{
    // The search covers nested children and asks for QObject rather than QWidget, because a
    // QAction is not a widget. A table column without a header item still adds an empty text, so
    // the number of entries stays comparable.
    QStringList out{window->windowTitle()};
    for (QObject *o : window->findChildren<QObject *>()) {
        const QString at = o->objectName() + u':';
        if (auto *l = qobject_cast<QLabel *>(o))
            out << at + l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(o))
            out << at + b->text();
        else if (auto *g = qobject_cast<QGroupBox *>(o))
            out << at + g->title();
        else if (auto *a = qobject_cast<QAction *>(o))
            out << at + a->text();
        else if (auto *t = qobject_cast<QTabWidget *>(o))
            for (int i = 0; i < t->count(); ++i)
                out << at + t->tabText(i);
        else if (auto *c = qobject_cast<QComboBox *>(o))
            for (int i = 0; i < c->count(); ++i)
                out << at + c->itemText(i);
        else if (auto *lw = qobject_cast<QListWidget *>(o))
            for (int i = 0; i < lw->count(); ++i)
                out << at + lw->item(i)->text();
        else if (auto *tw = qobject_cast<QTableWidget *>(o))
            for (int i = 0; i < tw->columnCount(); ++i)
                out << at + (tw->horizontalHeaderItem(i) ? tw->horizontalHeaderItem(i)->text() : QString());
    }
    return out;
}

TEST(LanguageSwitch, EveryOpenWindowShowsTheSameTextsAfterASwitchThereAndBack)
{
    LanguageOffset = LanguageGerman;
    LoadNameTables();
    // The protocol's "as of" labels show the time of computing to the second; a fixed clock
    // keeps a slow run from reading a later second after the switch back.
    const TDateTime savedTick = TickNow;
    // Global state, so the old value is put back at the end of the test.
    TickNow = 46000.5;
    optionsWindow = new OptionsWindow;
    MonthStore protocolStore;
    protocolWindow = new ProtocolWindow(protocolStore);
    selectorWindow = new SelectorWindow;
    holidayWindow = new HolidayWindow;
    auto *activities = new ActivitiesWindow;
    const QList<QWidget *> windows = {optionsWindow, protocolWindow, selectorWindow, holidayWindow,
                                      activities};
    // Translating once before the snapshot means both snapshots come from the same routine, not
    // one from the constructors and one from the switch.
    TranslateOpenWindows();
    QList<QStringList> german;
    for (QWidget *w : windows)
        german << textsOf(w);

    TLanguageSwitch sw;
    sw.TranslateWindows = [] { TranslateOpenWindows(); };
    LanguageOffset = LanguageEnglish;
    sw.Switch(true);
    EXPECT_EQ(MonthNames[3], QStringLiteral("March"));
    // Without this check, a switch that changed nothing would pass the comparison at the end.
    EXPECT_NE(textsOf(optionsWindow), german[0]);
    LanguageOffset = LanguageGerman;
    sw.Switch(true);
    EXPECT_EQ(MonthNames[3], QStringLiteral("März"));
    for (int i = 0; i < windows.size(); ++i)
        EXPECT_EQ(textsOf(windows[i]), german[i]) << windows[i]->objectName().toStdString();
    // The protocol window was built on the local protocolStore, so it is deleted while the store
    // still exists.
    for (QWidget *w : windows)
        delete w;
    TickNow = savedTick;
}

TEST(LanguageSwitch, SpecialActivitiesFollowTheLanguageUserNamesStay)
{
    LanguageOffset = LanguageEnglish;
    QStringList log;
    // The English text of an entry lies LanguageEnglish places after its German one, so this
    // starts with the English name of entry 304.
    QString current = Texts().at(304 + LanguageEnglish); // "Away ..."
    TLanguageSwitch sw;
    sw.TranslateWindows = [&] { log << QStringLiteral("translate"); };
    sw.ReloadWindowTexts = [&] { log << QStringLiteral("reload"); };
    sw.SendClientSettings = [&] { log << QStringLiteral("client"); };
    sw.RebuildActivityMenus = [&] { log << QStringLiteral("menus"); };
    sw.CurrentActivity = [&] { return current; };
    // Writes to the same variable that CurrentActivity reads, so the new name can be checked after
    // the switch.
    sw.SetCurrentActivity = [&](const QString &name) {
        log << QStringLiteral("activity");
        current = name;
    };
    LanguageOffset = LanguageGerman;
    sw.Switch(true);
    EXPECT_EQ(current, QStringLiteral("Abwesend ..."));
    // The order is part of the check: the windows are translated first, and the activity has its
    // new name before the texts are reloaded, the client is told and the menus are rebuilt.
    EXPECT_EQ(log, QStringList({"translate", "activity", "reload", "client", "menus"}));
    LanguageOffset = LanguageEnglish;
    // The German name of entry 305 is recognised and becomes its English one, while a name that is
    // not a special activity comes back unchanged.
    EXPECT_EQ(ActivityNameAfterSwitch(Texts().at(305)), Texts().at(305 + LanguageEnglish));
    EXPECT_EQ(ActivityNameAfterSwitch(QStringLiteral("Kunde¯Projekt")), QStringLiteral("Kunde¯Projekt"));
    // Before the clock runs, the menus are left alone.
    log.clear();
    // The argument tells whether the clock is running; with false, "menus" must be missing from
    // the log.
    sw.Switch(false);
    EXPECT_FALSE(log.contains(QStringLiteral("menus")));
    // The offset is global, so it is set back to German for the tests that follow.
    LanguageOffset = LanguageGerman;
}

} // namespace
