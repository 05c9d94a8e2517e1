/*
 * Checks the helpers of foundation/Tools.h that handle paths, mounted drives, special folders,
 * file dates, folder dialogs and dialog filters. The path and drive tests pass their own list of
 * mounts, so their results don't depend on the machine. The date test and the first dialog test
 * work on real files in a temporary directory, and the dialog tests run a real QFileDialog, which
 * needs a QApplication to exist. In those, the action on the dialog has to be queued before the
 * call that opens it, because that call blocks until the dialog closes.
 */
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "foundation/Tools.h"

namespace
{

QString utf8(const char *s)
{
    return QString::fromUtf8(s);
}

TEST(Tools, ExtractParentDir)
{
    // The result keeps the slash style of the input: two levels up, "/A/B/C/" gives "/A/" but
    // "/A/B/C" gives "/A". An absolute path stops at "/", while a lone name such as "a" has no
    // folder to drop and comes back as it is.
    struct {
        const char *path;
        int levels;
        const char *want;
    } cases[] = {
        {"/A/B/C/", 2, "/A/"},
        {"/A/B/C", 2, "/A"},
        {"/A/B/C/", 1, "/A/B/"},
        {"\"/Tym Daten/App/Qorb/\"", 2, "\"/Tym Daten/\""}, // quotes come back around the result
        {"/opt/App/Qorb/", 2, "/opt/"},
        {"/App/Qorb/", 2, "/"},
        {"/A", 1, "/"},
        {"/A/B/", 5, "/"}, // never above the root
        {"A/B/", 1, "A/"},
        {"A/B", 2, ""}, // a relative path that runs out of folders
        {"/A/B/", 0, "/A/B/"},
        {"/", 3, "/"},
        {"a", 1, "a"},
        {"", 1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExtractParentDir(utf8(c.path), c.levels), utf8(c.want)) << c.path << " up " << c.levels;
}

// A machine with a system disk, a separate /home, a stick mounted by the desktop, one by
// an automounter directly below /media, and an encrypted volume as drive X.
const QStringList Mounts = {
    "/", "/home", "/boot/efi", "/media/usb0", "/media/ann/STICK", "/mnt/x", "/run/media/bob/DATA", "/z"};

TEST(Tools, MountRootOf)
{
    // A root may come from the list or from the shape of the path: "/media/ann/OLD" and "/mnt/nas"
    // are not in Mounts, yet are roots. Being listed is not enough either, since "/home" and "/z"
    // give "/". An empty result means the path has no root at all, as with relative and "//"
    // paths.
    struct {
        const char *path, *root;
    } cases[] = {
        {"/media/ann/STICK/QORB/", "/media/ann/STICK"},
        {"/media/ann/STICK", "/media/ann/STICK"},
        {"/media/ann/OLD/QORB/", "/media/ann/OLD"}, // not mounted here: named like the desktop does
        {"/media/usb0/QORB/tymclock.ini", "/media/usb0"},
        {"/run/media/bob/DATA/x", "/run/media/bob/DATA"},
        {"/run/media/eve/GONE/x", "/run/media/eve/GONE"},
        {"/mnt/x/Daten", "/mnt/x"},
        {"/mnt/nas/a", "/mnt/nas"},
        {"/home/ann/QORB/", "/"}, // a partition of the system is no drive
        {"/z/QORB", "/"},
        {"/media", "/"},
        {"/", "/"},
        {"QORB/", ""},
        {"//server/share/QORB", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MountRootOf(utf8(c.path), Mounts), utf8(c.root)) << c.path;
}

TEST(Tools, SetDriveLetterMovesAPathOntoAnotherMountRoot)
{
    // The old mount root is cut off and the rest is hung below the new one:
    // "/media/usb0/QORB/tymclock.ini" loses "/media/usb0" and lands under "/mnt/x". A path whose
    // root is "/" loses nothing, so "/home/ann/QORB/" moves over whole. A slash at the end of the
    // target is not doubled, and surrounding quotes stay outside the result.
    struct {
        const char *path, *drive, *want;
    } cases[] = {
        {"/media/ann/OLD/QORB/", "/media/ann/STICK", "/media/ann/STICK/QORB/"},
        {"/media/ann/OLD/QORB/", "/media/ann/STICK/", "/media/ann/STICK/QORB/"},
        {"\"/media/ann/OLD/Meine Daten/\"", "/media/ann/STICK", "\"/media/ann/STICK/Meine Daten/\""},
        {"/media/usb0/QORB/tymclock.ini", "/mnt/x", "/mnt/x/QORB/tymclock.ini"},
        {"/media/ann/OLD", "/media/ann/STICK", "/media/ann/STICK"},
        {"/home/ann/QORB/", "/media/ann/STICK", "/media/ann/STICK/home/ann/QORB/"},
        {"/run/media/ann/OLD/QORB/", "/media/ann/STICK/", "/media/ann/STICK/QORB/"},
        {"/media/ann/OLD/QORB/", "/", "/media/ann/OLD/QORB/"}, // the system disk moves nothing
        {"/media/ann/OLD", "/", "/media/ann/OLD"},
        {"/media/ann/OLD/QORB/", "", "/media/ann/OLD/QORB/"},
        {"/media/ann/OLD/QORB/", "E", "/media/ann/OLD/QORB/"}, // no mount root
        {"//server/share/QORB/", "/media/ann/STICK", "//server/share/QORB/"},
        {"QORB/", "/media/ann/STICK", "QORB/"},
        {"", "/media/ann/STICK", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SetDriveLetter(utf8(c.path), utf8(c.drive), Mounts), utf8(c.want))
            << c.path << " onto " << c.drive;
}

TEST(Tools, IsDrivePresentLooksForAMountRootNamedByTheLetter)
{
    // Index 0 is A, so 23 is X, found as "/mnt/x" whatever the case. S is absent because a root
    // name must be the single letter, and "STICK" merely begins with it. Z is absent although "/z"
    // is mounted, as that is no drive root.
    struct {
        int index;
        bool present;
    } cases[] = {{23, true}, {'S' - 'A', false}, {25, false}, {'H' - 'A', false},
                 {0, false}, {-1, false},        {26, false}};
    // The copy gains a root named Y, so index 24 is present in it and absent from Mounts.
    QStringList mounts = Mounts;
    mounts << "/media/ann/Y";
    for (const auto &c : cases)
        EXPECT_EQ(IsDrivePresent(c.index, mounts), c.present) << c.index;
    EXPECT_TRUE(IsDrivePresent(24, mounts));
    EXPECT_FALSE(IsDrivePresent(24, Mounts));
}

TEST(Tools, SpecialFolders)
{
    EXPECT_EQ(GetSpecialFolder(CSIDL_PERSONAL),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(GetSpecialFolder(CSIDL_COMMON_APPDATA), utf8("/etc/xdg"));
    EXPECT_EQ(GetSpecialFolder(CSIDL_SYSTEM), utf8("/usr/bin"));
    for (int csidl :
         {int(CSIDL_PERSONAL), int(CSIDL_APPDATA), int(CSIDL_LOCAL_APPDATA), int(CSIDL_PROFILE)}) {
        // Folders come back absolute and without a closing slash, so a caller has to add the
        // separator before a file name.
        const QString f = GetSpecialFolder(csidl);
        EXPECT_TRUE(f.startsWith(u'/')) << csidl;
        EXPECT_FALSE(f.endsWith(u'/')) << csidl;
    }
    // Folder kinds without a counterpart here and unknown numbers both give an empty text, which
    // callers must be ready for.
    for (int csidl : {int(CSIDL_RECENT), int(CSIDL_DRIVES), 999, -1})
        EXPECT_EQ(GetSpecialFolder(csidl), QString()) << csidl;
}

TDateTime toTDateTime(const QDateTime &dt)
{
    // A TDateTime counts days from 1899-12-30, with the time of day as the fraction: noon is
    // 43,200,000 / 86,400,000 = 0.5.
    return QDate(1899, 12, 30).daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

TEST(Tools, SetFileDateTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(utf8("abwesenheit.txt"));
    {
        // The inner scope closes the file, so the text is on disk before the date is set; a later
        // flush would move the modification time again.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Inhalt\r\n");
    }
    // 10:20:30 is 37,230,000 / 86,400,000 of a day, which a double cannot hold exactly. The exact
    // comparison below therefore needs the helper to round, since cutting could lose a
    // millisecond.
    const QDateTime when(QDate(2024, 3, 15), QTime(10, 20, 30));
    EXPECT_TRUE(SetFileDateTime(file, toTDateTime(when)));
    EXPECT_EQ(QFileInfo(file).lastModified(), when);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Inhalt\r\n")); // the contents stay

    const QString missing = dir.filePath(utf8("fehlt.txt"));
    // A missing file must be reported, not created by opening it for writing; a directory and an
    // empty name are refused as well.
    EXPECT_FALSE(SetFileDateTime(missing, toTDateTime(when)));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(SetFileDateTime(dir.path(), toTDateTime(when)));
    EXPECT_FALSE(SetFileDateTime(QString(), toTDateTime(when)));
    // Values that are no date, or lie far outside the calendar, must fail without touching the
    // file; the last check shows that the earlier stamp survived.
    EXPECT_FALSE(SetFileDateTime(file, std::nan("")));
    EXPECT_FALSE(SetFileDateTime(file, 1e12));
    EXPECT_EQ(QFileInfo(file).lastModified(), when);
}

// QFileDialog hides accept(); the dialog's own check of the chosen folder still runs.
void accept(QFileDialog *dlg)
{
    static_cast<QDialog *>(dlg)->accept();
}

// Runs act on the folder dialog as soon as it is shown.
void onDialog(std::function<void(QFileDialog *)> act)
{
    // The zero timer fires once the dialog's own event loop is running. The action is copied into
    // the lambda because this function has returned by then; locals that the action itself holds
    // by reference are still alive, as the test is waiting inside the browse call.
    QTimer::singleShot(0, [act] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        act(dlg);
    });
}

TEST(Tools, BrowseForFolderStartsAtStartDirAndShowsThePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString start = dir.filePath(utf8("Daten"));
    ASSERT_TRUE(QDir().mkpath(start + utf8("/Sub")));

    QString status;
    onDialog([&](QFileDialog *dlg) {
        EXPECT_EQ(dlg->windowTitle(), utf8("Benutzerverzeichnis wählen"));
        auto *lbl = dlg->findChild<QLabel *>(utf8("lblStatus"));
        ASSERT_NE(lbl, nullptr);
        EXPECT_GE(dlg->layout()->indexOf(lbl), 0); // a row of the dialog, not a stray child
        EXPECT_EQ(lbl->text(), start);
        // Sends the signal by hand in place of a user highlighting a folder. The label has to
        // follow it, but the choice does not change, so the call still returns the start folder.
        emit dlg->currentChanged(start + utf8("/Sub"));
        status = lbl->text();
        accept(dlg);
    });
    EXPECT_EQ(BrowseForFolder(utf8("Benutzerverzeichnis wählen"), start), start);
    EXPECT_EQ(status, start + utf8("/Sub"));

    // A folder that does not exist yet opens at its nearest existing parent.
    onDialog([](QFileDialog *dlg) { accept(dlg); });
    // The quotes around the path have to come off first; then "tiefer" and "neu" are both missing,
    // so the dialog opens two levels up.
    EXPECT_EQ(BrowseForFolder(utf8("x"), utf8("\"") + start + utf8("/neu/tiefer\"")), start);

    // Cancelling gives an empty text, which is how a caller tells it from a choice.
    onDialog([](QFileDialog *dlg) { dlg->reject(); });
    EXPECT_EQ(BrowseForFolder(utf8("x"), start), QString());
}

TEST(Tools, BrowseForFolderFromStartsInTheSpecialFolder)
{
    const QString docs = GetSpecialFolder(CSIDL_PERSONAL);
    // Without this folder the dialog would open at a parent, and the result would differ from
    // docs.
    ASSERT_TRUE(QDir().mkpath(docs));
    onDialog([](QFileDialog *dlg) { accept(dlg); });
    EXPECT_EQ(BrowseForFolderFrom(CSIDL_PERSONAL, utf8("Ordner")), docs);

    // This kind has no folder of its own, as the SpecialFolders test shows, so browsing begins at
    // the root.
    onDialog([](QFileDialog *dlg) { accept(dlg); });
    EXPECT_EQ(BrowseForFolderFrom(CSIDL_DRIVES, utf8("Suchpfad")), utf8("/"));

    onDialog([](QFileDialog *dlg) { dlg->reject(); });
    EXPECT_EQ(BrowseForFolderFrom(CSIDL_PERSONAL, utf8("Ordner")), QString());
}

} // namespace

TEST(Tools, FileDialogFilterFromTheStoredForm)
{
    // The stored form alternates description and patterns with bars, and Qt wants "description
    // (patterns)" joined by ";;". Patterns already in the description are replaced, not repeated,
    // and "*.*" becomes "*" so that names without a dot match too. A description without patterns
    // is dropped, and the pairs after it still count.
    const struct {
        const char *stored, *dialog;
    } cases[] = {
        {"INI-Datei (*.ini)|*.ini|Alle Dateien (*.*)|*.*", "INI-Datei (*.ini);;Alle Dateien (*)"},
        {"C-Quelltexte (*.c;*.cpp;*.h)|*.c;*.cpp;*.h", "C-Quelltexte (*.c *.cpp *.h)"},
        {"Wave Sound|*.wav", "Wave Sound (*.wav)"},
        {"", ""},
        {"Nur eine Beschreibung", ""},
        {"Leer||Bilder|*.bmp", "Bilder (*.bmp)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileDialogFilter(QString::fromUtf8(c.stored)), QString::fromUtf8(c.dialog)) << c.stored;
}
