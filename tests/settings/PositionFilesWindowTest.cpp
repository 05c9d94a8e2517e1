// The position-file maintenance window: names of both layout shapes (and of neither),
// sorting by size as numbers, deleting with and without the question for the current
// layout, and the selection after the last row went.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>

#include "foundation/FormStorage.h"
#include "foundation/ProgramState.h"
#include "settings/PositionFilesWindow.h"

namespace
{

// Checks the maintenance of position files in three layers: splitting a file name into layout and
// monitors, deleting by name against a list, and the window over three files of known size. The
// window tests call its slots directly, and a hook answers the question before a deletion and
// counts how often it is asked. Most of them scan the folder first, as the rows and shownNames()
// are filled from it. shownNames() is in row order, so an index into it is also a row of the tree.
TEST(PositionFileNames, LayoutAndMonitorsOfBothShapes)
{
    // A minus sign before a coordinate belongs to the number, while the last dash separates the
    // monitor count: "-1920_0_3840_1200-2" is four coordinates and two monitors. The extension may
    // be in capitals. A name without a monitor count, or with three coordinates, is neither shape.
    struct Case {
        const char *name, *layout, *monitors;
    } cases[] = {
        {"Pos_1920x1080-1.ini", "1920 x 1080", "1"},
        {"Pos_1280x800-1.INI", "1280 x 800", "1"},
        {"Pos_0_0_3840_1080-2.ini", "0,0 --> 3840,1080", "2"},
        {"Pos_-1920_0_3840_1200-2.ini", "-1920,0 --> 3840,1200", "2"},
        // Another shape under the same mask lists with empty fields.
        {"Pos_old.ini", "", ""},
        {"Pos_1920x1080.ini", "", ""},
        {"Pos_1_2_3-1.ini", "", ""},
    };
    for (const Case &c : cases) {
        // Filled beforehand, so that the test notices if a name that does not match leaves the old
        // contents in place of empty fields.
        QString layout = QStringLiteral("stale"), monitors = QStringLiteral("stale");
        posfiles::ParseName(QLatin1String(c.name), layout, monitors);
        EXPECT_EQ(layout, QLatin1String(c.layout)) << c.name;
        EXPECT_EQ(monitors, QLatin1String(c.monitors)) << c.name;
    }
    EXPECT_EQ(posfiles::SizeText(12345), QStringLiteral("12.345"));
    EXPECT_EQ(posfiles::SizeText(1234567), QStringLiteral("1.234.567"));
    EXPECT_EQ(posfiles::SizeText(987), QStringLiteral("987"));
}

TEST(PositionFileNames, OnlyListedPlainNamesAreDeleted)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("user")));
    const QString userDir = dir.filePath(QStringLiteral("user/"));
    for (const char *name : {"user/Pos_1x1-1.ini", "outside.ini", "user/Pos_2x2-1.ini"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The path outside the folder is put on the list on purpose: being listed is not enough, the
    // name must also be plain. Pos_2x2-1.ini is the opposite case, a plain name in the folder that
    // is not listed.
    const QStringList listed{QStringLiteral("Pos_1x1-1.ini"), QStringLiteral("../outside.ini")};
    EXPECT_FALSE(posfiles::DeleteListed(userDir, QStringLiteral("../outside.ini"), listed));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("outside.ini"))));
    EXPECT_FALSE(posfiles::DeleteListed(userDir, QStringLiteral("Pos_2x2-1.ini"), listed));
    EXPECT_TRUE(QFileInfo::exists(userDir + QStringLiteral("Pos_2x2-1.ini")));
    EXPECT_TRUE(posfiles::DeleteListed(userDir, QStringLiteral("Pos_1x1-1.ini"), listed));
    EXPECT_FALSE(QFileInfo::exists(userDir + QStringLiteral("Pos_1x1-1.ini")));
}

// Gives each test three files and a counted answer to the question. A test sets answer before it
// deletes; asked shows whether the window asked at all.
class PositionFilesWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The slash at the end is needed, because file names are appended to UserDir as they are.
        UserDir = dir.path() + u'/';
        UserIniFile = dir.filePath(QStringLiteral("tymclock.ini"));
        // Name order and size order differ; a text compare would put 12.345 first.
        file(QStringLiteral("Pos_1600x900-1.ini"), 12345);
        file(QStringLiteral("Pos_1024x768-1.ini"), 9876);
        file(QStringLiteral("Pos_0_0_2560_1024-2.ini"), 50);
        PositionFilesWindow::ConfirmHook = [this](const QString &) {
            ++asked;
            return answer;
        };
    }
    void TearDown() override
    {
        PositionFilesWindow::ConfirmHook = nullptr;
        UserDir.clear();
        UserIniFile.clear();
    }
    void file(const QString &name, int size)
    {
        QFile f(UserDir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
    }
    static QString selectedName(PositionFilesWindow &f)
    {
        return f.selectedRow() >= 0 ? f.shownNames().at(f.selectedRow()) : QString();
    }

    QTemporaryDir dir;
    int asked = 0;
    bool answer = false;
};

