// The team absence window and the exchange of absence files between two users who share a
// publish folder.

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "../common/TestFiles.h"
#include "../common/TestUser.h"
#include "../common/WaitUntil.h"
#include "ProtocolTestSupport.h"
#include "foundation/AppFont.h"
#include "foundation/IniFile.h"
#include "foundation/WindowFitCheck.h"
#include "protocol/AbsenceFile.h"
#include "protocol/AbsenceImport.h"
#include "protocol/AbsencePublish.h"
#include "protocol/AbsenceRefresh.h"
#include "protocol/AbsenceWindow.h"
#include "protocol/HolidayWindow.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearMarking.h"
#include "protocol/YearOverviewPage.h"
#include "settings/OptionsWindow.h"
#include "tools/Switcher.h"

namespace
{

class AbsenceWindowTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        AbsenceWindow::Today = [] { return QDate(2024, 3, 20); };
        for (int i = 0; i < 12; ++i)
            DayKindColors[i] = QColor::fromRgb(0x202020 * (i + 1) % 0xFFFFFF);
    }
    void TearDown() override
    {
        delete absenceWindow.data();
        delete holidayWindow.data();
        AbsenceWindow::Today = [] { return QDate::currentDate(); };
    }

    // Drops mime on the cell (col, row) of the sheet's grid, as a drag from anywhere would.
    static bool dropOnSheet(AbsenceWindow *w, int col, int row, QMimeData *mime)
    {
        auto *grid = w->findChild<QTableWidget *>(QStringLiteral("grdJahr"));
        const QPoint p = grid->visualRect(grid->model()->index(row, col)).center();
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &enter);
        QDragMoveEvent move(p, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        const bool accepted = move.isAccepted();
        QDropEvent drop(p, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &drop);
        delete mime;
        return accepted && drop.isAccepted();
    }
    static QMimeData *kindMime(char kind)
    {
        auto *m = new QMimeData;
        m->setData(QLatin1String(DayKindMime), QByteArray(1, kind));
        return m;
    }

    // A colleague's sheet of 2024 with vacation on a day of March (the 11th unless said),
    // written as that colleague.
    void colleagueFile(const QString &dir, const QString &fileName, const QString &userId,
                       const QString &password, const QString &name, int vacationDay = 11)
    {
        const QString saved = UserDir;
        UserDir = dir;
        YearGrid grid;
        DayKindYear kinds{};
        BuildYearGrid(grid, kinds, 2024, AllKindsShown(), false, false);
        kinds[3][DaySlot(2024, 3, vacationDay)] = u'U';
        AbsenceWriteRequest r;
        r.fileName = fileName;
        r.year = 2024;
        r.password = password;
        r.person = {QString(), userId, QStringLiteral("PC"), name, QString(), QString()};
        EXPECT_TRUE(WriteAbsenceFile(grid, kinds, r, 45000.5));
        UserDir = saved;
    }
};

TEST_F(AbsenceWindowTest, ListedColleaguesGetRowsThatFollowTheirChecksAndPasswords)
{
    colleagueFile(UserDir, QStringLiteral("Anna_2024.awh"), QStringLiteral("A-ID"), QStringLiteral("pwA"),
                  QStringLiteral("Anna"));
    colleagueFile(UserDir, QStringLiteral("Bert_2024.awh"), QStringLiteral("B-ID"), QString(),
                  QStringLiteral("Bert"));
    AbsenceWindow *w = ShowAbsenceWindow(AbsenceWindow::ImportPage);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CurrentPage(), AbsenceWindow::ImportPage);
    w->ListAbsenceFiles();
    ASSERT_EQ(w->ImportList().items.size(), 2);
    EXPECT_TRUE(w->ImportChanged());
    // Anna's password is entered in the naming dialog.
    EXPECT_TRUE(w->EditImportEntry(0, [](AbsenceImportDialog &d) {
        EXPECT_EQ(d.edtAnzeige->text(), QStringLiteral("Anna"));
        d.edtPasswort->setText(QStringLiteral("pwA"));
        QTimer::singleShot(0, &d, [&d] { d.accept(); });
    }));
    ASSERT_TRUE(w->SaveImportList());
    EXPECT_FALSE(w->ImportChanged());

    TeamCalendar &t = w->Team();
    const int col = t.ColumnOf(QDate(2024, 3, 11));
    ASSERT_EQ(t.PersonCount(), 2);
    const int anna = t.FindPersonRow(QString::fromUtf8("© Anna"));
    const int bert = t.FindPersonRow(QString::fromUtf8("© Bert"));
    EXPECT_EQ(t.Letter(col, anna), QStringLiteral("U"));
    EXPECT_EQ(t.Letter(col, bert), QStringLiteral("U"));

    // A wrong password empties Anna's row at the next refresh.
    EXPECT_TRUE(w->EditImportEntry(0, [](AbsenceImportDialog &d) {
        d.edtPasswort->setText(QStringLiteral("old"));
        QTimer::singleShot(0, &d, [&d] { d.accept(); });
    }));
    w->btnUpdateClick();
    EXPECT_EQ(t.Letter(col, t.FindPersonRow(QString::fromUtf8("© Anna"))), QString());

    // Unchecked, Bert's row goes; checked again, it comes back at the end.
    w->SetImportChecked(1, false);
    w->btnUpdateClick();
    EXPECT_EQ(t.FindPersonRow(QString::fromUtf8("© Bert")), -1);
    w->SetImportChecked(1, true);
    w->btnUpdateClick();
    EXPECT_EQ(t.FindPersonRow(QString::fromUtf8("© Bert")), TeamCalendar::FirstPersonRow + 1);

    // The copy of the period -1..1 in March: 1 February to 30 April.
    const QString copied = w->btnCopyClick();
    EXPECT_EQ(QApplication::clipboard()->text(), copied);
    EXPECT_EQ(copied.section(QStringLiteral("\r\n"), 2, 2).split(u'\t').size(), 1 + 29 + 31 + 30);
}

