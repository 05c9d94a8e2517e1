/*
 * Drives the planning page of the activities window through cell edits, buttons and its two
 * dialogs, and checks the grid, the save button and the plan file against each other. A test
 * typically writes a plan file, opens the window on it and moves a clock of its own. Dialogs and
 * questions are answered by callbacks set on the window, and reminders go to a sink that notes
 * them. Entries count from 0 in PlanRows() but from 1 in the grid, whose row 0 is the heading.
 * Since the window lives in a global, a test that opens another one deletes the first.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../common/CollectedMessages.h"
#include "../common/DateTyping.h"
#include "activities/ActivitiesWindow.h"
#include "activities/PlanDeleteDialog.h"
#include "activities/PlanDialog.h"
#include "activities/PlanList.h"
#include "activities/PlanReminderSink.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramState.h"
#include "foundation/QueuedMessages.h"
#include "foundation/Texts.h"

namespace
{

// Notes what the window hands over and raises no window or sound. Date and start go last, so a
// test can cut them off an activity with spaces in its name.
struct RecordingSink : PlanReminderSink {
    QStringList added;
    int fronts = 0, sounds = 0;
    void AddReminder(const QString &activity, const QString &date, const QString &start, const QString &,
                     const QString &) override
    {
        added << activity + u' ' + date + u' ' + start;
    }
    void ShowInFront() override { ++fronts; }
    void PlayNewReminderSound(const QString &) override { ++sounds; }
};

const TDateTime Today = EncodeDate(2024, 3, 5); // a Tuesday

QString day(int offset)
{
    return FormatDateTime(QStringLiteral("dd.mm.yyyy"), Today + offset);
}

PlanRow entry(const QString &activity, int offset, const QString &start, const QString &lead,
              const QString &note = QString())
{
    return {activity, day(offset), start, QStringLiteral("23:00"), QString(), note, lead};
}

// The window holds on to members of the fixture: it has a pointer to the sink and a callback that
// reads the clock. It must therefore be gone before the fixture is, which TearDown() sees to.
class PlanningTab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        UserDir = dir.path() + u'/';
        DateFormat = QStringLiteral("DD.MM.YYYY");
        ActivityNames = {QStringLiteral("Büro"), QStringLiteral("Projekt¯Test"),
                         QStringLiteral("Verwaltung")};
    }
    void TearDown() override
    {
        // Some tests have deleted the window already, which relies on data() being null by then.
        // The window goes before the globals it was built with are cleared.
        delete activitiesWindow.data();
        LanguageOffset = LanguageGerman;
        UserDir.clear();
        ActivityNames.clear();
    }
    void writePlan(const QList<PlanRow> &rows)
    {
        QList<PlanRow> all{{"Aktivität", "Datum", "Start", "Ende", "Dauer", "Notiz", "Erinnerung"}};
        all += rows;
        ASSERT_TRUE(WritePlanFile(PlanFileName(UserDir), all));
    }
    QList<PlanRow> fileRows() const
    {
        // Row 0 of the file is the heading and is dropped, so entry 0 here is entry 0 of
        // PlanRows(). A file that cannot be read gives an empty list.
        const auto rows = ReadPlanFile(PlanFileName(UserDir));
        return rows ? rows->mid(1) : QList<PlanRow>{};
    }
    ActivitiesWindow *open()
    {
        activitiesWindow = new ActivitiesWindow();
        // Reads the member at the time of the call, so a test can move the clock after opening.
        activitiesWindow->Clock = [this] { return clock; };
        activitiesWindow->PlanReminders = &sink;
        return activitiesWindow;
    }
    // Types text into a cell of the list, as the cell editor hands it over.
    void typeInto(int row, int col, const QString &value)
    {
        QTableWidget *g = activitiesWindow->grdPlan;
        QLineEdit editor;
        editor.setText(value);
        // Goes through the delegate, so that a refusal or a new sort order comes about as for
        // typed text. Posted events are then worked off before the caller looks at the list and
        // the messages.
        g->itemDelegate()->setModelData(&editor, g->model(), g->model()->index(row, col));
        QApplication::processEvents();
    }
    QStringList column(int col) const
    {
        QStringList out;
        for (const PlanRow &r : activitiesWindow->PlanRows())
            out << r.at(col);
        return out;
    }
    // The save button is enabled while the list has unsaved changes, which makes it the mark the
    // tests speak of.
    bool marked() const { return activitiesWindow->btnSavePlan->isEnabled(); }

    QTemporaryDir dir;
    RecordingSink sink;
    TDateTime clock = Today + EncodeTime(8, 0, 0);
};

// Due times follow from start less lead: 14:00 less 120 minutes is 12:00, and the entry at 00:30
// tomorrow, less 60 minutes, falls to 23:30 today. A step names just the reminders new at that
// minute, because a row handed over gets a dash and is not due again.
TEST_F(PlanningTab, ADayOfPlanReminders)
{
    writePlan({entry("lead 15", 0, "14:00", "15"), entry("lead 0", 0, "14:00", "0"),
               entry("lead 90", 0, "14:00", "90"), entry("lead 120", 0, "14:00", "120"),
               entry("one", 0, "16:00", "0"), entry("two", 0, "16:00", "0"), entry("three", 0, "16:00", "0"),
               entry("none", 0, "16:00", ""), entry("tomorrow", 1, "00:30", "60")});
    open();
    struct Step {
        const char *time;
        QStringList handed;
    } const steps[] = {
        {"11:59", {}},           {"12:00", {"lead 120"}},
        {"12:29", {}},           {"12:30", {"lead 90"}},
        {"13:44", {}},           {"13:45", {"lead 15"}},
        {"14:00", {"lead 0"}},   {"16:00", {"one", "two", "three"}},
        {"23:30", {"tomorrow"}}, {"23:31", {}},
    };
    for (const Step &s : steps) {
        sink.added.clear();
        sink.fronts = sink.sounds = 0;
        clock = Today + StrToTimeDef(QLatin1String(s.time), 0);
        activitiesWindow->CheckPlanReminders(clock);
        QStringList names;
        // An entry reads like "lead 15 05.03.2024 14:00"; dropping the last two words leaves the
        // name, spaces included.
        for (const QString &a : sink.added)
            names << a.section(u' ', 0, -3);
        EXPECT_EQ(names, s.handed) << s.time;
        // One front call and one sound per check, however many rows were due.
        EXPECT_EQ(sink.fronts, s.handed.isEmpty() ? 0 : 1) << s.time;
        EXPECT_EQ(sink.sounds, s.handed.isEmpty() ? 0 : 1) << s.time;
    }
    EXPECT_EQ(column(plan::colReminder), (QStringList{"-", "-", "-", "-", "-", "-", "-", "", "-"}));
    // The dashes went to the file at once, so nothing is left to save.
    EXPECT_FALSE(marked());

    // A restart reads the hand-overs from the file and repeats nothing.
    delete activitiesWindow.data();
    open();
    // By noon of the next day each of the start times has passed, so a row whose dash had been
    // lost would come up again.
    activitiesWindow->CheckPlanReminders(Today + 1 + EncodeTime(12, 0, 0));
    EXPECT_TRUE(sink.added.isEmpty());
    EXPECT_EQ(sink.fronts, 0);
}

// The hand-over must be on disk at once, or a restart would repeat it, but writing the whole grid
// would save the user's edit unasked. So the file gets the dash while the note there stays as it
// was.
TEST_F(PlanningTab, AHandOverKeepsUnsavedEditsOutOfTheFileAndTheirMarkOn)
{
    writePlan({entry("Büro", 0, "10:00", "5", "alt"), entry("Verwaltung", 0, "15:00", "0", "alt")});
    open();
    typeInto(2, plan::colNote, "neu");
    ASSERT_TRUE(marked());
    activitiesWindow->CheckPlanReminders(Today + EncodeTime(9, 55, 0));
    ASSERT_EQ(sink.added.size(), 1);
    // The file has the hand-over and nothing of the edit; the grid keeps both and its mark.
    EXPECT_EQ(fileRows().at(0).at(plan::colReminder), "-");
    EXPECT_EQ(fileRows().at(1).at(plan::colNote), "alt");
    EXPECT_EQ(column(plan::colNote), (QStringList{"alt", "neu"}));
    EXPECT_EQ(column(plan::colReminder), (QStringList{"-", "0"}));
    EXPECT_TRUE(marked());
    // Saving then writes the edit too.
    ASSERT_TRUE(activitiesWindow->SavePlanFile());
    EXPECT_EQ(fileRows().at(1).at(plan::colNote), "neu");
    EXPECT_FALSE(marked());
}

TEST_F(PlanningTab, UnsavedPlansAreNeverDroppedWithoutTheQuestion)
{
    using A = ActivitiesWindow::UnsavedAnswer;
    // Each question takes the next answer from this list; a question that no step prepared for
    // would find it empty.
    QList<A> answers;
    int questions = 0;
    // Stands in for the user: the callback fills in the dialog and returns true, which counts as
    // OK.
    auto add = [](const char *activity) {
        activitiesWindow->RunPlanDialog = [activity](PlanDialog &d) {
            d.cbbAktivitaet->setCurrentText(activity);
            d.dtpDatum->setDate(ToQDate(Today));
            return true;
        };
        activitiesWindow->AddPlanEntries(false);
    };
    // A data folder without a plan file.
    open();
    activitiesWindow->AskUnsaved = [&] {
        ++questions;
        return answers.takeFirst();
    };
    activitiesWindow->show();
    add("Büro");
    ASSERT_TRUE(marked());
    answers = {A::Cancel};
    EXPECT_FALSE(activitiesWindow->CloseWindow());
    EXPECT_TRUE(activitiesWindow->isVisible());
    EXPECT_TRUE(marked());

    // Discarded: the window comes back with the list as the (missing) file has it.
    answers = {A::Discard};
    activitiesWindow->close();
    EXPECT_FALSE(activitiesWindow->isVisible());
    activitiesWindow->show();
    EXPECT_TRUE(activitiesWindow->PlanRows().isEmpty());
    EXPECT_FALSE(marked());
    EXPECT_FALSE(QFileInfo::exists(PlanFileName(UserDir)));

    add("Verwaltung");
    answers = {A::Save};
    activitiesWindow->btnCloseLog->click();
    EXPECT_FALSE(activitiesWindow->isVisible());
    EXPECT_EQ(questions, 3);
    activitiesWindow->show();
    EXPECT_EQ(column(plan::colActivity), QStringList{"Verwaltung"});
    EXPECT_FALSE(marked());
    delete activitiesWindow.data();
    EXPECT_EQ(fileRows().size(), 1);
    EXPECT_EQ(fileRows().value(0).value(plan::colActivity), "Verwaltung");

    // With the file there, an unsaved entry asks too; the next program run reads what was saved.
    open();
    // The callback belonged to the deleted window and has to be set again on the new one.
    activitiesWindow->AskUnsaved = [&] {
        ++questions;
        return answers.takeFirst();
    };
    EXPECT_EQ(column(plan::colActivity), QStringList{"Verwaltung"});
    activitiesWindow->show();
    add("Büro");
    answers = {A::Save};
    activitiesWindow->btnCloseLog->click();
    EXPECT_EQ(questions, 4);
    EXPECT_EQ(fileRows().size(), 2);

    // A file that cannot be read leaves the list and its mark: Reset reads nothing to go back to.
    activitiesWindow->show();
    add("Büro");
    QFile::remove(PlanFileName(UserDir));
    // A folder under the name of the plan file: the name exists but cannot be read as a file. This
    // must end otherwise than a missing file, which above gave an empty list.
    ASSERT_TRUE(QDir().mkpath(PlanFileName(UserDir)));
    CollectedMessages messages;
    activitiesWindow->btnResetPlanClick();
    EXPECT_EQ(activitiesWindow->PlanRows().size(), 3);
    EXPECT_TRUE(marked());
    EXPECT_EQ(messages.shown.size(), 1);
    ASSERT_TRUE(QDir().rmdir(PlanFileName(UserDir)));
}

// The search for due rows stops at the first one dated after tomorrow. A row moved to today but
// left below Verwaltung, three days ahead, would not be reached, so the date change has to sort it
// up: 10:00 comes before Büro at 11:00.
TEST_F(PlanningTab, InPlaceEditsAreCheckedAndADateChangeResortsSoTheRowStillReminds)
{
    writePlan({entry("Büro", 0, "11:00", "0"), entry("Verwaltung", 3, "10:00", "0"),
               entry("Projekt¯Test", 5, "10:00", "0")});
    open();
    CollectedMessages messages;
    struct Refused {
        int col;
        const char *text;
    } const refused[] = {{plan::colDate, "31.02.2024"}, {plan::colStart, "9:60"}, {plan::colReminder, "121"}};
    for (const Refused &r : refused) {
        typeInto(3, r.col, QString::fromUtf8(r.text));
        EXPECT_NE(activitiesWindow->PlanRows().at(2).at(r.col), QString::fromUtf8(r.text)) << r.col;
    }
    EXPECT_EQ(messages.shown.size(), 3);
    EXPECT_FALSE(marked());

    typeInto(3, plan::colDate, day(0));
    EXPECT_TRUE(marked());
    EXPECT_EQ(column(plan::colActivity), (QStringList{"Projekt¯Test", "Büro", "Verwaltung"}));
    activitiesWindow->CheckPlanReminders(Today + EncodeTime(10, 0, 0));
    EXPECT_EQ(sink.added, QStringList{"Projekt¯Test " + day(0) + " 10:00"});
    // A note change alone does not move the row.
    typeInto(3, plan::colNote, "x");
    EXPECT_EQ(column(plan::colActivity).last(), "Verwaltung");
}

// The list's times and dates take what people write, as every time and date field does,
// and keep "hh:mm" and the date format; a text that means no time or date is refused with
// its reason and the cell keeps its value.
TEST_F(PlanningTab, InPlaceTimesAndDatesAreReadWholeOrRefused)
{
    // A comma makes decimal hours: 7,5 is 07:30 and 0,75 is 00:45. A point does so in 7.5, with
    // one digit after it, while 8.15 with two is a clock time. 900 is read as hours and minutes,
    // yet 45 as a duration is refused. The year 30 is 2030, and 29 February passes in the leap
    // year 2028 but not in 2030.
    const struct {
        int col;
        const char *typed;
        const char *kept; // nullptr: refused
    } cases[] = {
        {plan::colStart, "9:00", "09:00"},
        {plan::colStart, "900", "09:00"},
        {plan::colStart, "7,5", "07:30"},
        {plan::colStart, "7.5", "07:30"},
        {plan::colStart, "0,75", "00:45"},
        {plan::colStart, "8.15", "08:15"},
        {plan::colStart, "24:00", nullptr},
        {plan::colStart, "12:60", nullptr},
        {plan::colStart, "abc", nullptr},
        {plan::colStart, "", nullptr},
        {plan::colDuration, "1,5", "01:30"},
        {plan::colDuration, "45", nullptr},
        {plan::colDate, "10.01.2030", "10.01.2030"},
        {plan::colDate, "10012030", "10.01.2030"},
        {plan::colDate, "1.1.30", "01.01.2030"},
        {plan::colDate, "5.3.2030", "05.03.2030"},
        {plan::colDate, "29.02.2028", "29.02.2028"},
        {plan::colDate, "29.02.2030", nullptr},
        {plan::colDate, "32.01.2030", nullptr},
        {plan::colDate, "abc", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << " \"" << c.typed << "\"");
        writePlan({entry("Büro", 0, "11:00", "0")});
        open();
        const QString old = activitiesWindow->PlanRows().at(0).at(c.col);
        CollectedMessages messages;
        typeInto(1, c.col, QString::fromUtf8(c.typed));
        if (c.kept) {
            EXPECT_EQ(activitiesWindow->PlanRows().at(0).at(c.col), c.kept);
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
        } else {
            EXPECT_EQ(activitiesWindow->PlanRows().at(0).at(c.col), old);
            EXPECT_EQ(messages.shown.size(), 1);
        }
        delete activitiesWindow.data();
    }
}

// A dash takes the place of the lead, so the old lead is gone: a new date or start brings the
// reminder back with 0, a new lead with its own number. A note has no bearing on the time and
// leaves the dash.
TEST_F(PlanningTab, TheChangeDialogReArmsAHandedOverReminderOnlyWhenItsTimeOrLeadChanged)
{
    struct Case {
        const char *what;
        std::function<void(PlanDialog &)> edit;
        QString reminder;
    } const cases[] = {
        {"note", [](PlanDialog &d) { d.edtKommentar->setText("anders"); }, "-"},
        {"lead", [](PlanDialog &d) { d.edtErinnern->setValue(10); }, "10"},
        {"date", [](PlanDialog &d) { d.dtpDatum->setDate(ToQDate(Today - 1)); }, "0"},
        {"start", [](PlanDialog &d) { d.edtAktStart->setText("07:00"); }, "0"},
    };
    for (const Case &c : cases) {
        writePlan({entry("Büro", -2, "08:00", "-")});
        open();
        activitiesWindow->grdPlan->setCurrentCell(1, plan::colNote);
        bool changeForm = false;
        activitiesWindow->RunPlanDialog = [&](PlanDialog &d) {
            // isHidden() tells that the box itself was hidden; isVisible() would be false for any
            // child of a dialog that is not on the screen.
            changeForm = d.ChangeForm() && d.gbxWiederholung->isHidden();
            c.edit(d);
            return true;
        };
        activitiesWindow->btnAendernPlanClick();
        EXPECT_TRUE(changeForm) << c.what;
        EXPECT_EQ(activitiesWindow->PlanRows().at(0).at(plan::colReminder), c.reminder) << c.what;
        EXPECT_TRUE(marked()) << c.what;
        delete activitiesWindow.data();
    }
}

TEST_F(PlanningTab, NewEntriesWithRepetitionsFillTheListUpToItsMaximum)
{
    QList<PlanRow> many;
    // The dates run from 20000 to 10003 days before Today, so the new entries sort to the end, at
    // places 9998 and 9999. Of the five daily ones, two fit under the maximum of 10000.
    for (int i = 0; i < 9998; ++i)
        many << entry("Büro", -20000 + i, "08:00", "");
    writePlan(many);
    open();
    CollectedMessages messages;
    activitiesWindow->RunPlanDialog = [](PlanDialog &d) {
        d.cbbAktivitaet->setCurrentText("Verwaltung");
        d.dtpDatum->setDate(ToQDate(Today));
        d.rbtnTaeglich->setChecked(true);
        d.edtEintragungen->setValue(5);
        return true;
    };
    activitiesWindow->AddPlanEntries(false);
    EXPECT_EQ(activitiesWindow->PlanRows().size(), 10000);
    EXPECT_EQ(column(plan::colDate).mid(9998), (QStringList{day(0), day(1)}));
    EXPECT_EQ(messages.shown, QStringList{text(2910)});
    EXPECT_TRUE(marked());

    // A full list refuses before the dialog.
    QStringList boxes;
    // This refusal is looked for in the message queue, so the events are worked off before boxes
    // is checked. The presenter is put back before boxes goes out of scope, as the lambda refers
    // to it.
    const auto old =
        QueuedMessages::SetPresenter([&](const QString &t, const QString &, unsigned) { boxes << t; });
    bool asked = false;
    activitiesWindow->RunPlanDialog = [&](PlanDialog &) { return asked = true; };
    activitiesWindow->AddPlanEntries(false);
    QApplication::processEvents();
    QueuedMessages::SetPresenter(old);
    EXPECT_FALSE(asked);
    EXPECT_EQ(boxes, QStringList{text(3888)});
}

TEST_F(PlanningTab, TheDialogKeepsItsActivityByNameAndRefusesAWeekWithoutDays)
{
    QTemporaryDir settings;
    UserIniFile = settings.path() + QStringLiteral("/tymclock.ini");
    {
        // Accepting this dialog stores the activity in the settings file, from which the next
        // dialog takes it.
        PlanDialog d;
        d.PrepareNew();
        d.cbbAktivitaet->setCurrentText("Projekt¯Test");
        d.rbtnWoechentlich->setChecked(true);
        // Weekdays are indexed 1 to 7 from Monday. With none ticked the weekly rule gives no date,
        // so OK is locked until one is.
        for (int iso = 1; iso <= 7; ++iso)
            d.cbxWochentag[iso]->setChecked(false);
        EXPECT_FALSE(d.btnOK->isEnabled());
        d.cbxWochentag[3]->setChecked(true);
        EXPECT_TRUE(d.btnOK->isEnabled());
        d.accept();
    }
    // The definitions change: the name is found at its new place.
    ActivityNames = {QStringLiteral("Anfang"), QStringLiteral("Büro"), QStringLiteral("Projekt¯Test")};
    {
        // Projekt¯Test has moved from place 1 to 2. Had its place been stored, Büro would now be
        // chosen.
        PlanDialog d;
        EXPECT_EQ(d.cbbAktivitaet->currentText(), "Projekt¯Test");
        // Every opening starts without repetition.
        EXPECT_TRUE(d.rbtnNie->isChecked());
    }
    // An entry whose activity is no longer defined keeps it through a change.
    {
        PlanDialog d;
        d.PrepareChange("Gestrichen", "05.03.2024", "08:00", "09:00", "", "5");
        EXPECT_EQ(d.Activity(), "Gestrichen");
        EXPECT_TRUE(d.btnOK->isEnabled());
        EXPECT_EQ(d.edtAktDiff->text(), "01:00");
    }
    // TearDown() leaves this global alone, and the folder it points into goes away with the test.
    UserIniFile.clear();
}

// In the second case the Verwaltung row goes and Büro of the same day stays, as its reminder was
// not handed over. In the third, the two Büro rows of today and tomorrow go, while yesterday's
// lies outside the period and Verwaltung is another activity.
TEST_F(PlanningTab, MultipleDeletionOverBothFiltersAndDeletingEverythingLeavesOneEmptyRow)
{
    const QList<PlanRow> rows{entry("Büro", -1, "08:00", "-"), entry("Büro", 0, "08:00", ""),
                              entry("Verwaltung", 0, "09:00", "-"), entry("Büro", 1, "08:00", "-")};
    struct Case {
        const char *what;
        std::function<void(PlanDeleteDialog &)> choose;
        QStringList left; // dates and activities of the rows left
    } const cases[] = {
        {"no box ticked",
         [](PlanDeleteDialog &d) {
             d.rbtnFesterZeitraum->setChecked(true);
             d.cbxVergangenheit->setChecked(false);
         },
         {"-1 Büro", "0 Büro", "0 Verwaltung", "1 Büro"}},
        {"today, reminded",
         [](PlanDeleteDialog &d) {
             d.rbtnFesterZeitraum->setChecked(true);
             d.cbxVergangenheit->setChecked(false);
             d.cbxHeute->setChecked(true);
             d.rbtnErinnerte->setChecked(true);
         },
         {"-1 Büro", "0 Büro", "1 Büro"}},
        {"period, activity",
         [](PlanDeleteDialog &d) {
             d.dtpStart->setDate(ToQDate(Today));
             d.dtpEnde->setDate(ToQDate(Today + 1));
             d.cbbAktivitaet->setCurrentText("Büro");
             d.rbtnMitAktivitaet->setChecked(true);
         },
         {"-1 Büro", "0 Verwaltung"}},
        {"everything", [](PlanDeleteDialog &d) { d.rbtnGesamt->setChecked(true); }, {}},
    };
    for (const Case &c : cases) {
        writePlan(rows);
        open();
        activitiesWindow->RunPlanDeleteDialog = [&](PlanDeleteDialog &d) {
            c.choose(d);
            return true;
        };
        // With the clock at noon, rows have to count as today by their day, although their start
        // at 08:00 or 09:00 has passed.
        clock = Today + EncodeTime(12, 0, 0);
        activitiesWindow->btnMehrfachloeschenPlanClick();
        QStringList left;
        for (const PlanRow &r : activitiesWindow->PlanRows()) {
            TDateTime d = 0;
            ReadPlanDate(r.at(plan::colDate), DateFormat, d);
            // Days from Today and the activity, such as "-1 Büro", name a row without writing out
            // its date.
            left << QString::number(qint64(d - Today)) + u' ' + r.at(plan::colActivity);
        }
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(marked(), left.size() != rows.size()) << c.what;
        // The heading, then at least one row: with no entry left an empty one stays, though
        // PlanRows() reports none.
        EXPECT_EQ(activitiesWindow->grdPlan->rowCount(), 1 + qMax(1, int(left.size()))) << c.what;
        // Nothing reaches the file before the list is saved.
        EXPECT_EQ(fileRows().size(), rows.size()) << c.what;
        delete activitiesWindow.data();
    }
}

TEST_F(PlanningTab, AFailedSaveKeepsTheMarkAndTheEmptyListIsWrittenAsHeaderAndSixTabs)
{
    open();
    activitiesWindow->RunPlanDialog = [](PlanDialog &d) {
        d.cbbAktivitaet->setCurrentText("Büro");
        return true;
    };
    activitiesWindow->AddPlanEntries(false);
    ASSERT_EQ(activitiesWindow->PlanRows().size(), 1);
    ASSERT_TRUE(QDir().mkpath(PlanFileName(UserDir))); // a folder where the file should be
    CollectedMessages messages;
    EXPECT_FALSE(activitiesWindow->SavePlanFile());
    EXPECT_TRUE(marked());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().contains("Aktivitäten.pln"));

    ASSERT_TRUE(QDir().rmdir(PlanFileName(UserDir)));
    // Removing the one entry leaves the heading and an empty row, so the save below writes a
    // heading line and a line of six tabs.
    activitiesWindow->grdPlan->setCurrentCell(1, 0);
    activitiesWindow->btnLoeschenPlanClick();
    EXPECT_EQ(activitiesWindow->grdPlan->rowCount(), 2);
    ASSERT_TRUE(activitiesWindow->SavePlanFile());
    QFile f(PlanFileName(UserDir));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith("Erinnerung\r\n\t\t\t\t\t\t\r\n"));
}

TEST_F(PlanningTab, AWiderFileKeepsItsColumnsThroughALanguageSwitchAndASave)
{
    PlanRow wide = entry("Büro", 0, "08:00", "");
    wide << "acht"
         << "neun";
    writePlan({wide});
    open();
    QTableWidget *g = activitiesWindow->grdPlan;
    ASSERT_EQ(g->columnCount(), 9);
    LanguageOffset = LanguageEnglish;
    activitiesWindow->ReloadTexts();
    EXPECT_EQ(g->columnCount(), 9);
    EXPECT_EQ(g->item(0, 0)->text(), "Activity");
    EXPECT_EQ(g->item(1, 8)->text(), "neun");
    activitiesWindow->grdPlan->setCurrentCell(1, plan::colNote);
    typeInto(1, plan::colNote, "n");
    ASSERT_TRUE(activitiesWindow->SavePlanFile());
    QFile f(PlanFileName(UserDir));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The heading is written in the language now shown, and the tab after Reminding shows that it
    // is filled up to the width of the list.
    EXPECT_TRUE(bytes.startsWith("Activity\tDate\tStart\tEnd\tDuration\tNote\tReminding\t"))
        << bytes.constData();
    EXPECT_TRUE(bytes.endsWith("\tn\t\tacht\tneun\r\n")) << bytes.constData();
}

// Every date picker of the activity windows is usable from the keyboard after a click.
TEST_F(PlanningTab, EveryDatePickerTakesTypedDigitsAfterAClick)
{
    QTemporaryDir settings;
    UserIniFile = settings.path() + QStringLiteral("/tymclock.ini");
    // Brings a picker on a hidden tab to the front.
    auto reveal = [](QWidget *w) {
        // A tab page sits in a stacked widget inside its QTabWidget, so the tabs are looked for
        // two levels above w; indexOf() tells whether w is really one of the pages. Climbing to
        // the top also covers tabs within tabs.
        for (; w; w = w->parentWidget())
            if (QWidget *stack = w->parentWidget())
                if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget());
                    tabs && tabs->indexOf(w) >= 0)
                    tabs->setCurrentWidget(w);
    };
    auto check = [&](QWidget *window, const char *name) {
        SCOPED_TRACE(name);
        auto *picker = window->findChild<QDateEdit *>(QLatin1String(name));
        ASSERT_TRUE(picker);
        ASSERT_TRUE(showActive(picker));
        reveal(picker);
        // Before the analysis' latest date, today.
        picker->setDate(QDate(2023, 5, 17));
        // The two digits replace the day section: 17.05.2023 becomes 03.05.2023, with month and
        // year untouched.
        clickAt(picker, 1);
        typeDigits("03");
        EXPECT_EQ(picker->date(), QDate(2023, 5, 3));
    };
    open();
    for (const char *name : {"dtpVon", "dtpBis", "dtpVonHist", "dtpBisHist"})
        check(activitiesWindow, name);
    {
        PlanDialog d;
        d.PrepareNew();
        d.rbtnTaeglich->setChecked(true);
        for (const char *name : {"dtpDatum", "dtpEnde"})
            check(&d, name);
    }
    {
        PlanDeleteDialog d;
        d.rbtnFlexiblerZeitraum->setChecked(true);
        for (const char *name : {"dtpStart", "dtpEnde"})
            check(&d, name);
    }
    UserIniFile.clear();
}

} // namespace
