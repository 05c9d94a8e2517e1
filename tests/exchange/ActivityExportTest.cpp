// The activity page of the export window: the records of a fixed analysis in clock and
// decimal hours, zero cells left out by value, names through the transformation list and
// the extra rows by their boxes.

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "ExportWindowFixture.h"
#include "activities/ActivitiesWindow.h"
#include "exchange/ActivityExport.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/FormatSettings.h"
#include "foundation/Tag.h"
#include "tests/common/TestFiles.h"

namespace
{

// The cell counts as filled even with 0 seconds. That differs from an empty cell, and the export
// must leave out both.
analysis::Cell secs(qint64 s, const char *hint = "")
{
    analysis::Cell c;
    c.filled = true;
    c.seconds = s;
    c.hint = QString::fromUtf8(hint);
    return c;
}

// Begin and end rows carry a ready text instead of seconds. An empty text leaves the cell
// unfilled, as on a day without work.
analysis::Cell time(const char *t)
{
    analysis::Cell c;
    c.text = QString::fromUtf8(t);
    c.filled = !c.text.isEmpty();
    return c;
}

// The cells must follow the order of the table's days, one for each day, because they carry no
// date themselves.
analysis::Row row(analysis::RowKind kind, const QString &name, QList<analysis::Cell> days)
{
    analysis::Row r;
    r.kind = kind;
    r.name = name;
    r.days = days;
    return r;
}

// Monday 4 to Wednesday 6 March 2024. Tuesday holds only zeros and a second, which three
// decimals show as 0,000.
analysis::Table fixedAnalysis()
{
    using K = analysis::RowKind;
    const analysis::Cell none;
    analysis::Table t;
    t.from = FromQDate(QDate(2024, 3, 4));
    t.to = FromQDate(QDate(2024, 3, 6));
    // Adding 1 to a TDateTime moves it on by one day, so these are 4, 5 and 6 March.
    t.days = {t.from, t.from + 1, t.from + 2};
    // Monday's work time is 27900 s, the 900 s of the activity plus the 27000 s of the group. The
    // child repeats the time of its group and is not added again.
    t.rows = {
        row(K::Begin, {}, {time("8:00"), time(""), time("9:00")}),
        row(K::End, {}, {time("16:30"), time(""), time("13:00")}),
        row(K::ProtocolAway, {}, {none, none, none}),
        row(K::RecordedAway, {}, {none, none, none}),
        row(K::ProtocolBreak, {}, {secs(1800), secs(0), none}),
        row(K::RecordedBreak, {}, {secs(1800), none, none}),
        row(K::Activity, QStringLiteral("Projekt A"), {secs(900, "Angebot; \"eilig\""), secs(0), secs(3600)}),
        row(K::Group, QStringLiteral("Projekte"), {secs(27000), secs(1), none}),
        row(K::Child, QStringLiteral("Projekte¯Kunde"), {secs(27000), secs(1), none}),
        row(K::WorkTime, {}, {secs(27900), secs(1), secs(3600)}),
    };
    return t;
}

// Saves the program-wide FormatSettings around each test, since the decimal separator is changed
// in them, and keeps the table and the recorded requests that the tests' callbacks use.
class ActivityExport : public ExportWindowTest
{
protected:
    void SetUp() override
    {
        ExportWindowTest::SetUp();
        oldSettings = FormatSettings;
    }
    void TearDown() override
    {
        // Put back before the base class clears up, the reverse of the order in SetUp.
        FormatSettings = oldSettings;
        ExportWindowTest::TearDown();
    }
    TFormatSettings oldSettings;
    // A member, because the export receives only a pointer to it and the table must live as long
    // as the window may ask for it.
    analysis::Table table = fixedAnalysis();
    QList<ExportWindow::AnalysisRequest> asked;
};

TEST_F(ActivityExport, RecordsOfAFixedAnalysis)
{
    // One export per entry: the settings, then the expected records without the header line, then
    // the number of days that have at least one record.
    struct Case {
        const char *what;
        bool decimal;
        QChar separator;
        bool beginEnd, workTime;
        const char *lines;
        // Tuesday decides this number. Its one second is 1/3600 hour, shown as 0,000 with three
        // decimals and so left out, which leaves 2 days. As clock time it reads 0:00:01 and stays,
        // which gives 3.
        int days;
    } cases[] = {
        {"three decimals", true, u',', false, false,
         "04.03.2024\tPause in Arbeitszeiterfassung\t0,500\t\t\r\n"
         "04.03.2024\tPA\t0,250\tAngebot; \"eilig\"\t\r\n"
         "04.03.2024\tProjekte\t7,500\t\t\r\n"
         "04.03.2024\tProjekte¯Kunde\t7,500\t\t\r\n"
         "06.03.2024\tPA\t1,000\t\t\r\n",
         2},
        {"a point as decimal separator", true, u'.', false, false,
         "04.03.2024\tPause in Arbeitszeiterfassung\t0.500\t\t\r\n"
         "04.03.2024\tPA\t0.250\tAngebot; \"eilig\"\t\r\n"
         "04.03.2024\tProjekte\t7.500\t\t\r\n"
         "04.03.2024\tProjekte¯Kunde\t7.500\t\t\r\n"
         "06.03.2024\tPA\t1.000\t\t\r\n",
         2},
        {"clock times with begin, end and work time", false, u',', true, true,
         "04.03.2024\tArbeitsbeginn\t8:00\t\t\r\n"
         "04.03.2024\tArbeitsende\t16:30\t\t\r\n"
         "04.03.2024\tPause in Arbeitszeiterfassung\t0:30\t\t\r\n"
         "04.03.2024\tPA\t0:15:00\tAngebot; \"eilig\"\t\r\n"
         "04.03.2024\tProjekte\t7:30:00\t\t\r\n"
         "04.03.2024\tProjekte¯Kunde\t7:30:00\t\t\r\n"
         "04.03.2024\tArbeitszeit (ohne Pause)\t7:45:00\t\t\r\n"
         "05.03.2024\tProjekte\t0:00:01\t\t\r\n"
         "05.03.2024\tProjekte¯Kunde\t0:00:01\t\t\r\n"
         "05.03.2024\tArbeitszeit (ohne Pause)\t0:00:01\t\t\r\n"
         "06.03.2024\tArbeitsbeginn\t9:00\t\t\r\n"
         "06.03.2024\tArbeitsende\t13:00\t\t\r\n"
         "06.03.2024\tPA\t1:00:00\t\t\r\n"
         "06.03.2024\tArbeitszeit (ohne Pause)\t1:00:00\t\t\r\n",
         3},
    };
    ExportWindow *w = open();
    // Takes the place of the activities window: it records what the page asks for and hands back
    // the fixed table, whatever the period or format.
    w->EnsureAnalysis = [this](const ExportWindow::AnalysisRequest &r) {
        asked << r;
        return &table;
    };
    // "Pause" is left out, "Pause in Arbeitszeiterfassung" has no row of its own and stays.
    w->Transformations.rows = {
        {QStringLiteral("Pause"), false, QStringLiteral("Pause")},
        {QStringLiteral("Projekt A"), true, QStringLiteral("PA")},
        {QStringLiteral("Projekt A"), false, QStringLiteral("second row, never read")}};
    TExportPage &pg = w->page(ExportWindow::Activities);
    // Adds the fourth column, filled from the hint of a cell. Without it a record ends after the
    // duration, as in the test with the activities window.
    pg.lbxAuswahl->addItem(QStringLiteral("Notiz"));
    // With this box cleared the file gets exactly the name typed below, under which the test reads
    // and removes it.
    pg.cbxPostZeitraum->setChecked(false);
    pg.fnm->setText(UserDir + QStringLiteral("Export/Aktivitäten.txt"));
    pg.dtpVon->setDate(QDate(2024, 3, 4));
    pg.dtpBis->setDate(QDate(2024, 3, 6));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(UserDir + QStringLiteral("Export/Aktivitäten.txt")); // no overwrite question
        // Set before the export, because the durations are turned into text while it runs.
        FormatSettings.DecimalSeparator = c.separator;
        (c.decimal ? w->rbtnIndustrie : w->rbtnUhrzeit)->setChecked(true);
        // In clock format the three decimals have no effect on the records, but they are still
        // passed on in the request.
        w->edtNachkomma->setValue(3);
        w->cbxZeilenBeginnEnde->setChecked(c.beginEnd);
        w->cbxArbeitszeitSumme->setChecked(c.workTime);
        // Emptied for each case, so that the size checked below counts the requests of this one
        // export.
        asked.clear();
        EXPECT_EQ(w->ExportActivities(false), c.days);
        // The file is in Windows-1252 and must be decoded before the umlauts can be compared. Each
        // field is followed by a tab, the last one too, so the header also ends in a tab.
        EXPECT_EQ(cp1252::decode(readFile(UserDir + QStringLiteral("Export/Aktivitäten.txt"))),
                  QStringLiteral("Datum\tAktivität\tDauer\tNotiz\t\r\n") + QString::fromUtf8(c.lines));
        // The total is the length of the period, 4 to 6 March, not the number of days with
        // records.
        EXPECT_EQ(pg.lblFertig->text(),
                  QStringLiteral("Für %1 von 3 Tagen wurden Daten exportiert").arg(c.days));
        ASSERT_EQ(asked.size(), 1);
        // Exactly one of the two format flags is set, so a request never asks for both forms or
        // for none.
        EXPECT_EQ(asked[0].decimal, c.decimal);
        EXPECT_EQ(asked[0].clock, !c.decimal);
        EXPECT_EQ(asked[0].decimals, 3);
        EXPECT_EQ(asked[0].from, QDate(2024, 3, 4));
        EXPECT_EQ(asked[0].to, QDate(2024, 3, 6));
    }
}

