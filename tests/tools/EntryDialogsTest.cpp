// The entry dialogs of the user lists: the macro and query editor, the text-block editor,
// the program and the password entry (examples, OK enabling, kinds, test starts, keys).

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"

#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "tools/MacroEditor.h"
#include "tools/MacroQueryDialog.h"
#include "tools/ProgramEntryDialog.h"

namespace
{

// Messages go to a list instead of a box; the language is German unless a test switches.
class EntryDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The language is a global, so it is set before a test builds its dialogs and put back in
        // TearDown.
        LanguageOffset = LanguageGerman;
        previous = SetMessageSink([this](MessageKind, const QString &t) { messages << t; });
    }
    // Undoes what outlives a test: the message sink, which captures this fixture, the language,
    // the program password key, and query dialogs that a test start left open as top-level
    // windows.
    void TearDown() override
    {
        SetMessageSink(previous);
        LanguageOffset = LanguageGerman;
        ProgramPasswordKey = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<MacroQueryDialog *>(w))
                delete w;
    }
    QStringList messages;
    MessageSinkFn previous;
};

// Runs one editor through both languages. The insert button must deliver the example in the
// language set last, and translating the lists must not move the selection.
TEST_F(EntryDialogs, ExamplesAreInsertedExactlyInBothLanguages)
{
    // query picks the list and the load method; index is the position in that list. Row one, for
    // instance, selects macro 3 in German and expects the Speak command as the memo's whole
    // content.
    struct Case {
        bool query;
        int index;
        int language;
        const char *name; // the caption an empty macro name takes; nullptr for queries
        const char *inserted;
    } cases[] = {
        {false, 3, LanguageGerman, "Ansage: Willkommen ...",
         "\"Speak=Text:Willkommen bei der K V X Stundenwerk\""},
        {false, 3, LanguageEnglish, "Announcement: Welcome ...",
         "\"Speak=Text:Welcome to the K V X Hour Works\""},
        {false, 7, LanguageGerman, "Tee 5 Minuten",
         "Open=Mini-Timer Mini-Timer=Time(00:05:00) \"Mini-Timer=Text:Tee ist fertig\" Mini-Timer=Start "
         "Close=Mini-Timer Display=Mini-Timer \"Speak=Text:de:Teimer läuft\""},
        {false, 7, LanguageEnglish, "Tea 5 minutes",
         "Open=Mini-Timer Mini-Timer=Time(00:05:00) \"Mini-Timer=Text:Tea is ready\" Mini-Timer=Start "
         "Close=Mini-Timer Display=Mini-Timer \"Speak=Text:en:Timer is running\""},
        {true, 0, LanguageGerman, nullptr,
         "Caption=Wie lange soll der Tee ziehen? [min:sek]|Kind=MaskEdit|Format=!00:00;1;_|Default=02:30|"
         "MaxLength=5|Required=True|Shortcut=1"},
        {true, 0, LanguageEnglish, nullptr,
         "Caption=How long should the tea brew? [min:sec]|Kind=MaskEdit|Format=!00:00;1;_|Default=02:30|"
         "MaxLength=5|Required=True|Shortcut=1"},
        {true, 3, LanguageGerman, nullptr,
         "Caption=Welcher Zeitraum soll ausgewertet werden?|MaxWait=00:01:30|Kind=Select|Default=Letzter "
         "Monat|"
         "MaxLength=15|Required=True|Shortcut=1|Items=Letzter Monat;Dieser Monat;Letzte Woche;Diese Woche|"
         "Results=LastMonth;ThisMonth;LastWeek;ThisWeek"},
        {true, 3, LanguageEnglish, nullptr,
         "Caption=Which period should be analysed?|MaxWait=00:01:30|Kind=Select|Default=Last "
         "Month|MaxLength=15|"
         "Required=True|Shortcut=1|Items=Last Month;This Month;Last Week;This Week|"
         "Results=LastMonth;ThisMonth;LastWeek;ThisWeek"},
    };
    MacroEditor w;
    for (const Case &c : cases) {
        // The language has to change before TranslateExamples(), which rebuilds the captions from
        // it. The index is set earlier on purpose, to show that it survives.
        LanguageOffset = c.language;
        QComboBox *list = c.query ? w.cbbQuery : w.cbbMacros;
        list->setCurrentIndex(c.index);
        w.TranslateExamples();
        EXPECT_EQ(list->currentIndex(), c.index);
        // Loading with an empty text clears the previous case's example, so the memo afterwards
        // holds just the new one. The empty macro name lets the example's caption move in.
        if (c.query)
            w.LoadQuery(QStringLiteral("#Ask{Tee}#"), QString());
        else
            w.LoadMacro(QString(), QString(), false);
        w.btnExampleClick();
        EXPECT_EQ(w.memMakro->toPlainText(), QString::fromUtf8(c.inserted)) << c.index;
        if (c.name) {
            EXPECT_EQ(w.edtMakroName->text(), QString::fromUtf8(c.name));
        }
    }

    // Inserted at the caret, and a typed name stays.
    LanguageOffset = LanguageGerman;
    // The counterpart to the table: name and memo are already filled. With the caret at the end,
    // the example's text follows "Show=Options " and the name is left alone.
    w.LoadMacro(QStringLiteral("Mein Makro"), QStringLiteral("Show=Options "), false);
    w.memMakro->moveCursor(QTextCursor::End);
    w.cbbMacros->setCurrentIndex(4);
    w.btnExampleClick();
    EXPECT_EQ(w.memMakro->toPlainText(), QStringLiteral("Show=Options Away=True"));
    EXPECT_EQ(w.edtMakroName->text(), QStringLiteral("Mein Makro"));
    // The query name goes in at the caret as it stands, with no blank added, so it directly
    // follows Away=True.
    w.AddQueryName(QStringLiteral("#Ask{Tee}#"));
    w.btnInsertQueryClick();
    EXPECT_EQ(w.memMakro->toPlainText(), QStringLiteral("Show=Options Away=True#Ask{Tee}#"));
}

