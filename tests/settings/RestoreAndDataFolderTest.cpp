// Restoring dated backups and undoing it, moving the data folder and the settings file, the
// [USB] section and the update bookkeeping.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

#include "foundation/DateTime.h"
#include "foundation/Format.h"
#include "foundation/IniFile.h"
#include "foundation/Locations.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"
#include "settings/DataPlaces.h"
#include "settings/MenuTrees.h"
#include "settings/OptionsWindow.h"
#include "settings/RestoreBackup.h"
#include "settings/UpdateBookkeeping.h"

namespace
{
using namespace restorebackup;

// Creates the missing parent folders before it opens the file, so a test can name a deep path such
// as "2026/leer/Notiz.txt" in one call. An existing file is emptied first. ASSERT_TRUE leaves this
// helper, not the calling test: a failed open is recorded as a failure and the test runs on
// without the file.
void writeFolderFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened reads as "<missing>" and not as empty bytes. A comparison with the
// expected content therefore fails visibly, while an existing empty file still gives an empty
// result.
QByteArray readFolderFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below folder with its content, by relative path.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    // Folders are not recorded, just the files in them: an empty folder leaves no trace in the
    // map, so a test that cares about one has to look for it separately.
    QMap<QString, QByteArray> files;
    for (const QString &n : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        files.insert(n, readFolderFile(folder + "/" + n));
    // Each level calls itself for its subfolders and puts the folder name before the keys it gets
    // back, so "Jahr.txt" found in "2024" becomes "2024/Jahr.txt". Called on a temporary,
    // asKeyValueRange takes the map over, which keeps it alive for the whole loop.
    for (const QString &sub : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        for (auto [rel, bytes] : filesBelow(folder + "/" + sub).asKeyValueRange())
            files.insert(sub + "/" + rel, bytes);
    return files;
}

// Gives each test its own temporary tree with three separate places: backup, data and settings.
// The settings file lies outside the data folder here. The content tells which state a file is in:
// "heute" is the current one and "damals" the one from the backup of 2025_03_28.
class RestoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = dir.path() + "/";
        places = {root + "backup", root + "data/", root + "settings/tymclock.ini"};
        writeFolderFile(places.userDir + "Arbeitszeit.txt", "heute");
        writeFolderFile(places.iniFile, "[Optionen]\r\nx=heute\r\n");
        // The menu tree lies beside the settings file, not in the data folder. No Times.akt is
        // made, so a test can tell a tree that was replaced from one that was added.
        writeFolderFile(root + "settings/Menu.akt",
                        menutrees::EncodeTreeFile(menutrees::MenuMagic, {{1, 1}, {2, 2}}));
        backup("2025_03_28", "damals");
    }
    // A dated folder holds the data file and the settings file side by side, both marked with the
    // same word. Tree files are missing from it until a test adds them.
    void backup(const QString &folder, const QByteArray &what)
    {
        const QString b = root + "backup/" + folder + "/";
        writeFolderFile(b + "Arbeitszeit.txt", what);
        writeFolderFile(b + "tymclock.ini", "[Optionen]\r\nx=" + what + "\r\n");
    }
    QTemporaryDir dir;
    QString root;
    Places places;
};

TEST_F(RestoreTest, TheListShowsOnlyDatedFoldersOldestFirstInEitherLanguage)
{
    // SetUp already made 2025_03_28. Of these four just 2025_03_31 may join it in the list: a date
    // with a suffix, the undo folder and any other name must be left out.
    for (const char *name : {"2025_03_31", "2025_03_28_2", "Undo", "Alt"})
        QDir().mkpath(root + "backup/" + name);
    // The language is a global that outlives the test. It is put back at the end together with the
    // name tables, which have to be loaded again after each change of the offset.
    const int saved = LanguageOffset;
    // 28 March 2025 is a Friday and 31 March a Monday. Both languages expect the same "Fr" and
    // "Mo", so the weekday in a line must not change with the language.
    const struct {
        int offset;
        QStringList lines;
    } cases[] = {
        {LanguageGerman, {"Fr\t2025_03_28", "Mo\t2025_03_31"}},
        {LanguageEnglish, {"Fr\t2025_03_28", "Mo\t2025_03_31"}},
    };
    for (const auto &c : cases) {
        LanguageOffset = c.offset;
        LoadNameTables();
        // Starts with the opposite of the expected result, so the check below also proves that the
        // call sets the flag. The call after the loop does the same with false.
        bool later = true;
        // The backup folder is passed in quotation marks here and without them below; both forms
        // must be understood. Seen from 1 April neither folder lies in the future, so the flag has
        // to come back false.
        const QList<ListLine> lines = DatedBackups('"' + places.backupDir + '"', QDate(2025, 4, 1), &later);
        QStringList texts, folders;
        for (const ListLine &l : lines)
            texts << l.text, folders << l.folder;
        EXPECT_EQ(texts, c.lines) << c.offset;
        EXPECT_EQ(folders, (QStringList{"2025_03_28", "2025_03_31"}));
        EXPECT_FALSE(later);
    }
    LanguageOffset = saved;
    LoadNameTables();
    bool later = false;
    // Seen from 30 March, the folder 2025_03_31 is dated later than the given day, and that is
    // what the flag reports.
    DatedBackups(places.backupDir, QDate(2025, 3, 30), &later);
    EXPECT_TRUE(later);
    EXPECT_TRUE(DatedBackups(root + "nirgends", QDate(2025, 4, 1)).isEmpty());
}

