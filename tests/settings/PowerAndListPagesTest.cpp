// The standby choices with and without the starter beside the program, starting the
// starter, macros kept as "Macro(...)" on the battery and work-end pages, and the list
// pages' New, Change and Copy through their entry dialogs (answered by the test).

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

#include "foundation/Battery.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "platform/PowerSupply.h"
#include "settings/OptionsWindow.h"
#include "settings/StoredMacro.h"
#include "tools/MacroEditor.h"
#include "tools/ProgramEntryDialog.h"
#include "tools/SwitcherValues.h"

namespace
{

// Runs the standby, battery, work-end, colour and list pages of the options window, with hooks in
// place of messages, questions, the starter and the editors. The fixture first points the user and
// program folders into a temporary folder, so a starter or client exists only where a test puts
// one, and the window is built by open() after that. A test assigns editor before it presses a
// button; the hook hands it the dialog to fill in, and its result stands for OK or Cancel.
// ListPagesTest builds on this with the window open and the user lists loaded.
TEST(StoredMacro, OnlyThePrefixAndTheFinalBracketAreWrapping)
{
    // Only the last bracket is taken off, so "Macro(x) y)" keeps the one inside. Longer text
    // without the prefix comes back unchanged, whereas "short" gives an empty macro.
    struct Case {
        const char *stored, *macro;
    } cases[] = {
        {"Macro()", ""},
        {"Macro(OPTIONS=SHOW)", "OPTIONS=SHOW"},
        {"Macro(SEND(\"a(b)\"))", "SEND(\"a(b)\")"},
        {"Macro(x) y)", "x) y"},
        {"short", ""},
        {"OPTIONS=SHOW", "OPTIONS=SHOW"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(storedmacro::Unwrap(QString::fromUtf8(c.stored)), QString::fromUtf8(c.macro)) << c.stored;
        // Whatever a macro holds, wrapping and unwrapping must give it back, brackets included.
        EXPECT_EQ(storedmacro::Unwrap(storedmacro::Wrap(QString::fromUtf8(c.macro))),
                  QString::fromUtf8(c.macro));
    }
}

// Owns the window in f and collects what it says or starts. The window is not built in SetUp, so
// that a test can first lay down files or set globals that the load looks at.
class OptionPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserDir = dir.path() + QStringLiteral("/data/");
        UserIniFile = dir.filePath(QStringLiteral("data/tymclock.ini"));
        ExeDir = dir.path() + QStringLiteral("/bin/");
        // Only the program folder is made here; a test that writes into the user folder itself
        // creates it first.
        QDir().mkpath(ExeDir);
        LanguageOffset = LanguageGerman;
        OptionsWindow::ShowInfoHook = [this](const QString &t) { messages << t; };
        OptionsWindow::ShowErrorHook = [this](const QString &, const QString &t) { messages << t; };
        // Nothing is really started: the path is noted, and startWorks decides whether the start
        // counts as a success.
        OptionsWindow::StartStarterHook = [this](const QString &p) {
            started << p;
            return startWorks;
        };
        // With no editor set, the dialog counts as cancelled.
        OptionsWindow::ExecEditorHook = [this](QDialog *d) { return editor ? editor(d) : false; };
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and folders it may still use are in place.
        f.reset();
        OptionsWindow::ShowInfoHook = nullptr;
        OptionsWindow::ShowErrorHook = nullptr;
        OptionsWindow::StartStarterHook = nullptr;
        OptionsWindow::ExecEditorHook = nullptr;
        ActivityRecording = false;
        UserIniFile.clear();
        UserDir.clear();
        ExeDir.clear();
    }
    void open()
    {
        f = std::make_unique<OptionsWindow>();
        f->LoadAtStart();
        f->FormShow();
        f->FormActivate();
    }
    // The path comes from the window's own function, which follows ExeDir, so it must be called
    // after SetUp. The file is made executable, as a starter that can be run.
    void putStarter()
    {
        QFile s(OptionsWindow::StarterFile());
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("#!/bin/sh\n");
        s.setPermissions(s.permissions() | QFile::ExeOwner);
    }
    bool enabled(const char *name) { return f->findChild<QWidget *>(QLatin1String(name))->isEnabled(); }
    bool value(const char *name) { return f->Settings().boolValue(QLatin1String(name)); }
    // Changes the setting and not the widget, so the window's reaction is tested without a click.
    void set(const char *name, bool on) { f->Settings().setBool(QLatin1String(name), on); }