TEST_F(AbsenceWindowTest, TheOwnSheetIsNamedPaintedSavedAndReopenedGreen)
{
    AbsenceWindow *w = ShowAbsenceWindow(AbsenceWindow::SheetPage);
    w->NewSheet(2025);
    w->SetSheetName(QStringLiteral("Anna Muster"));
    EXPECT_EQ(w->SheetFileName(), QStringLiteral("Anna_Muster_2025.abw"));
    // A name with characters files cannot hold gives "_" in their place, never a path.
    w->SetSheetName(QStringLiteral("../x/y"));
    EXPECT_EQ(w->SheetFileName(), QStringLiteral(".._x_y_2025.abw"));
    w->SetSheetName(QStringLiteral("Anna Muster"));
    const int slot = DaySlot(2025, 7, 14);
    w->SetDayKind(7, slot, u'U');
    w->PaintDay(7, slot + 1, u'U');
    w->PaintDay(7, slot + 1, u'-'); // painting with a plain day clears it again
    EXPECT_TRUE(w->SheetChanged());
    ASSERT_TRUE(w->SaveSheet(false));
    EXPECT_FALSE(w->SheetChanged());
    EXPECT_TRUE(QFileInfo::exists(AbsenceDir() + QStringLiteral("Anna_Muster_2025.abw")));
    EXPECT_TRUE(w->OwnFiles().contains(QStringLiteral("Anna_Muster_2025.abw")));

    w->NewSheet(2024);
    EXPECT_TRUE(w->OpenSheetFile(QStringLiteral("Anna_Muster_2025.abw")));
    EXPECT_EQ(w->SheetFileColour(), AbsenceWindow::Green);
    EXPECT_EQ(w->SheetKinds()[7][slot], QChar(u'U'));
    EXPECT_EQ(w->SheetKinds()[7][slot + 1], QChar(u'-'));

    // A colleague's file that no known password opens is red.
    colleagueFile(UserDir, QStringLiteral("Bert_2024.awh"), QStringLiteral("B-ID"), QStringLiteral("pw"),
                  QStringLiteral("Bert"));
    EXPECT_FALSE(w->OpenSheetFile(QStringLiteral("Bert_2024.awh")));
    EXPECT_EQ(w->SheetFileColour(), AbsenceWindow::Red);

    // A name is needed to save.
    CollectedMessages messages;
    w->NewSheet(2025);
    w->SetSheetName(QString());
    EXPECT_FALSE(w->SaveSheet(false));
    EXPECT_EQ(messages.shown.size(), 1);
}