TEST_F(ActivityExport, ExportAndOpenOpensOnlyAFileWithRecords)
{
    ExportWindow *w = open();
    // Lives until the end of the test, so the address handed out by the callback stays valid.
    const analysis::Table empty;
    w->EnsureAnalysis = [&](const ExportWindow::AnalysisRequest &) { return &empty; };
    TExportPage &pg = w->page(ExportWindow::Activities);
    pg.cbxPostZeitraum->setChecked(false);
    pg.fnm->setText(UserDir + QStringLiteral("Export/A.txt"));
    // The argument asks for the file to be opened after the export. With no records the count is 0
    // and the opener must not be called.
    EXPECT_EQ(w->ExportActivities(true), 0);
    EXPECT_TRUE(opener.opened.isEmpty());
    // Clears the name for the second run, where an existing file would bring up the overwrite
    // question.
    QFile::remove(UserDir + QStringLiteral("Export/A.txt"));
    w->EnsureAnalysis = [this](const ExportWindow::AnalysisRequest &) { return &table; };
    // Goes through the button this time, so its connection to export and open is tested as well.
    pg.btnExportOpen->click();
    EXPECT_EQ(opener.opened, QStringList{UserDir + QStringLiteral("Export/A.txt")});
}

// The page follows the activities window's analysis: its period, time format and decimals
// at the first show and after every change there, without counting as the user's own use.
TEST_F(ActivityExport, ThePageTakesTheAnalysisSettings)
{
    // Built by hand instead of through open(), because Today and CurrentAnalysis must be in place
    // before the first show, when the page reads them.
    auto *w = new ExportWindow;
    exportWindow = w;
    w->Today = [] { return QDate(2024, 3, 5); };
    // Stands for an analysis of February in decimal hours with two decimals. The period differs
    // from the month of Today, so the dates found below can only come from here.
    w->CurrentAnalysis = [] {
        return std::optional<ExportWindow::AnalysisRequest>(
            {false, true, QDate(2024, 2, 1), QDate(2024, 2, 29), 2});
    };
    w->show();
    TExportPage &pg = w->page(ExportWindow::Activities);
    EXPECT_EQ(pg.dtpVon->date(), QDate(2024, 2, 1));
    EXPECT_EQ(pg.dtpBis->date(), QDate(2024, 2, 29));
    EXPECT_TRUE(w->rbtnIndustrie->isChecked());
    EXPECT_EQ(w->edtNachkomma->value(), 2);
    // Setting dates and buttons from code sends the same change signals as a user's hand. The tag
    // must still be 0, which shows that the page tells the two apart.
    EXPECT_EQ(tagOf(pg.btnExport), 0);
    // The third argument is the decimal flag: false must switch the page from decimal hours back
    // to clock time.
    w->TakeAnalysisSettings(QDate(2024, 3, 1), QDate(2024, 3, 2), false, 5);
    EXPECT_TRUE(w->rbtnUhrzeit->isChecked());
    EXPECT_EQ(pg.dtpBis->date(), QDate(2024, 3, 2));
    EXPECT_EQ(tagOf(pg.btnExport), 0);
}