TEST_F(RestoreTest, ARestoreKeepsTheCurrentStateForUndo)
{
    const QByteArray menuBefore = readFolderFile(root + "settings/Menu.akt");
    const auto dataBefore = filesBelow(places.userDir);
    // This tree differs from the one SetUp wrote, so the bytes of Menu.akt show whether the
    // current or the restored tree is in place.
    writeFolderFile(root + "backup/2025_03_28/Menu.akt",
                    menutrees::EncodeTreeFile(menutrees::MenuMagic, {{1, 2}, {2, 2}}));
    // The two flags choose the parts: the first the data folder, the second the settings file with
    // the tree files beside it. Other tests set just one of them.
    const Outcome o = Restore(places, "2025_03_28", true, true);
    EXPECT_EQ(o.refused, Refusal::None);
    EXPECT_TRUE(o.errors.isEmpty()) << o.errors.join('\n').toStdString();
    EXPECT_TRUE(o.dataRestored && o.iniRestored && o.dataUndoSaved && o.iniUndoSaved && o.restartNeeded);
    EXPECT_EQ(readFolderFile(places.userDir + "Arbeitszeit.txt"), "damals");
    EXPECT_TRUE(readFolderFile(places.iniFile).contains("x=damals"));
    EXPECT_EQ(o.companionsCopied, QStringList{"Menu.akt"});
    // The undo folder must hold the tree as it was before the restore overwrote it; without that
    // copy the undo below would have nothing to bring back.
    EXPECT_EQ(readFolderFile(UndoFolder(places.backupDir) + "Menu.akt"), menuBefore);

    const Outcome u = Undo(places, true, true);
    EXPECT_TRUE(u.dataRestored && u.iniRestored);
    EXPECT_EQ(readFolderFile(places.userDir + "Arbeitszeit.txt"), "heute");
    EXPECT_TRUE(readFolderFile(places.iniFile).contains("x=heute"));
    EXPECT_EQ(readFolderFile(root + "settings/Menu.akt"), menuBefore);
    // The undo copy of the settings file lies beside that of the data: it goes back to the
    // settings file's folder only.
    EXPECT_EQ(filesBelow(places.userDir), dataBefore);
}

TEST_F(RestoreTest, TheUndoOfTheSettingsTakesAwayTheTreesTheRestoreBrought)
{
    // Before: a menu tree, no times tree. The backup brings both.
    const QByteArray menuBefore = readFolderFile(root + "settings/Menu.akt");
    ASSERT_FALSE(menuBefore.isEmpty());
    // A precondition for the last check: the undo can be seen to remove Times.akt only if the file
    // did not exist before the restore.
    ASSERT_FALSE(QFile::exists(root + "settings/Times.akt"));
    writeFolderFile(root + "backup/2025_03_28/Menu.akt",
                    menutrees::EncodeTreeFile(menutrees::MenuMagic, {{1, 2}, {2, 2}}));
    writeFolderFile(root + "backup/2025_03_28/Times.akt",
                    menutrees::EncodeTreeFile(menutrees::TimesMagic, {{2, 2}, {3, 1}}));
    const Outcome o = Restore(places, "2025_03_28", false, true);
    ASSERT_TRUE(o.iniRestored) << o.errors.join('\n').toStdString();
    EXPECT_EQ(o.companionsCopied, (QStringList{"Menu.akt", "Times.akt"}));

    // Undoing means two different things for the trees here. Menu.akt existed before and gets its
    // old bytes back, while Times.akt came with the restore and has to disappear.
    const Outcome u = Undo(places, false, true);
    EXPECT_TRUE(u.iniRestored);
    EXPECT_TRUE(u.errors.isEmpty()) << u.errors.join('\n').toStdString();
    EXPECT_TRUE(readFolderFile(places.iniFile).contains("x=heute"));
    EXPECT_EQ(readFolderFile(root + "settings/Menu.akt"), menuBefore);
    EXPECT_FALSE(QFile::exists(root + "settings/Times.akt"));
}

