// The export window as the user drives it: the absence page's exports, the column
// chooser, the stored settings, the language switch and the transformation page.

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "ExportWindowFixture.h"
#include "YearFileFixture.h"
#include "exchange/ExportWindow.h"
#include "exchange/TransformDialog.h"
#include "foundation/Codec1252.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "platform/DesktopOpen.h"
#include "protocol/DayKindYear.h"
#include "protocol/HolidayWindow.h"
#include "protocol/YearGrid.h"
#include "tests/common/CollectedMessages.h"
#include "tests/common/RecordingOpener.h"
#include "tests/common/TestFiles.h"

namespace
{

TEST_F(ExportWindowTest, TheAbsencePageWritesEachFormat)
{
    ExportWindow *w = open();
    TExportPage &pg = w->page(ExportWindow::Absences);
    pg.dtpVon->setDate(QDate(2024, 1, 1));
    pg.dtpBis->setDate(QDate(2024, 12, 31));
    // Without the period postfix the file gets exactly the name typed in.
    pg.cbxPostZeitraum->setChecked(false);
    // The blank in the name is on purpose: after the export the field shows the path in double
    // quotes, while the file on disk has none.
    pg.fnm->setText(UserDir + QStringLiteral("Export/Ab wesend.txt"));
    pg.rbtnTrenn->setChecked(true);

    EXPECT_EQ(w->ExportAbsences(false), 2); // the sick day stays out unless ticked
    EXPECT_EQ(pg.fnm->text(), u'"' + UserDir + QStringLiteral("Export/Ab wesend.txt\""));
    EXPECT_EQ(cp1252::decode(readFile(UserDir + QStringLiteral("Export/Ab wesend.txt"))),
              QStringLiteral("Datum;Abwesenheit (kurz);Abwesenheit (lang);\r\n"
                             "01.01.2024;H;Neujahr;\r\n04.03.2024;U;Urlaub;\r\n"));
    EXPECT_TRUE(pg.lblFertig->isVisibleTo(w));
    // The period counts both end days, and 2024 is a leap year: 1 January to 31 December makes
    // 366.
    EXPECT_EQ(pg.lblFertig->text(), QStringLiteral("Für 2 von 366 Tagen wurden Daten exportiert"));

    // Ticks the kind of the sick day, which brings the count from 2 to 3 in the exports that
    // follow.
    w->absenceKinds[6]->setChecked(true);
    w->grpAbwesenheit->setItemIndex(int(AbsenceFormat::ICalendar));
    // The click is sent by hand after the index is set, so that the window's reaction to a click
    // runs with the new format in place. It turns the extension from .txt into .ics inside the
    // quotes and switches off the column list.
    emit w->grpAbwesenheit->itemClicked(int(AbsenceFormat::ICalendar));
    EXPECT_TRUE(pg.fnm->text().endsWith(QStringLiteral("Ab wesend.ics\"")));
    EXPECT_FALSE(pg.lbxAuswahl->isEnabled());
    EXPECT_EQ(w->ExportAbsences(true), 3);
    const QByteArray ics = readFile(UserDir + QStringLiteral("Export/Ab wesend.ics"));
    EXPECT_EQ(ics.count("BEGIN:VEVENT"), 3);
    // Exactly one entry also shows that the first export, called with false, opened nothing.
    EXPECT_EQ(opener.opened, QStringList{UserDir + QStringLiteral("Export/Ab wesend.ics")});

    // The calendar program gets the days as an iCalendar file through the desktop.
    opener.opened.clear();
    // For this format the argument false does not hold back the opening, and the file takes its
    // name from the period and not from the name field.
    w->grpAbwesenheit->setItemIndex(int(AbsenceFormat::MailProgram));
    emit w->grpAbwesenheit->itemClicked(int(AbsenceFormat::MailProgram));
    EXPECT_EQ(w->ExportAbsences(false), 3);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened[0].endsWith(QStringLiteral("appointments_20240101-20241231.ics")));
    EXPECT_EQ(readFile(opener.opened[0]).count("BEGIN:VEVENT"), 3);
}