    QTemporaryDir dir;
    std::unique_ptr<OptionsWindow> f;
    QStringList messages, started;
    bool startWorks = true;
    std::function<bool(QDialog *)> editor;
};

TEST_F(OptionPagesTest, WithoutTheStarterTheRestartChoicesCannotBeTicked)
{
    // The round without the starter comes first, since putStarter leaves the file there for the
    // next one.
    for (bool present : {false, true}) {
        if (present)
            putStarter();
        open();
        EXPECT_EQ(enabled("cbxQorbStarten"), present) << "as loaded";
        // A tick as the user (or a command) gives it.
        for (const char *box : {"cbxQorbStarten", "cbxAutostart"}) {
            set(box, false);
            set(box, true);
        }
        EXPECT_EQ(value("cbxQorbStarten"), present);
        EXPECT_EQ(value("cbxAutostart"), present);
        EXPECT_EQ(enabled("cbxQorbStarten"), present);
        EXPECT_EQ(enabled("cbxAutostart"), present);
        EXPECT_EQ(enabled("btnShowStarter"), present);
        // Each round needs a freshly loaded window; the next open() then finds the starter.
        f.reset();
    }
}

// The standby and battery pages show the machine as it is from their first show: without the
// starter the restart choices are off, also when the file holds them ticked and after a reset
// read it again; the battery log is offered only where there is a battery.
TEST_F(OptionPagesTest, StandbyAndBatteryPagesShowTheMachineFromTheFirstShow)
{
    QDir().mkpath(UserDir);
    QFile ini(UserIniFile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Optionen]\r\nrbtnQorbBeenden_Checked=True\r\ncbxQorbStarten_Checked=True\r\n"
              "cbxAutostart_Checked=True\r\n");
    // Closed before the window opens, so that the buffered text is on the disk when it is read.
    ini.close();
    // Stands in for the system's power supply folder: one directory for each supply, with its
    // type, charge and state in small files.
    QTemporaryDir power;
    const auto put = [&power](const char *name, const char *content) {
        QDir().mkpath(QFileInfo(power.filePath(name)).path());
        // This f is the file being written and hides the fixture's window of the same name.
        QFile f(power.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    put("BAT0/type", "Battery\n");
    put("BAT0/capacity", "64\n");
    put("BAT0/status", "Discharging\n");
    const struct {
        bool starter, battery;
    } cases[] = {{false, false}, {true, true}};
    for (const auto &c : cases) {
        if (c.starter)
            putStarter();
        // Must be in place before open(), as the battery page is checked as first shown. The
        // folder "none" does not exist and so gives a machine without a battery.
        SetBatterySource(
            std::make_shared<platform::SysPowerSupply>(c.battery ? power.path() : power.filePath("none")));
        open();
        for (const char *box : {"cbxQorbStarten", "cbxAutostart"}) {
            auto *shown = f->findChild<QCheckBox *>(QLatin1String(box));
            ASSERT_TRUE(shown) << box;
            EXPECT_EQ(shown->isChecked(), c.starter) << box << " as first shown";
            // The file still holds both boxes as True, so reading it again would tick them if the
            // check for the starter ran only at the first load.
            f->ReloadSettings();
            EXPECT_EQ(shown->isChecked(), c.starter) << box << " after a reset";
        }
        EXPECT_EQ(enabled("cbxAkku"), c.battery);
        f.reset();
    }
    // The source is global and reads a folder that is about to be deleted.
    SetBatterySource(nullptr);
}

// The client is started with the clock only when it lies beside the program: without it the
// box is off and cannot be ticked, also after a reset reads the file again.
TEST_F(OptionPagesTest, WithoutTheClientItsStartIsOffAndLocked)
{
    // An empty file without the right to execute is enough here: what counts is that the client
    // lies beside the program.
    for (bool present : {false, true}) {
        QFile client(ExeDir + QStringLiteral("tymclient"));
        if (present) {
            ASSERT_TRUE(client.open(QIODevice::WriteOnly));
            client.close();
        }
        open();
        EXPECT_EQ(value("cbxClientStart"), present) << "the setting is on by default";
        EXPECT_EQ(enabled("cbxClientStart"), present);
        f->ReloadSettings();
        EXPECT_EQ(value("cbxClientStart"), present) << "after a reset";
        EXPECT_EQ(enabled("cbxClientStart"), present) << "after a reset";
        f.reset();
    }
}

TEST_F(OptionPagesTest, RecordingOffMovesAbsenceToEndingTheProgram)
{
    // The starter must be there, or the restart boxes could not be ticked at the end.
    putStarter();
    // Set before the window opens, so that the absence choice is offered at all.
    ActivityRecording = true;
    open();
    set("rbtnAbwesenheit", true);
    set("cbxAbwesenheitAus", true);
    EXPECT_TRUE(enabled("cbxAbwesenheitAus"));
    EXPECT_FALSE(enabled("cbxQorbStarten"));
    // Recording ends while absence is chosen. The window takes notice when HibernateClick runs: it
    // moves to ending the program and turns on the restart boxes, so that the clock still comes
    // back after waking.
    ActivityRecording = false;
    f->HibernateClick(nullptr);
    EXPECT_TRUE(value("rbtnQorbBeenden"));
    EXPECT_FALSE(enabled("rbtnAbwesenheit"));
    EXPECT_TRUE(value("cbxQorbStarten"))
        << "after waking the program comes back, as the absence would have ended";
    EXPECT_TRUE(value("cbxAutostart"));
    EXPECT_TRUE(enabled("cbxAutostart"));
}

TEST_F(OptionPagesTest, MissingOrFailingStarterIsReported)
{
    open();
    // Called as a slot, because a click on a disabled button would do nothing. The file is looked
    // for at this moment, not only at the load.
    f->btnShowStarterClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(OptionsWindow::StarterFile()));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(enabled("btnShowStarter"));

    putStarter();
    messages.clear();
    // The file is there but the start fails. The message names the file again, yet the button
    // stays enabled so that the user can try once more.
    startWorks = false;
    f->btnShowStarterClick();
    EXPECT_EQ(started, QStringList{OptionsWindow::StarterFile()});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(OptionsWindow::StarterFile()));
    EXPECT_TRUE(enabled("btnShowStarter"));
    messages.clear();
    startWorks = true;
    f->btnShowStarterClick();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OptionPagesTest, BatteryAndWorkEndMacrosAreEditedUnwrapped)
{
    open();
    // The inner brackets show that only the outer wrapping is removed: the editor gets SEND(a(b)).
    f->Settings().setText(QStringLiteral("edtAkkuEntladenMakro"), QStringLiteral("Macro(SEND(a(b)))"));
    QString loaded;
    editor = [&loaded](QDialog *d) {
        auto *m = qobject_cast<MacroEditor *>(d);
        loaded = m->memMakro->toPlainText();
        EXPECT_FALSE(m->edtMakroName->isEnabled()) << "the name is fixed";
        m->memMakro->setPlainText(QStringLiteral("BEEP()"));
        m->cbxChanged->setChecked(true); // as typing in the shown dialog does
        return true;
    };
    f->findChild<QAbstractButton *>("btnAkkuEntladenMakro")->click();
    EXPECT_EQ(loaded, QStringLiteral("SEND(a(b))"));
    EXPECT_EQ(f->Settings().textValue(QStringLiteral("edtAkkuEntladenMakro")),
              QStringLiteral("Macro(BEEP())"));

    // Changes the text and marks it as changed, so that only the false result can keep the old
    // macro.
    editor = [](QDialog *d) {
        auto *m = qobject_cast<MacroEditor *>(d);
        m->memMakro->setPlainText(QStringLiteral("changed"));
        m->cbxChanged->setChecked(true);
        return false; // Cancel
    };
    f->findChild<QAbstractButton *>("btnAkkuEntladenMakro")->click();
    EXPECT_EQ(f->Settings().textValue(QStringLiteral("edtAkkuEntladenMakro")),
              QStringLiteral("Macro(BEEP())"));
    EXPECT_FALSE(macroEditor) << "the editor is closed after every run";

    // A notice turned off takes its macro along.
    set("cbxAkkuEntladenMelden", true);
    set("cbxAkkuEntladenMakro", true);
    set("cbxAkkuEntladenMelden", false);
    // Turning the notice off both clears and locks the macro box, which had been ticked while the
    // notice was on.
    EXPECT_FALSE(value("cbxAkkuEntladenMakro"));
    EXPECT_FALSE(enabled("cbxAkkuEntladenMakro"));

    editor = [](QDialog *d) {
        auto *m = qobject_cast<MacroEditor *>(d);
        m->memMakro->setPlainText(QStringLiteral("CLOSE(x)"));
        m->cbxChanged->setChecked(true);
        return true;
    };
    // There is no macro to try out yet; the button is enabled once one has been entered.
    EXPECT_FALSE(enabled("btnTestNieArbeitMakro"));
    f->btnNieArbeitMakroClick();
    EXPECT_EQ(f->Settings().textValue(QStringLiteral("edtNieArbeitMakro")),
              QStringLiteral("Macro(CLOSE(x))"));
    // The macro is kept twice: wrapped in the setting itself, and plain in the one meant for
    // display. Both must change together.
    EXPECT_EQ(f->Settings().textValue(QStringLiteral("edtNieArbeitMakroAnzeige")),
              QStringLiteral("CLOSE(x)"));
    EXPECT_TRUE(enabled("btnTestNieArbeitMakro"));
}