TEST_F(RestoreTest, ACutOrForeignTreeFileLeavesTheTreesAndTheRestGoesOn)
{
    const QByteArray whole = menutrees::EncodeTreeFile(menutrees::TimesMagic, {{2, 2}, {3, 1}});
    const QByteArray before = readFolderFile(root + "settings/Menu.akt");
    writeFolderFile(root + "backup/2025_03_28/Menu.akt", "fremde Datei");
    // Two kinds of damage in one backup: Menu.akt has foreign content from its first byte, and
    // Times.akt begins correctly but lacks its last three bytes. Both must be refused, and the
    // settings file is restored all the same.
    writeFolderFile(root + "backup/2025_03_28/Times.akt", whole.left(whole.size() - 3));
    const Outcome o = Restore(places, "2025_03_28", false, true);
    EXPECT_TRUE(o.iniRestored);
    EXPECT_EQ(o.companionsRefused, (QStringList{"Menu.akt", "Times.akt"}));
    EXPECT_EQ(readFolderFile(root + "settings/Menu.akt"), before);
    EXPECT_FALSE(QFile::exists(root + "settings/Times.akt"));
    EXPECT_TRUE(readFolderFile(places.iniFile).contains("x=damals"));
    EXPECT_TRUE(IsWholeTreeFile(whole, "Times.akt"));
    // The same complete bytes pass as Times.akt and fail as Menu.akt: the file name decides which
    // kind of tree is expected, so a whole tree under the wrong name is refused too.
    EXPECT_FALSE(IsWholeTreeFile(whole, "Menu.akt"));
}

TEST_F(RestoreTest, AMissingOrNestedBackupFolderIsRefusedAndNothingIsDeleted)
{
    // An undo copy of an earlier restore, and data inside what would be emptied.
    writeFolderFile(UndoFolder(places.backupDir) + "alt.txt", "undo");
    // Each case passes its own places to the restore, while the checks in the loop look at the
    // folders of the fixture. In the third case the data lies inside the undo folder, so clearing
    // that folder for a new undo copy would delete the user's data.
    const struct {
        const char *name;
        Places p;
        Refusal refusal;
    } cases[] = {
        {"missing", {root + "nirgends", places.userDir, places.iniFile}, Refusal::NoBackupFolder},
        {"empty field", {"", places.userDir, places.iniFile}, Refusal::NoBackupFolder},
        {"data inside backup",
         {root + "backup", root + "backup/Undo/data/", places.iniFile},
         Refusal::Nested},
        {"backup inside data",
         {places.userDir + "sicherung", places.userDir, places.iniFile},
         Refusal::Nested},
    };
    // Gives the nested backup folder a real dated folder, so that this case is refused for the
    // nesting and not because there is nothing to restore.
    QDir().mkpath(places.userDir + "sicherung/2025_03_28");
    writeFolderFile(root + "backup/Undo/data/wichtig.txt", "bleibt");
    for (const auto &c : cases) {
        const Outcome o = Restore(c.p, "2025_03_28", true, true);
        EXPECT_EQ(o.refused, c.refusal) << c.name;
        EXPECT_FALSE(o.dataRestored || o.iniRestored) << c.name;
        EXPECT_EQ(readFolderFile(UndoFolder(places.backupDir) + "alt.txt"), "undo") << c.name;
        EXPECT_EQ(readFolderFile(root + "backup/Undo/data/wichtig.txt"), "bleibt") << c.name;
        EXPECT_EQ(readFolderFile(places.userDir + "Arbeitszeit.txt"), "heute") << c.name;
    }
}

TEST_F(RestoreTest, ADataRestoreFailingMidwayPutsTheSavedStateBack)
{
    writeFolderFile(root + "backup/2025_03_28/zweite.txt", "damals");
    writeFolderFile(places.userDir + "zweite.txt", "heute");
    // The second file cannot be replaced: its folder entry is a folder in the data.
    QFile::remove(places.userDir + "zweite.txt");
    // A folder that is not empty now stands where the restore wants to write the file zweite.txt.
    // A file cannot take its place, so the copy fails at this point.
    QDir().mkpath(places.userDir + "zweite.txt");
    writeFolderFile(places.userDir + "zweite.txt/inhalt", "heute");
    // Just the data is restored. The failure must leave Arbeitszeit.txt with "heute", report an
    // error and ask for no restart, since in the end nothing has changed.
    const Outcome o = Restore(places, "2025_03_28", true, false);
    EXPECT_FALSE(o.dataRestored);
    EXPECT_FALSE(o.restartNeeded);
    EXPECT_FALSE(o.errors.isEmpty());
    EXPECT_EQ(readFolderFile(places.userDir + "Arbeitszeit.txt"), "heute");
}

// Run once at the first step of the next save of a file, from the hook every save calls.
std::function<void()> atFirstSaveStep;
// Has the signature of the save hook, so it is called at every step of every save but acts only
// once per stored function.
void runAtFirstSaveStep(SafeFileStep, const QString &)
{
    // The function is taken out of the variable before it is called. Later steps, and any saves
    // made by the function itself, then find it empty. An empty variable also tells the test that
    // the function has run.
    if (auto swap = std::exchange(atFirstSaveStep, nullptr))
        swap();
}