// "Export und Öffnen" where the desktop has no program for the written file: the file is
// there, the result line says so, and the user is told that it could not be opened. The
// same for the calendar program that takes the appointments.
TEST_F(ExportWindowTest, AWrittenFileTheDesktopCannotOpenIsNamed)
{
    ExportWindow *w = open();
    // Gives the overtime page a source without rows. Its file is still written and handed to the
    // opener.
    w->OvertimeRows = [] { return QList<OvertimeMonthRow>(); };
    // The opener still records what it is asked to open but reports failure, so each case below
    // can check both the attempt and the message.
    opener.fails = true;
    const struct {
        const char *name;
        ExportWindow::Page page;
        int format; // of the absence page, -1 for the other pages
        const char *file;
    } cases[] = {
        {"absences, flat file", ExportWindow::Absences, int(AbsenceFormat::FlatFile), "Export/a.txt"},
        {"absences, iCalendar", ExportWindow::Absences, int(AbsenceFormat::ICalendar), "Export/a.ics"},
        {"absences, calendar program", ExportWindow::Absences, int(AbsenceFormat::MailProgram), nullptr},
        {"working times", ExportWindow::WorkTimes, -1, "Export/w.txt"},
        {"overtime", ExportWindow::Overtime, -1, "Export/u.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, so a message from an earlier case cannot count for this one.
        CollectedMessages messages;
        opener.opened.clear();
        TExportPage &pg = w->page(c.page);
        if (c.page == ExportWindow::Absences) {
            pg.dtpVon->setDate(QDate(2024, 1, 1));
            pg.dtpBis->setDate(QDate(2024, 12, 31));
            w->grpAbwesenheit->setItemIndex(c.format);
            emit w->grpAbwesenheit->itemClicked(c.format);
        }
        pg.cbxPostZeitraum->setChecked(false);
        // The calendar program has no file name of its own in the table: the path is taken from
        // what the opener was asked to open.
        if (c.file)
            pg.fnm->setText(UserDir + QLatin1String(c.file));
        // The calendar program is the opening itself: its export button opens.
        (c.file ? pg.btnExportOpen : pg.btnExport)->click();
        // Has to hold before the first entry is read in the next step.
        ASSERT_EQ(opener.opened.size(), 1);
        const QString written = opener.opened[0];
        if (c.file)
            EXPECT_EQ(written, UserDir + QLatin1String(c.file));
        EXPECT_TRUE(QFileInfo(written).isFile());
        // Exactly one message, and it names the path with the separators of the platform.
        EXPECT_EQ(messages.shown, QStringList{Format(text(3896), {QDir::toNativeSeparators(written)})});
        if (c.file)
            EXPECT_NE(pg.lblFertig->text(), text(111));
    }
}

// The result shows after an export without moving a button: a second click where Close was
// closes the window, it does not run "Export and Open".
TEST_F(ExportWindowTest, TheResultLeavesTheButtonsWhereTheyWere)
{
    ExportWindow *w = open();
    TExportPage &pg = w->page(ExportWindow::Absences);
    pg.dtpVon->setDate(QDate(2024, 1, 1));
    pg.dtpBis->setDate(QDate(2024, 12, 31));
    pg.fnm->setText(UserDir + QStringLiteral("Export/a.txt"));
    // Lets pending layout work finish, so that the places measured first are the settled ones.
    QCoreApplication::processEvents();
    const auto places = [&] {
        QList<QRect> r;
        // Places are taken relative to the window and not to the button's parent, so a shift of an
        // enclosing panel shows up too.
        for (QPushButton *b : {pg.btnExport, pg.btnExportOpen, pg.btnClose})
            r << QRect(b->mapTo(w, QPoint()), b->size());
        return r;
    };
    const QList<QRect> before = places();
    pg.btnExport->click();
    QCoreApplication::processEvents();
    // If the result line stayed hidden, equal places would prove nothing, so the test ends here in
    // that case.
    ASSERT_TRUE(pg.lblFertig->isVisibleTo(w));
    EXPECT_EQ(places(), before);
    EXPECT_TRUE(opener.opened.isEmpty());
}

// The question whether to overwrite a file that is there, a box Qt makes, speaks in the
// program's interface font as the window it opens over does, at 14 pt as at 9 pt.
TEST_F(ExportWindowTest, TheOverwriteQuestionTakesTheInterfaceFont)
{
    // AppFont belongs to the whole program and is put back after both sizes have been tried.
    const QFont before = AppFont;
    for (const int points : {14, 9}) {
        SCOPED_TRACE(points);
        // Changed before open(), so that the window is built with this size.
        AppFont.setPointSize(points);
        ExportWindow *w = open();
        TExportPage &pg = w->page(ExportWindow::Absences);
        pg.dtpVon->setDate(QDate(2024, 1, 1));
        pg.dtpBis->setDate(QDate(2024, 12, 31));
        pg.cbxPostZeitraum->setChecked(false);
        // Each size has a file name of its own. The first click therefore finds no file and writes
        // without asking, and the second click meets the file and brings up the question.
        const QString file = UserDir + QStringLiteral("Export/twice%1.txt").arg(points);
        pg.fnm->setText(file);
        pg.btnExport->click();
        ASSERT_TRUE(QFileInfo::exists(file));
        // Both stay 0 if no box or no matching label turns up, and the comparisons at the end then
        // fail.
        int boxPoints = 0, textPoints = 0;
        // The second click does not return while the box is open, so the answer has to come from
        // inside the box's own event loop, where this timer goes on firing.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QMessageBox *box = nullptr;
            // The box is made deep inside the export and is not handed out, so it is looked for
            // among the visible top-level windows. Ticks that come before it is there do nothing.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<QMessageBox *>(top); b && b->isVisible())
                    box = b;
            if (!box)
                return;
            // QFontInfo tells the size of the font really in use, where the QFont itself holds
            // only what was asked for.
            boxPoints = QFontInfo(box->font()).pointSize();
            // A message box has more than one label, for the icon for example; the one with the
            // question is known by its text.
            for (QLabel *l : box->findChildren<QLabel *>())
                if (l->text() == box->text())
                    textPoints = QFontInfo(l->font()).pointSize();
            // Closes the box, which lets the waiting click return. No leaves the file as it is.
            box->button(QMessageBox::No)->click();
        });
        poll.start(10);
        pg.btnExport->click(); // asks, and waits in the box until the poll answers No
        poll.stop();
        EXPECT_EQ(boxPoints, points);
        EXPECT_EQ(textPoints, points);
        // The window of this size has to go before the next round opens one with the other size.
        delete w;
    }
    AppFont = before;
}

