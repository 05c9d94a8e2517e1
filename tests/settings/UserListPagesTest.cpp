// The user lists live apart from the options window's pages: the desktop tools change them
// while the window was never shown, the pages made at its first show show them as they are,
// an edit on a page reaches the tools and the file, and a list read from its file is written
// back unchanged.

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"
#include "settings/ListPages.h"
#include "settings/OptionsWindow.h"
#include "tests/common/TestFiles.h"
#include "tools/ClipboardHistory.h"
#include "tools/MacroEditor.h"
#include "tools/SwitcherValues.h"
#include "tools/TextOutput.h"
#include "tools/UserLists.h"

namespace
{

const char *const FixtureLists[] = {"Launcher.lst", "Macro.lst", "Query.lst", "TextBlock.lst", "Clipboard.lst"};

class UserListPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        UserDir = dir.path() + QStringLiteral("/");
        UserIniFile = dir.filePath(QStringLiteral("tymclock.ini"));
        Portable = false;
        OptionsWindow::ShowErrorHook = [](const QString &, const QString &) {};
    }
    void TearDown() override
    {
        w.reset();
        OptionsWindow::ShowErrorHook = nullptr;
        OptionsWindow::ExecEditorHook = nullptr;
        UserIniFile.clear();
        UserDir.clear();
    }
    // The fixture's list files in the user folder, their first line naming where they lie.
    QMap<QString, QByteArray> putFixtureLists()
    {
        QMap<QString, QByteArray> written;
        for (const char *name : FixtureLists) {
            QByteArray bytes = readFile(QStringLiteral(TYM_FIXTURES_DIR "/user-lists/") + QLatin1String(name));
            bytes.replace("@FOLDER@", dir.path().toUtf8());
            QFile f(dir.filePath(QLatin1String(name)));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            written.insert(QLatin1String(name), bytes);
        }
        return written;
    }
    // The window as the program starts it: loaded, its lists the tools', never shown.
    void start()
    {
        w = std::make_unique<OptionsWindow>();
        w->LoadAtStart();
        SetUserLists(w->Lists());
        w->LoadUserLists(QString());
        ASSERT_FALSE(w->PagesBuilt());
        ASSERT_EQ(w->valClipboard, nullptr);
    }
    static QStringList shownRows(const TSwitcherValues *panel)
    {
        QStringList rows;
        for (int i = 0; i < panel->lstListe->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = panel->lstListe->topLevelItem(i);
            QStringList cells;
            for (int c = 0; c < panel->lstListe->columnCount(); ++c)
                cells << item->text(c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    QTemporaryDir dir;
    std::unique_ptr<OptionsWindow> w;
};

// What the clipboard history records while the window was never shown is on the clipboard
// page when it comes up; a deleted and an unticked row as well.
TEST_F(UserListPagesTest, ListsChangedByToolsBeforeTheFirstShowAreOnThePages)
{
    putFixtureLists();
    start();
    TClipboardHistory history;
    ASSERT_TRUE(history.Capture(QStringLiteral("kopiert\nvorhin"), false));
    ASSERT_TRUE(UserLists().DeleteRow(TUserLists::Clipboard, 2)); // "eins"
    w->Lists()->Model(TUserLists::Macros)->SetChecked(0, false);

    w->SelectCategoryOf("tabClipboard");
    w->show();
    ASSERT_TRUE(w->valClipboard && w->valMakro);
    EXPECT_EQ(shownRows(w->valClipboard),
              (QStringList{QStringLiteral("kopiert¶vorhin|kopiert¶vorhin"),
                           QStringLiteral("zwei Zeilen¶hier|zwei Zeilen¶hier")}));
    EXPECT_TRUE(w->valClipboard->btnSpeichern->isEnabled()) << "the recorded rows are not saved yet";
    ASSERT_GT(w->valMakro->lstListe->topLevelItemCount(), 0);
    EXPECT_EQ(w->valMakro->lstListe->topLevelItem(0)->checkState(0), Qt::Unchecked);

    // Changes while the page is shown appear at once.
    ASSERT_TRUE(history.Capture(QStringLiteral("noch einer"), false));
    EXPECT_EQ(shownRows(w->valClipboard).value(0), QStringLiteral("noch einer|noch einer"));
    ASSERT_TRUE(UserLists().Save(TUserLists::Clipboard));
    EXPECT_FALSE(w->valClipboard->btnSpeichern->isEnabled());
    w->hide();
}

// A text block changed on its page, as the user does it (the row clicked, "Ändern", the
// text typed, OK), is what the text output inserts at once, and in the file after "Speichern".
TEST_F(UserListPagesTest, AnEntryEditedOnItsPageReachesTheToolsAndTheFile)
{
    putFixtureLists();
    start();
    w->SelectCategoryOf("tabTextbausteine");
    w->show();
    TSwitcherValues *blocks = w->valTextbaustein;
    ASSERT_TRUE(blocks);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));

    QTreeWidget *rows = blocks->lstListe;
    const QRect second = rows->visualItemRect(rows->topLevelItem(1));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(blocks->SelectedIndex(), 1);
    OptionsWindow::ExecEditorHook = [](QDialog *d) {
        auto *e = qobject_cast<TextBlockEditor *>(d);
        if (!e)
            return false;
        e->show();
        e->memTextbaustein->setFocus();
        QTest::keyClick(e->memTextbaustein, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(e->memTextbaustein, QStringLiteral("\\Archiv"));
        auto *ok = e->findChild<QPushButton *>(QStringLiteral("btnOK"));
        if (!ok)
            return false;
        QTest::mouseClick(ok, Qt::LeftButton);
        return e->result() == QDialog::Accepted;
    };
    QTest::mouseClick(blocks->btnAendern, Qt::LeftButton);
    const QString changed = QStringLiteral("C:\\Daten\\neu\\Archiv");
    TTextOutput output;
    EXPECT_EQ(output.LookupBlock(QStringLiteral("pfad")), changed);
    EXPECT_EQ(shownRows(blocks).value(1).section(u'|', 1, 1), changed);

    ASSERT_TRUE(blocks->btnSpeichern->isEnabled());
    QTest::mouseClick(blocks->btnSpeichern, Qt::LeftButton);
    TUserList saved(UserListConfig(TUserListKind::TextBlocks));
    saved.FileName = dir.filePath(QStringLiteral("TextBlock.lst"));
    ASSERT_EQ(saved.Load(), TUserList::LoadResult::Loaded);
    EXPECT_EQ(saved.LookupContent(QStringLiteral("Pfad"), QString()), changed);
    EXPECT_EQ(saved.GetContent(0), QStringLiteral("Mit freundlichen Grüßen\r\n\tMax")) << "the other row kept";
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(output.LookupBlock(QStringLiteral("Pfad")), changed);
}

// Lists read from their files, shown on their pages and saved are the same bytes: the pages
// change nothing of a list they only show (check marks, order, escapes, Windows-1252).
TEST_F(UserListPagesTest, ListsReadFromTheirFilesAreWrittenBackUnchanged)
{
    const QString userId = UserId;
    UserId = QStringLiteral("Tester-7");
    const QMap<QString, QByteArray> written = putFixtureLists();
    start();
    for (int l = TUserLists::Programs; l <= TUserLists::Clipboard; ++l)
        w->Lists()->Model(TUserLists::List(l))->Clock = [] {
            return EncodeDate(2026, 3, 14) + EncodeTime(9, 26, 53, 0); // the fixtures' date
        };
    w->show();
    for (TSwitcherValues *panel : {w->valProgStarter, w->valMakro, w->valAbfrage, w->valTextbaustein, w->valClipboard}) {
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->btnSpeichern->isEnabled()) << panel->objectName().toStdString();
    }
    w->hide();
    for (int l = TUserLists::Programs; l <= TUserLists::Clipboard; ++l)
        ASSERT_TRUE(UserLists().Save(TUserLists::List(l)));
    for (const char *name : FixtureLists)
        EXPECT_EQ(readFile(dir.filePath(QLatin1String(name))), written.value(QLatin1String(name))) << name;
    UserId = userId;
}

} // namespace