// A colleague who may write a shared backup folder renames one of its folders and puts a
// link to a folder of his own in its place, just as the restore starts to copy. The restore
// either brings back the real backup or nothing; no byte of his folder reaches the data
// folder or the settings file, and none of the user's reaches his.
TEST_F(RestoreTest, AFolderSwappedForALinkWhileTheRestoreCopiesIsNeverUsed)
{
    // In the first case the dated folder is swapped: the restore still has to deliver the real
    // "damals", and the undo goes back to "heute". In the second the undo folder is swapped: the
    // restore succeeds, but the undo finds a link and refuses it, so "damals" stays.
    const struct {
        const char *swapped; // the folder of the backup folder that is swapped
        const char *data;    // what the data folder then holds
        const char *afterUndo;
    } cases[] = {
        {"2025_03_28", "damals", "heute"},
        // The undo copy was made in the real folder; a link under its name is refused.
        {"Undo", "damals", "damals"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.swapped);
        // Every case gets a fresh tree of its own, because the swap leaves the backup folder
        // changed: the real folder is then called "moved" and a link has its old name.
        QTemporaryDir caseDir;
        const QString r = caseDir.path() + "/";
        const Places p{r + "backup", r + "data/", r + "settings/tymclock.ini"};
        writeFolderFile(p.userDir + "Arbeitszeit.txt", "heute");
        writeFolderFile(p.iniFile, "[Optionen]\r\nx=heute\r\n");
        writeFolderFile(r + "backup/2025_03_28/Arbeitszeit.txt", "damals");
        writeFolderFile(r + "backup/2025_03_28/tymclock.ini", "[Optionen]\r\nx=damals\r\n");
        const QString other = r + "colleague";
        writeFolderFile(other + "/Arbeitszeit.txt", "fremd");
        writeFolderFile(other + "/tymclock.ini", "[Optionen]\r\nx=fremd\r\n");
        const auto his = filesBelow(other);

        // Captures the variables of this round by reference, so it must not outlive the round.
        // Should the hook never call it, the reset after the restore still drops it.
        atFirstSaveStep = [&] {
            const QString swapped = r + "backup/" + c.swapped;
            ASSERT_TRUE(QDir().rename(swapped, r + "backup/moved"));
            ASSERT_TRUE(QFile::link(other, swapped));
        };
        // Set just around the restore. The undo further down runs without the hook and meets the
        // link already in place.
        SafeFileStepHook = runAtFirstSaveStep;
        const Outcome o = Restore(p, "2025_03_28", true, true);
        SafeFileStepHook = nullptr;
        EXPECT_FALSE(atFirstSaveStep) << "the swap was not made";
        atFirstSaveStep = nullptr;

        EXPECT_TRUE(o.dataRestored && o.iniRestored) << o.errors.join('\n').toStdString();
        EXPECT_EQ(readFolderFile(p.userDir + "Arbeitszeit.txt"), c.data);
        EXPECT_TRUE(readFolderFile(p.iniFile).contains(QByteArray("x=") + c.data));
        // Comparing the whole tree of the colleague's folder shows that nothing was written,
        // changed or removed there through the link. The same check follows the undo, which has
        // its own chance to go through it.
        EXPECT_EQ(filesBelow(other), his);

        Undo(p, true, true);
        EXPECT_EQ(readFolderFile(p.userDir + "Arbeitszeit.txt"), c.afterUndo);
        EXPECT_TRUE(readFolderFile(p.iniFile).contains(QByteArray("x=") + c.afterUndo));
        EXPECT_EQ(filesBelow(other), his);
        for (const QByteArray &bytes : filesBelow(p.userDir))
            EXPECT_FALSE(bytes.contains("fremd"));
    }
}

TEST(DataPlaces, FoldersCompareAsTheFileSystemSeesThem)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    QDir().mkpath(d + "/Daten");
    // The link gives the same folder a second name. The checks with it can succeed only if links
    // are resolved and not if the paths are compared as text.
    QFile::link(d + "/Daten", d + "/Verweis");
    EXPECT_TRUE(dataplaces::SameFolder(d + "/Daten", d + "/Daten/"));
    EXPECT_TRUE(dataplaces::SameFolder('"' + d + "/Daten/\"", d + "/./Daten"));
    EXPECT_TRUE(dataplaces::SameFolder(d + "/Verweis", d + "/Daten"));
    EXPECT_FALSE(dataplaces::SameFolder(d + "/daten", d + "/Daten")); // case counts
    // The folder "neu" does not exist, yet it counts as lying inside the folder the link points
    // to: the existing part of a path has to be resolved even when its end is missing.
    EXPECT_TRUE(dataplaces::FoldersNest(d + "/Daten/neu/", d + "/Verweis"));
    // "Daten2" begins with the text "Daten" but is a neighbour and not a subfolder, so nesting
    // must be decided by whole folder names.
    EXPECT_FALSE(dataplaces::FoldersNest(d + "/Daten2", d + "/Daten"));
    EXPECT_TRUE(dataplaces::SameFile(d + "/Verweis/x.ini", d + "/Daten/x.ini"));
}