// Checks what query mode changes in the shared editor window, how long a query name may get, which
// names OK refuses, and that loading a macro switches the captions back.
TEST_F(EntryDialogs, QueryModeKeysAndRefusedNames)
{
    MacroEditor w;
    w.LoadQuery(QStringLiteral("#Ask{Teesorte}#"), QStringLiteral("Caption=Welcher Tee?"));
    EXPECT_TRUE(w.QueryMode());
    // isVisibleTo() asks whether the panel would show if the editor were shown. The editor is not
    // open here, so isVisible() would be false for each panel.
    EXPECT_TRUE(w.panQuery->isVisibleTo(&w));
    EXPECT_FALSE(w.panMakro->isVisibleTo(&w));
    EXPECT_FALSE(w.panMakroBeispiel->isVisibleTo(&w));
    EXPECT_TRUE(w.panQueryBeispiel->isVisibleTo(&w));
    EXPECT_EQ(w.windowTitle(), text(3971));
    EXPECT_EQ(w.lblSkript->text(), text(3973));
    EXPECT_EQ(w.edtQueryName->text(), QStringLiteral("Teesorte"));
    EXPECT_EQ(w.GetQueryName(), QStringLiteral("#Ask{Teesorte}#"));

    // The wrapper "#Ask{" and "}#" takes 7 characters, so 43 are left of the 50 for a whole query
    // name. The test types 45 and the last two must be dropped.
    const QString longest(43, u'x');
    w.edtQueryName->clear();
    QTest::keyClicks(w.edtQueryName, longest + QStringLiteral("yz"));
    EXPECT_EQ(w.edtQueryName->text(), longest);
    EXPECT_EQ(w.GetQueryName().size(), 50);
    EXPECT_EQ(w.GetQueryName(), QStringLiteral("#Ask{") + longest + QStringLiteral("}#"));

    // A semicolon and the closing sequence "}#" are refused inside a name. OK then gives one
    // message and leaves the result alone; setting Rejected first makes a wrong acceptance
    // visible.
    for (const char *bad : {"Tee;Kaffee", "Tee}#Kaffee"}) {
        messages.clear();
        w.setResult(QDialog::Rejected);
        w.edtQueryName->setText(QLatin1String(bad));
        w.btnOK->click();
        EXPECT_EQ(w.result(), QDialog::Rejected) << bad;
        EXPECT_EQ(messages, QStringList{text(3997)}) << bad;
    }
    // Single braces are allowed, even one at the end, as long as the typed name does not contain
    // "}#" itself.
    w.edtQueryName->setText(QStringLiteral("Tee {Sorte}"));
    w.btnOK->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // Back in macro mode the caption and the memo label follow.
    w.LoadMacro(QStringLiteral("M"), QStringLiteral("Away=True"), false);
    EXPECT_EQ(w.windowTitle(), text(3970));
    EXPECT_EQ(w.lblSkript->text(), text(3972));
}

