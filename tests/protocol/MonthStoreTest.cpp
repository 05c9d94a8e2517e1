// Today's month and year without any window: the clock's day closes each day into the
// month file through the store alone, also at the turn of a month and of a year.

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

#include "ProtocolTestSupport.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramState.h"
#include "protocol/MonthStore.h"

namespace
{

class MonthStoreTest : public ProtocolTest
{
protected:
    static void setToday(const QDate &d)
    {
        TodayYear = quint16(d.year());
        TodayMonth = quint16(d.month());
        TodayDay = quint16(d.day());
    }
    // The line of a day in its month file; empty when the file or the line is missing.
    static QString rowOf(const QDate &d)
    {
        QFile file(MonthFilePaths(d.year(), d.month()).txt);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QString date = FormatDateTime(DateFormat, EncodeDate(d.year(), d.month(), d.day()));
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith(date.toLatin1()))
                return QString::fromLatin1(line);
        return QString();
    }
    static TDateTime dateOf(const QDate &d) { return EncodeDate(d.year(), d.month(), d.day()); }
};

// Midnight as the clock's day runs it while work goes on: the globals show the new day, the
// old day's row ends at 23:59:59 and is written, then the store moves on.
TEST_F(MonthStoreTest, MidnightWritesTheEndedDayAndMovesToTheNewMonthAndYear)
{
    struct Turn {
        const char *name;
        QDate last;
    };
    const Turn turns[] = {
        {"within a month", QDate(2024, 3, 20)},
        {"turn of a month", QDate(2024, 3, 31)},
        {"turn of a year", QDate(2024, 12, 31)},
    };
    for (const Turn &t : turns) {
        SCOPED_TRACE(t.name);
        const QDate next = t.last.addDays(1);
        setToday(t.last);
        WorkDayRunning = true;
        TickNow = EncodeTime(23, 59, 30, 0);
        MonthStore store;
        store.Options = options;
        store.OpenDayWrites();
        // No window read the month: the first read takes the year with it.
        store.LoadCurrentMonth();
        ASSERT_EQ(store.YearOfModel(), t.last.year());
        store.setTodayTexts(QStringLiteral("8:00"), QStringLiteral("0:30"), QStringLiteral("8:00"));

        setToday(next);
        store.setDayRow(dateOf(t.last), QStringLiteral("8:00"), QStringLiteral("0:30"), QString(),
                        QStringLiteral("23:59:59"));
        ASSERT_TRUE(store.writeDay(dateOf(t.last)));
        if (next.year() != t.last.year())
            store.startNewYear(dateOf(next));
        else if (next.month() != t.last.month())
            store.startNewMonth(dateOf(next));

        const QString ended = rowOf(t.last);
        EXPECT_TRUE(ended.contains(QStringLiteral("8:00")) && ended.contains(QStringLiteral("23:59")))
            << ended.toStdString();
        EXPECT_EQ(store.CurrentMonth.cell(0, 0), MonthHeading(next.year(), next.month()));
        EXPECT_EQ(store.YearOfModel(), next.year());
        EXPECT_FALSE(store.MonthHasUnsavedEdits());
    }
}

// At the start the day state is read after the month: a day change found then moves the
// model along but writes nothing until the clock opens the writes.
TEST_F(MonthStoreTest, TheDayIsWrittenOnlyOnceTheClockOpenedTheWrites)
{
    MonthStore store;
    store.Options = options;
    store.LoadCurrentMonth();
    const TDateTime today = EncodeDate(2024, 3, 20);
    store.setTodayTexts(QStringLiteral("8:00"), QStringLiteral("0:30"), QStringLiteral("8:00"));
    EXPECT_TRUE(store.writeDay(today));
    EXPECT_FALSE(QFile::exists(MonthFilePaths(2024, 3).txt));

    store.OpenDayWrites();
    EXPECT_TRUE(store.writeDay(today));
    EXPECT_TRUE(rowOf(QDate(2024, 3, 20)).contains(QStringLiteral("8:00")));
}

} // namespace