TEST_F(ExportWindowTest, AFolderThatCannotBeMadeIsNamedInTheResult)
{
    ExportWindow *w = open();
    TExportPage &pg = w->page(ExportWindow::Absences);
    // An ordinary file stands where a folder would be needed, so the folder cannot be made
    // whatever rights the user has.
    writeFile(UserDir + QStringLiteral("plainfile"), "x");
    pg.fnm->setText(UserDir + QStringLiteral("plainfile/sub/a.txt"));
    // -1 stands for failure and differs from 0, which would be an export that found no days.
    EXPECT_EQ(w->ExportAbsences(false), -1);
    EXPECT_EQ(pg.lblFertig->text(), QStringLiteral("Das gewählte Verzeichnis kann nicht erstellt werden"));
}

TEST_F(ExportWindowTest, ColumnChooserPeriodAndStoredSettings)
{
    ExportWindow *w = open();
    TExportPage &pg = w->page(ExportWindow::Overtime);
    EXPECT_EQ(pg.lbxAuswahl->names(),
              (QStringList{"Datum", "Überzeit", "Korrektur +", "Korrektur -", "Kumuliert"}));
    // The period offered is the whole month around today, so 5 March gives 1 to 31 March.
    EXPECT_EQ(pg.dtpVon->date(), QDate(2024, 3, 1));
    EXPECT_EQ(pg.dtpBis->date(), QDate(2024, 3, 31));
    pg.lbxVerfuegbar->item(0)->setSelected(true); // "Name"
    pg.btnAdd->click();
    EXPECT_EQ(pg.lbxAuswahl->names().last(), QStringLiteral("Name"));
    // Five columns were chosen before, so the added one is at index 5, and one step up takes it to
    // index 4, before "Kumuliert".
    pg.lbxAuswahl->setCurrentRow(5);
    pg.btnUp->click();
    EXPECT_EQ(pg.lbxAuswahl->names()[4], QStringLiteral("Name"));
    // The numbers follow the order shown in the list, not their size: "Name" is column 1 and
    // stands between 7 and 9.
    EXPECT_EQ(pg.selectedColumns(), (QList<int>{2, 5, 6, 7, 1, 9}));

    TExportPage &abs = w->page(ExportWindow::Absences);
    abs.dtpBis->setDate(QDate(2023, 12, 31)); // before From
    // An end before the start disables both export buttons, and a valid end date enables them
    // again without any other step.
    EXPECT_FALSE(abs.btnExport->isEnabled());
    EXPECT_FALSE(abs.btnExportOpen->isEnabled());
    abs.dtpBis->setDate(QDate(2024, 6, 30));
    EXPECT_TRUE(abs.btnExport->isEnabled());
    abs.edtPrefix->setText(QStringLiteral("A"));

    // Closing stores the settings, and the window opened next reads them from the same user
    // folder. Order of columns, period and prefix all have to come back.
    w->close();
    ExportWindow *again = open();
    EXPECT_EQ(again->page(ExportWindow::Overtime).lbxAuswahl->names()[4], QStringLiteral("Name"));
    // A stored column must not be offered a second time among the available ones.
    EXPECT_FALSE(again->page(ExportWindow::Overtime).lbxVerfuegbar->names().contains(QStringLiteral("Name")));
    EXPECT_EQ(again->page(ExportWindow::Absences).dtpBis->date(), QDate(2024, 6, 30));
    EXPECT_EQ(again->page(ExportWindow::Absences).edtPrefix->text(), QStringLiteral("A"));
}