// Each dialog is filled step by step or row by row, and OK must be enabled exactly when its
// required fields have content.
TEST_F(EntryDialogs, OkFollowsTheRequiredFieldsOfEveryDialog)
{
    {
        MacroEditor m;
        // A fixed name allows an empty body, as the first row shows; otherwise name and body are
        // both needed. "#Ask{}#" counts as a missing name although the string is not empty.
        struct Case {
            bool query, nameFixed;
            const char *name, *body;
            bool ok;
        } cases[] = {
            {false, true, "Fest", "", true},
            {false, false, "Neu", "", false},
            {false, false, "", "Away=True", false},
            {false, false, "Neu", "Away=True", true},
            {true, false, "#Ask{}#", "Caption=X", false},
            {true, false, "#Ask{Tee}#", "", false},
            {true, false, "#Ask{Tee}#", "Caption=X", true},
        };
        for (const Case &c : cases) {
            if (c.query)
                m.LoadQuery(QLatin1String(c.name), QLatin1String(c.body));
            else
                m.LoadMacro(QLatin1String(c.name), QLatin1String(c.body), c.nameFixed);
            EXPECT_EQ(m.btnOK->isEnabled(), c.ok) << c.name << " / " << c.body;
        }
        m.LoadMacro(QStringLiteral("Fest"), QString(), true);
        EXPECT_FALSE(m.edtMakroName->isEnabled());
    }
    {
        TextBlockEditor t;
        EXPECT_FALSE(t.btnOK->isEnabled());
        t.edtTextName->setText(QStringLiteral("Gruß"));
        EXPECT_FALSE(t.btnOK->isEnabled());
        t.memTextbaustein->setPlainText(QStringLiteral("Mit freundlichen Grüßen"));
        EXPECT_TRUE(t.btnOK->isEnabled());
        // Taking the name away again must disable OK, so the check has to run on changes in both
        // directions, not just when a field gets filled.
        t.edtTextName->clear();
        EXPECT_FALSE(t.btnOK->isEnabled());
    }
    {
        ProgramEntryDialog p;
        EXPECT_FALSE(p.btnOK->isEnabled());
        p.edtName->setText(QStringLiteral("Rechner"));
        EXPECT_FALSE(p.btnOK->isEnabled());
        p.fnmPfad->setText(QStringLiteral("/usr/bin/true"));
        EXPECT_TRUE(p.btnOK->isEnabled());
    }
    {
        PasswordEntryDialog p;
        EXPECT_FALSE(p.btnOK->isEnabled());
        // Name and user together are not enough; OK waits for the password.
        p.edtName->setText(QStringLiteral("Mail"));
        p.edtUser->setText(QStringLiteral("max"));
        EXPECT_FALSE(p.btnOK->isEnabled());
        p.edtPw->setText(QStringLiteral("geheim"));
        EXPECT_TRUE(p.btnOK->isEnabled());
    }
}

// Edits count only once the dialog has been shown; loading an entry clears the flag.
TEST_F(EntryDialogs, EditsCountOnlyOnceShown)
{
    TextBlockEditor t;
    t.LoadEntry(QStringLiteral("Gruß"), QStringLiteral("Hallo"), QStringLiteral("D"));
    // This edit comes before show(), so it must not set the flag.
    t.edtTextName->setText(QStringLiteral("Gruß 2"));
    EXPECT_FALSE(t.IsChanged());
    t.show();
    // Stage has passed 6 by the time show() returns, without the event loop running in between.
    // From here on an edit counts, as the click below shows.
    EXPECT_GT(t.Stage.value(), 6);
    t.cbxSonst->click();
    EXPECT_TRUE(t.IsChanged());
    // Reloading writes to the fields of a dialog that is already shown, yet the flag must end up
    // cleared.
    t.LoadEntry(QStringLiteral("Gruß"), QStringLiteral("Hallo"), QStringLiteral("D"));
    EXPECT_FALSE(t.IsChanged());
    t.close();
}