TEST(UpdateBookkeeping, TheSearchTimeIsStoredInIsoAndReadInEitherForm)
{
    // A TDateTime counts days, with the time of day as the fraction, so a date and a time can be
    // added.
    const TDateTime t = EncodeDate(2025, 3, 28) + EncodeTime(14, 5, 9);
    EXPECT_EQ(updatebook::StoredSearchTime(t), "2025-03-28T14:05:09");
    // The separator decides the order: with dots the day comes first, with slashes the month. The
    // last form uses the 12-hour clock, where 2:05:09 PM must become 14:05:09.
    for (const char *text :
         {"2025-03-28T14:05:09", "28.03.2025 14:05:09", "03/28/2025 14:05:09", "3/28/2025 2:05:09 PM"}) {
        TDateTime read = 0;
        EXPECT_TRUE(updatebook::ReadSearchTime(text, read)) << text;
        // One second is about 0.0000116 of a day, so a tolerance of 0.000001 forgives rounding but
        // not a result that is one second off.
        EXPECT_NEAR(read, t, 1e-6) << text;
    }
    // Text that cannot be read must leave the caller's value alone; the 7 would show any write.
    TDateTime untouched = 7;
    EXPECT_FALSE(updatebook::ReadSearchTime("gestern", untouched));
    EXPECT_EQ(untouched, 7);
}

// The pages in the options window.
class DataPagesTest : public ::testing::Test
{
protected:
    // The paths and flags are globals the window works with, so they are set before it is created
    // and loaded. The settings file belongs in the data folder here, unlike in RestoreTest, and
    // the section [ICH] in the main parameter file matches UserSection.
    void SetUp() override
    {
        root = dir.path() + "/";
        UserDir = root + "data/";
        UserIniFile = root + "data/tymclock.ini";
        MainIniFile = root + "main/qor_main.ini";
        UserSection = "ICH";
        Portable = false;
        SkipDataSave = false;
        Terminating = false;
        writeFolderFile(UserDir + "Arbeitszeit.txt", "heute");
        writeFolderFile(MainIniFile, "[ICH]\r\n");
        // The three hooks stand in for the dialogs, so no test waits for a user. Errors, notices
        // and questions go into one list in the order they appear, and a check of its size
        // therefore counts them together.
        OptionsWindow::ShowErrorHook = [this](const QString &, const QString &t) { messages << t; };
        OptionsWindow::ShowInfoHook = [this](const QString &t) { messages << t; };
        OptionsWindow::AskHook = [this](const QString &t) {
            messages << t;
            return answer;
        };
        form = std::make_unique<OptionsWindow>();
        form->LoadAtStart();
        form->FormShow();
        form->FormActivate();
    }
    void TearDown() override
    {
        // The window goes first, while its hooks and paths are still valid. The hooks hold a
        // pointer to this fixture and the paths lead into a temporary folder that is about to be
        // deleted, so none of them may remain for the next test.
        form.reset();
        OptionsWindow::ShowErrorHook = nullptr;
        OptionsWindow::ShowInfoHook = nullptr;
        OptionsWindow::AskHook = nullptr;
        Terminating = false;
        SkipDataSave = false;
        UserDir.clear();
        UserIniFile.clear();
        MainIniFile.clear();
    }
    QPushButton *button(const char *name) { return form->findChild<QPushButton *>(name); }
    // The main parameter file cannot be written: a file holds its folder's name.
    void blockMainIni()
    {
        // A path that leads through an ordinary file can be neither opened nor created. Unlike
        // missing write permission, this also holds when the tests run as root.
        writeFolderFile(root + "blocker", "");
        MainIniFile = root + "blocker/qor_main.ini";
    }

    QTemporaryDir dir;
    QString root;
    std::unique_ptr<OptionsWindow> form;
    QStringList messages;
    bool answer = false;
};

TEST_F(DataPagesTest, TheCurrentFolderAgainInAnyFormLeavesTheButtonsOff)
{
    // The folder in use without its final slash, in quotation marks and with a "./" in the path:
    // none of these is a change, so there is nothing to apply. The name "Data" below differs in
    // case and counts as another folder.
    for (const QString &same :
         {QString(root + "data"), QString('"' + root + "data/\""), QString(root + "./data/")}) {
        form->Settings().setText("dirUserPath", same);
        EXPECT_FALSE(button("btnUserPathVerwenden")->isEnabled()) << same.toStdString();
    }
    form->Settings().setText("dirUserPath", root + "Data");
    EXPECT_TRUE(button("btnUserPathVerwenden")->isEnabled());
}