TEST_F(ExportWindowTest, ALanguageSwitchRenamesTheColumnsAndKeepsTheSelection)
{
    ExportWindow *w = open();
    // The language is changed first, since the two calls after it fetch their texts by it.
    // TranslateForm deals with the form, and ReloadTexts with the texts the window fills in
    // itself, such as the column names.
    LanguageOffset = LanguageEnglish;
    TranslateForm(w);
    w->ReloadTexts();
    TExportPage &pg = w->page(ExportWindow::Absences);
    EXPECT_EQ(pg.lbxAuswahl->names(), (QStringList{"Date", "Absence (short)", "Absence (long)"}));
    // A column is known by its number, which does not depend on the language; only the names
    // change.
    EXPECT_EQ(pg.selectedColumns(), (QList<int>{2, 7, 8}));
    EXPECT_EQ(w->pcntExport->tabText(0), QStringLiteral("Absences [F5]"));
    // A selection stored in German is taken over when the window opens in English.
    w->close();
    ExportWindow *again = open();
    EXPECT_EQ(again->page(ExportWindow::Absences).lbxAuswahl->names(),
              (QStringList{"Date", "Absence (short)", "Absence (long)"}));
}

TEST_F(ExportWindowTest, TransformationPage)
{
    ExportWindow *w = open();
    // Puts two names in place of the program's definitions. The second appears as the last of the
    // nine rows, at index 8.
    w->DefinitionNames = [] { return QStringList{"Projekte", "Projekte¯Kunde"}; };
    w->TransTakeOver();
    const int taken = w->lstTransform->topLevelItemCount();
    EXPECT_EQ(taken, 9);
    EXPECT_EQ(w->lstTransform->topLevelItem(8)->text(0), QStringLiteral("Projekte¯Kunde"));
    // Taking over a second time adds nothing, as names already in the list are passed over.
    w->TransTakeOver();
    EXPECT_EQ(w->lstTransform->topLevelItemCount(), taken);
    // Has to succeed first, because TransReset goes back to what was saved.
    ASSERT_TRUE(w->TransSave());
    // Changed in memory and not saved, so the reset has something to undo.
    w->Transformations.rows[0].exportName = QStringLiteral("changed");
    w->TransReset();
    EXPECT_EQ(w->Transformations.rows[0].exportName, QStringLiteral("Arbeitsbeginn"));
    // After a reset the rows equal the stored list, so none of them may still be marked as changed
    // or new.
    for (const TransformRow &r : w->Transformations.rows)
        EXPECT_EQ(r.image, TransformRow::Saved);
    // Unticking a row marks it changed.
    w->lstTransform->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(w->Transformations.rows[1].checked);
    EXPECT_EQ(w->Transformations.rows[1].image, TransformRow::Changed);
}

TEST(TransDialog, OkCopiesTheActivityIntoAnEmptyExportNameAndMarksOnlyRealChanges)
{
    TransformDialog dlg;
    // An activity with blanks around it and no export name. OK trims the activity and copies it,
    // which gives "Projekt A". Neither the trimming nor the copying counts as a change.
    dlg.setValues(QStringLiteral("  Projekt A "), QString());
    // Shown without exec(), so the test goes on and can press OK itself; result() then tells how
    // the dialog ended.
    dlg.show();
    dlg.btnOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.exportName(), QStringLiteral("Projekt A"));
    EXPECT_FALSE(dlg.changed());
}

} // namespace

namespace
{

// The protocol's Export buttons: the window opens at the kind's page with the period given;
// the overtime page takes whole months.
TEST_F(ExportWindowTest, TheProtocolOpensItsPageWithItsPeriod)
{
    // The three kinds get the same period, 1 December 2023 to 19 March 2024. For overtime the end
    // moves to 31 March, while the start is the first of a month already and stays.
    struct Case {
        int kind;
        ExportWindow::Page page;
        QDate to;
    } cases[] = {{1, ExportWindow::Absences, QDate(2024, 3, 19)},
                 {2, ExportWindow::WorkTimes, QDate(2024, 3, 19)},
                 {4, ExportWindow::Overtime, QDate(2024, 3, 31)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        ExportWindow *w = ShowExportWindowAt(c.kind, QDate(2023, 12, 1), QDate(2024, 3, 19));
        // The call returns the one global window, also in the second and third round, where it is
        // already open.
        ASSERT_EQ(w, exportWindow.data());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->pcntExport->currentWidget(), w->page(c.page).tab);
        EXPECT_EQ(w->page(c.page).dtpVon->date(), QDate(2023, 12, 1));
        EXPECT_EQ(w->page(c.page).dtpBis->date(), c.to);
        EXPECT_TRUE(w->page(c.page).btnExport->isEnabled());
    }
    // Any other kind only shows the window where it was.
    ShowExportWindowAt(3, QDate(2020, 1, 1), QDate(2020, 1, 2));
    EXPECT_EQ(exportWindow->pcntExport->currentWidget(), exportWindow->page(ExportWindow::Overtime).tab);
}

} // namespace
