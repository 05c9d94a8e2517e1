// Fills a user data folder with the data of a long-time user: a month file for every month
// of the given years, the activity definitions and an activity log of the given number of
// rows. Everything is written by the program's own writers, so the files are what the
// program itself would have left.
//
// Usage: tym_gen_data <folder> [years] [log rows]     (defaults: 10 years, 50000 rows)

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "activities/ActivityDefinitions.h"
#include "activities/ActivityLog.h"
#include "bench/BenchSupport.h"
#include "foundation/DateTime.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "protocol/DayKindYear.h"
#include "protocol/DayRows.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthGrid.h"

namespace
{

QString hm(int minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: tym_gen_data <folder> [years] [log rows]\n");
        return 2;
    }
    const int years = args.size() > 2 ? args[2].toInt() : 10;
    const int logRows = args.size() > 3 ? args[3].toInt() : 50000;

    SetUpBenchGlobals();
    QDir().mkpath(args[1]);
    UserDir = QDir(args[1]).absolutePath() + u'/';

    const QDate today = QDate::currentDate();
    MonthOptions options;
    options.weekdayPlan = {QString(),
                           QString(),
                           QStringLiteral("8:00"),
                           QStringLiteral("8:00"),
                           QStringLiteral("8:00"),
                           QStringLiteral("8:00"),
                           QStringLiteral("8:00"),
                           QString()};
    int written = 0;
    // Every month before the current one, going back the given number of years.
    for (int back = years * 12; back >= 1; --back) {
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-back);
        const int year = first.year(), month = first.month();
        DayKindYear kinds{};
        FillPlainDayKinds(kinds, year);
        TodayYear = today.year();
        TodayMonth = today.month();
        TodayDay = today.day();
        MonthGrid grid(MonthGrid::Role::PreviousMonths);
        BuildMonthGrid(grid, year, month);
        for (int d = 1; d <= first.daysInMonth(); ++d) {
            const int dow = QDate(year, month, d).dayOfWeek();
            if (dow >= 6)
                continue;
            const int begin = 7 * 60 + (d * 7 + month) % 60;
            grid.setCell(d, MonthGrid::colBegin, hm(begin));
            grid.setCell(d, MonthGrid::colPause, QStringLiteral("0:45"));
            grid.setCell(d, MonthGrid::colEnd, hm(begin + 8 * 60 + 45 + (d * 13) % 50));
            grid.setCell(d, MonthGrid::colPlanned, QStringLiteral("8:00"));
            if (d % 9 == 0)
                grid.setCell(d, MonthGrid::colNote, QStringLiteral("Besprechung Müller"));
        }
        ComputeMonthRows(grid, year, month, grid.dayCount(), kinds, options);
        if (!WriteMonthFile(grid, year, month, true, kinds)) {
            std::fprintf(stderr, "cannot write month %d-%02d\n", year, month);
            return 1;
        }
        ++written;
    }

    const QString defs = UserDir + QStringLiteral("Aktivitäten.lst");
    TActivityDefinitions::WriteDefaultDefinitions(defs, LanguageGerman);
    TActivityDefinitions definitions;
    definitions.ReadDefinitionsFile(defs);
    QStringList names = definitions.Names(true);
    if (names.isEmpty())
        names << QStringLiteral("Projekt");

    // The log: records of working days spread over the years, several switches a day.
    ActivityRecording = true;
    WorkDayRunning = true;
    TActivityLog log;
    log.FileName = UserDir + QStringLiteral("Aktivitäten.log");
    log.SetHeadings();
    const int perDay = 12;
    const int days = (logRows + perDay - 1) / perDay;
    const TDateTime start = FromQDate(today.addDays(-days - 1));
    SkipDataSave = true; // one write at the end, not one per record
    for (int i = 0; i < logRows; ++i) {
        const TDateTime day = start + i / perDay;
        const TDateTime when = day + EncodeTime(8, 0, 0) + (i % perDay) * EncodeTime(0, 40, 0);
        log.AppendRecord(names[i % names.size()], i % 7 == 0 ? QStringLiteral("Notiz") : QString(), when,
                         when);
    }
    SkipDataSave = false;
    if (!log.SaveRecords()) {
        std::fprintf(stderr, "cannot write the activity log\n");
        return 1;
    }
    std::printf("%d month files and %d log rows in %s\n", written, log.RowCount() - 1, qPrintable(UserDir));
    return 0;
}
