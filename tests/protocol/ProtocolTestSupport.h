#pragma once
// Shared set-up of the protocol tests: a fixed "today", German names and formats, the
// weekday plans of a five-day week, and a temporary user data folder.

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "foundation/FormatSettings.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "protocol/DayKindYear.h"
#include "protocol/DayRows.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthGrid.h"
#include "protocol/MonthStore.h"
#include "protocol/ProtocolWindow.h"
#include "tests/common/CollectedMessages.h"

class ProtocolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        LoadNameTables();
        FormatSettings = TFormatSettings{};
        DateFormat = QStringLiteral("DD.MM.YYYY");
        TodayYear = 2024;
        TodayMonth = 3;
        TodayDay = 20;
        SkipDataSave = false;
        WorkDayRunning = false;
        ProgramTitle = QStringLiteral("KVX:QORB");
        ProgramVersion = QStringLiteral("5.2.1");
        ASSERT_TRUE(dir.isValid());
        UserDir = dir.path() + u'/';
        FillPlainDayKinds(kinds, 2024);
        options.weekdayPlan = {QString(),
                               QString(),
                               QStringLiteral("8:00"),
                               QStringLiteral("8:00"),
                               QStringLiteral("8:00"),
                               QStringLiteral("8:00"),
                               QStringLiteral("8:00"),
                               QString()};
    }

    // A grid of month/year with the given day rows filled from (day, begin, pause, absent,
    // end, planned) texts.
    struct Day {
        int day;
        QString begin, pause, absent, end, planned, note;
    };
    static void fill(MonthGrid &g, const QList<Day> &days)
    {
        for (const Day &d : days) {
            g.setCell(d.day, MonthGrid::colBegin, d.begin);
            g.setCell(d.day, MonthGrid::colPause, d.pause);
            g.setCell(d.day, MonthGrid::colAbsent, d.absent);
            g.setCell(d.day, MonthGrid::colEnd, d.end);
            g.setCell(d.day, MonthGrid::colPlanned, d.planned);
            g.setCell(d.day, MonthGrid::colNote, d.note);
        }
    }
    // Writes a month file of year/month with the given days, computed as the program would.
    void writeWorkedMonth(int year, int month, const QList<Day> &days)
    {
        MonthGrid g(MonthGrid::Role::PreviousMonths);
        BuildMonthGrid(g, year, month);
        fill(g, days);
        ComputeMonthRows(g, year, month, 0, kinds, options);
        ASSERT_TRUE(WriteMonthFile(g, year, month, true, kinds));
    }
    // The timekeeping window shown over the store as the clock hands it over: the week's plans,
    // and today begun at 8:00 with a half-hour break.
    std::unique_ptr<ProtocolWindow> showToday(MonthStore &store) const
    {
        store.Options = options;
        store.TodayBeginText = QStringLiteral("8:00");
        store.TodayPauseText = QStringLiteral("0:30");
        store.TodayPlannedText = QStringLiteral("8:00");
        auto w = std::make_unique<ProtocolWindow>(store);
        w->CurrentYearKinds = kinds;
        store.LoadCurrentMonth();
        w->show();
        return w;
    }
    static QStringList row(const MonthGrid &g, int r)
    {
        QStringList out;
        for (int c = 0; c < MonthGrid::ColCount; ++c)
            out << g.cell(r, c);
        return out;
    }

    QTemporaryDir dir;
    DayKindYear kinds{};
    MonthOptions options;
};
