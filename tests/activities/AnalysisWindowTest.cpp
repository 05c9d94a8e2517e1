// The analysis tab of the activities window on a small log: a run and what it leaves alone,
// the display switch, copy and the HTML page, navigation and the jumps behind the cells, and
// the write-back into the protocol window.

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QSemaphore>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "activities/ActivitiesWindow.h"
#include "activities/Analysis.h"
#include "activities/AnalysisModel.h"
#include "activities/AnalysisRun.h"
#include "activities/ProtocolDays.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FormatSettings.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "protocol/MonthFile.h"
#include "protocol/ProtocolWindow.h"
#include "tests/common/CollectedMessages.h"
#include "tests/common/RecordingOpener.h"
#include "tests/common/TestFiles.h"
#include "tests/common/WaitFor.h"

using namespace analysis;

namespace
{

// The protocol of the window tests: every day begins at 8:00, 4 March has a break of 0:30 as
// recorded; counts the reads, so a test sees whether a run took place.
class CountingProtocol : public Protocol
{
public:
    int reads = 0;
    std::function<void()> duringRun;
    Month ReadMonth(int Year, int M) override
    {
        ++reads;
        if (duringRun)
            duringRun();
        Month m;
        m.read = true;
        for (int d = 1; d <= DaysInAMonth(Year, M); ++d) {
            Day day;
            day.begin = "8:00";
            day.end = "17:00";
            day.hasPause = M == 3 && d == 4;
            day.pause = day.hasPause ? 30 * 60 : 0;
            m.days << day;
        }
        return m;
    }
    bool WriteMonth(int, int, const QList<Change> &) override { return true; }
};

// A page equal to its golden copy in tests/fixtures/html (a missing copy is written once
// from the page and fails, to be looked at before it is kept).
void expectGolden(const QString &page, const QString &golden)
{
    const QString path = QStringLiteral(TYM_FIXTURES_DIR "/html/") + golden;
    if (!QFileInfo::exists(path)) {
        writeFile(path, readFile(page));
        ADD_FAILURE() << "golden page written: " << path.toStdString();
        return;
    }
    EXPECT_EQ(cp1252::decode(readFile(page)), cp1252::decode(readFile(path))) << golden.toStdString();
}

class AnalysisWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        LoadNameTables();
        DateFormat = QStringLiteral("DD.MM.YYYY");
        FormatSettings.DecimalSeparator = u',';
        UserDir = dir.path() + u'/';
        writeFile(UserDir + "Aktivitäten.lst",
                  cp1252::encode("0\tVerwaltung\r\n0\t1. Projekt\r\n\t0\tCode\r\n"));
        writeFile(UserDir + "Aktivitäten.log",
                  cp1252::encode(QString::fromUtf8("Aktivität\tDatum\tStart\tEnde\tDauer\tNotiz\r\n"
                                                   "Verwaltung\t04.03.2024\t08:00\t10:00\t\tPost\r\n"
                                                   "1. Projekt¯Code\t04.03.2024\t10:00\t12:30\t\t\r\n"
                                                   "Pause\t04.03.2024\t12:30\t13:00\t\t\r\n"
                                                   "Verwaltung\t05.03.2024\t08:00\t09:00\t\t\r\n")));
        w = new ActivitiesWindow();
        activitiesWindow = w;
        w->Clock = [] { return EncodeDate(2024, 3, 20) + EncodeTime(12, 0, 0); };
        w->AnalysisProtocol = &protocol;
        w->AnalysisOptions = [this] { return options; };
        w->OnProtocolJump = [this](TDateTime date, int col) {
            protocolJumps << QStringLiteral("%1/%2").arg(FormatDateTime("dd.mm.", date)).arg(col);
            return true;
        };
        w->Beep = [this](int kind) { beeps << kind; };
        w->UpdateCalculateButton();
        w->dtpVon->setDate(QDate(2024, 3, 4));
        w->dtpBis->setDate(QDate(2024, 3, 6));
    }
    void TearDown() override
    {
        delete w;
        UserDir.clear();
    }
    int rowOf(const QString &caption) const
    {
        for (int r = 0; r < w->AnalysisModel->rowCount(); ++r)
            if (w->AnalysisModel->Text(r, 0) == caption)
                return r;
        return -1;
    }
    QString cell(const QString &caption, int col) const
    {
        return w->AnalysisModel->Text(rowOf(caption), col);
    }
    QString tabCaption() const
    {
        return w->pcntAktivitaeten->tabText(w->pcntAktivitaeten->indexOf(w->tabAuswertung));
    }

    QTemporaryDir dir;
    ActivitiesWindow *w = nullptr;
    CountingProtocol protocol;
    Options options;
    QStringList protocolJumps;
    QList<int> beeps;
    const QString code = QString::fromUtf8("1. Projekt¯Code");
};