// Covers how the kind letters map to the three boxes, the fixed order of the variable and key
// lists, and how references are inserted at the caret.
TEST_F(EntryDialogs, TextBlockKindsVocabularyAndBlockReferences)
{
    TextBlockEditor t;
    // D, P and E stand for cbxDienst, cbxPrivat and cbxSonst, and NIL for none of them. An empty
    // string is read as D and counts as a change, because saving would store something else than
    // was loaded.
    struct Case {
        const char *kinds;
        bool dienst, privat, sonst, changed;
        const char *stored;
    } cases[] = {
        {"", true, false, false, true, "D"},
        {"NIL", false, false, false, false, "NIL"},
        {"PE", false, true, true, false, "PE"},
        {"DPE", true, true, true, false, "DPE"},
    };
    for (const Case &c : cases) {
        // Each row starts from the same boxes, so kinds left over from the row before cannot pass
        // for loaded ones. The dialog is not shown here, so the change in the first row comes from
        // LoadEntry() itself.
        t.cbxDienst->setChecked(true);
        t.cbxPrivat->setChecked(false);
        t.cbxSonst->setChecked(false);
        t.LoadEntry(QStringLiteral("Gruß"), QStringLiteral("Hallo"), QLatin1String(c.kinds));
        EXPECT_EQ(t.cbxDienst->isChecked(), c.dienst) << c.kinds;
        EXPECT_EQ(t.cbxPrivat->isChecked(), c.privat) << c.kinds;
        EXPECT_EQ(t.cbxSonst->isChecked(), c.sonst) << c.kinds;
        EXPECT_EQ(t.IsChanged(), c.changed) << c.kinds;
        EXPECT_EQ(t.GetEntryKinds(), QLatin1String(c.stored)) << c.kinds;
    }

    const QStringList variables = TextBlockVariableItems();
    // Count and positions are pinned because the lists are addressed by index: further down, 9 in
    // the key list must be <FK_TAB> and 10 in the variable list <NAME>.
    ASSERT_EQ(variables.size(), 28);
    EXPECT_TRUE(variables[0].startsWith(QLatin1String("FORMAT_DATE{")));
    EXPECT_EQ(variables[3], QStringLiteral("<DAY>"));
    EXPECT_EQ(variables.last(), QStringLiteral("<CLIPBOARD-CLIP.10>"));
    const QStringList keys = TextBlockKeyItems();
    ASSERT_EQ(keys.size(), 40);
    EXPECT_EQ(keys[0], QStringLiteral("<FK_SHIFT>"));
    EXPECT_EQ(keys[9], QStringLiteral("<FK_TAB>"));
    EXPECT_EQ(keys[21], QStringLiteral("<FK_F1>"));
    EXPECT_EQ(keys[36], QStringLiteral("<FK_F16>"));
    EXPECT_EQ(keys.last(), QStringLiteral("<FK_SET(TAB_TO_SPACE=Off)>"));
    EXPECT_EQ(t.cbbKeys->count(), 40);
    EXPECT_EQ(t.cbbFixVariables->count(), 28);

    t.LoadEntry(QStringLiteral("Gruß"), QStringLiteral("Hallo  Welt"), QStringLiteral("D"));
    QTextCursor c = t.memTextbaustein->textCursor();
    // Position 6 lies between the two blanks of "Hallo  Welt". The caret moves on behind each
    // insertion, so block, key and variable line up there, with one blank left on either side.
    c.setPosition(6);
    t.memTextbaustein->setTextCursor(c);
    // The name is added bare; the insert button wraps it as #BLOCK{Signatur}#.
    t.AddBlockName(QStringLiteral("Signatur"));
    t.btnBausteineClick();
    t.cbbKeys->setCurrentIndex(9);
    t.btnTasteClick();
    t.cbbFixVariables->setCurrentIndex(10);
    t.btnVariableClick();
    EXPECT_EQ(t.GetEntryText(), QStringLiteral("Hallo #BLOCK{Signatur}#<FK_TAB><NAME> Welt"));
    // Tabs and line breaks belong to a text block; the text is kept as typed.
    t.memTextbaustein->setPlainText(QStringLiteral(" a\tb\n"));
    EXPECT_EQ(t.GetEntryText(), QStringLiteral(" a\tb\n"));
}

// The memo filters whatever is put into it, by code as well, while the name field is tested with
// single key presses.
TEST_F(EntryDialogs, MemosRefuseWhatTheListFileCannotHoldAndKeepTheirLength)
{
    MacroEditor m;
    m.LoadMacro(QStringLiteral("M"), QString(), false);
    // The line break becomes a blank and the last character is dropped, but the blank in front of
    // it stays, hence the trailing space in the expected text.
    m.memMakro->setPlainText(QStringLiteral("Away=True\nSpeak=Text:\u20ac \u4e2d"));
    // The euro sign is in Windows-1252, the Chinese character is not; a macro is one line.
    EXPECT_EQ(m.memMakro->toPlainText(), QStringLiteral("Away=True Speak=Text:\u20ac "));
    m.memMakro->setPlainText(QString(300, u'a'));
    EXPECT_EQ(m.memMakro->toPlainText().size(), 255);
    for (const QString &typed : {QStringLiteral("a"), QStringLiteral("\u4e2d"), QStringLiteral("b")}) {
        // The event carries its character as text with key code 0, so the field has to judge the
        // text. Sent directly, it is handled before the next one: "M" takes a and b and refuses
        // the one between.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(m.edtMakroName, &press);
    }
    EXPECT_EQ(m.edtMakroName->text(), QStringLiteral("Mab"));
}

