// The absence export: days collected from the year files, their names and the calendar
// files written from them.

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "YearFileFixture.h"
#include "exchange/AbsenceExport.h"
#include "foundation/Codec1252.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "protocol/DayKindYear.h"
#include "protocol/YearGrid.h"
#include "tests/common/CollectedMessages.h"
#include "tests/common/TestFiles.h"

namespace
{

// Cells of a year as a test wants them: date -> cell.
YearCellsLoader cellsOf(const QList<std::pair<QDate, QString>> &set)
{
    // The list is captured by value, because the loader is called after the caller's temporary
    // list is gone. Entries of other years are skipped, so each call answers for the one year
    // asked, as a year file would.
    return [set](int year) {
        YearCells c;
        for (const auto &[d, cell] : set)
            if (d.year() == year)
                c[d.month()][DaySlot(year, d.month(), d.day())] = cell;
        return c;
    };
}

TEST(AbsenceExport, CollectsTickedKindsInsideThePeriodOverAYearBoundary)
{
    // 20 December and 10 January are the ends of the period and must be found; 19 December and 11
    // January lie one day outside and must not. The loader has to be asked for both years.
    const auto load = cellsOf({{QDate(2023, 12, 19), "U"},
                               {QDate(2023, 12, 20), "U"},
                               {QDate(2023, 12, 25), "H-1. Weihnachtstag"},
                               {QDate(2023, 12, 27), "K"},
                               {QDate(2024, 1, 1), "H-Neujahr"},
                               {QDate(2024, 1, 10), "S"},
                               {QDate(2024, 1, 11), "T"}});
    QList<QDate> got;
    for (const AbsenceDay &d : CollectAbsences(QDate(2023, 12, 20), QDate(2024, 1, 10), {}, load))
        got << d.date;
    // The sick day is left out by default, and so are the days outside the period.
    EXPECT_EQ(
        got, (QList<QDate>{QDate(2023, 12, 20), QDate(2023, 12, 25), QDate(2024, 1, 1), QDate(2024, 1, 10)}));

    // A filter that is given replaces the default choice: the sick day, left out above, is now the
    // only one of the seven that remains.
    AbsenceKindFilter sickOnly{QStringLiteral("K")};
    EXPECT_EQ(CollectAbsences(QDate(2023, 1, 1), QDate(2024, 12, 31), sickOnly, load).size(), 1);
    // A period whose end lies before its start gives an empty list.
    EXPECT_TRUE(CollectAbsences(QDate(2024, 2, 1), QDate(2024, 1, 1), {}, load).isEmpty());
}

TEST(AbsenceExport, ShortAndLongNames)
{
    const AbsenceKindNameTable names = DefaultAbsenceKindNames();
    // A cell with a hyphen carries its own name: the part before it is the short name, the part
    // after it the long one. A bare letter is looked up in the name table instead.
    EXPECT_EQ(AbsenceShortName(QStringLiteral("H-Neujahr")), QStringLiteral("H"));
    EXPECT_EQ(AbsenceLongName(QStringLiteral("H-Neujahr"), names), QStringLiteral("Neujahr"));
    EXPECT_EQ(AbsenceLongName(QStringLiteral("U"), names), QStringLiteral("Urlaub"));
    EXPECT_EQ(AbsenceLongName(QStringLiteral("K"), names), QStringLiteral("Krank"));
    // An empty cell gives a dash in both forms, so an exported field is not left blank.
    EXPECT_EQ(AbsenceShortName(QString()), QStringLiteral("-"));
    EXPECT_EQ(AbsenceLongName(QString(), names), QStringLiteral("-"));
}

// The real year file, written by the protocol's writer, read back with its holiday names.
TEST(AbsenceExport, ReadsTheProtocolsYearFile)
{
    QTemporaryDir dir;
    const QString oldDir = UserDir;
    // UserDir is program-wide. It is set before the year file is written, since writer and reader
    // both find the file through it, and it needs the trailing slash because file names are
    // appended directly.
    UserDir = dir.path() + u'/';
    WriteYearFile2024();
    // Without a loader argument the days come from the files under UserDir, unlike in the tests
    // above that pass cellsOf.
    const QList<AbsenceDay> days = CollectAbsences(QDate(2024, 1, 1), QDate(2024, 12, 31), {});
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].cell, QStringLiteral("H-Neujahr"));
    EXPECT_EQ(days[1].date, QDate(2024, 3, 4));
    EXPECT_EQ(days[1].cell, QStringLiteral("U"));
    // A year without a file gives no days.
    EXPECT_TRUE(CollectAbsences(QDate(2025, 1, 1), QDate(2025, 12, 31), {}).isEmpty());
    UserDir = oldDir;
}

