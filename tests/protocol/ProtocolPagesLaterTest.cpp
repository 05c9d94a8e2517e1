// The protocol window makes the current-month page and the pages of the user's browsing
// (previous months, year overviews, the accounts) only at its first show. Pages made after
// the clock's day was saved and the month changed must show every control as pages that
// were there all along: the same values, texts, lists, cells, colours, enabled and hidden
// states.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "ProtocolTestSupport.h"
#include "foundation/IniFile.h"
#include "protocol/AccountsPage.h"
#include "protocol/PreviousMonthsPage.h"
#include "protocol/ProtocolWindow.h"
#include "settings/MaskEdit.h"

namespace
{

// What a user sees of each named control, one line per control.
std::map<QString, QString> shownControls(const ProtocolWindow &w)
{
    std::map<QString, QString> shown;
    for (const QWidget *c : w.findChildren<QWidget *>()) {
        if (c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QStringList line{QString::fromLatin1(c->metaObject()->className()),
                         c->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"),
                         c->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"), c->toolTip(),
                         c->palette().color(QPalette::Base).name()};
        // The accounts' "as of" labels carry the wall clock's time of their computation.
        if (auto *l = qobject_cast<const QLabel *>(c);
            l && !l->objectName().startsWith(QLatin1String("lblStand")))
            line << l->text();
        if (auto *b = qobject_cast<const QAbstractButton *>(c))
            line << b->text() << (b->isChecked() ? QStringLiteral("checked") : QString());
        if (auto *e = qobject_cast<const QLineEdit *>(c))
            line << e->text();
        if (auto *cb = qobject_cast<const QComboBox *>(c)) {
            line << QString::number(cb->currentIndex()) << cb->currentText();
            for (int i = 0; i < cb->count(); ++i)
                line << cb->itemText(i);
        }
        if (auto *tabs = qobject_cast<const QTabWidget *>(c))
            for (int i = 0; i < tabs->count(); ++i)
                line << tabs->tabText(i) + (tabs->isTabVisible(i) ? QString() : QStringLiteral("(hidden)"));
        if (auto *t = qobject_cast<const QTableWidget *>(c)) {
            line << QString::number(t->rowCount()) << QString::number(t->columnCount());
            for (int r = 0; r < t->rowCount(); ++r)
                for (int col = 0; col < t->columnCount(); ++col)
                    if (const QTableWidgetItem *item = t->item(r, col))
                        line << item->text() + u'/' + item->background().color().name() + u'/' +
                                    item->foreground().color().name();
        }
        shown[c->objectName() + QLatin1Char('#') + QString::fromLatin1(c->metaObject()->className())] =
            line.join(QLatin1Char('|'));
    }
    return shown;
}

class ProtocolPagesLaterTest : public ProtocolTest
{
protected:
    void TearDown() override
    {
        Terminating = false;
        UserIniFile.clear();
        UserDir.clear();
    }

    // A window over a fresh data folder on 28 March 2024: its pages made at once or at
    // the end; between, the clock's day saves the 28th and the month changes to April.
    std::map<QString, QString> shownAfterTheMonthChange(bool pagesAtOnce)
    {
        QTemporaryDir data;
        EXPECT_TRUE(data.isValid());
        UserDir = data.path() + u'/';
        UserIniFile = data.filePath(QStringLiteral("tymclock.ini"));
        // Stored choices of the later pages: a hidden kind on the overview, the accounts' start.
        TMemIniFile ini;
        ini.setText(QStringLiteral("[Protokoll]\nbtnUrlaubVJ_Down=False\nbtnKrankVJ_Down=True\n"
                                   "cbbJahrUeberzeit_Text=2023\ncbbMonatUeberzeit_Tag=1\n"
                                   "edtStartwertUeberzeit_Text=12:30\nedtUrlaubProJahr_Text=28\n"
                                   "edtStartwertUrlaub_Text=3\ncbbJahrUrlaub_Text=2023\n"));
        ini.Rename(UserIniFile, false);
        EXPECT_TRUE(ini.UpdateFile());
        TodayYear = 2024;
        TodayMonth = 3;
        TodayDay = 28;
        writeWorkedMonth(2023, 11, {{7, "8:00", "0:30", "", "17:00", "8:00", "Notiz"}});
        writeWorkedMonth(2024, 2, {{7, "8:00", "0:30", "", "18:15", "8:00", "lang"}});

        MonthStore store;
        store.Options = options;
        store.OpenDayWrites();
        ProtocolWindow w(store);
        w.FirstRecordedYear = [] { return 2022; };
        if (pagesAtOnce) {
            w.BuildPages();
            EXPECT_TRUE(w.PagesBuilt());
        }

        store.setDayRow(EncodeDate(2024, 3, 28), QStringLiteral("7:45"), QStringLiteral("0:45"), QString(),
                        QStringLiteral("18:00"));
        EXPECT_TRUE(store.writeDay(EncodeDate(2024, 3, 28)));
        TodayMonth = 4;
        TodayDay = 1;
        store.startNewMonth(EncodeDate(2024, 4, 1));

        if (!pagesAtOnce) {
            EXPECT_FALSE(w.PagesBuilt());
            for (const char *name : {"grdAktMonat", "btnUrlaubM", "edtHeuteM", "grdVormonate"})
                EXPECT_EQ(w.findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
            EXPECT_EQ(w.grdAktMonat, nullptr);
            EXPECT_EQ(w.findChild<QWidget *>(QStringLiteral("cbbJahrUeberzeit")), nullptr);
            w.BuildPages();
        } else {
            // The month browsed stays where the user left it; the later pages start on the
            // month before today's, where this one is taken now.
            EXPECT_TRUE(w.PreviousMonths()->Select(2024, 3));
        }
        // Both as the user opens the overtime account.
        w.SelectListPage(w.Accounts()->tabUeberzeit);
        auto shown = shownControls(w);
        Terminating = true; // no question when the window goes
        return shown;
    }
};

TEST_F(ProtocolPagesLaterTest, PagesMadeAtTheFirstShowLookAsPagesMadeWithTheWindow)
{
    const auto early = shownAfterTheMonthChange(true);
    Terminating = false;
    const auto later = shownAfterTheMonthChange(false);
    Terminating = false;

    EXPECT_GT(early.size(), 100u);
    // The saved day and the new month reached the later pages.
    const QString lists = later.at(QStringLiteral("cbbMonatMonate#QComboBox"));
    EXPECT_TRUE(lists.contains(QStringLiteral("März"))) << lists.toStdString();
    EXPECT_TRUE(later.at(QStringLiteral("grdVormonate#QTableWidget")).contains(QStringLiteral("7:45")));
    EXPECT_TRUE(
        later.at(QStringLiteral("edtStartwertUeberzeit#QLineEdit")).contains(QStringLiteral("12:30")));
    for (const auto &[name, line] : early) {
        const auto other = later.find(name);
        if (other == later.end())
            ADD_FAILURE() << "missing on the later pages: " << name.toStdString();
        else
            EXPECT_EQ(other->second.toStdString(), line.toStdString()) << name.toStdString();
    }
    for (const auto &[name, line] : later)
        if (!early.count(name))
            ADD_FAILURE() << "only on the later pages: " << name.toStdString();
}

// The clock writes a day into the month store; the overtime account on view shows the
// month's new sum at once, and an account made only afterwards shows it too.
TEST_F(ProtocolPagesLaterTest, AccountFollowsTheDayTheClockWritesIntoTheStore)
{
    writeWorkedMonth(2024, 2, {{12, "8:00", "0:30", "", "18:15", "8:00", {}}});
    for (const bool shownBefore : {true, false}) {
        SCOPED_TRACE(shownBefore ? "page on view" : "page made afterwards");
        Terminating = false;
        TodayDay = 20;
        MonthStore store;
        store.Options = options;
        ProtocolWindow w(store);
        w.FirstRecordedYear = [] { return 2024; };
        const auto monthFigure = [&w] {
            const AccountsPage *a = w.Accounts();
            const QTableWidgetItem *item = a->grdUeberzeit->item(int(a->Overtime.months.size()), 1);
            return item ? item->text() : QString();
        };
        QString before;
        if (shownBefore) {
            w.show();
            w.SelectListPage(w.Accounts()->tabUeberzeit);
            before = monthFigure();
        } else {
            EXPECT_FALSE(w.PagesBuilt());
        }

        // As the clock closes the day after midnight: the 20th from 8:00 to 19:30.
        TodayDay = 21;
        store.setTodayTexts(QStringLiteral("8:00"), QStringLiteral("0:30"), QStringLiteral("8:00"));
        store.setDayRow(EncodeDate(2024, 3, 20), QStringLiteral("8:00"), QStringLiteral("0:30"), QString(),
                        QStringLiteral("19:30"));
        const QString sum =
            store.CurrentMonth.cell(store.CurrentMonth.sumRow(), MonthGrid::colOvertime).trimmed();
        EXPECT_EQ(sum, "3:00");

        if (!shownBefore) {
            w.show();
            w.SelectListPage(w.Accounts()->tabUeberzeit);
        } else {
            EXPECT_NE(before, sum);
        }
        EXPECT_EQ(monthFigure(), sum);
        Terminating = true; // no question when the window goes
    }
}

// While the user types a note into the account, the clock's next second must not put the
// cell's old text back into the open editor; the note and the new sum come when it closes.
TEST_F(ProtocolPagesLaterTest, NoteBeingTypedStaysWhileTheClockWrites)
{
    MonthStore store;
    store.Options = options;
    ProtocolWindow w(store);
    w.FirstRecordedYear = [] { return 2024; };
    w.show();
    w.SelectListPage(w.Accounts()->tabUeberzeit);
    QTableWidget *g = w.Accounts()->grdUeberzeit;
    const int row = int(w.Accounts()->Overtime.months.size());
    g->setCurrentCell(row, 4);
    g->edit(g->model()->index(row, 4));
    auto *editor = g->findChild<TMaskEdit *>();
    ASSERT_TRUE(editor);
    for (const QChar c : QStringLiteral("Messe")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
    }

    store.setTodayTexts(QStringLiteral("8:00"), QStringLiteral("0:30"), QStringLiteral("8:00"));
    store.setDayRow(EncodeDate(2024, 3, 20), QStringLiteral("8:00"), QStringLiteral("0:30"), QString(),
                    QStringLiteral("19:30"));
    EXPECT_EQ(editor->text(), "Messe");

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g->item(row, 4)->text(), "Messe");
    EXPECT_EQ(g->item(row, 1)->text(),
              store.CurrentMonth.cell(store.CurrentMonth.sumRow(), MonthGrid::colOvertime).trimmed());
    Terminating = true; // no question about the unsaved note when the window goes
    w.hide();
    Terminating = false;
}

} // namespace