// The same test button does two things: a macro goes to OnRunMacro, a query opens a
// MacroQueryDialog. runs and the list of open dialogs together show which way was taken.
TEST_F(EntryDialogs, TestRunsTheMacroOrShowsTheQueryInTestMode)
{
    MacroEditor m;
    QStringList runs;
    m.OnRunMacro = [&](QObject *sender, const QString &name, const QString &text, bool atFront) {
        EXPECT_EQ(sender, &m);
        EXPECT_FALSE(atFront);
        runs << name + u'|' + text;
    };
    // The blanks around name and text are there to be trimmed before the macro is handed over.
    m.LoadMacro(QStringLiteral(" Pause "), QStringLiteral(" Activity_Number=1 "), false);
    m.btnTestClick();
    EXPECT_EQ(runs, QStringList{QStringLiteral("Pause|Activity_Number=1")});

    // Collects the query dialogs that are open right now. Hidden ones are left out, so the count
    // tells what the last click showed.
    const auto queryDialogs = [] {
        QList<MacroQueryDialog *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<MacroQueryDialog *>(w); v && v->isVisible())
                found << v;
        return found;
    };
    m.LoadQuery(QStringLiteral("#Ask{Tee}#"), QStringLiteral("Caption=Welcher Tee?|Shortcut=1"));
    m.btnTestClick();
    // The click returns while the dialog is still open, so it can be looked at here without a
    // timer.
    auto shown = queryDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->QueryCount(), 1);
    // Still the one run from the macro above: a query must not reach OnRunMacro.
    EXPECT_EQ(runs.size(), 1);
    // Removed so that the next count starts from zero again.
    delete shown[0];

    // A macro named like a query key shows the query too.
    m.LoadMacro(QStringLiteral("#ask{Tee}#"), QStringLiteral("Caption=Welcher Tee?"), false);
    // The editor is in macro mode here, so it is the name that decides, and "#ask" in lower case
    // is recognised as well. TearDown removes the dialog if it is still there.
    m.btnTestClick();
    shown = queryDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(runs.size(), 1);
}

// The program's name is filled in from its path just when the name is empty, whether the path was
// chosen or typed.
TEST_F(EntryDialogs, ProgramNameFromTheChosenPathAndTypedNamesStay)
{
    ProgramEntryDialog p;
    // ChooseFile takes the place of the file picker and returns the chosen path. The name becomes
    // the last part of it, extension included.
    p.ChooseFile = [](const QString &) { return QStringLiteral("/opt/tools/calc.sh"); };
    p.btnBrowseClick();
    EXPECT_EQ(p.fnmPfad->text(), QStringLiteral("/opt/tools/calc.sh"));
    EXPECT_EQ(p.edtName->text(), QStringLiteral("calc.sh"));

    p.edtName->setText(QStringLiteral("Mein Rechner"));
    p.ChooseFile = [](const QString &) { return QStringLiteral("/usr/bin/gnome-calculator"); };
    p.btnBrowseClick();
    EXPECT_EQ(p.edtName->text(), QStringLiteral("Mein Rechner"));

    // A typed path names an empty row when the field is left.
    p.edtName->clear();
    // Setting the path alone is not what triggers the name; the test emits editingFinished itself,
    // as leaving the field would.
    p.fnmPfad->setText(QStringLiteral("/usr/bin/xterm"));
    emit p.fnmPfad->editingFinished();
    EXPECT_EQ(p.edtName->text(), QStringLiteral("xterm"));
    p.ChooseFile = [](const QString &) { return QString(); }; // cancelled
    // An empty path from ChooseFile means that nothing was chosen, so the earlier one must stay.
    p.btnBrowseClick();
    EXPECT_EQ(p.fnmPfad->text(), QStringLiteral("/usr/bin/xterm"));
}