// Closing over an unsaved own sheet or import list asks: stay, discard, or save both.
TEST_F(AbsenceWindowTest, ClosingOverAnUnsavedSheetOrImportListAsks)
{
    using A = UnsavedAnswer;
    QList<A> answers;
    int questions = 0;
    const auto open = [&] {
        AbsenceWindow *w = ShowAbsenceWindow(AbsenceWindow::SheetPage);
        w->AskUnsaved = [&] {
            ++questions;
            return answers.takeFirst();
        };
        w->NewSheet(2025);
        w->SetSheetName(QStringLiteral("Anna Muster"));
        w->SetDayKind(7, DaySlot(2025, 7, 14), u'U');
        return w;
    };
    const QString sheet = AbsenceDir() + QStringLiteral("Anna_Muster_2025.abw");
    colleagueFile(UserDir, QStringLiteral("Bert_2024.awh"), QStringLiteral("B-ID"), QString(),
                  QStringLiteral("Bert"));

    AbsenceWindow *w = open();
    answers = {A::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->SheetChanged());

    answers = {A::Discard};
    EXPECT_TRUE(w->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(absenceWindow);
    EXPECT_FALSE(QFileInfo::exists(sheet));

    w = open();
    w->ListAbsenceFiles();
    ASSERT_TRUE(w->ImportChanged());
    answers = {A::Save};
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(QFileInfo::exists(sheet));
    EXPECT_EQ(questions, 3);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The saved list comes back; nothing unsaved: no question.
    w = ShowAbsenceWindow(AbsenceWindow::TeamPage);
    w->AskUnsaved = [&] {
        ++questions;
        return A::Cancel;
    };
    EXPECT_FALSE(w->ImportList().items.isEmpty());
    EXPECT_TRUE(w->close());
    EXPECT_EQ(questions, 3);
}

// The protocol's windows enter the window selector while shown; the naming dialog puts the
// pointer on "Abbrechen" when it comes up.
TEST_F(AbsenceWindowTest, TheWindowsEnterTheSelectorWhileShown)
{
    selectorWindow = new SelectorWindow;
    AbsenceWindow *team = ShowAbsenceWindow();
    MonthStore protocolStore;
    const std::pair<int, QWidget *> windows[] = {
        {2600, new ProtocolWindow(protocolStore)}, {3500, team}, {3670, new AbsenceImportDialog(team)}};
    for (const auto &[tag, window] : windows) {
        SCOPED_TRACE(tag);
        window->show();
        EXPECT_TRUE(selectorWindow->windowIds().contains(tag));
        window->hide();
        EXPECT_FALSE(selectorWindow->windowIds().contains(tag));
    }
    auto *naming = static_cast<AbsenceImportDialog *>(windows[2].second);
    naming->show();
    naming->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(naming->isActiveWindow());
    EXPECT_EQ(QCursor::pos(), naming->btnAbbrechen->mapToGlobal(naming->btnAbbrechen->rect().center()));
    delete naming;
    Terminating = true;
    delete windows[0].second;
    Terminating = false;
    delete selectorWindow.data();
}

// The team grid's corner names its five heading rows in full, and the headings beside it are
// drawn in the grid's font and have the height of their five lines, whatever font the user
// chooses and back again.
TEST_F(AbsenceWindowTest, TheCornerAndTheHeadingsTakeTheGridsFont)
{
    const QFont saved = AppFont;
    AbsenceWindow *team = ShowAbsenceWindow();
    auto *grid = team->findChild<QTableView *>(QStringLiteral("grdAbwesenheiten"));
    auto *corner = team->findChild<QLabel *>(QStringLiteral("lblKopfzeilen"));
    ASSERT_TRUE(grid && corner);
    for (const int points : {9, 14, 9}) {
        SCOPED_TRACE(points);
        AppFont.setPointSize(points);
        ApplyAppFont(team);
        QApplication::processEvents();
        const QHeaderView *heading = grid->horizontalHeader();
        EXPECT_EQ(QFontInfo(heading->font()).pixelSize(), QFontInfo(grid->font()).pixelSize());
        EXPECT_EQ(QFontInfo(corner->font()).pixelSize(), QFontInfo(grid->font()).pixelSize());
        EXPECT_TRUE(corner->font().bold());
        EXPECT_GE(heading->height(), 5 * QFontMetrics(heading->font()).lineSpacing());
        EXPECT_EQ(corner->text().count(u'\n'), 4);
        EXPECT_EQ(corner->height(), heading->height());
        for (const QString &cut : windowfit::CutControls(team))
            EXPECT_FALSE(cut.contains(QStringLiteral("lblKopfzeilen"))) << cut.toStdString();
    }
    AppFont = saved;
    ApplyAppFont(team);
}

// "Verzeichnisse" of the import list opens the options at the publish folders.
TEST_F(AbsenceWindowTest, TheFoldersButtonOpensTheOptionsAtThePublishFolders)
{
    optionsWindow = new OptionsWindow;
    AbsenceWindow *w = ShowAbsenceWindow(AbsenceWindow::ImportPage);
    w->findChild<QPushButton *>(QStringLiteral("btnPubDirs"))->click();
    EXPECT_TRUE(optionsWindow->isVisible());
    EXPECT_TRUE(optionsWindow->findChild<QWidget *>(QStringLiteral("dirPublish1"))->isVisible());
    delete optionsWindow.data();
}

// Years outside the absence files' range are neither saved nor opened.
TEST_F(AbsenceWindowTest, SheetsBefore1900AndAfter2299AreRefused)
{
    AbsenceWindow *w = ShowAbsenceWindow(AbsenceWindow::SheetPage);
    const struct {
        int year;
        bool saved;
    } rows[] = {{1899, false}, {1900, true}, {2299, true}, {2300, false}};
    for (const auto &r : rows) {
        CollectedMessages messages;
        w->NewSheet(r.year);
        w->SetSheetName(QStringLiteral("Anna"));
        const QString file = QStringLiteral("Anna_%1.abw").arg(r.year);
        EXPECT_EQ(w->SaveSheet(false), r.saved) << r.year;
        EXPECT_EQ(QFileInfo::exists(AbsenceDir() + file), r.saved) << r.year;
        EXPECT_EQ(messages.shown.size(), r.saved ? 0 : 1) << r.year;
        EXPECT_EQ(w->SheetChanged(), !r.saved) << r.year; // an unsaved sheet stays marked
    }
    // A file of such a year (put there by hand) is not opened.
    writeFile(AbsenceDir() + QStringLiteral("Anna_1899.abw"), readFile(AbsenceDir() + "Anna_1900.abw"));
    CollectedMessages messages;
    w->NewSheet(2024);
    EXPECT_FALSE(w->OpenSheetFile(QStringLiteral("Anna_1899.abw")));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("1900"))) << messages.shown[0].toStdString();
    EXPECT_EQ(w->SheetYear(), 2024);
}