TEST_F(OptionPagesTest, IndustrialFormatAsksForTheRestartOncePerRun)
{
    open();
    int asked = 0, formatChanges = 0;
    // This flag outlives the window, so it is reset here for the question to come and again at the
    // end for the tests that follow.
    OptionsWindow::RestartOffered = false;
    // Answers No, so the program must not begin to end. TearDown does not remove this hook; the
    // test does so itself.
    OptionsWindow::ConfirmHook = [&asked](const QString &q) {
        EXPECT_EQ(q, text(122));
        ++asked;
        return false;
    };
    f->OnDurationFormatChanged = [&formatChanges](QObject *) { ++formatChanges; };
    set("cbxArbeitszeitImIndustrieformat", true);
    set("cbxArbeitszeitImIndustrieformat", false);
    // Two switches bring one question but two format changes: only the question is limited to
    // once, not the effect of the switch.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(formatChanges, 2) << "the protocol follows every switch";
    EXPECT_TRUE(f->ApplyEnabled());
    EXPECT_FALSE(Terminating);
    OptionsWindow::ConfirmHook = nullptr;
    OptionsWindow::RestartOffered = false;
}

// The question itself, as the user meets it after a click on the box: captioned "Confirm"
// ("Bestätigen"), not with the options window's title.
TEST_F(OptionPagesTest, TheRestartQuestionIsCaptionedConfirm)
{
    open();
    OptionsWindow::RestartOffered = false;
    f->show();
    QStringList seen;
    // The question blocks the click below until it is answered, so the answer is scheduled
    // beforehand. If the box is not up yet, the function schedules itself again after 20 ms; it
    // holds itself by reference and must therefore outlive the click.
    std::function<void()> answer = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(20, f.get(), answer);
            return;
        }
        seen << box->windowTitle() << box->text();
        box->button(QMessageBox::No)->click();
    };
    QTimer::singleShot(0, f.get(), answer);
    auto *industrial = f->findChild<QCheckBox *>(QStringLiteral("cbxArbeitszeitImIndustrieformat"));
    ASSERT_TRUE(industrial);
    // A real click with no ConfirmHook set, so that the real message box appears. It returns after
    // No has been pressed, and seen is filled by then.
    industrial->click();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Bestätigen"), text(122)}));
    EXPECT_FALSE(Terminating);
    OptionsWindow::RestartOffered = false;
}