TEST_F(AnalysisWindow, ARunKeepsUnsavedRecordEditsAndIsRepeatedOnlyForNewParameters)
{
    w->Log.SetCell(4, TActivityLog::colNote, "noch nicht gespeichert");
    w->Log.MarkChanged();
    const QList<QStringList> before = w->Log.Rows;

    w->btnBerechnenClick();
    EXPECT_EQ(cell("Verwaltung", 1), "2:00:00");
    EXPECT_EQ(cell(code, 1), "2:30:00");
    EXPECT_EQ(cell("1. Projekt", 1), "2:30:00");
    EXPECT_EQ(cell("Arbeitszeit (ohne Pause)", 2), "1:00:00");
    EXPECT_EQ(tabCaption(), "Auswertung [F8]");
    // The clean-up (durations, merged rows) served only the run: the records and their
    // unsaved edit are as they were.
    EXPECT_EQ(w->Log.Rows, before);
    EXPECT_TRUE(w->Log.Changed);
    EXPECT_TRUE(w->btnResetLog->isEnabled());

    // Unchanged parameters: no second run; any change runs again.
    EXPECT_EQ(protocol.reads, 1);
    w->EnsureAnalysis(true, false, EncodeDate(2024, 3, 4), EncodeDate(2024, 3, 6), 5);
    EXPECT_EQ(protocol.reads, 1);
    w->EnsureAnalysis(true, false, EncodeDate(2024, 3, 4), EncodeDate(2024, 3, 6), 2);
    EXPECT_EQ(protocol.reads, 2);
    w->EnsureAnalysis(false, true, EncodeDate(2024, 3, 4), EncodeDate(2024, 3, 6), 2);
    EXPECT_EQ(protocol.reads, 3);
    EXPECT_EQ(cell("Verwaltung", 1), "2,00");

    // A changed period marks the result stale; a reversed one disables the button.
    w->dtpBis->setDate(QDate(2024, 3, 5));
    EXPECT_EQ(tabCaption(), "* Auswertung [F8]");
    w->dtpVon->setDate(QDate(2024, 3, 6));
    EXPECT_FALSE(w->btnBerechnen->isEnabled());
    // Dates after today cannot be picked.
    w->dtpBis->setDate(QDate(2024, 3, 25));
    EXPECT_EQ(w->dtpBis->date(), QDate(2024, 3, 20));
}

TEST_F(AnalysisWindow, TheCalculateButtonIsCheckedAgainWhenTheWindowIsActivated)
{
    // As made at the start, before the definitions were read.
    w->btnBerechnen->setEnabled(false);
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(w->btnBerechnen->isEnabled());
}

