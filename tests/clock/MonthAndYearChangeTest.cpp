// A started tymclock running across the last minute of a month and of a year: the clock's
// engine is driven with chosen times (its "now"), and the real protocol window answers the
// change of day as it does in use.

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "StartedClock.h"
#include "clock/ActivityMenus.h"
#include "clock/ClockWindow.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramState.h"
#include "protocol/AccountsPage.h"
#include "protocol/CurrentYearPage.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthStore.h"
#include "protocol/PreviousMonthsPage.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearGrid.h"
#include "protocol/YearOverviewPage.h"

namespace
{

class RunningAcross : public ShownClock
{
protected:
    void SetUp() override
    {
        ShownClock::SetUp();
        if (HasFatalFailure())
            return;
        // Only the times given here reach the engine and the activity records.
        clockWindow->findChild<QTimer *>(QStringLiteral("timUhrzeit"))->stop();
        clockWindow->ActivityMenus->Clock = [this] { return m_now; };
    }
    // One run of the clock at date + hh:nn:ss.
    void at(int year, int month, int day, int h, int n, int s)
    {
        m_now = EncodeDate(year, month, day) + EncodeTime(h, n, s, 0);
        clockWindow->day().wake(m_now, DateFormat);
    }
    TDateTime m_now = 0;
    static QString label(int year, int month)
    {
        return ShortMonthNames[month] + u' ' + QString::number(year);
    }
    static QStringList items(const QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // The line of a day in its month file; empty when the file or the line is missing.
    static QString rowOf(int year, int month, int day)
    {
        QFile file(MonthFilePaths(year, month).txt);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QString date = FormatDateTime(DateFormat, EncodeDate(year, month, day));
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith(date.toLatin1()))
                return QString::fromLatin1(line);
        return QString();
    }
};

TEST_F(RunningAcross, TheAccountsListsAndMarksFollowTheChangeOfMonthAndYear)
{
    const int y = QDate::currentDate().year() + 1;
    ProtocolWindow *p = protocolWindow;
    ASSERT_TRUE(p);

    // The last minute of November.
    at(y, 11, 30, 12, 0, 0);
    at(y, 11, 30, 23, 59, 30);
    p->Accounts()->BuildOvertimeAccount(true);
    ASSERT_FALSE(p->Accounts()->Overtime.months.isEmpty());
    EXPECT_EQ(p->Accounts()->Overtime.months.last().label, label(y, 11));
    ASSERT_TRUE(p->PreviousMonths()->Select(y, 10));
    EXPECT_EQ(p->PreviousMonths()->cbbMonatMonate->count(), 10);

    at(y, 12, 1, 0, 0, 5);
    ASSERT_GE(p->Accounts()->Overtime.months.size(), 2);
    EXPECT_EQ(p->Accounts()->Overtime.months.last().label, label(y, 12));
    EXPECT_EQ(p->Accounts()->Overtime.months.at(p->Accounts()->Overtime.months.size() - 2).label,
              label(y, 11));
    // November is a previous month now, offered by the list.
    EXPECT_EQ(p->PreviousMonths()->cbbMonatMonate->count(), 11);
    EXPECT_TRUE(p->PreviousMonths()->Select(y, 11));

    // The last minute of the year: a day of this year and one of the next are marked, the
    // next on the overview page; neither is saved.
    at(y, 12, 31, 23, 59, 30);
    const int june10 = DaySlot(y, 6, 10), march2 = DaySlot(y + 1, 3, 2);
    ASSERT_TRUE(p->SetYearDayKind(6, june10, u'U'));
    ASSERT_TRUE(p->Overview()->ShowYear(y + 1));
    ASSERT_TRUE(p->Overview()->SetDayKind(3, march2, u'U'));
    ASSERT_TRUE(p->YearHasUnsavedEdits());

    at(y + 1, 1, 1, 0, 0, 5);
    // The year that ended is saved as that year.
    DayKindYear ended{};
    LoadYearKinds(y, ended);
    EXPECT_EQ(ended[6][june10], u'U');
    // The new year is edited on the current-year page alone, with the mark made on the
    // overview; the overview offers the year just ended instead.
    EXPECT_EQ(p->CurrentYearKinds[3][march2], u'U');
    // The current-year page shows the new year with that mark, today marked.
    const QTableWidget *grid = p->CurrentYear()->grdAktJahr;
    ASSERT_TRUE(grid->item(0, 0) && grid->item(march2, 3));
    EXPECT_EQ(grid->item(0, 0)->text(), QString::number(y + 1));
    EXPECT_EQ(grid->item(march2, 3)->background().color(), DayKindColor(u'U'));
    EXPECT_EQ(p->TodayMark(), QPoint(1, DaySlot(y + 1, 1, 1)));
    EXPECT_NE(p->Overview()->Year, y + 1);
    EXPECT_TRUE(items(p->Overview()->cbbJahre).contains(QString::number(y)));
    EXPECT_FALSE(items(p->Overview()->cbbJahre).contains(QString::number(y + 1)));
    EXPECT_TRUE(items(p->PreviousMonths()->cbbJahrMonate).contains(QString::number(y)));
    EXPECT_EQ(p->Accounts()->Overtime.months.last().label, label(y + 1, 1));
    EXPECT_EQ(p->Accounts()->Overtime.months.at(p->Accounts()->Overtime.months.size() - 2).label,
              label(y, 12));
}

// The protocol window is made hidden at the start and may never be opened all day: the
// day's row still goes into its month file at midnight.
TEST_F(RunningAcross, MidnightWritesTheDayIntoItsMonthFileWithTheProtocolNeverOpened)
{
    const int y = QDate::currentDate().year() + 1;
    ASSERT_TRUE(protocolWindow);
    at(y, 11, 14, 9, 0, 0);
    at(y, 11, 14, 23, 59, 30);
    at(y, 11, 15, 0, 0, 5);
    EXPECT_FALSE(protocolWindow->isVisible());
    // The running day ends at midnight.
    EXPECT_TRUE(rowOf(y, 11, 14).contains(QStringLiteral("23:59"))) << rowOf(y, 11, 14).toStdString();
}

// Without any protocol window the clock's day still closes each day into its month file,
// within a month and at the turn of a month and of a year; the next day then lands in the
// new month's file.
TEST_F(RunningAcross, EveryDayChangeWritesTheMonthFileWithoutAProtocolWindow)
{
    delete protocolWindow.data();
    ASSERT_FALSE(protocolWindow);
    const int y = QDate::currentDate().year() + 1;
    struct Turn {
        const char *name;
        QDate last; // the day that ends at midnight
    };
    const Turn turns[] = {
        {"within a month", QDate(y, 10, 14)},
        {"turn of a month", QDate(y, 10, 31)},
        {"turn of a year", QDate(y, 12, 31)},
    };
    for (const Turn &t : turns) {
        SCOPED_TRACE(t.name);
        const QDate next = t.last.addDays(1);
        at(t.last.year(), t.last.month(), t.last.day(), 23, 59, 30);
        at(next.year(), next.month(), next.day(), 0, 0, 5);
        const QString ended = rowOf(t.last.year(), t.last.month(), t.last.day());
        EXPECT_TRUE(ended.contains(QStringLiteral("23:59"))) << ended.toStdString();
        // The new day is written too, into the new month's file.
        EXPECT_FALSE(rowOf(next.year(), next.month(), next.day()).isEmpty());
    }
    ASSERT_TRUE(monthStore);
    EXPECT_EQ(monthStore->CurrentMonth.cell(0, 0), MonthHeading(y + 1, 1));
    EXPECT_EQ(monthStore->YearOfModel(), y + 1);
}

} // namespace
