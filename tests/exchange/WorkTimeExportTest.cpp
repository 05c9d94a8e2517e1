// The work-time and overtime pages of the export window: month files of several layouts
// and date formats into flat files, the overtime account's months, and the result lines.

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "ExportWindowFixture.h"
#include "exchange/WorkTimeExport.h"
#include "foundation/Codec1252.h"
#include "protocol/MonthFile.h"
#include "tests/common/CollectedMessages.h"
#include "tests/common/TestFiles.h"

namespace
{

// A month file as the program or an older version of it wrote it; "\n" becomes CR LF.
void writeMonth(int year, int month, const QString &text)
{
    QString crlf = text;
    // Texts passed in must use bare "\n"; a "\r\n" already in them would end up with a second CR.
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    writeFile(MonthFilePaths(year, month).txt, cp1252::encode(crlf));
}

// Closes a month file, directly after the last day row's line break. The "-" of the sum line
// stands in the same column as the days' absence code, yet the expected exports hold no row for
// these three lines.
const QString Sums = QStringLiteral("Summe\t\t\t\t\t\t\t\t\t\t-\t\n"
                                    "Durchschnitt\t\t\t\t\t\t\t\t\t\t\n"
                                    "Erstellt mit der KVX:QORB 5.2.1");

// Months of every layout the program has written, December 2023 to June 2024:
// - December and January with the day, absence and note columns, in "h:nn";
// - February in the oldest layout: no day, absence or note column, no date format;
// - March in decimal hours;
// - April written under "MM/DD/YYYY", whose dates "DD.MM.YYYY" reads otherwise or not at all;
// - May a file that exists but cannot be read;
// - June written under a date format longer than ten characters.
void writeMonths()
{
    // The month's label goes in front, as this text begins with the tab after it. %1 takes the
    // date format and sits above the absence codes; %2 is "U" in the months with "h:nn" times and
    // "I" in the one with decimal hours.
    const QString heading = QStringLiteral(
        "\tTag\tBeginn\tPause\tAbwesend\tEnde\tArbeitszeit\tPlan-AZ\tÜberzeit\tNotiz\t%1\t%2\t\n");
    // The Saturday and Sunday rows carry just a date, a weekday and "-", so they show whether an
    // export includes days without work.
    writeMonth(
        2023, 12,
        QStringLiteral("Dez 2023") + heading.arg(QStringLiteral("DD.MM.YYYY"), QStringLiteral("U")) +
            QStringLiteral("29.12.2023\tFr\t8:00\t0:30\t\t16:30\t8:00\t8:00\t0:00\tJahresabschluss\t-\t\n"
                           "30.12.2023\tSa\t\t\t\t\t\t\t\t\t-\t\n"
                           "31.12.2023\tSo\t\t\t\t\t\t\t\t\t-\t\n") +
            Sums);
    // Three special days: a holiday with a note but no times, a worked day whose note holds quotes
    // and a semicolon, and a leave day that has an end of "0:00" but no beginning.
    writeMonth(2024, 1,
               QStringLiteral("Jan 2024") + heading.arg(QStringLiteral("DD.MM.YYYY"), QStringLiteral("U")) +
                   QStringLiteral("01.01.2024\tMo\t\t\t\t\t\t\t\tNeujahr\tH\t\n"
                                  "02.01.2024\tDi\t7:30\t0:45\t0:15\t16:30\t8:00\t8:00\t0:00\t"
                                  "Kunde \"Meier\"; Angebot\t-\t\n"
                                  "03.01.2024\tMi\t\t\t\t0:00\t\t\t\t\tU\t\n") +
                   Sums);
    // With the absence and note columns gone, the end time is in the fourth column instead of the
    // sixth, so a reader with fixed positions would pick up wrong values here.
    writeMonth(2024, 2,
               QStringLiteral("Feb 2024\tBeginn\tPause\tEnde\tArbeitszeit\tPlan-AZ\tÜberzeit\t\n"
                              "01.02.2024\t8:00\t0:30\t17:00\t8:30\t8:00\t0:30\t\n"
                              "02.02.2024\t\t\t\t\t\t\t\n"
                              "Summe\t\t0:30\t\t8:30\t8:00\t0:30\t\n"
                              "Durchschnitt\t\t\t\t\t\t\t\n"
                              "Erstellt mit der KVX:QORB 3.1"));
    // Only durations are decimal, while beginning and end remain clock times: 8:00 to 16:45 less
    // 0,50 gives 8,25, which is 0,25 over the plan of 8,00.
    writeMonth(2024, 3,
               QStringLiteral("Mär 2024") + heading.arg(QStringLiteral("DD.MM.YYYY"), QStringLiteral("I")) +
                   QStringLiteral("01.03.2024\tFr\t8:00\t0,50\t\t16:45\t8,25\t8,00\t0,25\t\t-\t\n") + Sums);
    // Read day first, 04/02/2024 would be 4 February and 04/15/2024 no date, there being no month
    // 15. The exports must show 2 and 15 April.
    writeMonth(2024, 4,
               QStringLiteral("Apr 2024") + heading.arg(QStringLiteral("MM/DD/YYYY"), QStringLiteral("U")) +
                   QStringLiteral("04/02/2024\tDi\t9:00\t0:30\t\t17:00\t7:30\t8:00\t-0:30\t\t-\t\n"
                                  "04/15/2024\tMo\t8:00\t0:30\t\t16:30\t8:00\t8:00\t0:00\t\t-\t\n") +
                   Sums);
    // A failed assertion here leaves only this helper: June would not be written, but the calling
    // test would run on.
    ASSERT_TRUE(QDir().mkpath(MonthFilePaths(2024, 5).txt)); // a folder where the file should be
    // "DD. MM. YYYY" is twelve characters long, so cutting the date cell after ten would lose the
    // last two digits of the year.
    writeMonth(2024, 6,
               QStringLiteral("Jun 2024") + heading.arg(QStringLiteral("DD. MM. YYYY"), QStringLiteral("U")) +
                   QStringLiteral("03. 06. 2024\tMo\t8:00\t0:30\t\t16:30\t8:00\t8:00\t0:00\t\tT\t\n") + Sums);
}

// Fixture for the work-time page. page() returns a reference, so what a test sets there changes
// the window's own controls.
class WorkTimeExport : public ExportWindowTest
{
protected:
    TExportPage &page(ExportWindow *w) { return w->page(ExportWindow::WorkTimes); }
    // Reads the file named in the page's file field, so it fits tests that switch off
    // cbxPostZeitraum and thereby keep the name they entered.
    QString exported(ExportWindow *w) { return cp1252::decode(readFile(Unquoted(page(w).fnm->text()))); }
};

TEST_F(WorkTimeExport, EveryLayoutIntoAllSixteenColumns)
{
    writeMonths();
    ExportWindow *w = open();
    TExportPage &pg = page(w);
    // Must be off here, otherwise the weekend, holiday and leave rows would be missing from the
    // expected twelve.
    w->cbxMitArbeitszeit->setChecked(false);
    pg.lbxAuswahl->clear();
    pg.lbxAuswahl->addItems(pg.columnNames); // the table's order
    pg.edtName->setText(QStringLiteral("Eva"));
    pg.rbtnTrenn->setChecked(true);
    pg.cbxPostZeitraum->setChecked(false);
    pg.fnm->setText(UserDir + QStringLiteral("Export/Arbeitszeiten.txt"));
    pg.dtpVon->setDate(QDate(2023, 12, 1));
    pg.dtpBis->setDate(QDate(2024, 12, 31));

    pg.btnExport->click();
    // February's weekdays must come from the date, since that file has none, and its missing
    // absence code is exported as "-". The long absence text follows from the short code, as "H"
    // gives "Feiertag". Without a qualifier, the semicolon in the note turns into a blank, which
    // leaves two blanks before "Angebot".
    EXPECT_EQ(
        exported(w),
        QStringLiteral(
            "Name;Datum;Jahr;Monat;Tag;Wochentag;Arbeitsbeginn;Pausendauer;Abwesendzeiten;Arbeitsende;"
            "Arbeitszeit;Planarbeitszeit;Überzeit;Notiz;Abwesenheit (kurz);Abwesenheit (lang);\r\n"
            "Eva;29.12.2023;2023;12;29;Fr;8:00;0:30;;16:30;8:00;8:00;0:00;Jahresabschluss;-;-;\r\n"
            "Eva;30.12.2023;2023;12;30;Sa;;;;;;;;;-;-;\r\n"
            "Eva;31.12.2023;2023;12;31;So;;;;;;;;;-;-;\r\n"
            "Eva;01.01.2024;2024;1;1;Mo;;;;;;;;Neujahr;H;Feiertag;\r\n"
            "Eva;02.01.2024;2024;1;2;Di;7:30;0:45;0:15;16:30;8:00;8:00;0:00;Kunde \"Meier\"  Angebot;-;-;\r\n"
            "Eva;03.01.2024;2024;1;3;Mi;;;;0:00;;;;;U;Urlaub;\r\n"
            "Eva;01.02.2024;2024;2;1;Do;8:00;0:30;;17:00;8:30;8:00;0:30;;-;-;\r\n"
            "Eva;02.02.2024;2024;2;2;Fr;;;;;;;;;-;-;\r\n"
            "Eva;01.03.2024;2024;3;1;Fr;8:00;0,50;;16:45;8,25;8,00;0,25;;-;-;\r\n"
            "Eva;02.04.2024;2024;4;2;Di;9:00;0:30;;17:00;7:30;8:00;-0:30;;-;-;\r\n"
            "Eva;15.04.2024;2024;4;15;Mo;8:00;0:30;;16:30;8:00;8:00;0:00;;-;-;\r\n"
            "Eva;03.06.2024;2024;6;3;Mo;8:00;0:30;;16:30;8:00;8:00;0:00;;T;Heimarbeit;\r\n"));
    // 31 days of December 2023 plus 366 of the leap year 2024 make 397. The unreadable May file is
    // named, whereas July to December, for which no files exist, are passed over silently.
    EXPECT_EQ(pg.lblFertig->text(),
              QStringLiteral("Für 12 von 397 Tagen wurden Daten exportiert\n"
                             "Nicht lesbar, daher fehlen ihre Tage: 2024/Arbeitszeit_202405.txt"));
}

TEST_F(WorkTimeExport, OnlyWorkedDaysOverTheYearBoundaryAndTheDateFormatOfToday)
{
    writeMonths();
    // Today's date format differs from the files'; the export writes it, the files keep theirs.
    DateFormat = QStringLiteral("YYYY-MM-DD");
    ExportWindow *w = open();
    TExportPage &pg = page(w);
    // The cases below rely on this default and on the three preselected columns, so both are
    // checked first.
    ASSERT_TRUE(w->cbxMitArbeitszeit->isChecked());
    EXPECT_EQ(pg.lbxAuswahl->names(), (QStringList{"Datum", "Arbeitsbeginn", "Arbeitsende"}));
    pg.cbxPostZeitraum->setChecked(false);
    pg.fnm->setText(UserDir + QStringLiteral("Export/AZ.txt"));

    // The first case spans 3 days of December and 31 of January, 34 in all, and yields two rows. 3
    // January is left out although its end holds "0:00": it has neither a beginning nor a working
    // time.
    struct Case {
        QDate from, to;
        QString lines, result;
    } cases[] = {
        {QDate(2023, 12, 29), QDate(2024, 1, 31),
         QStringLiteral("2023-12-29\t8:00\t16:30\t\r\n2024-01-02\t7:30\t16:30\t\r\n"),
         QStringLiteral("Für 2 von 34 Tagen wurden Daten exportiert")},
        {QDate(2024, 4, 1), QDate(2024, 4, 30),
         QStringLiteral("2024-04-02\t9:00\t17:00\t\r\n2024-04-15\t8:00\t16:30\t\r\n"),
         QStringLiteral("Für 2 von 30 Tagen wurden Daten exportiert")},
        {QDate(2024, 6, 1), QDate(2024, 6, 30), QStringLiteral("2024-06-03\t8:00\t16:30\t\r\n"),
         QStringLiteral("Für 1 von 30 Tagen wurden Daten exportiert")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toString().toStdString());
        QFile::remove(UserDir + QStringLiteral("Export/AZ.txt")); // no overwrite question
        pg.dtpVon->setDate(c.from);
        pg.dtpBis->setDate(c.to);
        // Only a non-negative result is required at this point; the exact number of days is
        // compared through the label's text.
        EXPECT_GE(w->ExportWorkTimes(false), 0);
        EXPECT_EQ(exported(w), QStringLiteral("Datum\tArbeitsbeginn\tArbeitsende\t\r\n") + c.lines);
        EXPECT_EQ(pg.lblFertig->text(), c.result);
    }
}

// A note holding the separator and the qualifier stays one field: the qualifier inside it
// is doubled, as CSV readers expect.
TEST_F(WorkTimeExport, ANoteWithSeparatorAndQuotesReadsBackAsTheSameFields)
{
    writeMonths();
    ExportWindow *w = open();
    TExportPage &pg = page(w);
    pg.lbxAuswahl->clear();
    pg.lbxAuswahl->addItems({"Datum", "Notiz", "Arbeitszeit"});
    pg.rbtnTrenn->setChecked(true);
    // With the qualifier on, the semicolon in the note must survive, unlike in the sixteen-column
    // export, where it becomes a blank.
    pg.rbtnGrenze->setChecked(true);
    pg.cbxPostZeitraum->setChecked(false);
    pg.fnm->setText(UserDir + QStringLiteral("Export/notes.csv"));
    pg.dtpVon->setDate(QDate(2024, 1, 2));
    pg.dtpBis->setDate(QDate(2024, 1, 2));
    ASSERT_EQ(w->ExportWorkTimes(false), 1);

    QProcess py;
    // An independent CSV reader checks the quoting. newline='' passes the CR LF through to the csv
    // module, which handles line ends itself.
    py.start(DebianPython(),
             {QStringLiteral("-c"),
              QStringLiteral("import csv,sys\n"
                             "for row in csv.reader(open(sys.argv[1],encoding='cp1252',newline=''),"
                             "delimiter=';',quotechar='\"'):\n"
                             "  print('|'.join(row))\n"),
              UserDir + QStringLiteral("Export/notes.csv")});
    ASSERT_TRUE(py.waitForFinished(60000));
    // Each exported line ends with a separator, so the reader sees an empty fourth field, hence
    // the "|" at the end of both lines.
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()),
              QStringLiteral("Datum|Notiz|Arbeitszeit|\n02.01.2024|Kunde \"Meier\"; Angebot|8:00|\n"));
}