// Kind fields dropped on the sheet, and the protocol's year overview dropped on it.
TEST_F(AbsenceWindowTest, DroppedKindsAndTheProtocolsYearReachTheSheet)
{
    AbsenceWindow *w = ShowAbsenceWindow(AbsenceWindow::SheetPage);
    w->resize(1000, 900);
    w->NewSheet(2024);
    w->SetSheetName(QStringLiteral("Anna"));
    const int monday = DaySlot(2024, 3, 11);
    // (The fixture's vacation colour is silver, which no colour test may take for "no day".)
    ASSERT_EQ(DayKindColor(u'U'), SilverColor);
    EXPECT_TRUE(dropOnSheet(w, 3, monday, kindMime('U')));
    EXPECT_EQ(w->SheetKinds()[3][monday], QChar(u'U'));
    // The plain field clears the day again; a slot before the 1st of a month takes nothing.
    EXPECT_TRUE(dropOnSheet(w, 3, monday, kindMime('-')));
    EXPECT_EQ(w->SheetKinds()[3][monday], QChar(u'-'));
    EXPECT_FALSE(dropOnSheet(w, 3, 1, kindMime('U'))); // 1 March 2024 is a Friday: slot 1 is no day
    EXPECT_TRUE(w->SheetKinds()[3][1].isNull());
    EXPECT_FALSE(dropOnSheet(w, 3, monday, kindMime('X')));
    EXPECT_EQ(w->SheetKinds()[3][monday], QChar(u'-'));

    // The protocol's overview of 2025: the first drop starts a sheet of 2025, the second
    // takes its kinds and holiday names.
    MonthStore protocolStore;
    ProtocolWindow protocol(protocolStore);
    protocolWindow = &protocol;
    protocol.Overview()->Year = 2025;
    BuildYearGrid(protocol.Overview()->Grid, protocol.Overview()->Kinds, 2025, AllKindsShown(), false, false);
    const int newYear = DaySlot(2025, 1, 1), sick = DaySlot(2025, 2, 3);
    protocol.Overview()->Kinds[1][newYear] = u'H';
    protocol.Overview()->Grid.at(1, newYear).hint = QStringLiteral("01.01.\r\nNeujahr");
    protocol.Overview()->Kinds[2][sick] = u'K';
    auto yearMime = [](int year) {
        auto *m = new QMimeData;
        m->setData(QLatin1String(YearGridMime), QByteArray::number(year));
        return m;
    };
    EXPECT_FALSE(dropOnSheet(w, 5, 5, yearMime(2023))); // not the year the protocol shows
    EXPECT_TRUE(dropOnSheet(w, 5, 5, yearMime(2025)));
    EXPECT_EQ(w->SheetYear(), 2025);
    EXPECT_EQ(w->SheetKinds()[1][newYear], QChar(u'-'));
    EXPECT_FALSE(w->SheetChanged());
    EXPECT_TRUE(dropOnSheet(w, 5, 5, yearMime(2025)));
    EXPECT_EQ(w->SheetKinds()[1][newYear], QChar(u'H'));
    EXPECT_EQ(w->SheetKinds()[2][sick], QChar(u'K'));
    EXPECT_TRUE(w->SheetChanged());
    ASSERT_TRUE(w->SaveSheet(false));
    AbsenceReadResult read;
    DayKindYear kinds{};
    YearGrid grid;
    BuildYearGrid(grid, kinds, 2025, AllKindsShown(), false, false);
    read = ReadAbsenceFile(&grid, 2025, QStringLiteral("Anna_2025.abw"), kinds, QString(),
                           AbsencePasswordDigest(QString(), 2025), QString());
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(HolidayNameOfCell(grid, 1, newYear), QStringLiteral("Neujahr"));
    protocolWindow = nullptr;
}

// The holiday buttons: the holiday window opens on the sheet's year, and its holidays are
// taken over only while it shows that year.
TEST_F(AbsenceWindowTest, TheSheetTakesHolidaysOfTheYearTheHolidayWindowShows)
{
    UserIniFile = UserDir + QStringLiteral("tymclock.ini");
    HolidayWindow::FirstRecordedYear = [] { return 2010; };
    AbsenceWindow *w = ShowAbsenceWindow(AbsenceWindow::SheetPage);
    w->NewSheet(2025);
    auto *takeOver = w->findChild<QPushButton *>(QStringLiteral("btnFeiertageUebernehmen"));
    EXPECT_FALSE(takeOver->isEnabled());
    EXPECT_FALSE(w->btnFeiertageUebernehmenClick()); // no holiday window: nothing
    w->findChild<QPushButton *>(QStringLiteral("btnFeiertage"))->click();
    ASSERT_TRUE(holidayWindow && holidayWindow->isVisible());
    EXPECT_EQ(holidayWindow->Year(), 2025);
    EXPECT_EQ(holidayWindow->pcntFeiertage->currentWidget(), holidayWindow->tabFeiertage);
    EXPECT_TRUE(takeOver->isEnabled());

    const int newYear = DaySlot(2025, 1, 1), vacation = DaySlot(2025, 7, 14);
    w->SetDayKind(7, vacation, u'U');
    takeOver->click();
    EXPECT_EQ(w->SheetKinds()[1][newYear], QChar(u'H'));
    EXPECT_EQ(w->SheetKinds()[7][vacation], QChar(u'U'));
    EXPECT_TRUE(w->SheetChanged());

    // The holiday window on another year: the button goes off and the sheet stays.
    holidayWindow->spnYear->setValue(2026);
    EXPECT_FALSE(takeOver->isEnabled());
    w->ClearDayKind(1, newYear);
    EXPECT_FALSE(w->btnFeiertageUebernehmenClick());
    EXPECT_EQ(w->SheetKinds()[1][newYear], QChar(u'-'));
    HolidayWindow::FirstRecordedYear = nullptr;
}

