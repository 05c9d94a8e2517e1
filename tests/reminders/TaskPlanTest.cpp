/*
 * Checks the plan of a reminder task in two layers: the plain values that a task row's texts load
 * into and are written back from, and the dialog that edits them. The value tests go from texts to
 * values and back, feed in unreadable texts, and compare the preview with the rule chain. The
 * dialog tests share a fixture that builds one dialog per test for a fixed Monday and replaces its
 * sound and program hooks with recorders. In them a Prepare call comes first, since it chooses
 * between a new, an edited and a copied task; checks of visibility or position also need the
 * dialog shown.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QScreen>
#include <QGuiApplication>
#include <QTest>
#include <QApplication>
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "TaskRows.h"
#include "TestDates.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "reminders/TaskPlan.h"
#include "reminders/TaskPlanDialog.h"
#include "settings/MaskEdit.h"

namespace
{

// Passed wherever the code asks for today, so expected dates can be literals: two weeks on is 18
// May 2026.
const TDateTime PlanToday = dt(2026, 5, 4); // a Monday

// A last run of "-" marks a one-time task, whose date then stands in next; the repeating rows here
// leave next empty instead. The rule goes through TaskIntervalToString, so a row holds the same
// text form that the loader has to read.
TaskRowTexts rowTexts(const char *name, const char *last, const char *next, const TaskInterval &rule,
                      const char *end, const char *activity = "F 00:00", const char *advance = "00:00")
{
    TaskRowTexts t;
    t.name = QLatin1String(name);
    t.priority = QStringLiteral("1");
    t.comment = QStringLiteral("Kommentar");
    t.lastRun = QLatin1String(last);
    t.nextDate = QLatin1String(next);
    t.interval = TaskIntervalToString(rule);
    // Program and parameter both carry quotes and a blank, so a round trip that strips or
    // re-splits them shows up.
    t.program = QStringLiteral("\"/opt/my tools/run.sh\"");
    t.parameter = QStringLiteral("-x \"a b\"");
    t.activityField = QLatin1String(activity);
    t.inAdvance = QLatin1String(advance);
    t.end = QLatin1String(end);
    t.remind = true;
    return t;
}

// Every token set away from its default at least once.
std::vector<TaskInterval> everyToken()
{
    // The first two rules share out the eight kinds of absence, four each, and take different
    // sides of the choices for month and day: earlier against within the year, within the month
    // against earlier.
    std::vector<TaskInterval> rules;
    TaskInterval a = TaskPlanValues::DefaultEditorRule();
    a.planBasis = true;
    a.stepCount = 3;
    a.stepUnit = StepMonths;
    a.timeOfDay = QStringLiteral("07:45");
    // 13 lies one past December and is the month box's entry "Nächster"; day 31 is the highest
    // day, to which larger numbers are cut.
    a.month = 13;
    a.monthEarlier = true;
    a.day = 31;
    a.dayWithinMonth = true;
    a.weekday1Count = 2;
    a.weekday1Kind = 1;
    a.weekday1Earlier = true;
    a.onlyOnAbsence = true;
    a.holidays = a.vacation = a.dayOff = a.trip = true;
    a.keepWeekday = true;
    a.weekday2Count = 5;
    a.weekday2Kind = 9;
    a.weekday2Earlier = true;
    rules.push_back(a);
    TaskInterval b = TaskPlanValues::DefaultEditorRule();
    b.stepCount = 99;
    b.stepUnit = StepYears;
    // With keepTime the clock time comes from the task's own date and not from timeOfDay, so this
    // rule takes the other branch in the preview test.
    b.keepTime = true;
    b.month = 4;
    b.monthWithinYear = true;
    b.day = 15;
    b.dayEarlier = true;
    b.homeWork = b.other = b.training = b.sick = true;
    b.absenceEarlier = true;
    b.weekday2Count = 10;
    b.weekday2Kind = 2;
    rules.push_back(b);
    TaskInterval c = TaskPlanValues::DefaultEditorRule();
    // A step count of zero and a weekday count of 23 are the extremes here; for a single weekday
    // such as Monday the editor would cut the count to 5.
    c.stepCount = 0;
    c.stepUnit = StepHours;
    c.weekday1Count = 23;
    c.weekday1Kind = 1;
    rules.push_back(c);
    return rules;
}

TEST(TaskPlanValues, RowsLoadAndWriteBackToTheSameTexts)
{
    LoadNameTables();
    struct Case {
        TaskRowTexts row;
        bool recurring;
    };
    std::vector<Case> cases;
    const char *ends[] = {"-", "C7", "D31.12.2026"};
    int i = 0;
    // The counter deals out the end texts in turn: the first rule gets no end, the second an end
    // after 7 runs, the third an end date.
    for (const TaskInterval &rule : everyToken())
        cases.push_back({rowTexts("Bericht", "20.04.2026 08:30", "", rule, ends[i++ % 3]), true});
    cases.push_back(
        {rowTexts("Wochenplan", "27.04.2026", "", everyToken()[0], "C999", "T 01:30", "02:00"), true});
    // One-time tasks: the date is the execution date, the rules are the editor's defaults.
    const TaskInterval defaults = TaskPlanValues::DefaultEditorRule();
    // Nothing but the "-" in the last-run column makes these rows one-time; the loader has to
    // derive recurring = false from it.
    cases.push_back({rowTexts("Anruf", "-", "05.05.2026 14:30", defaults, "-"), false});
    cases.push_back({rowTexts("Abgabe", "-", "29.05.2026", defaults, "-", "T 00:00"), false});

    for (const Case &c : cases) {
        // Each row goes from texts to values, into an empty list item and back to texts. Comparing
        // with the original row catches a field that is dropped, reformatted or written to the
        // wrong column.
        const TaskPlanValues v = LoadTaskPlan(c.row, PlanToday);
        EXPECT_EQ(v.recurring, c.recurring) << c.row.name.toStdString();
        ListViewItem written;
        WriteTaskRow(written, v);
        const TaskRowTexts back = TaskRowTextsOf(written);
        const std::string at =
            c.row.name.toStdString() + " " + c.row.interval.toStdString() + " " + c.row.end.toStdString();
        EXPECT_EQ(back.name, c.row.name) << at;
        EXPECT_EQ(back.priority, c.row.priority) << at;
        EXPECT_EQ(back.comment, c.row.comment) << at;
        EXPECT_EQ(back.lastRun, c.row.lastRun) << at;
        EXPECT_EQ(back.nextDate, c.row.nextDate) << at;
        EXPECT_EQ(back.interval, c.row.interval) << at;
        EXPECT_EQ(back.program, c.row.program) << at;
        EXPECT_EQ(back.parameter, c.row.parameter) << at;
        EXPECT_EQ(back.activityField, c.row.activityField) << at;
        EXPECT_EQ(back.inAdvance, c.row.inAdvance) << at;
        EXPECT_EQ(back.end, c.row.end) << at;
        EXPECT_EQ(back.remind, c.row.remind) << at;
    }
}

TEST(TaskPlanValues, BrokenTextsFallBackAndADateIsReadWhole)
{
    TaskRowTexts row = rowTexts("x", "20.04.2026 08:30", "", TaskPlanValues::DefaultEditorRule(), "Cx");
    // Unreadable tokens are replaced one by one and the readable ones stay: the count 4 survives,
    // unit "x" becomes weeks, 25:00 becomes 00:00, month "y" becomes 0, day 40 is cut to 31, and
    // the weekday kinds "z" and "q" become 0.
    row.interval = QStringLiteral("F 4 x 25:00 F y F F 40 F F 0 z F F F F F F F F F F F F 0 q F ");
    row.priority = QStringLiteral("hoch");
    // A one-digit hour does not count as a clock time in this field, so the value falls back to
    // 00:00.
    row.inAdvance = QStringLiteral("0:30");
    const TaskPlanValues v = LoadTaskPlan(row, PlanToday);
    EXPECT_EQ(v.rule.stepUnit, StepWeeks); // "x"
    EXPECT_EQ(v.rule.stepCount, 4);
    EXPECT_EQ(v.rule.timeOfDay, "00:00");
    EXPECT_EQ(v.rule.month, 0);
    EXPECT_EQ(v.rule.day, 31);
    EXPECT_EQ(v.rule.weekday1Kind, 0);
    EXPECT_EQ(v.rule.weekday2Kind, 0);
    EXPECT_EQ(v.priority, 2);
    EXPECT_EQ(v.inAdvance, "00:00");
    // The letter C alone settles the kind of end; the unreadable count behind it becomes 10.
    EXPECT_EQ(v.end.kind, TaskEnd::AfterCount);
    EXPECT_EQ(v.endCount, 10);

    // A date shorter than today's date text is read whole: cut at that length, its time
    // would lose a digit.
    for (const char *stored : {"7.4.2026 19:05", "07.04.2026 19:05", "  7.4.2026 19:05 "}) {
        row.lastRun = QLatin1String(stored);
        const TaskPlanValues w = LoadTaskPlan(row, PlanToday);
        EXPECT_EQ(w.date, dt(2026, 4, 7)) << stored;
        EXPECT_EQ(w.time, "19:05") << stored;
    }
    // Text that is no date at all gives the today that was passed in, not an empty date.
    row.lastRun = QStringLiteral("kaputt");
    EXPECT_EQ(LoadTaskPlan(row, PlanToday).date, PlanToday);
}

TEST(TaskPlanValues, ThePreviewIsTheRuleChainStepByStep)
{
    AbsenceTable table;
    LoadAbsenceTable(table, PlanToday, false);
    for (const TaskInterval &rule : everyToken()) {
        TaskPlanValues v = NewTaskPlan(PlanToday);
        v.rule = rule;
        v.time = QStringLiteral("08:30");
        const auto steps = TaskPlanPreview(v, table);
        TDateTime time = 0;
        // The expected start is built by hand from today and the rule's clock time. The first rule
        // starts at 07:45, while the second keeps the task's time and starts at 08:30.
        ParseClockTime(rule.keepTime ? v.time : rule.timeOfDay, time);
        const TDateTime basis = PlanToday + time;
        EXPECT_EQ(steps[0], basis);
        // Step 0 is the start and step 6 the finished date, so the last preview line must equal
        // what NextRuleDate computes for the same start. The comparison below covers the steps
        // between.
        EXPECT_EQ(steps[6], NextRuleDate(rule, table, basis)) << rule.stepUnit;
        EXPECT_EQ(steps, RuleChainSteps(rule, table, basis));
    }
}

// Holds one dialog per test with two activity names to choose from. The hooks append to played and
// started, so a test reads there what would have been played or launched and with which arguments.
class TaskEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // These globals outlive a test, so they are set anew before the dialog is built; otherwise
        // a language or folder left by an earlier test would carry over.
        UserDir = dir.path() + u'/';
        LanguageOffset = 0;
        Terminating = false;
        LoadNameTables();
        editor = new TaskPlanDialog(PlanToday, {"Planung", "Projekt¯Test"});
        // A sound is recorded as "file|number", a program as "file|arguments|folder" with a bar
        // between the arguments too, which makes their splitting visible.
        editor->PlaySound = [this](const QString &f, int p) { played << f + u'|' + QString::number(p); };
        editor->StartProgram = [this](const QString &f, const QStringList &a, const QString &d) {
            started << f + u'|' + a.join(u'|') + u'|' + d;
        };
    }
    void TearDown() override { delete editor.data(); }

    QTemporaryDir dir;
    // The pointer becomes null when the dialog is destroyed elsewhere, and deleting null does
    // nothing, so TearDown also copes with a SetUp that stopped early.
    QPointer<TaskPlanDialog> editor;
    QStringList played, started;
};

// On a screen of 800 x 600 the dialog lies on the screen and every box of the absence rule
// can be ticked with the mouse; its buttons stay in view.
class SmallScreenTaskEditor : public TaskEditor
{
};

TEST_F(SmallScreenTaskEditor, EveryAbsenceBoxCanBeTicked)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // On a taller screen the checks below would pass without proving anything, so the test stops
    // there instead.
    ASSERT_LE(screen.height(), 600) << "the test screen is a small one";
    editor->PrepareNew();
    // A click toggles, so it is sent only when the box is not ticked yet.
    if (!editor->cbxMehrfach->isChecked())
        editor->cbxMehrfach->click();
    editor->show();
    // Geometry and visible regions mean little before the window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    EXPECT_TRUE(screen.contains(editor->geometry())) << editor->geometry().height();
    for (QWidget *button : {static_cast<QWidget *>(editor->btnOK), static_cast<QWidget *>(editor->btnAbbrechen)})
        EXPECT_FALSE(button->visibleRegion().isEmpty());
    auto *scroll = editor->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    for (QCheckBox *box : {editor->cbxFeiertage, editor->cbxUrlaub, editor->cbxFreierTag, editor->cbxReise,
                           editor->cbxHeimarbeit, editor->cbxSonst, editor->cbxSchulung, editor->cbxKrank}) {
        SCOPED_TRACE(box->objectName().toStdString());
        scroll->ensureWidgetVisible(box);
        // A box squeezed below its size hint would still take clicks but cut off its text.
        EXPECT_GE(box->height(), box->sizeHint().height());
        EXPECT_GE(box->width(), box->sizeHint().width());
        const bool was = box->isChecked();
        // The click lands half a box height from the left edge, on the tick mark and not in empty
        // space beside the text: a box 20 high is hit at (10, 10).
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
        EXPECT_NE(box->isChecked(), was);
    }
}

TEST_F(TaskEditor, ANewTaskNeedsANameAndPreviewsToday)
{
    editor->PrepareNew();
    editor->show();
    EXPECT_EQ(editor->panArt->text(), text(5171));
    EXPECT_FALSE(editor->btnOK->isEnabled());
    // The first preview line is the unchanged start, so a new task shows today there.
    EXPECT_EQ(editor->edtSchritt[0]->text(), TaskPlanPreviewText(PlanToday));
    editor->edtAufgabe->setText("Bericht");
    EXPECT_TRUE(editor->btnOK->isEnabled());
    // With the activity box ticked, the list replaces the name field, and its preselected entry
    // serves as the name; OK therefore stays enabled.
    editor->cbxAktivitaet->click();
    EXPECT_TRUE(editor->cbbAktivitaet->isVisible());
    EXPECT_FALSE(editor->edtAufgabe->isVisible());
    EXPECT_EQ(editor->cbbAktivitaet->currentText(), "Projekt¯Test"); // index 1 of two or more
    EXPECT_TRUE(editor->btnOK->isEnabled());

    // The preview labels follow every rule control, as the chain computes them.
    editor->edtWert->setValue(2);
    const auto steps = TaskPlanPreview(editor->Values(), editor->Absences);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(editor->edtSchritt[i]->text(), TaskPlanPreviewText(steps[i])) << i;
    EXPECT_EQ(editor->edtSchritt[1]->text(), TaskPlanPreviewText(PlanToday + 14));
}

TEST_F(TaskEditor, CountLimitsFollowUnitAndWeekdayKind)
{
    editor->PrepareNew();
    editor->show();
    editor->cbbZeitraum->setCurrentIndex(StepDays);
    // 150 fits the limit of 999 for days. Changing to years cuts it to 99, and changing back
    // raises the limit again.
    editor->edtWert->setValue(150);
    editor->cbbZeitraum->setCurrentIndex(StepYears);
    EXPECT_EQ(editor->edtWert->value(), 99);
    editor->cbbZeitraum->setCurrentIndex(StepDays);
    EXPECT_EQ(editor->edtWert->maximum(), 999);

    // No month has more than five Mondays, so the 7 is cut to 5 as soon as Monday is chosen.
    editor->edtWochentag1->setValue(7);
    editor->cbbWochentag1->setCurrentIndex(4); // Montag
    EXPECT_EQ(editor->edtWochentag1->value(), 5);
    editor->cbbWochentag2->setCurrentIndex(2); // a weekend day: a count of 0 becomes 1 once shown
    EXPECT_EQ(editor->edtWochentag2->value(), 1);
    // Five Saturdays and five Sundays are the most a month can hold.
    EXPECT_EQ(editor->edtWochentag2->maximum(), 10);
    EXPECT_TRUE(editor->cbxWochentagErhalten->isEnabled());
    // Keeping the weekday needs a first weekday count above zero; at 0 its box is disabled.
    editor->edtWochentag1->setValue(0);
    EXPECT_FALSE(editor->cbxWochentagErhalten->isEnabled());

    editor->cbbMonat->setCurrentIndex(4);
    // The choice is made under April, where it is allowed. "Nächster" disables it, so the
    // selection has to move to another button and not stay on a disabled one.
    editor->rbtnMonatJahrHalten->setChecked(true);
    editor->cbbMonat->setCurrentIndex(13); // "Nächster"
    EXPECT_TRUE(editor->rbtnMonatSpaet->isChecked());
    EXPECT_FALSE(editor->rbtnMonatJahrHalten->isEnabled());
}

TEST_F(TaskEditor, TheFieldsStayInPlaceWhenTheTaskStopsRepeating)
{
    for (int language : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = language;
        // The dialog was built before the language changed, so its texts have to be loaded again
        // before positions are compared.
        editor->ReloadTexts();
        editor->PrepareNew();
        editor->show();
        // The layout is activated first so that pending changes of label texts and visibility are
        // applied; otherwise the old position would be measured. The result is in dialog
        // coordinates, whatever the nesting of the field.
        const auto fieldX = [this] {
            editor->layout()->activate();
            return editor->calLetzesMal->mapTo(editor.data(), QPoint()).x();
        };
        const int repeating = fieldX();
        editor->cbxMehrfach->click();
        ASSERT_FALSE(editor->cbxMehrfach->isChecked());
        EXPECT_EQ(fieldX(), repeating) << language;
        editor->cbxMehrfach->click();
        // This swaps the label beside the field for another text, whose different length must not
        // push the field aside.
        editor->rbtnPlanwert->click(); // "last planned date"
        ASSERT_EQ(editor->lblLetztesMal->text(), text(5220));
        EXPECT_EQ(fieldX(), repeating) << language;
        // Puts the basis back, so the next language starts from the same state.
        editor->rbtnAusfuehrung->click();
    }
    LanguageOffset = LanguageGerman;
}

TEST_F(TaskEditor, AOneTimeTaskAndABrokenRuleOpenAsStored)
{
    TaskRowTexts once = rowTexts("Anruf", "-", "05.05.2026 14:30", TaskPlanValues::DefaultEditorRule(), "-");
    editor->PrepareEdit(once);
    editor->show();
    EXPECT_EQ(editor->panArt->text(), text(5173));
    EXPECT_FALSE(editor->cbxMehrfach->isChecked());
    EXPECT_FALSE(editor->edtWert->isEnabled());
    EXPECT_FALSE(editor->rbtnEndeAnzahl->isEnabled());
    // For a one-time task the date fields show the execution date from next, as there is no last
    // run to show.
    EXPECT_EQ(editor->calLetzesMal->date(), QDate(2026, 5, 5));
    EXPECT_EQ(editor->edtLastTime->maskText(), "14:30");
    EXPECT_EQ(editor->lblLetztesMal->text(), text(5209));

    TaskRowTexts broken = rowTexts("Bericht", "20.04.2026", "", TaskPlanValues::DefaultEditorRule(), "C3");
    broken.interval = QStringLiteral("F 1 x 00:00 F 0 F F 0 F F 0 0 F F F F F F F F F F F F 0 0 F ");
    // The same dialog is prepared a second time, so whatever the one-time task switched off must
    // come back. Unit "x" falls back to weeks, while the readable end count 3 is kept.
    editor->PrepareCopy(broken);
    EXPECT_EQ(editor->panArt->text(), text(5172));
    EXPECT_TRUE(editor->cbxMehrfach->isChecked());
    EXPECT_EQ(editor->cbbZeitraum->currentIndex(), StepWeeks);
    EXPECT_TRUE(editor->rbtnEndeAnzahl->isChecked());
    EXPECT_EQ(editor->edtEndeAnzahl->value(), 3);
}

TEST_F(TaskEditor, OkAndTestQuoteAProgramWithBlanks)
{
    const QString wav = UserDir + "ton.wav";
    // An empty file is enough, since the hook records the name and plays nothing.
    QFile(wav).open(QIODevice::WriteOnly);
    editor->PrepareNew();
    editor->edtAufgabe->setText("Ton");
    editor->fnmExecute->setText(wav);
    editor->btnTest->click();
    EXPECT_EQ(played, QStringList({wav + "|0"}));
    EXPECT_TRUE(started.isEmpty());

    editor->fnmExecute->setText("/opt/my tools/run.sh");
    editor->edtParameter->setText("-x \"a b\"");
    editor->btnTest->click();
    // The test button writes the quotes into the field, yet the hook receives the bare path. The
    // parameter splits into "-x" and "a b", its quotes holding the blank together, and the working
    // folder is the program's own.
    EXPECT_EQ(editor->fnmExecute->text(), "\"/opt/my tools/run.sh\"");
    EXPECT_EQ(started, QStringList({"/opt/my tools/run.sh|-x|a b|/opt/my tools"}));
    // A quote within the name is part of it; only the quotes around the whole name are added.
    editor->fnmExecute->setText("/opt/my \"tools\"/run.sh");
    editor->btnOK->click();
    EXPECT_EQ(editor->fnmExecute->text(), "\"/opt/my \"tools\"/run.sh\"");
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    // None of the steps above touched the rule, so it must still be the editor's default.
    EXPECT_EQ(editor->GetIntervalString(), TaskIntervalToString(TaskPlanValues::DefaultEditorRule()));
}

} // namespace