TEST_F(OptionPagesTest, ColourButtonsActOnTheFocusedFieldOfTheirGroup)
{
    open();
    QStringList chosen;
    // Returning false means that no colour was chosen; the titles only count how often the choice
    // was opened.
    OptionsWindow::ChooseColourHook = [&chosen](const QString &title, const QColor &, QColor &) {
        chosen << title;
        return false;
    };
    auto *sunday = f->findChild<QWidget *>("panSonntag");
    auto *status = f->findChild<QWidget *>("panStatus2");
    // Called directly in place of a real focus change. Each field belongs to one of two groups,
    // and only the button of the focused field's group may be enabled.
    f->FarbeEnter(sunday);
    EXPECT_TRUE(enabled("btnChangeColors"));
    EXPECT_FALSE(enabled("btnStatusColors"));
    f->btnStatusColorsClick();
    EXPECT_TRUE(chosen.isEmpty()) << "no status field has the focus";
    f->btnChangeColorsClick();
    EXPECT_EQ(chosen.size(), 1);
    f->FarbeExit(sunday);
    EXPECT_FALSE(enabled("btnChangeColors"));
    // Once the field is left, the slot must do nothing, even when it is called past the disabled
    // button; the count stays at 1.
    f->btnChangeColorsClick();
    EXPECT_EQ(chosen.size(), 1);
    f->FarbeEnter(status);
    EXPECT_TRUE(enabled("btnStatusColors"));
    f->btnStatusColorsClick();
    EXPECT_EQ(chosen.size(), 2);
    OptionsWindow::ChooseColourHook = nullptr;
}