// The import list's column widths are kept in the settings file; an unreadable one gives
// its column the default.
TEST_F(AbsenceWindowTest, TheImportListKeepsItsColumnWidths)
{
    UserIniFile = UserDir + QStringLiteral("tymclock.ini");
    AbsenceWindow *w = ShowAbsenceWindow(AbsenceWindow::ImportPage);
    auto *list = w->findChild<QTreeWidget *>(QStringLiteral("lstImport"));
    ASSERT_EQ(list->columnCount(), 7);
    // The defaults, in the shown columns (the reserved one is never shown).
    const int defaults[7] = {130, 80, 70, 100, 120, 100, 60};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(list->columnWidth(c), defaults[c]) << c;
    list->setColumnWidth(1, 95);
    list->setColumnWidth(4, 150);
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(absenceWindow);
    {
        TMemIniFile ini(UserIniFile);
        EXPECT_EQ(ini.ReadString(QStringLiteral("Abwesenheiten"), QStringLiteral("Col1Width_Value"), {}),
                  QStringLiteral("95"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("Abwesenheiten"), QStringLiteral("Col5Width_Value"), {}),
                  QStringLiteral("150"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("Abwesenheiten"), QStringLiteral("Col4Width_Value"), {}),
                  QStringLiteral("60"));
        ini.WriteString(QStringLiteral("Abwesenheiten"), QStringLiteral("Col0Width_Value"),
                        QStringLiteral("abc"));
        ini.WriteString(QStringLiteral("Abwesenheiten"), QStringLiteral("Col2Width_Value"),
                        QStringLiteral("-5"));
        ASSERT_TRUE(ini.UpdateFile());
    }
    w = ShowAbsenceWindow(AbsenceWindow::ImportPage);
    list = w->findChild<QTreeWidget *>(QStringLiteral("lstImport"));
    EXPECT_EQ(list->columnWidth(0), 130);
    EXPECT_EQ(list->columnWidth(1), 95);
    EXPECT_EQ(list->columnWidth(2), 70);
    EXPECT_EQ(list->columnWidth(4), 150);
}

TEST_F(AbsenceWindowTest, TheWorkbookAndThePageAreWrittenWithEscapedNames)
{
    colleagueFile(UserDir, QStringLiteral("X_2024.awh"), QStringLiteral("X-ID"), QString(),
                  QStringLiteral("<b>Evil</b> & Co"));
    AbsenceWindow *w = ShowAbsenceWindow(AbsenceWindow::WorkbookPage);
    QStringList opened;
    w->OpenFile = [&](const QString &f) {
        opened << f;
        return true;
    };
    w->ListAbsenceFiles();
    w->SaveImportList();
    const QString page = w->btnHtmlClick();
    ASSERT_FALSE(page.isEmpty());
    const QByteArray html = readFile(page);
    EXPECT_TRUE(html.contains("&lt;b&gt;Evil&lt;/b&gt; &amp; Co"));
    EXPECT_FALSE(html.contains("<b>Evil"));
    EXPECT_TRUE(html.contains("charset=\"windows-1252\""));
    EXPECT_TRUE(page.endsWith(QStringLiteral("HTML/Abwesenheiten_2024-2025.html")));

    w->findChild<QLineEdit *>(QStringLiteral("fnmNeueExcel"))
        ->setText(dir.filePath(QStringLiteral("team.xls")));
    EXPECT_TRUE(w->btnExcelCreateClick());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("team.xlsx"))));
    EXPECT_EQ(opened.size(), 2);
    // A workbook that cannot be written is reported.
    CollectedMessages messages;
    w->findChild<QLineEdit *>(QStringLiteral("fnmNeueExcel"))
        ->setText(dir.filePath(QStringLiteral("no/such/t.xlsx")));
    EXPECT_FALSE(w->btnExcelCreateClick());
    EXPECT_EQ(messages.shown.size(), 1);
}