// Starts a real script that writes down its arguments, one per line in brackets, so that the split
// can be compared exactly. A second start with a missing program must end in one message.
TEST_F(EntryDialogs, ProgramTestHandsTheParametersOverIntactAndReportsAFailedStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    const QString helper = dir.filePath(QStringLiteral("helper.sh"));
    {
        QFile f(helper);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes to a .tmp file and renames it when done. The loop below waits just for
        // the file to exist, so without the rename it could read a half-written list.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"%1.tmp\"\n"
                               "mv \"%1.tmp\" \"%1\"\n")
                    .arg(out)
                    .toUtf8());
        // Closing writes the buffered script to the file before it is started; the execute bit set
        // next is what lets it start at all.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ProgramEntryDialog p;
    p.fnmPfad->setText(helper);
    // Quotes keep "a b" together, and a doubled quote inside them stands for one, which gives sag
    // "hi". The semicolon, $HOME and the backticks must arrive as plain characters, so no shell
    // may read the line.
    p.memParameter->setPlainText(QStringLiteral("\"a b\" \"sag \"\"hi\"\"\" x;y $HOME `id`"));
    p.btnTestClick();
    QFile result(out);
    // Looks up to 100 times, 50 ms apart, so about five seconds at most. qWait() keeps the event
    // loop running meanwhile.
    for (int i = 0; i < 100 && !result.exists(); ++i)
        QTest::qWait(50);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()),
              QStringLiteral("[a b]\n[sag \"hi\"]\n[x;y]\n[$HOME]\n[`id`]\n"));
    EXPECT_TRUE(messages.isEmpty());

    p.fnmPfad->setText(dir.filePath(QStringLiteral("missing-program")));
    p.btnTestClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QLatin1String("missing-program")));
}

// A stored user or password may end in a key such as <FK_TAB>, which the dialog shows in a
// separate list. The second half checks when the password may be shown in clear text.
TEST_F(EntryDialogs, PasswordKeysSplitAndJoinAndTheClearTextBoxNeedsAProgramPassword)
{
    // stored must come back unchanged from User() and Password() after being split into text and
    // key. "a<b" shows that a mere angle bracket does not start a key.
    struct Case {
        const char *stored, *text, *key;
    } cases[] = {
        {"max<FK_TAB>", "max", "<FK_TAB>"},
        {"max", "max", ""},
        {"<FK_ENTER>", "", "<FK_ENTER>"},
        {"a<b", "a<b", ""},
    };
    PasswordEntryDialog p;
    for (const Case &c : cases) {
        p.SetUser(QLatin1String(c.stored));
        p.SetPassword(QLatin1String(c.stored));
        EXPECT_EQ(p.edtUser->text(), QLatin1String(c.text)) << c.stored;
        EXPECT_EQ(p.cbbUser->currentText(), QLatin1String(c.key)) << c.stored;
        EXPECT_EQ(p.edtPw->text(), QLatin1String(c.text)) << c.stored;
        EXPECT_EQ(p.cbbPw->currentText(), QLatin1String(c.key)) << c.stored;
        EXPECT_EQ(p.User(), QLatin1String(c.stored));
        EXPECT_EQ(p.Password(), QLatin1String(c.stored));
    }
    // Mode 0 is the clipboard button. Mode 1 is set first so that going back to 0 is a real
    // change.
    p.SetInsertMode(1);
    EXPECT_EQ(p.InsertMode(), 1);
    p.SetInsertMode(0);
    EXPECT_TRUE(p.rbtnZwischenablage->isChecked());

    // Without a program password the box stays off.
    ProgramPasswordKey = 0;
    p.show();
    EXPECT_FALSE(p.cbxPasswortAnzeigen->isEnabled());
    // A disabled box ignores clicks, so the test enables it by force. The click handler then has
    // to look at the program password itself, take the tick back and disable the box again.
    p.cbxPasswortAnzeigen->setEnabled(true);
    p.cbxPasswortAnzeigen->click();
    EXPECT_FALSE(p.cbxPasswortAnzeigen->isChecked());
    EXPECT_FALSE(p.cbxPasswortAnzeigen->isEnabled());
    EXPECT_EQ(p.edtPw->echoMode(), QLineEdit::Password);
    p.hide();

    // The key is set while the dialog is hidden; the box must be enabled once it is shown again.
    ProgramPasswordKey = 4711;
    p.show();
    p.SetPassword(QStringLiteral("geheim<FK_ENTER>"));
    // Showing and hiding the password is no edit. The flag is compared with its earlier value
    // because what it is at this point does not matter here.
    const bool changedBefore = p.IsChanged();
    ASSERT_TRUE(p.cbxPasswortAnzeigen->isEnabled());
    p.cbxPasswortAnzeigen->click();
    EXPECT_EQ(p.edtPw->echoMode(), QLineEdit::Normal);
    p.cbxPasswortAnzeigen->click();
    EXPECT_EQ(p.edtPw->echoMode(), QLineEdit::Password);
    EXPECT_EQ(p.IsChanged(), changedBefore);

    // The password shows nowhere else.
    EXPECT_FALSE(p.windowTitle().contains(QLatin1String("geheim")));
    // Goes through the child widgets except the password field itself. A widget without a text
    // property yields an empty string there, so the same check fits all kinds of widgets.
    for (QWidget *w : p.findChildren<QWidget *>()) {
        if (w == p.edtPw)
            continue;
        EXPECT_FALSE(w->toolTip().contains(QLatin1String("geheim")) ||
                     w->accessibleName().contains(QLatin1String("geheim")) ||
                     w->property("text").toString().contains(QLatin1String("geheim")))
            << w->objectName().toStdString();
    }
    p.close();
}