TEST_F(OptionPagesTest, RecentDeleteOptionsFollowTheirSwitch)
{
    open();
    EXPECT_FALSE(enabled("cbxRecentDeleteWithMedia"));
    set("cbxRecentDelete", true);
    EXPECT_TRUE(enabled("cbxRecentDeleteWithoutDrive"));
    EXPECT_TRUE(enabled("cbxRecentDeleteWithMedia"));
    // Switching the option marks the recent list as changed, apart from the general mark that
    // enables Apply. Reset has to clear this one as well.
    EXPECT_TRUE(f->RecentListChanged());
    EXPECT_TRUE(f->ApplyEnabled());
    set("cbxRecentDelete", false);
    EXPECT_FALSE(enabled("cbxRecentDeleteWithoutDrive"));
    f->btnResetClick();
    EXPECT_FALSE(f->RecentListChanged());
}

// For tests of the user lists: the window is open and the lists are loaded before the test starts.
// The lists begin empty, so LastIndex() is -1 until a row is added.
class ListPagesTest : public OptionPagesTest
{
protected:
    void SetUp() override
    {
        OptionPagesTest::SetUp();
        // The base fixture does not create the user folder, and the lists are saved there.
        QDir().mkpath(UserDir);
        open();
        f->LoadUserLists(QStringLiteral("programm-passwort"));
    }
};