TEST_F(PositionFilesWindowTest, SizeSortsAsNumbersAndAClickTurnsTheOrder)
{
    PositionFilesWindow f;
    f.ScanPositionFiles();
    // Column 3 holds the size. As texts the order would be 12.345, 50, 9.876; as numbers it is 50,
    // 9876, 12345.
    f.lstScreenFilesColumnClick(3);
    EXPECT_EQ(f.shownNames(),
              (QStringList{"Pos_0_0_2560_1024-2.ini", "Pos_1024x768-1.ini", "Pos_1600x900-1.ini"}));
    f.lstScreenFilesColumnClick(3);
    EXPECT_EQ(f.shownNames().first(), QStringLiteral("Pos_1600x900-1.ini"));
    // 1 stands for descending, reached by the second click on the same column.
    EXPECT_EQ(f.SortDir, 1);
    auto *list = f.findChild<QTreeWidget *>("lstScreenFiles");
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("12.345"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("1600 x 900"));
}

TEST_F(PositionFilesWindowTest, SortChoiceIsKeptForTheNextWindow)
{
    {
        // The first window is closed and destroyed before the next one is built, so the choice can
        // only come from what was stored. The second click makes the direction differ from that of
        // a first click.
        PositionFilesWindow f;
        f.lstScreenFilesColumnClick(3);
        f.lstScreenFilesColumnClick(3);
        f.close();
    }
    PositionFilesWindow again;
    EXPECT_EQ(again.ColumnToSort, 3);
    EXPECT_EQ(again.SortDir, 1);
}

TEST_F(PositionFilesWindowTest, DeletingTheLastRowSelectsTheNewLastRow)
{
    PositionFilesWindow f;
    f.show(); // shown: the selection follows the deleted row
    f.ScanPositionFiles();
    f.lstScreenFilesColumnClick(3);
    auto *list = f.findChild<QTreeWidget *>("lstScreenFiles");
    // Row 2 is the largest file. Once it is gone only rows 0 and 1 exist, and the selection has to
    // move up to row 1, Pos_1024x768-1.ini.
    list->setCurrentItem(list->topLevelItem(2));
    f.btnDeleteClick();
    EXPECT_EQ(asked, 0) << "another layout's file goes without a question";
    EXPECT_FALSE(QFileInfo::exists(UserDir + QStringLiteral("Pos_1600x900-1.ini")));
    EXPECT_EQ(f.shownNames().size(), 2);
    EXPECT_EQ(selectedName(f), QStringLiteral("Pos_1024x768-1.ini"));
}

TEST_F(PositionFilesWindowTest, TheCurrentLayoutsFileGoesOnlyAfterYes)
{
    // The name depends on the screens of the machine running the test, so it is asked for and not
    // written out.
    const QString current = QFileInfo(FormPosFileName(UserDir)).fileName();
    file(current, 10);
    PositionFilesWindow f;
    f.ScanPositionFiles();
    const int row = int(f.shownNames().indexOf(current));
    ASSERT_GE(row, 0);
    auto *list = f.findChild<QTreeWidget *>("lstScreenFiles");
    // No comes first, because the file must still be there for the second round.
    for (bool yes : {false, true}) {
        answer = yes;
        // The row is looked up again in each round, as the list may have been filled anew since.
        list->setCurrentItem(list->topLevelItem(int(f.shownNames().indexOf(current))));
        f.btnDeleteClick();
        EXPECT_EQ(QFileInfo::exists(UserDir + current), !yes);
    }
    EXPECT_EQ(asked, 2);
}

} // namespace

namespace
{
// Every column of the list is wide enough for its caption and its texts, and the list shows
// all of them at the window's first size, in either language.
TEST_F(PositionFilesWindowTest, EveryColumnFitsAtTheFirstSizeInEitherLanguage)
{
    const int saved = LanguageOffset;
    for (int language : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = language;
        PositionFilesWindow f;
        f.show();
        f.ScanPositionFiles();
        auto *list = f.findChild<QTreeWidget *>("lstScreenFiles");
        QHeaderView *header = list->header();
        const QFontMetrics items(list->font());
        const QFontMetrics captions(header->font());
        // Captions and cells are measured each in their own font, and the wider of the two
        // decides. The right edge must also lie within the viewport, or the user would have to
        // scroll sideways.
        for (int c = 0; c < 5; ++c) {
            int needed = captions.horizontalAdvance(list->headerItem()->text(c));
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                needed = std::max(needed, items.horizontalAdvance(list->topLevelItem(i)->text(c)));
            EXPECT_GE(header->sectionSize(c), needed) << language << " column " << c;
            EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c), list->viewport()->width())
                << language << " column " << c << " ends outside the list";
        }
    }
    // Reached even when a column fails, since EXPECT does not leave the test; later tests find the
    // language they had.
    LanguageOffset = saved;
}
} // namespace