// Two users with their own data folders and one shared publish folder: A publishes, B's
// refresh fetches the file and shows A's row; A's file never replaces B's own sheet of the
// same name. B runs as another local user.
TEST_F(AbsenceWindowTest, TwoUsersExchangeFilesThroughASharedPublishFolder)
{
    if (!TestUserAvailable())
        GTEST_SKIP() << "needs root to act as a second user";
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString userA = dir.filePath(QStringLiteral("A")) + u'/';
    const QString userB = dir.filePath(QStringLiteral("B")) + u'/';
    for (const QString &d :
         {shared, userA + QStringLiteral("Abwesenheit"), userB + QStringLiteral("Abwesenheit")})
        ASSERT_TRUE(QDir().mkpath(d));
    MakeTraversable(shared);
    ::chmod(QFile::encodeName(shared).constData(), 0777);
    for (const QString &d : {userB, userB + QStringLiteral("Abwesenheit")})
        ASSERT_EQ(::chown(QFile::encodeName(d).constData(), TestUser().uid, TestUser().gid), 0);

    // A writes and publishes its file; B already has an own sheet of the same name.
    colleagueFile(userA, QStringLiteral("Team_2024.abw"), QStringLiteral("A-ID"), QStringLiteral("pwA"),
                  QStringLiteral("Anna"));
    colleagueFile(userA, QStringLiteral("Anna_2024.awh"), QStringLiteral("A-ID"), QStringLiteral("pwA"),
                  QStringLiteral("Anna"));
    PublishFolders folders;
    folders.publishAbsence = true;
    folders.active[1] = true;
    folders.dirs[1] = shared;
    UserDir = userA;
    for (const char *f : {"Anna_2024.awh", "Team_2024.abw"}) {
        auto *publish = new TPublishDirs(QLatin1String(f), QStringLiteral("Abwesenheiten"), folders);
        int failed = -1;
        publish->OnDone = [&failed](TFileThread *t) { failed = static_cast<TPublishDirs *>(t)->FailCount; };
        publish->startWork();
        QElapsedTimer t;
        t.start();
        while (failed < 0 && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(failed, 0);
    }
    colleagueFile(userB, QStringLiteral("Team_2024.abw"), QStringLiteral("B-ID"), QString(),
                  QStringLiteral("Bert"));
    ::chown(QFile::encodeName(userB + QStringLiteral("Abwesenheit/Team_2024.abw")).constData(),
            TestUser().uid, TestUser().gid);
    const QByteArray ownSheet = readFile(userB + QStringLiteral("Abwesenheit/Team_2024.abw"));

    // B: the refresh chain (folder 2 alone in use) fetches A's file and reads A's row.
    const int result = RunAsTestUser([&] {
        UserDir = userB;
        TAbsenceRefresh refresh;
        refresh.Folders = [&] { return folders; };
        refresh.OwnUserId = [] { return QStringLiteral("B-ID"); };
        bool refreshed = false;
        refresh.OnNewFiles = [&] { refreshed = true; };
        if (!refresh.RefreshAbsenceFiles())
            return 1;
        QElapsedTimer t;
        t.start();
        while (refresh.Running() && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!refreshed || refresh.CopiedInChain() != 1)
            return 2;
        QStringList letters;
        if (ReadTeamYear(AbsenceDir(), QStringLiteral("Anna_*.awh"), 2024, QStringLiteral("A-ID"),
                         QStringLiteral("pwA"), letters) != TeamYearResult::Read ||
            letters.value(31 + 29 + 10) != QStringLiteral("U"))
            return 3;
        if (ReadTeamYear(AbsenceDir(), QStringLiteral("Anna_*.awh"), 2024, QStringLiteral("A-ID"),
                         QStringLiteral("wrong"), letters) != TeamYearResult::Cleared)
            return 4;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(userB + QStringLiteral("Abwesenheit/Team_2024.abw")), ownSheet);
    EXPECT_TRUE(QFileInfo::exists(userB + QStringLiteral("Abwesenheit/Anna_2024.awh")));
}

// Removing a published file: a copy that cannot go is named with its folder.
TEST_F(AbsenceWindowTest, APublishedCopyThatCannotBeDeletedIsNamed)
{
    const QString one = dir.filePath(QStringLiteral("p1")), two = dir.filePath(QStringLiteral("p2"));
    writeFile(one + QStringLiteral("/Anna_2024.awh"), "published");
    // A folder in the copy's place cannot be removed as a file.
    ASSERT_TRUE(QDir().mkpath(two + QStringLiteral("/Anna_2024.awh/inside")));
    PublishFolders folders;
    folders.publishAbsence = true;
    folders.active = {true, true, false};
    folders.dirs = {one, two, QString()};
    CollectedMessages messages;
    bool done = false;
    auto *thread =
        new TDeletePublishedFiles(QStringLiteral("Anna_2024.awh"), QStringLiteral("Abwesenheiten"), folders);
    thread->OnDone = [&done](TFileThread *t) {
        AbsenceDeleteDone(*static_cast<TDeletePublishedFiles *>(t));
        done = true;
    };
    thread->startWork();
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(done);
    EXPECT_FALSE(QFileInfo::exists(one + QStringLiteral("/Anna_2024.awh")));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("Anna_2024.awh")));
    EXPECT_TRUE(messages.shown[0].contains(two));
    EXPECT_FALSE(messages.shown[0].contains(one)) << "only the folder whose copy stayed";
}