// Each insert method shows its picture just before its button: the clipboard for pasting,
// the keyboard for typing. The two are drawn, not empty, and tell themselves apart.
TEST_F(EntryDialogs, TheInsertMethodsShowTheirPicturesBesideTheirButtons)
{
    PasswordEntryDialog p;
    // The positions compared below come from the layout, so the dialog has to be shown first.
    p.show();
    const struct {
        QLabel *picture;
        QRadioButton *button;
    } methods[] = {{p.imgZwischenablage, p.rbtnZwischenablage}, {p.imgTastatur, p.rbtnTastatur}};
    QList<QImage> images;
    for (const auto &m : methods) {
        ASSERT_TRUE(m.picture && m.button);
        EXPECT_TRUE(m.picture->isVisible());
        // A picture must end before its button begins. The vertical ranges need only overlap,
        // which means the same row even if the heights differ.
        const QRect pic = m.picture->geometry(), button = m.button->geometry();
        EXPECT_LE(pic.right(), button.left()) << m.button->objectName().toStdString();
        EXPECT_TRUE(pic.top() < button.bottom() && button.top() < pic.bottom());
        const QImage image = m.picture->pixmap().toImage();
        ASSERT_FALSE(image.isNull());
        // Counts the pixels that are not fully transparent; more than a quarter must be. For a
        // picture of 16 by 16 that is more than 64 of 256.
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(drawn, image.width() * image.height() / 4) << m.button->objectName().toStdString();
        images << image;
    }
    // The keyboard's picture stands after the clipboard's button, not before it.
    EXPECT_LE(p.rbtnZwischenablage->geometry().right(), p.imgTastatur->geometry().left());
    // Compares the pixels, so two labels with the same drawing would be noticed.
    EXPECT_NE(images[0], images[1]);
    p.close();
}

// The macro button opens the macro editor and returns once it is closed. The test therefore queues
// its work on the editor before the click and checks the result afterwards.
TEST_F(EntryDialogs, ThePasswordRowsMacroComesFromTheMacroEditor)
{
    PasswordEntryDialog p;
    p.edtName->setText(QStringLiteral("Mail"));
    p.edtMakro->setText(QStringLiteral("Away=True"));
    // These two names are what the editor is to offer in cbbAbfrage.
    p.QueryNames = [] { return QStringList{QStringLiteral("#Ask{Tee}#"), QStringLiteral("#Ask{Essen}#")}; };
    bool seen = false;
    QTimer::singleShot(0, [&] {
        // Runs inside the editor's own event loop, when macroEditor points to the open editor. An
        // assertion that fails here leaves just the lambda, so seen tells the test body whether
        // this part was reached.
        MacroEditor *m = macroEditor;
        ASSERT_TRUE(m);
        seen = true;
        // The macro belongs to the password row, so its name comes from there and cannot be
        // edited.
        EXPECT_FALSE(m->edtMakroName->isEnabled());
        EXPECT_EQ(m->edtMakroName->text(), QStringLiteral("Mail"));
        EXPECT_EQ(m->cbbAbfrage->count(), 2);
        m->show();
        // The blank at the end must be gone when the macro arrives in the row.
        m->memMakro->setPlainText(QStringLiteral("Away=False "));
        m->btnOK->click();
    });
    p.btnMakroClick();
    EXPECT_TRUE(seen);
    EXPECT_EQ(p.edtMakro->text(), QStringLiteral("Away=False"));
    // The pointer is empty again after the click; the second run below gets an editor of its own.
    EXPECT_TRUE(macroEditor.isNull());

    // Cancelled: the macro stays.
    QTimer::singleShot(0, [] {
        if (macroEditor) {
            // The text is changed before cancelling, so an editor that handed it over anyway would
            // be noticed.
            macroEditor->memMakro->setPlainText(QStringLiteral("Close=All"));
            macroEditor->btnAbbrechen->click();
        }
    });
    p.btnMakroClick();
    EXPECT_EQ(p.edtMakro->text(), QStringLiteral("Away=False"));
}

} // namespace