// No protocol values: the analysis holds only the recorded activities.
class NoProtocol : public analysis::Protocol
{
public:
    // Counts the months read, which shows how often an analysis really ran.
    int reads = 0;
    Month ReadMonth(int, int) override
    {
        ++reads;
        return {};
    }
    // Reports success without keeping anything, so a write would not disturb the test.
    bool WriteMonth(int, int, const QList<Change> &) override { return true; }
};

// The page and the activities window work together: the page starts from the window's
// analysis settings, follows their changes, and an export runs the window's analysis with
// the page's settings (once; a second export with the same settings reads the same run).
TEST_F(ActivityExport, TheActivitiesWindowsAnalysisIsExported)
{
    // Both files are written before the window is created, so it finds them whenever it loads. The
    // log leaves the duration empty; 08:00 to 10:15 is 2:15, exported below as 2,25.
    writeFile(UserDir + QStringLiteral("Aktivitäten.lst"),
              cp1252::encode(QStringLiteral("0\tVerwaltung\r\n")));
    writeFile(UserDir + QStringLiteral("Aktivitäten.log"),
              cp1252::encode(QStringLiteral("Aktivität\tDatum\tStart\tEnde\tDauer\tNotiz\r\n"
                                            "Verwaltung\t04.03.2024\t08:00\t10:15\t\tPost\r\n")));
    // Declared before the window, which holds only a pointer to it. The window is deleted at the
    // end of the test, while this object still exists.
    NoProtocol protocol;
    auto *a = new ActivitiesWindow();
    activitiesWindow = a;
    a->Clock = [] { return EncodeDate(2024, 3, 20) + EncodeTime(12, 0, 0); };
    a->AnalysisProtocol = &protocol;
    a->AnalysisOptions = [] { return analysis::Options(); };
    // Starts in February on purpose: if the page wrongly took over this period, its first date
    // would not be 1 March.
    a->dtpVon->setDate(QDate(2024, 2, 20));
    a->dtpBis->setDate(QDate(2024, 3, 6));
    a->rbtnIndustrie->setChecked(true);
    a->edtNachkomma->setValue(2);

    // Before the window's first run its period is nobody's choice: the page keeps the
    // current month, and takes the time format and decimals.
    ExportWindow *w = open();
    TExportPage &pg = w->page(ExportWindow::Activities);
    EXPECT_EQ(pg.dtpVon->date(), QDate(2024, 3, 1));
    EXPECT_EQ(pg.dtpBis->date(), QDate(2024, 3, 31));
    EXPECT_TRUE(w->rbtnIndustrie->isChecked());
    EXPECT_EQ(w->edtNachkomma->value(), 2);
    // A change after both windows are open passes the whole period on. Only the start is changed
    // here, yet the end on the page moves from 31 to 6 March as well.
    a->dtpVon->setDate(QDate(2024, 3, 4));
    EXPECT_EQ(pg.dtpVon->date(), QDate(2024, 3, 4));
    EXPECT_EQ(pg.dtpBis->date(), QDate(2024, 3, 6));

    pg.cbxPostZeitraum->setChecked(false);
    pg.fnm->setText(UserDir + QStringLiteral("Export/A.txt"));
    // Both runs must write the same file and report one day, though only the first has to compute
    // the analysis.
    for (int run = 0; run < 2; ++run) {
        QFile::remove(UserDir + QStringLiteral("Export/A.txt")); // no overwrite question
        EXPECT_EQ(w->ExportActivities(false), 1);
        EXPECT_EQ(cp1252::decode(readFile(UserDir + QStringLiteral("Export/A.txt"))),
                  QStringLiteral("Datum\tAktivität\tDauer\t\r\n04.03.2024\tVerwaltung\t2,25\t\r\n"));
    }
    // The period lies within March, so one analysis reads one month. A second read would mean that
    // the second export had run the analysis again.
    EXPECT_EQ(protocol.reads, 1);
    // Deleted by hand so that the window is gone before the protocol object it points to.
    delete a;
}

TEST(ActivityExportZero, ZeroIsTheValueWhateverTheLook)
{
    // A sign, a separator or the number of digits makes no difference as long as every digit is 0.
    for (const char *zero : {"0:00:00", "0:00", "0,000", "0.000", "0", "-0,00"})
        EXPECT_TRUE(ShowsZero(QString::fromUtf8(zero))) << zero;
    // One digit other than 0 is enough to make a value, even in 10:00. An empty text and a lone
    // dash have no digit at all and are not zero either.
    for (const char *value : {"0,250", "0.001", "0:00:01", "10:00", "", "-"})
        EXPECT_FALSE(ShowsZero(QString::fromUtf8(value))) << value;
}

} // namespace