TEST_F(ListPagesTest, NewChangeCopyAndCancelOnTheMacroList)
{
    TSwitcherValues *macros = f->valMakro;
    ASSERT_NE(macros, nullptr);
    // This editor does not tick cbxChanged itself, and the new row is taken all the same.
    editor = [](QDialog *d) {
        auto *m = qobject_cast<MacroEditor *>(d);
        m->edtMakroName->setText(QStringLiteral("Gruss"));
        m->memMakro->setPlainText(QStringLiteral("SEND(Hallo)"));
        return true;
    };
    macros->btnNeu->click();
    ASSERT_EQ(macros->LastIndex(), 0);
    EXPECT_EQ(macros->GetContent(0), QStringLiteral("SEND(Hallo)"));

    QStringList proposed;
    // Runs twice, for Change and for Copy, and notes the name each of them offers: the row's own,
    // then the same with the copy prefix from text(10).
    editor = [&proposed](QDialog *d) {
        auto *m = qobject_cast<MacroEditor *>(d);
        proposed << m->edtMakroName->text();
        return true; // OK without a change
    };
    macros->SelectRow(0);
    macros->btnAendern->click();
    macros->mnuKopieren->trigger();
    EXPECT_EQ(proposed, (QStringList{"Gruss", text(10) + QStringLiteral("Gruss")}));
    EXPECT_EQ(macros->LastIndex(), 1) << "a copy appends";
    EXPECT_EQ(macros->GetName(1), text(10) + QStringLiteral("Gruss"));
    EXPECT_EQ(macros->GetName(0), QStringLiteral("Gruss")) << "OK without a change leaves the row";

    editor = [](QDialog *d) {
        auto *m = qobject_cast<MacroEditor *>(d);
        m->memMakro->setPlainText(QStringLiteral("SEND(Tschuess)"));
        m->cbxChanged->setChecked(true);
        return false; // Cancel
    };
    // Chosen anew, because the copy has been added since the last selection. The two Change runs
    // below both work on this row.
    macros->SelectRow(0);
    macros->btnAendern->click();
    EXPECT_EQ(macros->GetContent(0), QStringLiteral("SEND(Hallo)"));
    // The same input as before, now with OK: only the result differs from the cancelled run.
    editor = [](QDialog *d) {
        auto *m = qobject_cast<MacroEditor *>(d);
        m->memMakro->setPlainText(QStringLiteral("SEND(Tschuess)"));
        m->cbxChanged->setChecked(true);
        return true;
    };
    macros->btnAendern->click();
    EXPECT_EQ(macros->GetContent(0), QStringLiteral("SEND(Tschuess)"));
}

TEST_F(ListPagesTest, ProgramNeedsNameAndPath)
{
    TSwitcherValues *programs = f->valProgStarter;
    // OK with a name but no path: no row is added, and the list stays empty at -1.
    editor = [](QDialog *d) {
        auto *p = qobject_cast<ProgramEntryDialog *>(d);
        p->edtName->setText(QStringLiteral("Editor"));
        p->fnmPfad->setText(QString());
        return true;
    };
    programs->btnNeu->click();
    EXPECT_EQ(programs->LastIndex(), -1);
    editor = [](QDialog *d) {
        auto *p = qobject_cast<ProgramEntryDialog *>(d);
        p->edtName->setText(QStringLiteral("Editor"));
        p->fnmPfad->setText(QStringLiteral("  /usr/bin/editor "));
        p->memParameter->setPlainText(QStringLiteral("--new \"a b\""));
        return true;
    };
    programs->btnNeu->click();
    ASSERT_EQ(programs->LastIndex(), 0);
    // The blanks around the path are cut off, while the parameters keep their quotes and inner
    // blanks.
    EXPECT_EQ(programs->GetContent(0), QStringLiteral("/usr/bin/editor"));
    EXPECT_EQ(programs->GetParameter(0), QStringLiteral("--new \"a b\""));
}