TEST_F(DataPagesTest, AnUnwritableMainParameterFileKeepsEverythingWhereItWas)
{
    QDir().mkpath(root + "neu");
    // The target already holds a file, so copying there asks a question first. The answer is set
    // to yes in the loop so that the action goes on until it meets the main parameter file.
    writeFolderFile(root + "neu/Arbeitszeit.txt", "andere");
    blockMainIni();
    bool saved = false;
    form->OnSaveDataNow = [&saved] { saved = true; };
    for (const char *action : {"btnUserPathVerwenden", "btnUserPathKopieren"}) {
        messages.clear();
        // Has to be typed again in each round, because the failed action before it put the field
        // back to the current folder.
        form->Settings().setText("dirUserPath", root + "neu");
        answer = true;
        button(action)->click();
        EXPECT_EQ(UserDir, root + "data/") << action;
        EXPECT_FALSE(SkipDataSave) << action;
        EXPECT_FALSE(form->RestartNeeded) << action;
        EXPECT_TRUE(messages.contains(text(36))) << action;
        EXPECT_EQ(form->Settings().textValue("dirUserPath"), root + "data") << action;
    }
    // Looked at after both rounds, so it shows that at least one of the two actions had the data
    // saved before it failed.
    EXPECT_TRUE(saved);
    EXPECT_EQ(readFolderFile(UserDir + "Arbeitszeit.txt"), "heute");
}

TEST_F(DataPagesTest, CopyingIntoAFolderThatHoldsFilesAsksFirst)
{
    writeFolderFile(root + "neu/Arbeitszeit.txt", "andere");
    form->Settings().setText("dirUserPath", root + "neu");
    answer = false;
    button("btnUserPathKopieren")->click();
    // The one message is the question itself. After a no, neither the target nor the folder in use
    // may change.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(readFolderFile(root + "neu/Arbeitszeit.txt"), "andere");
    EXPECT_EQ(UserDir, root + "data/");

    // An empty target is used without asking; the place goes into the main parameter file.
    messages.clear();
    // This folder does not exist yet, so the copy has to create it. The single message checked
    // below is the notice, which proves that no question was asked.
    form->Settings().setText("dirUserPath", root + "leer");
    button("btnUserPathKopieren")->click();
    EXPECT_EQ(messages, QStringList{text(35)});
    EXPECT_EQ(readFolderFile(root + "leer/Arbeitszeit.txt"), "heute");
    EXPECT_EQ(UserDir, root + "leer/");
    EXPECT_TRUE(form->RestartNeeded);
    EXPECT_EQ(OpenMainIni().ReadString("ICH", "UserPath", ""), root + "leer/");
}