TEST_F(AnalysisWindow, NothingElseRunsWhileTheAnalysisRuns)
{
    bool hidden = false, secondRun = false;
    QTimer::singleShot(0, w, [&] {
        hidden = true;
        w->hide();
    });
    protocol.duringRun = [&] {
        // Half-way: a second run is refused and queued events wait.
        const int reads = protocol.reads;
        w->btnBerechnenClick();
        secondRun = protocol.reads != reads;
        EXPECT_FALSE(hidden);
        EXPECT_FALSE(w->btnBerechnen->isEnabled());
    };
    w->show();
    w->btnBerechnenClick();
    EXPECT_FALSE(secondRun);
    EXPECT_EQ(protocol.reads, 1);
    EXPECT_TRUE(w->btnBerechnen->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_TRUE(hidden);
}

// The button's run goes to the worker, held there until a timer of the window has fired:
// only a window that goes on answering gets the result. Meanwhile it shows that it
// computes and takes a new request, which supersedes the first.
TEST_F(AnalysisWindow, TheButtonsRunLeavesTheWindowAnsweringAndALaterRunSupersedesIt)
{
    QSemaphore go;
    w->AnalysisRun->OnWorkerStep = [&go](int step) {
        if (step == 2)
            go.tryAcquire(1, 30000);
    };
    w->show();
    w->SelectPage(w->tabAuswertung);
    bool fired = false;
    QList<bool> firedAtResult;
    QObject::connect(w->AnalysisModel, &QAbstractItemModel::modelReset, w, [&] { firedAtResult << fired; });
    struct Seen {
        bool busy = false, running = false, calculate = false, html = true, progressText = false;
    } seen;
    QTimer::singleShot(1, w, [&] {
        fired = true;
        seen.busy = w->panFortschritt->isVisible() && !w->grdAusw->isVisible();
        seen.running = w->AnalysisRunning();
        seen.calculate = w->btnBerechnen->isEnabled();
        seen.html = w->btnHTMLAusw->isEnabled();
        seen.progressText = !w->panBalken->text().isEmpty();
        // A later request over another period.
        w->dtpBis->setDate(QDate(2024, 3, 5));
        QTest::mouseClick(w->btnBerechnen, Qt::LeftButton);
        go.release(2);
    });
    QTest::mouseClick(w->btnBerechnen, Qt::LeftButton);
    EXPECT_TRUE(w->AnalysisRunning());
    ASSERT_TRUE(waitFor([&] { return !w->AnalysisRunning(); }));
    EXPECT_TRUE(seen.busy);
    EXPECT_TRUE(seen.running);
    EXPECT_TRUE(seen.calculate);
    EXPECT_FALSE(seen.html);
    EXPECT_TRUE(seen.progressText);
    // One result, after the timer, of the later period.
    EXPECT_EQ(firedAtResult, QList<bool>{true});
    EXPECT_EQ(w->AnalysisModel->Table().dayCount(), 2);
    EXPECT_EQ(cell("Verwaltung", 1), "2:00:00");
    EXPECT_EQ(tabCaption(), "Auswertung [F8]");
    EXPECT_TRUE(w->grdAusw->isVisible());
    EXPECT_TRUE(w->btnHTMLAusw->isEnabled());
    EXPECT_EQ(protocol.reads, 2); // each request read the protocol on the window's thread
}

// The worker makes its texts in the program's language: a language switch first waits until
// the run on the worker has taken its last step.
TEST_F(AnalysisWindow, WaitingForTheWorkerLeavesNoStepOfTheRunAfterIt)
{
    QSemaphore go;
    std::atomic<bool> waited{false};
    std::atomic<int> stepsAfterTheWait{0};
    w->AnalysisRun->OnWorkerStep = [&](int step) {
        if (step == 2)
            go.tryAcquire(1, 30000);
        if (waited)
            ++stepsAfterTheWait;
    };
    w->show();
    w->SelectPage(w->tabAuswertung);
    QTest::mouseClick(w->btnBerechnen, Qt::LeftButton);
    ASSERT_TRUE(w->AnalysisRunning());
    // The worker is held at its second step until the wait has begun.
    std::thread release([&go] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        go.release();
    });
    w->WaitForAnalysisWorker();
    waited = true;
    release.join();
    EXPECT_EQ(stepsAfterTheWait.load(), 0);
    ASSERT_TRUE(waitFor([&] { return !w->AnalysisRunning(); }));
    EXPECT_TRUE(w->grdAusw->isVisible());
}