TEST_F(ListPagesTest, PasswordRowsRoundTripSealedInTheFile)
{
    TSwitcherValues *passwords = f->valPasswort;
    ASSERT_NE(passwords, nullptr);
    // Fills both halves of a row: a text and the key to be pressed after it, once for the user and
    // once for the password.
    editor = [](QDialog *d) {
        auto *p = qobject_cast<PasswordEntryDialog *>(d);
        p->edtName->setText(QStringLiteral("Bank"));
        p->edtUser->setText(QStringLiteral("max"));
        p->cbbUser->setCurrentText(QStringLiteral("<FK_TAB>"));
        p->edtPw->setText(QStringLiteral("Geheimwort42"));
        p->cbbPw->setCurrentText(QStringLiteral("<FK_ENTER>"));
        p->rbtnTastatur->setChecked(true);
        return true;
    };
    passwords->btnNeu->click();
    ASSERT_EQ(passwords->LastIndex(), 0);
    // Text and key are joined into one string, the user's part as content and the password's as
    // extra. The keyboard choice is kept as icon 1.
    EXPECT_EQ(passwords->GetContent(0), QStringLiteral("max<FK_TAB>"));
    EXPECT_EQ(passwords->GetExtra(0), QStringLiteral("Geheimwort42<FK_ENTER>"));
    EXPECT_EQ(passwords->GetIcon(0), 1);
    ASSERT_TRUE(passwords->Save());
    QFile file(passwords->FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Both strings are searched for in the raw bytes, so the user name must be sealed too and not
    // only the password.
    EXPECT_FALSE(bytes.contains("Geheimwort42"));
    EXPECT_FALSE(bytes.contains("max<FK_TAB>"));

    // Read back from the file: the dialog gets the row split at its keys.
    f->LoadUserLists(QStringLiteral("programm-passwort"));
    passwords->Reload();
    QStringList seen;
    editor = [&seen](QDialog *d) {
        auto *p = qobject_cast<PasswordEntryDialog *>(d);
        seen << p->edtUser->text() << p->cbbUser->currentText() << p->edtPw->text() << p->cbbPw->currentText()
             << QString::number(p->InsertMode()) << QString::number(p->IsChanged());
        return true;
    };
    passwords->SelectRow(0);
    passwords->btnAendern->click();
    // The joined strings come apart again at their keys. The 1 is the keyboard choice, and the
    // final 0 says that filling the dialog has not marked it as changed.
    EXPECT_EQ(seen, (QStringList{"max", "<FK_TAB>", "Geheimwort42", "<FK_ENTER>", "1", "0"}));
}

TEST_F(ListPagesTest, ResetAndSaveDiscardTheListsSelector)
{
    QList<TUserLists::List> discarded;
    // Called after a save and after a reset, because either can leave a selector with rows that
    // are out of date.
    f->OnUserListReloaded = [&discarded](TUserLists::List l) { discarded << l; };
    editor = [](QDialog *d) {
        auto *m = qobject_cast<MacroEditor *>(d);
        m->edtMakroName->setText(QStringLiteral("a"));
        m->memMakro->setPlainText(QStringLiteral("b"));
        return true;
    };
    f->valMakro->btnNeu->click();
    f->valMakro->btnSpeichern->click();
    // Adding a row reports nothing yet; the first report comes with the save.
    EXPECT_EQ(discarded, QList<TUserLists::List>{TUserLists::Macros});
    f->valMakro->btnNeu->click();
    f->valMakro->btnReset->click();
    EXPECT_EQ(discarded, (QList<TUserLists::List>{TUserLists::Macros, TUserLists::Macros}));
    // Index 0 is the row saved before; the second one had not been saved.
    EXPECT_EQ(f->valMakro->LastIndex(), 0) << "the reset dropped the unsaved row";
}

} // namespace