// A publish folder that hangs (a network folder gone stale): the refresh shows the files
// there are at once and stays usable; the colleague's file fills in when it arrives.
TEST_F(AbsenceWindowTest, AHangingPublishFolderDoesNotHoldUpTheTeamGrid)
{
    colleagueFile(UserDir, QStringLiteral("Anna_2024.awh"), QStringLiteral("A-ID"), QString(),
                  QStringLiteral("Anna"));
    colleagueFile(UserDir, QStringLiteral("Bert_2024.awh"), QStringLiteral("B-ID"), QString(),
                  QStringLiteral("Bert"));
    AbsenceWindow *w = ShowAbsenceWindow(AbsenceWindow::TeamPage);
    ASSERT_TRUE(w);
    w->ListAbsenceFiles();
    ASSERT_TRUE(w->SaveImportList());
    // Bert has published a newer sheet: his vacation moved to the 12th.
    const QString folder = dir.filePath(QStringLiteral("published"));
    QDir().mkpath(folder);
    colleagueFile(folder + u'/', QStringLiteral("Bert_2024.awh"), QStringLiteral("B-ID"), QString(),
                  QStringLiteral("Bert"), 12);
    ASSERT_TRUE(QFile::rename(folder + QStringLiteral("/Abwesenheit/Bert_2024.awh"),
                              folder + QStringLiteral("/Bert_2024.awh")));
    QFile published(folder + QStringLiteral("/Bert_2024.awh"));
    ASSERT_TRUE(published.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        published.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
    published.close();

    PublishFolders folders;
    folders.publishAbsence = true;
    folders.active = {true, false, false};
    folders.dirs = {folder, QString(), QString()};
    TAbsenceRefresh &refresh = AbsenceFileRefresh();
    // The folder answers only when the test lets it (or after half a minute).
    std::atomic<bool> answer{false}, answered{false};
    struct Restore {
        TAbsenceRefresh &refresh;
        std::atomic<bool> &answer;
        ~Restore()
        {
            answer = true;
            waitUntil([this] { return !refresh.Running(); }, 40000);
            refresh.Folders = [] { return PublishFoldersFromOptions(); };
            refresh.Copy = CopyNewerAbsenceFiles;
        }
    } restore{refresh, answer};
    refresh.Folders = [&] { return folders; };
    refresh.Copy = [&](int &count, const QString &source, const QString &dest, const QString &own) {
        for (int i = 0; i < 3000 && !answer; ++i)
            QThread::msleep(10);
        const bool ok = CopyNewerAbsenceFiles(count, source, dest, own);
        answered = true;
        return ok;
    };

    TeamCalendar &t = w->Team();
    const auto letter = [&](const char *name, int day) {
        const int row = t.FindPersonRow(QString::fromUtf8("\u00a9 ") + QLatin1String(name));
        return row < 0 ? QString() : t.Letter(t.ColumnOf(QDate(2024, 3, day)), row);
    };
    w->btnUpdateClick();
    EXPECT_FALSE(answered) << "the refresh waited for the folder";
    EXPECT_EQ(letter("Anna", 11), QStringLiteral("U"));
    EXPECT_EQ(letter("Bert", 11), QStringLiteral("U")) << "what the user has is shown at once";
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    EXPECT_TRUE(waitUntil([&] { return ticked; }, 3000)) << "the window's events stood still";

    answer = true;
    EXPECT_TRUE(waitUntil([&] { return letter("Bert", 12) == QStringLiteral("U"); }, 20000));
    EXPECT_EQ(letter("Bert", 11), QString());
}

// A colleague's file swapped for a link to a FIFO: the team calendar opens with the others'
// rows, without waiting on the FIFO.
TEST_F(AbsenceWindowTest, TheTeamCalendarOpensPastAFifoUnderAColleaguesName)
{
    colleagueFile(UserDir, QStringLiteral("Anna_2024.awh"), QStringLiteral("A-ID"), QString(),
                  QStringLiteral("Anna"));
    colleagueFile(UserDir, QStringLiteral("Bert_2024.awh"), QStringLiteral("B-ID"), QString(),
                  QStringLiteral("Bert"));
    AbsenceWindow *w = ShowAbsenceWindow(AbsenceWindow::ImportPage);
    ASSERT_TRUE(w);
    w->ListAbsenceFiles();
    ASSERT_EQ(w->ImportList().items.size(), 2);
    ASSERT_TRUE(w->SaveImportList());
    delete w;

    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::remove(AbsenceDir() + QStringLiteral("Bert_2024.awh")));
    ASSERT_TRUE(QFile::link(fifo, AbsenceDir() + QStringLiteral("Bert_2024.awh")));
    // Held open for writing, so that only a read waits; after 20 s the test lets it go.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    std::atomic<bool> opened{false};
    std::thread guard([&] {
        for (int i = 0; i < 400 && !opened; ++i)
            QThread::msleep(50);
        ::close(writer);
    });
    QElapsedTimer clock;
    clock.start();
    w = ShowAbsenceWindow(AbsenceWindow::TeamPage);
    opened = true;
    guard.join();
    EXPECT_LT(clock.elapsed(), 15000) << "the team calendar waited on the FIFO";
    ASSERT_TRUE(w);
    TeamCalendar &t = w->Team();
    const int anna = t.FindPersonRow(QString::fromUtf8("\u00a9 Anna"));
    ASSERT_GE(anna, 0);
    EXPECT_EQ(t.Letter(t.ColumnOf(QDate(2024, 3, 11)), anna), QStringLiteral("U"));
}