// Each distinct text is measured once (dates and durations once for their shape), and the
// columns come out as wide as fitting each column to its cells makes them (bold cells with
// notes, the weekend, the sums), in fonts whose digits are all as wide and in one whose
// digits differ (D050000L, of the PostScript base fonts that come with the system).
TEST_F(AnalysisWindow, TheColumnsAreAsWideAsTheirWidestCell)
{
    w->show();
    w->SelectPage(w->tabAuswertung);
    w->dtpVon->setDate(QDate(2024, 2, 26));
    w->dtpBis->setDate(QDate(2024, 3, 10));
    const QFont standard = w->grdAusw->font();
    QList<QFont> fonts{standard};
    for (const char *family : {"DejaVu Serif", "Nimbus Mono PS", "D050000L"})
        for (int size : {9, 13})
            fonts << QFont(QString::fromLatin1(family), size);
    for (const QFont &font : std::as_const(fonts)) {
        w->grdAusw->setFont(font);
        for (QRadioButton *display : {w->rbtnUhrzeit, w->rbtnIndustrie}) {
            display->setChecked(true);
            w->btnBerechnenClick();
            QList<int> fitted;
            for (int c = 0; c < w->AnalysisModel->columnCount(); ++c)
                fitted << w->grdAusw->columnWidth(c);
            w->grdAusw->resizeColumnsToContents();
            for (int c = 0; c < w->AnalysisModel->columnCount(); ++c)
                EXPECT_EQ(fitted.value(c), w->grdAusw->columnWidth(c))
                    << font.family().toStdString() << " " << font.pointSize() << " column " << c;
        }
    }
    w->grdAusw->setFont(standard);
}

TEST_F(AnalysisWindow, ClosingOrDestroyingTheWindowWhileItComputesIsSafe)
{
    QSemaphore held, go;
    w->AnalysisRun->OnWorkerStep = [&](int step) {
        if (step == 2) {
            held.release();
            go.tryAcquire(1, 30000);
        }
    };
    w->show();
    w->SelectPage(w->tabAuswertung);
    QTest::mouseClick(w->btnBerechnen, Qt::LeftButton);
    ASSERT_TRUE(held.tryAcquire(1, 30000));
    // Closed: the result is still taken, the window stays closed.
    w->findChild<QPushButton *>("btnCloseAusw")->click();
    EXPECT_FALSE(w->isVisible());
    go.release();
    ASSERT_TRUE(waitFor([&] { return !w->AnalysisRunning(); }));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(cell("Verwaltung", 1), "2:00:00");

    // Destroyed while its worker is in the middle of a run.
    w->show();
    w->dtpBis->setDate(QDate(2024, 3, 5));
    QTest::mouseClick(w->btnBerechnen, Qt::LeftButton);
    ASSERT_TRUE(held.tryAcquire(1, 30000));
    QThread *releaser = QThread::create([&go] { go.release(); });
    releaser->start();
    delete w;
    w = nullptr;
    releaser->wait();
    delete releaser;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(activitiesWindow);
}

TEST_F(AnalysisWindow, TheDisplaySwitchCopyAndTheHtmlPage)
{
    w->edtNachkomma->setValue(2);
    FormatSettings.DecimalSeparator = u'.';
    w->btnBerechnenClick();
    w->rbtnIndustrie->setChecked(true);
    EXPECT_EQ(cell("Verwaltung", 1), "2.00");
    EXPECT_EQ(cell("Verwaltung", 4), "3.00"); // the sum
    EXPECT_EQ(tabCaption(), "* Auswertung [F8]");
    w->rbtnUhrzeit->setChecked(true);
    EXPECT_EQ(cell("Verwaltung", 1), "02:00:00");
    EXPECT_EQ(cell("Verwaltung", 4), "3:00:00");

    w->btnCopyToClipboardClick();
    const QStringList lines = QApplication::clipboard()->text().split("\r\n");
    EXPECT_EQ(lines.size(), w->AnalysisModel->rowCount());
    EXPECT_EQ(lines.value(rowOf("Verwaltung")),
              "Verwaltung\t02:00:00\t01:00:00\t\t3:00:00\t54.55%\t2\t1:30:00");

    // The page: escaped texts, its character set, the name by format and language.
    RecordingOpener opener;
    platform::setDesktopOpener(&opener);
    w->Log.Rows[1][0] = "Verwaltung";
    writeFile(UserDir + "Aktivitäten.lst", cp1252::encode("0\tVerwaltung\r\n0\tA & <B>\r\n\t0\tC\r\n"));
    w->ReadDefinitionsFile(UserDir + "Aktivitäten.lst");
    w->Log.Rows[2][0] = QString::fromUtf8("A & <B>¯C");
    w->dtpBis->setDate(QDate(2024, 3, 9)); // with a Saturday
    w->btnBerechnenClick();
    const QString page = w->btnHTMLAuswClick();
    platform::setDesktopOpener(nullptr);
    EXPECT_EQ(page, UserDir + "HTML/Auswertung_20240304-20240309_U.html");
    EXPECT_EQ(opener.opened, QStringList({page}));
    const QString html = cp1252::decode(readFile(page));
    EXPECT_TRUE(html.contains("<meta charset=\"windows-1252\">"));
    EXPECT_TRUE(html.contains("A &amp; &lt;B&gt;"));
    EXPECT_FALSE(html.contains("<B>"));
    expectGolden(page, "analysis_20240304-20240309_U.html");

    LanguageOffset = LanguageEnglish;
    LoadNameTables();
    w->ReloadTexts();
    w->rbtnIndustrie->setChecked(true);
    platform::setDesktopOpener(&opener);
    const QString english = w->btnHTMLAuswClick();
    platform::setDesktopOpener(nullptr);
    EXPECT_EQ(english, UserDir + "HTML/Analysis_20240304-20240309_I.html");
    expectGolden(english, "analysis_20240304-20240309_I.html");
    LanguageOffset = LanguageGerman;
    LoadNameTables();
}