// OK in an editor whose name (or required text) holds blanks alone is refused with the
// reason, in the dialog as the user filled it; the list keeps what it had. Before, the
// editor closed and the entry vanished (new) or lost its name (change).
TEST_F(ListPagesTest, BlankNamesAndTextsAreRefusedWithTheReason)
{
    QStringList said;
    const MessageSinkFn previous = SetMessageSink([&said](MessageKind, const QString &t) { said << t; });
    // The panel is given as a pointer to a member, so one table covers five lists. typed holds the
    // name first and the required text second; reason is the number of the expected message.
    struct Case {
        const char *what;
        TSwitcherValues *OptionsWindow::*panel;
        std::vector<std::pair<const char *, const char *>> typed; // field, text
        int reason;
    } cases[] = {
        {"macro, blank name", &OptionsWindow::valMakro, {{"edtMakroName", "   "}, {"memMakro", "SEND(Hallo)"}}, 9010},
        {"macro, blank text", &OptionsWindow::valMakro, {{"edtMakroName", "Gruss"}, {"memMakro", "  "}}, 9011},
        {"query, blank name", &OptionsWindow::valAbfrage, {{"edtQueryName", " "}, {"memMakro", "Caption=Tee?"}}, 9010},
        {"text block, blank name", &OptionsWindow::valTextbaustein,
         {{"edtTextName", "  "}, {"memTextbaustein", "Mit freundlichen Gruessen"}}, 9010},
        {"program, blank name", &OptionsWindow::valProgStarter, {{"edtName", "  "}, {"fnmPfad", "/usr/bin/editor"}}, 9010},
        {"program, blank path", &OptionsWindow::valProgStarter, {{"edtName", "Editor"}, {"fnmPfad", "   "}}, 9012},
        {"password, blank name", &OptionsWindow::valPasswort, {{"edtName", "  "}, {"edtPw", "geheim"}}, 9010},
    };
    for (const Case &c : cases) {
        // Names the case in each failure below, which would otherwise look alike for all seven.
        SCOPED_TRACE(c.what);
        said.clear();
        bool stayedOpen = false;
        QWidget *focusAfter = nullptr, *refusedField = nullptr;
        // Captures the loop's variables by reference, which holds because the hook runs within
        // btnNeu->click() of the same round. The editor is replaced before the next click.
        editor = [&](QDialog *d) {
            // Shown for real, as focus, key clicks and isVisible() all depend on it.
            d->show();
            for (const auto &[field, typed] : c.typed) {
                auto *w = d->findChild<QWidget *>(QLatin1String(field));
                // Leaves stayedOpen at false, so a missing field fails the case and does not pass
                // as a refusal.
                if (!w)
                    return false;
                w->setFocus();
                QTest::keyClicks(w, QLatin1String(typed));
            }
            // 9010 is about the name, the first field typed; the other two reasons are about the
            // second.
            refusedField = d->findChild<QWidget *>(QLatin1String(c.typed[c.reason == 9010 ? 0 : 1].first));
            auto *ok = d->findChild<QPushButton *>(QStringLiteral("btnOK"));
            if (!ok || !ok->isEnabled())
                return false;
            QTest::mouseClick(ok, Qt::LeftButton);
            stayedOpen = d->isVisible();
            focusAfter = d->focusWidget();
            // Refused, the dialog is still open and has no accepted result, so it is closed here
            // as Cancel would do it.
            if (d->result() != QDialog::Accepted)
                d->reject(); // the user gives up: Cancel
            return d->result() == QDialog::Accepted;
        };
        // Looked up in the current window through the table's member pointer.
        TSwitcherValues *panel = f.get()->*c.panel;
        // Taken before the click, so the check does not depend on what earlier cases left in the
        // list.
        const int rows = panel->LastIndex();
        panel->btnNeu->click();
        EXPECT_TRUE(stayedOpen);
        // Exactly one message, with the right reason: a second one would fail here as well.
        EXPECT_EQ(said, QStringList{text(c.reason)});
        EXPECT_EQ(focusAfter, refusedField);
        EXPECT_EQ(panel->LastIndex(), rows) << "no row added";
    }

    // A change to a blank name is refused as well: the row keeps its name.
    editor = [](QDialog *d) {
        auto *m = qobject_cast<MacroEditor *>(d);
        m->show();
        m->memMakro->setPlainText(QStringLiteral("SEND(Hallo)"));
        m->edtMakroName->setText(QStringLiteral("Gruss"));
        QTest::mouseClick(m->btnOK, Qt::LeftButton);
        return d->result() == QDialog::Accepted;
    };
    f->valMakro->btnNeu->click();
    ASSERT_EQ(f->valMakro->LastIndex(), 0);
    said.clear();
    editor = [](QDialog *d) {
        auto *m = qobject_cast<MacroEditor *>(d);
        m->show();
        m->edtMakroName->selectAll();
        // The blanks replace the selected name as typed keys, so the dialog itself notes the
        // change and OK has something to refuse.
        QTest::keyClicks(m->edtMakroName, QStringLiteral("   "));
        QTest::mouseClick(m->btnOK, Qt::LeftButton);
        if (d->result() != QDialog::Accepted)
            d->reject();
        return d->result() == QDialog::Accepted;
    };
    f->valMakro->SelectRow(0);
    f->valMakro->btnAendern->click();
    EXPECT_EQ(f->valMakro->GetName(0), QStringLiteral("Gruss"));
    EXPECT_EQ(said, QStringList{text(9010)});
    // The sink in use until here writes into said, which ends with this test.
    SetMessageSink(previous);
}