// The chain over the three folders: the files of every folder count for the refresh.
TEST_F(AbsenceWindowTest, TheRefreshChainCountsTheFilesOfEveryFolder)
{
    const QString one = dir.filePath(QStringLiteral("p1")), three = dir.filePath(QStringLiteral("p3"));
    QDir().mkpath(one);
    QDir().mkpath(three);
    colleagueFile(UserDir, QStringLiteral("Anna_2024.awh"), QStringLiteral("A-ID"), QString(),
                  QStringLiteral("A"));
    ASSERT_TRUE(QFile::rename(AbsenceDir() + QStringLiteral("Anna_2024.awh"),
                              one + QStringLiteral("/Anna_2024.awh")));
    writeFile(three + QStringLiteral("/notes_2024.txt"), "not an absence file");
    writeFile(three + QStringLiteral("/x_2024.abx"), "neither");
    PublishFolders folders;
    folders.publishAbsence = true;
    folders.active = {true, true, true};
    folders.dirs = {QLatin1Char('"') + one + QLatin1Char('"'), QString(), three};
    TAbsenceRefresh refresh;
    refresh.Folders = [&] { return folders; };
    int refreshed = 0;
    refresh.OnNewFiles = [&] { ++refreshed; };
    ASSERT_TRUE(refresh.RefreshAbsenceFiles());
    EXPECT_FALSE(refresh.RefreshAbsenceFiles()); // one chain at a time
    QElapsedTimer t;
    t.start();
    while (refresh.Running() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(refresh.CopiedInChain(), 1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(QFileInfo::exists(AbsenceDir() + QStringLiteral("notes_2024.txt")));
    EXPECT_FALSE(QFileInfo::exists(AbsenceDir() + QStringLiteral("x_2024.abx")));

    folders.publishAbsence = false;
    EXPECT_FALSE(refresh.RefreshAbsenceFiles());
}

} // namespace

namespace
{

// Not a test: writes two colleagues' files of the coming days and an import list into
// $TYM_SHOT_DIR for looking at the window by hand
// (--gtest_also_run_disabled_tests --gtest_filter=*DISABLED_WriteSampleData).
TEST_F(AbsenceWindowTest, DISABLED_WriteSampleData)
{
    const QString target = qEnvironmentVariable("TYM_SHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP();
    UserDir = target + u'/';
    const int year = QDate::currentDate().year();
    struct Person {
        const char *file, *name, *id;
        QList<QPair<QDate, QChar>> days;
    } people[] = {
        {"Anna_%1.awh", "Anna Muster", "A-ID", {}},
        {"4711_%1.awh", "Jürgen Müller", "J-ID", {}},
    };
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 5; ++i)
        people[0].days << qMakePair(today.addDays(i + 1), QChar(u'U'));
    people[0].days << qMakePair(today.addDays(-3), QChar(u'S'));
    people[1].days << qMakePair(today.addDays(1), QChar(u'K')) << qMakePair(today.addDays(2), QChar(u'R'))
                   << qMakePair(today.addDays(-1), QChar(u'T')) << qMakePair(today.addDays(-2), QChar(u'O'));
    ListViewData list = EmptyImportList();
    ImportSecrets secrets;
    for (const Person &p : people) {
        YearGrid grid;
        DayKindYear kinds{};
        BuildYearGrid(grid, kinds, year, AllKindsShown(), false, false);
        for (const auto &[d, k] : p.days)
            if (d.year() == year)
                kinds[d.month()][DaySlot(year, d.month(), d.day())] = k;
        AbsenceWriteRequest r;
        r.fileName = QString::fromLatin1(p.file).arg(year);
        r.year = year;
        r.person = {
            QString(), QLatin1String(p.id), QStringLiteral("PC"), QString::fromUtf8(p.name), QString(),
            QString()};
        ASSERT_TRUE(WriteAbsenceFile(grid, kinds, r, FromQDateTime(QDateTime::currentDateTime())));
        const auto h = ReadAbsenceFileHeader(AbsenceDir(), r.fileName);
        ASSERT_TRUE(h.has_value());
        AddImportEntry(list, *h, QString(), QString(), secrets);
    }
    ASSERT_TRUE(SaveImportList(list, ImportListPath()).ok());
}

} // namespace

namespace
{

// Not a test: shows the window on the sample data of $TYM_SHOT_DIR (written by
// DISABLED_WriteSampleData) on page $TYM_SHOT_PAGE in language $TYM_SHOT_LANG, until the
// file "done" appears there; for screenshots under a real X server.
TEST_F(AbsenceWindowTest, DISABLED_ShowSample)
{
    const QString target = qEnvironmentVariable("TYM_SHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP();
    UserDir = target + u'/';
    AbsenceWindow::Today = [] { return QDate::currentDate(); };
    // The options' default day-kind colours.
    const int colours[12] = {14215660, 14737632, 12632319, 11148540, 2400494, 12187712,
                             16367167, 16777152, 8454096,  12648447, 2470081, 49288};
    for (int i = 0; i < 12; ++i)
        DayKindColors[i] = QColor(colours[i] & 0xFF, (colours[i] >> 8) & 0xFF, (colours[i] >> 16) & 0xFF);
    LanguageOffset =
        qEnvironmentVariable("TYM_SHOT_LANG") == QLatin1String("en") ? LanguageEnglish : LanguageGerman;
    LoadNameTables();
    const int page = qEnvironmentVariableIntValue("TYM_SHOT_PAGE");
    AbsenceWindow *w = ShowAbsenceWindow(page == 4 ? AbsenceWindow::ImportPage : page);
    w->resize(1000, 600);
    const int year = QDate::currentDate().year();
    if (page == AbsenceWindow::SheetPage) {
        w->OpenSheetFile(QStringLiteral("Anna_%1.awh").arg(year));
    }
    if (page == 4) {
        QTimer::singleShot(300, w, [w] { w->EditImportEntry(0); });
        // The dialog runs its own loop: it ends itself when the pictures are taken.
        auto *poll = new QTimer(w);
        QObject::connect(poll, &QTimer::timeout, w, [target] {
            if (absenceImportDialog && QFileInfo::exists(target + QStringLiteral("/done")))
                absenceImportDialog->reject();
        });
        poll->start(100);
    }
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(target + QStringLiteral("/done")) && t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (absenceImportDialog)
        absenceImportDialog->reject();
}

} // namespace