TEST_F(AnalysisWindow, JumpsAndNavigationFromTheCells)
{
    // An archived record of November, older than the archive limit (1 December 2023).
    writeFile(UserDir + "2023/Aktivitäten_2023.log",
              cp1252::encode("Verwaltung\t14.11.2023\t08:00\t09:00\t1:00\t\t\r\n"
                             "Verwaltung\t15.11.2023\t08:00\t09:00\t1:00\t\t\r\n"));
    w->dtpVon->setDate(QDate(2023, 11, 14));
    w->btnBerechnenClick();
    const analysis::Table &t = w->AnalysisModel->Table();
    const int nov15 = t.columnOfDate(EncodeDate(2023, 11, 15));
    const int mar4 = t.columnOfDate(EncodeDate(2024, 3, 4));
    const int mar5 = t.columnOfDate(EncodeDate(2024, 3, 5));
    const int mar6 = t.columnOfDate(EncodeDate(2024, 3, 6));
    ASSERT_GT(nov15, 0);

    struct Case {
        const char *what;
        int row, col;
        QWidget *page;    // the page shown afterwards (nullptr: unchanged)
        int recordRow;    // the row selected there
        QString protocol; // the protocol's day and column
    } cases[] = {
        {"activity of a day", rowOf("Verwaltung"), mar4, w->tabAufzeichnungen, 1, {}},
        {"its next day", rowOf("Verwaltung"), mar5, w->tabAufzeichnungen, 4, {}},
        {"a child", rowOf(code), mar4, w->tabAufzeichnungen, 2, {}},
        {"an archived day", rowOf("Verwaltung"), nov15, w->tabHistorie, 2, {}},
        {"a group row", rowOf("1. Projekt"), mar4, nullptr, 0, {}},
        {"a sum", rowOf("Verwaltung"), t.sumColumn(), nullptr, 0, {}},
        {"an empty cell", rowOf("Verwaltung"), mar6, nullptr, 0, {}},
        {"the work time", rowOf("Arbeitszeit (ohne Pause)"), mar4, nullptr, 0, {}},
        {"the begin", rowBegin, mar4, nullptr, 0, "04.03./2"},
        {"the end", rowEnd, mar4, nullptr, 0, "04.03./5"},
        {"the protocol's break", rowProtocolBreak, mar4, nullptr, 0, "04.03./3"},
    };
    for (const Case &c : cases) {
        w->SelectPage(w->tabAuswertung);
        protocolJumps.clear();
        w->grdAuswDblClick(c.col, c.row);
        EXPECT_EQ(w->pcntAktivitaeten->currentWidget(), c.page ? c.page : w->tabAuswertung) << c.what;
        if (c.page == w->tabAufzeichnungen) {
            EXPECT_EQ(w->CurrentLogRow(), c.recordRow) << c.what;
        } else if (c.page == w->tabHistorie) {
            EXPECT_EQ(w->grdHist->currentRow(), c.recordRow) << c.what;
            EXPECT_EQ(w->dtpBisHist->date(), QDate(2023, 11, 30)) << c.what;
        }
        EXPECT_EQ(protocolJumps.value(0), c.protocol) << c.what;
    }
    EXPECT_TRUE(beeps.isEmpty());

    // The arrows: the next filled cell of the row, summary columns included; a beep at the end.
    const int row = rowOf("Verwaltung");
    w->grdAusw->setCurrentIndex(w->AnalysisModel->index(row, mar4));
    w->btnNachRechtsAusw->click();
    EXPECT_EQ(w->grdAusw->currentIndex().column(), mar5);
    w->btnNachRechtsAusw->click(); // over the empty 6 March to the sum
    EXPECT_EQ(w->grdAusw->currentIndex().column(), t.sumColumn());
    w->grdAusw->setCurrentIndex(w->AnalysisModel->index(row, t.averageColumn()));
    w->btnNachRechtsAusw->click();
    EXPECT_EQ(beeps, QList<int>({2}));
    w->grdAusw->setCurrentIndex(w->AnalysisModel->index(row, mar4));
    w->btnNachLinksAusw->click();
    EXPECT_EQ(w->grdAusw->currentIndex().column(), nov15);
    w->btnNachLinksAusw->click();
    EXPECT_EQ(w->grdAusw->currentIndex().column(), t.columnOfDate(EncodeDate(2023, 11, 14)));
    w->btnNachLinksAusw->click();
    EXPECT_EQ(beeps, QList<int>({2, 2}));
}