namespace
{
// A text pasted into a memo beyond what the list takes is cut, and the memo says so and by
// how much; a text that fits says nothing.
TEST_F(EntryDialogs, PastedTextsCutAtTheLimitSaySo)
{
    MacroEditor macro;
    macro.LoadMacro(QString(), QString(), false);
    TextBlockEditor block;
    block.LoadEntry(QString(), QString(), QString());
    // The macro memo takes 255 characters and the text-block memo 2048. So 300 lose 45, 2100 lose
    // 52, and 2000 fit; the last row is the one that must stay silent.
    struct Case {
        QDialog *dialog;
        QPlainTextEdit *memo;
        int pasted, limit;
    } cases[] = {
        {&macro, macro.memMakro, 300, 255},
        {&block, block.memTextbaustein, 2100, 2048},
        {&block, block.memTextbaustein, 2000, 2048},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pasted);
        c.dialog->show();
        c.memo->clear();
        // The application has a single tool tip, so one left over from the row before would spoil
        // the check that a fitting text shows none.
        QToolTip::hideText();
        QApplication::processEvents();
        c.memo->setFocus();
        // The text goes through the clipboard and Ctrl+V, so that it enters the memo the way a
        // user's paste does.
        QApplication::clipboard()->setText(QString(c.pasted, u'x'));
        QTest::keyClick(c.memo, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c.memo->toPlainText().size(), qMin(c.pasted, c.limit));
        if (c.pasted > c.limit) {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), QStringLiteral("Der Text ist auf %1 Zeichen gekürzt, %2 Zeichen wurden abgeschnitten.")
                                            .arg(c.limit)
                                            .arg(c.pasted - c.limit));
        } else {
            EXPECT_FALSE(QToolTip::isVisible());
        }
        c.dialog->hide();
    }
}
} // namespace

namespace
{
// An example inserted with its own button until the memo holds more than the list takes:
// the memo says so at once, also after the click moved the focus from the button back to
// the memo.
TEST_F(EntryDialogs, ExamplesInsertedBeyondTheLimitSaySo)
{
    // One macro and one query, both of them examples longer than half the limit, as asserted
    // below.
    const struct {
        bool query;
        int index;
    } cases[] = {{false, 7}, {true, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query ? "query" : "macro");
        MacroEditor editor;
        if (c.query)
            editor.LoadQuery(QStringLiteral("#ASK{Zeitraum}#"), QString());
        else
            editor.LoadMacro(QString(), QString(), false);
        editor.show();
        editor.activateWindow();
        // Keyboard focus moves between widgets of the active window, so without this wait the
        // change from the button to the memo might not take place.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        QComboBox *examples = c.query ? editor.cbbQuery : editor.cbbMacros;
        QPushButton *insert = c.query ? editor.btnQueryExample : editor.btnMakroExample;
        examples->setCurrentIndex(c.index);
        const QString example = c.query ? QueryExampleText(c.index) : MacroExampleText(c.index);
        // Together the two assertions allow 128 to 254 characters: one copy fits, and the second
        // is the one that crosses the limit.
        ASSERT_LT(example.size(), 255);
        ASSERT_GT(2 * example.size(), 255);
        QToolTip::hideText();
        QTest::mouseClick(insert, Qt::LeftButton);
        EXPECT_FALSE(QToolTip::isVisible()) << "the first insert fits";
        QTest::mouseClick(insert, Qt::LeftButton);
        EXPECT_EQ(editor.memMakro->toPlainText().size(), 255);
        EXPECT_TRUE(QToolTip::isVisible()) << "the cut text goes without a word";
        // The number cut is what two copies have beyond 255; an example of 200 characters would
        // lose 145.
        EXPECT_EQ(QToolTip::text(),
                  QStringLiteral("Der Text ist auf 255 Zeichen gekürzt, %1 Zeichen wurden abgeschnitten.")
                      .arg(2 * example.size() - 255));
        QToolTip::hideText();
    }
}
} // namespace