TEST_F(DataPagesTest, ACopiedSettingsFileGetsItsExtensionAndStaysOwnerOnly)
{
    writeFolderFile(UserIniFile, "[Optionen]\r\n");
    // The source can be read by others on purpose: a copy that simply took over its permissions
    // would fail the check below, which wants no read right for group or others.
    QFile::setPermissions(UserIniFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    int changed = 0;
    form->OnSettingsFileChanged = [&changed](QObject *) { ++changed; };
    // Typed without an extension; the file, the global path and the entry in the main parameter
    // file must all end in ".ini".
    form->Settings().setText("fnmIniPlace", root + "anders/einstellung");
    QDir().mkpath(root + "anders");
    button("btnIniPlaceKopieren")->click();
    const QString copy = root + "anders/einstellung.ini";
    EXPECT_EQ(UserIniFile, copy);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(QFile::permissions(copy) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    EXPECT_EQ(OpenMainIni().ReadString("ICH", "IniPlace", ""), copy);

    // A file that does not exist is not taken.
    form->Settings().setText("fnmIniPlace", root + "fehlt.ini");
    button("btnIniPlaceVerwenden")->click();
    EXPECT_EQ(UserIniFile, copy);
    // The one message belongs to the missing file, so the successful copy before it gave none.
    EXPECT_EQ(messages.size(), 1);
}

// "Datei dahin kopieren" to a place that cannot be written (a folder that is not there, a
// file where the folder should be): the user is told which place, and the settings file in
// use, its place in the main parameter file and the chosen place in the field all stay.
TEST_F(DataPagesTest, ASettingsFileCopyThatCannotBeWrittenIsReportedAndChangesNothing)
{
    writeFolderFile(UserIniFile, "[Optionen]\r\nedtMontag_Text=7:30\r\n");
    writeFolderFile(root + "blocker", "");
    const QByteArray mainBefore = readFolderFile(MainIniFile);
    int changed = 0;
    form->OnSettingsFileChanged = [&changed](QObject *) { ++changed; };
    auto *field = form->findChild<QLineEdit *>("fnmIniPlace");
    ASSERT_TRUE(field);
    // In the first case the folder is missing, in the second a file stands in its place. The
    // second name also lacks its extension, and both the message and the field must show it with
    // ".ini" added.
    const struct {
        const char *typed, *target;
    } cases[] = {
        {"fehlt/einstellung.ini", "fehlt/einstellung.ini"},
        {"blocker/einstellung", "blocker/einstellung.ini"},
    };
    for (const auto &c : cases) {
        messages.clear();
        field->selectAll();
        // Real key presses replace the selected text, so the field and the button go through the
        // same signals as when a user types.
        QTest::keyClicks(field, root + c.typed);
        ASSERT_TRUE(button("btnIniPlaceKopieren")->isEnabled()) << c.typed;
        button("btnIniPlaceKopieren")->click();
        const QString target = root + c.target;
        ASSERT_EQ(messages.size(), 1) << c.typed;
        EXPECT_EQ(messages[0], Format(text(9050), {QDir::toNativeSeparators(target)})) << c.typed;
        EXPECT_EQ(UserIniFile, root + "data/tymclock.ini") << c.typed;
        EXPECT_EQ(changed, 0) << c.typed;
        // The failed copy must not leave a partial file behind at the target.
        EXPECT_FALSE(QFileInfo::exists(target)) << c.typed;
        EXPECT_EQ(field->text(), target) << c.typed;
        EXPECT_TRUE(button("btnIniPlaceKopieren")->isEnabled()) << c.typed << ": it can be tried again";
    }
    EXPECT_EQ(readFolderFile(MainIniFile), mainBefore);
    EXPECT_EQ(readFolderFile(UserIniFile), "[Optionen]\r\nedtMontag_Text=7:30\r\n");
}

TEST_F(DataPagesTest, TheUsbSectionIsWrittenAndReadBack)
{
    form->Settings().setBool("cbxUSBstick", true);
    EXPECT_TRUE(form->findChild<QCheckBox *>("cbxUsbEspeak")->isEnabled());
    form->Settings().setBool("cbxUsbEspeak", true);
    form->Settings().setBool("cbxUsbIni", false);
    form->Settings().setBool("cbxUsbUserDir", true);
    EXPECT_TRUE(form->WriteUsbSection());
    const MainParameterFile main = OpenMainIni();
    // The default passed to each read is the opposite of the expected value, here and in the next
    // two checks. A missing key would therefore fail the test instead of passing unnoticed.
    EXPECT_TRUE(main.ReadBool("USB", "USB", false));
    EXPECT_TRUE(main.ReadBool("USB", "eSpeakOnUSB", false));
    EXPECT_FALSE(main.ReadBool("USB", "IniOnUSB", true));
    EXPECT_TRUE(UsbMode && ESpeakOnUsb && !IniOnUsb);
    // The data folder's place went to [USB] with the stick.
    EXPECT_EQ(main.ReadString("USB", "UserPath", ""), UserDir);

    blockMainIni();
    form->Settings().setBool("cbxUsbEspeak", false);
    EXPECT_FALSE(form->WriteUsbSection());
    form->Settings().setBool("cbxUSBstick", false);
    form->Settings().setBool("cbxUsbEspeak", false);
    EXPECT_FALSE(form->findChild<QCheckBox *>("cbxUsbEspeak")->isEnabled());
    // TearDown does not touch these three globals, so the test sets them itself and the next one
    // does not start in stick mode.
    UsbMode = ESpeakOnUsb = false;
    IniOnUsb = true;
}

TEST_F(DataPagesTest, RestoreAndUndoFromThePage)
{
    writeFolderFile(UserIniFile, "[Optionen]\r\nx=heute\r\n");
    writeFolderFile(root + "backup/2025_03_28/Arbeitszeit.txt", "damals");
    writeFolderFile(root + "backup/2025_03_28/tymclock.ini", "[Optionen]\r\nx=damals\r\n");
    QDir().mkpath(root + "backup/Alt");
    form->Settings().setText("dirBackup", root + "backup");
    form->btnRefreshRestoreListClick();
    auto *list = form->findChild<QListWidget *>("lbxRestore");
    // 28 March 2025 is a Friday, the fifth day counted from Monday, and the line shows the first
    // two letters of its name. The folder "Alt" has no date and must not appear.
    ASSERT_EQ(form->RestoreListLines(), QStringList{text(163 + 5).left(2) + "\t2025_03_28"});
    EXPECT_FALSE(button("btnRestore")->isEnabled());
    list->setCurrentRow(0);
    // Uses click and not setChecked, because only a click also sends the clicked signal.
    form->findChild<QCheckBox *>("cbxRestoreDaten")->click();
    ASSERT_TRUE(button("btnRestore")->isEnabled());
    button("btnRestore")->click();
    EXPECT_EQ(readFolderFile(UserDir + "Arbeitszeit.txt"), "damals");
    EXPECT_TRUE(SkipDataSave);
    EXPECT_TRUE(form->RestartNeeded);
    auto *undoData = form->findChild<QCheckBox *>("cbxUndoDaten");
    EXPECT_TRUE(undoData->isEnabled());
    // The undo stays possible after the restart: its state is in the settings file.
    EXPECT_EQ(TMemIniFile(UserIniFile).ReadString("Undo", "cbxUndoDaten_Enabled", ""), "True");

    undoData->setChecked(true);
    ASSERT_TRUE(button("btnRestoreUndo")->isEnabled());
    button("btnRestoreUndo")->click();
    EXPECT_EQ(readFolderFile(UserDir + "Arbeitszeit.txt"), "heute");
    // Once the undo has been carried out its box is switched off again, so the same undo cannot be
    // started twice.
    EXPECT_FALSE(undoData->isEnabled());
}

// The undo brings back the data folder as it was before the restore: what the restore added
// goes again, and what came after the restore stays.
TEST_F(DataPagesTest, UndoTakesAwayWhatTheRestoreAddedAndNothingElse)
{
    // With the backup below, this covers a file that is overwritten, files added at the top and in
    // an existing folder, a new folder, and a new folder that contains just another folder. The
    // undo has to treat each of them correctly.
    writeFolderFile(UserDir + "2024/Arbeitszeit_202412.txt", "Dezember");
    const QString dated = root + "backup/2025_03_28/";
    writeFolderFile(dated + "Arbeitszeit.txt", "damals");
    writeFolderFile(dated + "2024/Arbeitszeit_202412.txt", "Dezember, damals");
    writeFolderFile(dated + "2024/Jahr.txt", "Jahr");
    writeFolderFile(dated + "2025/Arbeitszeit_202503.txt", "März");
    writeFolderFile(dated + "2026/leer/Notiz.txt", "Notiz");
    writeFolderFile(dated + "Neu.txt", "neu");
    const auto before = filesBelow(UserDir);
    form->Settings().setText("dirBackup", root + "backup");
    form->btnRefreshRestoreListClick();
    form->findChild<QListWidget *>("lbxRestore")->setCurrentRow(0);
    form->findChild<QCheckBox *>("cbxRestoreDaten")->click();
    button("btnRestore")->click();
    // Makes sure that the restore really added its files; otherwise the undo would pass without
    // having anything to remove.
    ASSERT_EQ(readFolderFile(UserDir + "2025/Arbeitszeit_202503.txt"), "März");
    ASSERT_EQ(readFolderFile(UserDir + "Neu.txt"), "neu");

    // Written after the restart, in a folder the restore made and beside the others.
    writeFolderFile(UserDir + "2025/Arbeitszeit_202504.txt", "April");
    writeFolderFile(UserDir + "Nachher.txt", "nachher");
    auto *undoData = form->findChild<QCheckBox *>("cbxUndoDaten");
    ASSERT_TRUE(undoData->isEnabled());
    undoData->click();
    button("btnRestoreUndo")->click();

    // The folder 2025 came with the restore but now also holds the April file. The undo must take
    // out the March file and leave the folder standing.
    auto expected = before;
    expected.insert("2025/Arbeitszeit_202504.txt", "April");
    expected.insert("Nachher.txt", "nachher");
    // The settings file keeps the state of the undo boxes: it changes on its own.
    auto found = filesBelow(UserDir);
    found.remove("tymclock.ini");
    expected.remove("tymclock.ini");
    EXPECT_EQ(found, expected);
    // The comparison above does not see empty folders, so this checks that 2026 and its subfolder
    // went together with the file in them.
    EXPECT_FALSE(QFileInfo::exists(UserDir + "2026"));
    // Only the notices of the restarts: no copy failed.
    for (const QString &m : std::as_const(messages))
        EXPECT_FALSE(m.contains(UserDir)) << m.toStdString();
}

// The restore button follows the boxes at the click itself: on exactly when a line is
// selected and a box is ticked.
TEST_F(DataPagesTest, TheRestoreButtonFollowsEachClickOfItsBoxes)
{
    writeFolderFile(root + "backup/2025_03_28/Arbeitszeit.txt", "damals");
    form->Settings().setText("dirBackup", root + "backup");
    form->btnRefreshRestoreListClick();
    auto *list = form->findChild<QListWidget *>("lbxRestore");
    auto *data = form->findChild<QCheckBox *>("cbxRestoreDaten");
    auto *ini = form->findChild<QCheckBox *>("cbxRestoreIniDatei");
    ASSERT_TRUE(list && data && ini);
    // The steps build on each other and must stay in this order. A click toggles its box, so the
    // same action ticks it at one step and unticks it at another. At "data unticked" the button
    // stays on because the INI file is still ticked.
    const struct {
        const char *what;
        std::function<void()> act;
        bool enabled;
    } steps[] = {
        {"nothing ticked, no line", [] {}, false},
        {"INI file ticked, no line", [&] { ini->click(); }, false},
        {"a line selected", [&] { list->setCurrentRow(0); }, true},
        {"INI file unticked", [&] { ini->click(); }, false},
        {"data ticked", [&] { data->click(); }, true},
        {"INI file ticked as well", [&] { ini->click(); }, true},
        {"data unticked", [&] { data->click(); }, true},
        {"INI file unticked", [&] { ini->click(); }, false},
        {"data ticked again", [&] { data->click(); }, true},
        {"the line unselected", [&] { list->clearSelection(); }, false},
    };
    for (const auto &step : steps) {
        step.act();
        // Checked directly after the action, with no event processing in between, so an update
        // that was merely queued would come too late and fail.
        EXPECT_EQ(button("btnRestore")->isEnabled(), step.enabled) << step.what;
    }
}

} // namespace