TEST_F(AnalysisWindow, WriteBackNeverGoesOverUnsavedEditsOfTheProtocol)
{
    TodayYear = 2024;
    TodayMonth = 3;
    TodayDay = 20;
    CollectedMessages messages;
    monthStore = new MonthStore();
    protocolWindow = new ProtocolWindow(*monthStore);
    BuildMonthGrid(protocolWindow->CurrentMonth, 2024, 3);
    protocolWindow->CurrentMonth.setCell(4, MonthGrid::colPause, "0:45");
    protocolWindow->MarkMonthChanged();
    TAnalysisProtocolWindow windowProtocol({});
    w->AnalysisProtocol = &windowProtocol;
    options.writeBackToProtocol = true;
    w->btnBerechnenClick();
    // The protocol's unsaved month stays as it was, and the user is told.
    EXPECT_EQ(protocolWindow->CurrentMonth.cell(4, MonthGrid::colPause), "0:45");
    EXPECT_TRUE(protocolWindow->MonthHasUnsavedEdits());
    EXPECT_FALSE(QFileInfo::exists(MonthFilePaths(2024, 3).txt));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.value(0).contains("2024/03"));
    Terminating = true;
    delete protocolWindow.data();
    delete monthStore.data();
    Terminating = false;
}

TEST(AnalysisJump, TheRecordOfADayIsFoundByItsDateAndActivity)
{
    DateFormat = QStringLiteral("DD.MM.YYYY");
    const QList<QStringList> grid = {{"Aktivität", "Datum"}, {"A", "01.03.2024"}, {"B", "01.03.2024"},
                                     {"A", "03.03.2024"},    {"B", "kaputt"},     {"C", "03.03.2024"},
                                     {"A", "05.03.2024"},    {"A", "07.03.2024"}};
    const auto cellOf = [&grid](int r, int c) { return grid.value(r).value(c); };
    struct Case {
        int day;
        const char *activity;
        int row;
    } cases[] = {
        {1, "B", 2},  {1, "A", 1},  {1, "X", 1}, // the activity's row, else the day's first
        {3, "C", 5},                             // past a row whose date cannot be read
        {3, "B", 4},                             // that row counts with the date above it
        {5, "A", 6},  {7, "A", 7},               // the last row
        {2, "A", -1}, {8, "A", -1}, {0, "A", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindRecordRow(cellOf, int(grid.size()), EncodeDate(2024, 2, 29) + c.day, c.activity), c.row)
            << c.day << c.activity;
    EXPECT_EQ(FindRecordRow(cellOf, 1, EncodeDate(2024, 3, 1), "A"), -1); // headings only
}

} // namespace
