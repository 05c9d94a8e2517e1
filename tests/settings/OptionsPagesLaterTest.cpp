// The options window makes its pages only when it is first shown. A window whose pages were
// made after the load and after settings and user lists changed meanwhile must show every
// control as a window whose pages were there all along: the same values, texts, lists,
// enabled and hidden states and colours.

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "foundation/IniFile.h"
#include "foundation/ProgramState.h"
#include "settings/ListPages.h"
#include "settings/OptionsWindow.h"
#include "tests/common/TestFiles.h"
#include "tools/SwitcherValues.h"

namespace
{

// The control's name after the names of its named parents: the list pages' panels hold
// controls of the same names.
QString pathOf(const QWidget *c, const QWidget *window)
{
    // Names are put in front while walking up, so the outermost named parent comes first. Names
    // beginning with "qt_" are Qt's own inner widgets; they and unnamed parents are left out.
    QString path = c->objectName();
    for (const QWidget *p = c->parentWidget(); p && p != window; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            path = p->objectName() + QLatin1Char('/') + path;
    return path;
}

// What a user sees of each named control, one line per control.
std::map<QString, QString> shownControls(const OptionsWindow &w)
{
    std::map<QString, QString> shown;
    for (const QWidget *c : w.findChildren<QWidget *>()) {
        // A control without a name of its own could not be matched with its partner in the other
        // window.
        if (c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // isHidden and not isVisible: in a window that is not on screen isVisible is false
        // whatever the control's own state, while isHidden still tells which ones were hidden
        // themselves.
        QStringList line{QString::fromLatin1(c->metaObject()->className()),
                         c->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"),
                         c->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"),
                         c->toolTip(),
                         c->palette().color(QPalette::Window).name(),
                         c->palette().color(QPalette::Base).name(),
                         c->palette().color(QPalette::WindowText).name(),
                         c->font().toString()};
        // Separate ifs and no else chain, because qobject_cast also matches derived classes: a
        // check box is met as a QAbstractButton and a masked edit as a QLineEdit.
        if (auto *l = qobject_cast<const QLabel *>(c))
            line << l->text();
        if (auto *b = qobject_cast<const QAbstractButton *>(c))
            line << b->text() << (b->isChecked() ? QStringLiteral("checked") : QString());
        if (auto *g = qobject_cast<const QGroupBox *>(c))
            line << g->title();
        // The title of the file picker is a property of the edit and cannot be seen in its text,
        // so it is read by itself.
        if (auto *e = qobject_cast<const QLineEdit *>(c))
            line << e->text() << QString::number(e->isReadOnly()) << QString::number(e->maxLength())
                 << e->property("pickTitle").toString();
        if (auto *cb = qobject_cast<const QComboBox *>(c)) {
            line << QString::number(cb->currentIndex()) << cb->currentText();
            // The entries are listed as well, since two boxes can show the same text and still
            // offer different choices.
            for (int i = 0; i < cb->count(); ++i)
                line << cb->itemText(i);
        }
        if (auto *sp = qobject_cast<const QSpinBox *>(c))
            line << QString::number(sp->value());
        if (auto *d = qobject_cast<const QDateEdit *>(c))
            line << d->date().toString(Qt::ISODate);
        if (auto *k = qobject_cast<const QKeySequenceEdit *>(c))
            line << k->keySequence().toString();
        if (auto *p = qobject_cast<const QPlainTextEdit *>(c))
            line << p->toPlainText();
        if (auto *bar = qobject_cast<const QProgressBar *>(c))
            line << QString::number(bar->value());
        if (auto *lw = qobject_cast<const QListWidget *>(c))
            for (int i = 0; i < lw->count(); ++i)
                line << lw->item(i)->text();
        if (auto *t = qobject_cast<const QTreeWidget *>(c)) {
            for (int column = 0; column < t->columnCount(); ++column)
                line << t->headerItem()->text(column);
            // The iterator only takes a tree that is not const; nothing is changed through it. It
            // visits nested items too.
            for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(t)); *it; ++it) {
                for (int column = 0; column < t->columnCount(); ++column)
                    line << (*it)->text(column);
                // Three digits for each item: "210" is checked, expanded and not selected.
                line << QString::number((*it)->checkState(0)) + QString::number((*it)->isExpanded()) +
                            QString::number((*it)->isSelected());
            }
        }
        // Two controls with the same path and class would share one key and the later line would
        // replace the earlier one; the parents' names in the path keep the list pages' panels
        // apart.
        shown[pathOf(c, &w) + QLatin1Char('#') + QString::fromLatin1(c->metaObject()->className())] =
            line.join(QLatin1Char('|'));
    }
    return shown;
}

// Points the program's global places at a temporary folder and fixes the time, so that two windows
// made one after the other start from the same input and any difference comes from when their
// pages were made.
class OptionsPagesLaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserDir = dir.path() + QStringLiteral("/");
        UserIniFile = dir.filePath(QStringLiteral("tymclock.ini"));
        Portable = false;
        // The messages are swallowed; these tests compare controls only.
        OptionsWindow::ShowErrorHook = [](const QString &, const QString &) {};
        // A fixed moment. With the real clock, a value derived from the present could differ
        // between the two windows only because one was made later.
        OptionsWindow::NowHook = [] { return 46300.4; };
    }
    void TearDown() override
    {
        // The hooks and places are global and outlive the fixture, so they are put back for the
        // tests that follow. Portable is reset too, since one test here turns it on.
        OptionsWindow::ShowErrorHook = nullptr;
        OptionsWindow::NowHook = nullptr;
        UserIniFile.clear();
        UserDir.clear();
        Portable = false;
    }
    // Lists of the user in the user folder, read by both windows.
    void putUserLists()
    {
        for (const char *name : {"Launcher.lst", "Macro.lst", "Query.lst", "TextBlock.lst", "Clipboard.lst"}) {
            QByteArray bytes = readFile(QStringLiteral(TYM_FIXTURES_DIR "/user-lists/") + QLatin1String(name));
            // The stored lists carry a placeholder where a folder belongs; it becomes this test's
            // folder before a window reads them.
            bytes.replace("@FOLDER@", dir.path().toUtf8());
            QFile f(dir.filePath(QLatin1String(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    }
    void writeSettings(const QString &text)
    {
        TMemIniFile ini;
        // The text goes in first and the file is named afterwards; UpdateFile then writes it
        // there.
        ini.setText(text);
        ini.Rename(UserIniFile, false);
        ASSERT_TRUE(ini.UpdateFile());
    }

    // A new folder for each test, deleted with the fixture.
    QTemporaryDir dir;
};

using Changes = std::vector<std::pair<const char *, QVariant>>;

// What the desktop tools do to the user lists: a copied text recorded, a program deleted, a
// macro ticked, a password entry without a password (no row).
void changeLists(OptionsWindow &w)
{
    // The later window is given these changes while it has no pages, so the lists must work
    // without any control. The same calls in the same order go to both windows, since the row
    // numbers below depend on what came before.
    TOptionsUserLists &lists = *w.Lists();
    lists.AddEntry(TUserLists::Clipboard, QStringLiteral("neu kopiert"), QStringLiteral("neu kopiert"), true);
    lists.TrimToMaxRows(TUserLists::Clipboard);
    lists.DeleteRow(TUserLists::Programs, 0);
    lists.Model(TUserLists::Macros)->SetChecked(1, true);
    lists.AddEntry(TUserLists::Passwords, QStringLiteral("Bank"), QStringLiteral("max"), false);
}

// One window with its pages made before the load, one with its pages made at its show after
// the load and the changes; the changes reach the first after its pages were made.
void expectTheSame(const Changes &changes)
{
    // This window is the yardstick: each value it loads and each change reaches controls that
    // already exist.
    OptionsWindow early;
    early.BuildPages();
    early.LoadAtStart();
    early.LoadUserLists(QString());
    for (const auto &[name, value] : changes)
        early.Settings().setValue(QLatin1String(name), value);
    changeLists(early);

    OptionsWindow later;
    later.LoadAtStart();
    later.LoadUserLists(QString());
    // Without these checks the comparison could pass for the wrong reason: if the load had already
    // made pages, both windows would have gone the same way. One name is a plain setting, the
    // other a list page.
    EXPECT_FALSE(later.PagesBuilt());
    EXPECT_EQ(later.findChild<QWidget *>(QStringLiteral("edtMontag")), nullptr);
    EXPECT_EQ(later.findChild<QWidget *>(QStringLiteral("valMakro")), nullptr);
    for (const auto &[name, value] : changes)
        later.Settings().setValue(QLatin1String(name), value);
    changeLists(later);
    // Called directly, so neither window is on screen while they are compared; that show itself
    // makes the pages has a test of its own.
    later.BuildPages();

    // Guards the pointer that is used in the next check.
    ASSERT_TRUE(later.valClipboard);
    if (later.Lists()->RowCount(TUserLists::Clipboard) > 1) // the user's lists were read
        EXPECT_EQ(later.valClipboard->lstListe->topLevelItem(0)->text(0), QStringLiteral("neu kopiert"));

    const auto a = shownControls(early);
    const auto b = shownControls(later);
    // Two empty maps would also be equal, so a large number of controls is required first.
    EXPECT_GT(a.size(), 500u);
    // Goes through the first window's controls, so it finds those that are missing or different in
    // the second. The loop after it finds those that only the second has; both directions are
    // needed.
    for (const auto &[name, line] : a) {
        const auto other = b.find(name);
        if (other == b.end())
            ADD_FAILURE() << "missing on the later pages: " << name.toStdString();
        else
            EXPECT_EQ(other->second.toStdString(), line.toStdString()) << name.toStdString();
    }
    for (const auto &[name, line] : b)
        if (!a.count(name))
            ADD_FAILURE() << "only on the later pages: " << name.toStdString();
}

TEST_F(OptionsPagesLaterTest, PagesMadeAtTheFirstShowLookAsPagesMadeWithTheWindow)
{
    // The settings reach a window in two ways, from the file at the load or through setValue
    // afterwards. Each case uses at most one of them, so a failure tells which way is at fault.
    const struct {
        const char *what;
        QString file;
        Changes changes;
    } cases[] = {
        {"defaults", QString(), {}},
        {"a settings file with states that enable and hide controls",
         QStringLiteral(
             "[Optionen]\r\nrbtnFlexibleRegelung_Checked=True\r\ncbxMikropauseUntaetig_Checked=True\r\n"
             "cbxRecentDelete_Checked=False\r\ncbxAkkuEntladenMelden_Checked=False\r\n"
             "cbxPublishAbsence_Checked=True\r\ncbxUSBstick_Checked=True\r\n"
             "rbtnQorbBeenden_Checked=True\r\ncbxUserIdSource_Checked=True\r\n"
             "edtNieArbeitMakro_Text=Beep\r\ngrpInnen_ItemIndex=2\r\ncbbStadt_Text=Berlin\r\n"),
         {}},
        {"settings changed before the first show",
         QString(),
         {{"rbnVeraCrypt", true},
          {"rbtnVollzeitmitarbeiter", true},
          {"cbxRuhepauseUntaetig", true},
          {"cbxAkkuLadenMelden", false},
          {"cbxRecentDelete", false},
          {"edtNieArbeitMakroAnzeige", QString()},
          {"cbxUSBstick", true},
          {"cbxUserIdSource", true},
          {"grpAussen", 1},
          {"cbbStadt", QStringLiteral("Hamburg")}}},
    };
    // Once is enough: the rounds below remove only the settings file and not the lists.
    putUserLists();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases without a text must start with no file, not with the one of the round before.
        QFile::remove(UserIniFile);
        if (!c.file.isEmpty())
            writeSettings(c.file);
        expectTheSame(c.changes);
    }
}

TEST_F(OptionsPagesLaterTest, TheFirstShowMakesThePages)
{
    OptionsWindow w;
    w.LoadAtStart();
    EXPECT_FALSE(w.PagesBuilt());
    // This time nothing but show is called, so it alone must have made the pages.
    w.show();
    EXPECT_TRUE(w.PagesBuilt());
    EXPECT_NE(w.findChild<QLineEdit *>(QStringLiteral("edtMontag")), nullptr);
    w.hide();
}

// Switching activity recording off moves a standby choice of absence to ending the program,
// also while the standby page was never made.
TEST_F(OptionsPagesLaterTest, AbsenceAtStandbyFollowsTheRecordingWithoutThePage)
{
    // Kept and put back at the end, because the switch is global and other tests read it.
    const bool recording = ActivityRecording;
    ActivityRecording = true;
    OptionsWindow w;
    w.LoadAtStart();
    // Chosen while recording is still on; the step under test is what happens to this choice when
    // recording goes off.
    w.Settings().setBool(QStringLiteral("rbtnAbwesenheit"), true);
    ActivityRecording = false;
    // Called by hand with no sender, since without the page there is no control that could have
    // been clicked.
    w.HibernateClick(nullptr);
    EXPECT_FALSE(w.PagesBuilt());
    // The two settings belong to one choice, so both must move in the store although no radio
    // buttons are there to switch each other off.
    EXPECT_TRUE(w.Settings().boolValue(QStringLiteral("rbtnQorbBeenden")));
    EXPECT_FALSE(w.Settings().boolValue(QStringLiteral("rbtnAbwesenheit")));
    ActivityRecording = recording;
}

TEST_F(OptionsPagesLaterTest, APortableInstallationsPagesMadeLaterKeepItsPlacesFixed)
{
    // Set before a window is made, because the load reads it. TearDown turns it off again.
    Portable = true;
    expectTheSame({});
    OptionsWindow w;
    w.LoadAtStart();
    // No settings file was written in this test, so these two values come from the portable start
    // itself.
    EXPECT_TRUE(w.Settings().boolValue(QStringLiteral("cbxUsbIni")));
    EXPECT_TRUE(w.Settings().boolValue(QStringLiteral("cbxUsbUserDir")));
}

} // namespace