TEST(AbsenceExport, TheVCalendarAlarmIsAnnouncedOnTheWorkingDayBefore)
{
    // The alarm is at 10:00 on the day before, moved back over a weekend. For Monday 4 March the
    // day before is Sunday 3 March, so it goes back to Friday 1 March.
    EXPECT_EQ(VCalendarAlarm(QDate(2024, 3, 4)),
              QDateTime(QDate(2024, 3, 1), QTime(10, 0))); // Monday -> Friday
    EXPECT_EQ(VCalendarAlarm(QDate(2024, 3, 5)),
              QDateTime(QDate(2024, 3, 4), QTime(10, 0))); // Tuesday -> Monday
    EXPECT_EQ(VCalendarAlarm(QDate(2024, 3, 3)),
              QDateTime(QDate(2024, 3, 1), QTime(10, 0))); // Sunday -> Friday
}

TEST(AbsenceExport, VCalendarFile)
{
    // Compared byte by byte, line ends included. The event ends at 24:00 of its own day, not at
    // 0:00 of the next, and DALARM is the Friday that VCalendarAlarm gives for this Monday.
    const QByteArray expected =
        "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nPRODID: Generated\r\n"
        "BEGIN:VEVENT\r\nSUMMARY:Urlaub\r\nPRIORITY:3\r\n"
        "DTSTART:20240304T000000\r\nDTEND:20240304T240000\r\nDALARM:20240301T100000\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n";
    EXPECT_EQ(VCalendarBytes({{QDate(2024, 3, 4), QStringLiteral("U")}}, DefaultAbsenceKindNames()),
              expected);
    // No days still give a complete calendar, with its head and its end but no event.
    EXPECT_EQ(VCalendarBytes({}, DefaultAbsenceKindNames()),
              QByteArray("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nPRODID: Generated\r\nEND:VCALENDAR\r\n"));
}