TEST_F(WorkTimeExport, ExportAndOpenHandsTheFileToTheDesktop)
{
    writeMonths();
    ExportWindow *w = open();
    TExportPage &pg = page(w);
    pg.cbxPostZeitraum->setChecked(false);
    pg.fnm->setText(UserDir + QStringLiteral("Export/AZ.txt"));
    pg.btnExportOpen->click();
    // Comparing the whole list also proves that the file was handed over exactly once.
    EXPECT_EQ(opener.opened, QStringList{UserDir + QStringLiteral("Export/AZ.txt")});
}

// Builds one row of the overtime account. The blanks in " 1:00" and "1 2:30" are deliberate: the
// export must drop them and write "1:00" and "12:30". The negative correction is not set, so its
// column is expected to be empty.
OvertimeMonthRow month(int year, int m, const char *label, const char *overtime, const char *note = "")
{
    OvertimeMonthRow r;
    r.year = year;
    r.month = m;
    r.label = QString::fromUtf8(label);
    r.overtime = QString::fromUtf8(overtime);
    r.plus = QStringLiteral(" 1:00");
    r.note = QString::fromUtf8(note);
    r.balance = QStringLiteral("1 2:30");
    return r;
}

TEST_F(ExportWindowTest, TheOvertimePageExportsTheWholeMonthsOfThePeriod)
{
    ExportWindow *w = open();
    // Supplies the account's rows directly, with no month files involved. February and June lie
    // outside the period chosen below and must not appear in the file.
    w->OvertimeRows = [] {
        return QList<OvertimeMonthRow>{
            month(2024, 2, "Feb 2024", "1:00"), month(2024, 3, "Mär 2024", "2:15", "Umzug\r\nBüro"),
            month(2024, 4, "Apr 2024", "-0:30"), month(2024, 5, "Mai 2024", "0:00"),
            month(2024, 6, "Jun 2024", "3:00")};
    };
    TExportPage &pg = w->page(ExportWindow::Overtime);
    pg.dtpVon->setDate(QDate(2024, 3, 15));
    pg.dtpBis->setDate(QDate(2024, 5, 10));
    // The page widens the dates to whole months: 15 March goes back to the 1st, 10 May forward to
    // the 31st.
    EXPECT_EQ(pg.dtpVon->date(), QDate(2024, 3, 1));
    EXPECT_EQ(pg.dtpBis->date(), QDate(2024, 5, 31));
    pg.lbxAuswahl->addItem(QStringLiteral("Notiz"));
    pg.fnm->setText(UserDir + QStringLiteral("Export/Überzeit.txt"));
    EXPECT_EQ(w->ExportOvertime(false), 3);
    // The period is added to the entered name, before the extension. The line break in March's
    // note vanishes without a replacement, so "Umzug" and "Büro" run together and the row stays on
    // one line.
    EXPECT_EQ(cp1252::decode(readFile(UserDir + QStringLiteral("Export/Überzeit_202403-202405.txt"))),
              QStringLiteral("Datum\tÜberzeit\tKorrektur +\tKorrektur -\tKumuliert\tNotiz\t\r\n"
                             "Mär 2024\t2:15\t1:00\t\t12:30\tUmzugBüro\t\r\n"
                             "Apr 2024\t-0:30\t1:00\t\t12:30\t\t\r\n"
                             "Mai 2024\t0:00\t1:00\t\t12:30\t\t\r\n"));
    EXPECT_EQ(pg.lblFertig->text(), QStringLiteral("Für 3 von 3 Monaten wurden Daten exportiert"));

    // A period without rows still writes the file and counts its months.
    pg.dtpVon->setDate(QDate(2023, 1, 1));
    // Setting the start first keeps it before the end at every step, since the old end is May
    // 2024. 1 December stands for the whole month, which makes twelve months.
    pg.dtpBis->setDate(QDate(2023, 12, 1));
    EXPECT_EQ(w->ExportOvertime(false), 0);
    EXPECT_EQ(pg.lblFertig->text(), QStringLiteral("Für 0 von 12 Monaten wurden Daten exportiert"));
}

} // namespace