// A standard calendar reads the iCalendar file: python's icalendar package parses it and
// finds every event whole, as an all-day event with its UID and its text unescaped.
TEST(AbsenceExport, ICalendarFileIsReadByAStandardParser)
{
    // The second name holds a semicolon, a comma and a backslash, which iCalendar must escape, an
    // umlaut of two bytes in UTF-8, and enough text to need folding. Its date makes the event end
    // in the next year.
    const QList<AbsenceDay> days{
        {QDate(2024, 3, 4), QStringLiteral("U")},
        {QDate(2024, 12, 31), QStringLiteral("H-Silvester; Büro zu, ab 12 Uhr \\ frei und ein sehr "
                                             "langer Name, der gefaltet werden muss")}};
    // The time is passed in as UTC, so DTSTAMP is known and two exports can be compared as a
    // whole.
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 15, 2), Qt::UTC);
    const QByteArray ics = ICalendarBytes(
        days, DefaultAbsenceKindNames(),
        {QStringLiteral("KVX Stundenwerk"), QStringLiteral("de"), QStringLiteral("anna")}, now);
    // iCalendar allows 75 bytes in a line without its line end. Splitting at the line feed leaves
    // the carriage return on each piece, hence 76. The size counts bytes, not characters.
    for (const QByteArray &line : ics.split('\n'))
        EXPECT_LE(line.size(), 76) << line.toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ics"));
    writeFile(path, ics);
    QProcess py;
    // The arguments go to the process as a list, without a shell, so the script needs no further
    // quoting. It prints one line for the calendar and one for each event, which makes the three
    // lines expected below.
    py.start(
        DebianPython(),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import icalendar,sys\n"
             "cal=icalendar.Calendar.from_ical(open(sys.argv[1],'rb').read())\n"
             "print(cal['VERSION'], cal['PRODID'])\n"
             "for e in cal.walk('VEVENT'):\n"
             "  a=e.walk('VALARM')[0]\n"
             "  print(e['UID'], e.decoded('DTSTART'), e.decoded('DTEND'), e.decoded('DTSTAMP').isoformat(),"
             " str(e['SUMMARY']), a.decoded('TRIGGER'))\n"),
         path});
    // Waits up to four minutes. The exit code is worth reading only once the process has ended.
    ASSERT_TRUE(py.waitForFinished(240000)) << "python3 did not end";
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QStringList out = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n');
    ASSERT_EQ(out.size(), 3) << out.join(u'\n').toStdString();
    // The last part of PRODID is the language passed in as de, written in capitals.
    EXPECT_EQ(out[0], QStringLiteral("2.0 -//Tandrel//KVX Stundenwerk//DE"));
    // DTEND is the first day after the event, so a one-day event on 4 March ends on 5 March.
    // Python shows a trigger of minus 14 hours as -1 day, 10:00:00: the alarm is at 10:00 on the
    // day before, here Sunday 3 March, without the step back to Friday that VCalendarAlarm makes.
    EXPECT_TRUE(out[1].endsWith(
        QStringLiteral(" 2024-03-04 2024-03-05 2024-03-05T14:15:02+00:00 Urlaub -1 day, 10:00:00")))
        << out[1].toStdString();
    EXPECT_TRUE(out[2].contains(QStringLiteral(" 2024-12-31 2025-01-01 ")));
    EXPECT_TRUE(out[2].contains(
        QStringLiteral("Silvester; Büro zu, ab 12 Uhr \\ frei und ein sehr langer Name, der gefaltet "
                       "werden muss")))
        << out[2].toStdString();
    // Distinct and stable UIDs: the same export again gives the same ones.
    const QString uid1 = out[1].section(u' ', 0, 0), uid2 = out[2].section(u' ', 0, 0);
    // Each event line starts with its UID, so the first field up to a space is enough to compare
    // them.
    EXPECT_NE(uid1, uid2);
    EXPECT_TRUE(ics.contains(uid1.toUtf8()));
    EXPECT_EQ(ICalendarBytes(
                  days, DefaultAbsenceKindNames(),
                  {QStringLiteral("KVX Stundenwerk"), QStringLiteral("de"), QStringLiteral("anna")}, now),
              ics);
}

TEST(AbsenceExport, FlatRecordsFollowTheSelectedColumns)
{
    // Date format and day names are program-wide, so both are set here to make the texts below
    // independent of the machine's language.
    const QString oldFormat = DateFormat;
    DateFormat = QStringLiteral("DD.MM.YYYY");
    ShortDayNames[1] = QStringLiteral("Mo");
    const AbsenceDay day{QDate(2024, 3, 4), QStringLiteral("H-Tag der Arbeit")};
    // Fields come in the order of the column numbers: 2 is the formatted date, 7 the short name, 8
    // the long name.
    EXPECT_EQ(AbsenceRecord(day, {2, 7, 8}, QString(), DefaultAbsenceKindNames()),
              (QStringList{"04.03.2024", "H", "Tag der Arbeit"}));
    // Six columns give five fields, since column 0 adds none. The others are the user's name,
    // year, month, day and weekday; month and day have no leading zero.
    EXPECT_EQ(AbsenceRecord(day, {1, 3, 4, 5, 6, 0}, QStringLiteral("Anna"), DefaultAbsenceKindNames()),
              (QStringList{"Anna", "2024", "3", "4", "Mo"}));
    DateFormat = oldFormat;
}

} // namespace
