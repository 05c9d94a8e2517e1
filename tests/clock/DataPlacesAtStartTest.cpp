// Where the data are, as the real start finds them: a data folder that cannot be reached (on a
// share that is not mounted) is asked for again through the real boxes and folder dialog, and
// a main parameter file that cannot be read is named once and never written over.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

#include "clock/ClockWindow.h"
#include "clock/StartupChain.h"
#include "foundation/Format.h"
#include "foundation/Locations.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "settings/OptionsWindow.h"
#include "tests/common/WaitFor.h"

namespace
{

class DataPlacesAtStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSection = UserSection;
        savedLanguage = LanguageOffset;
        UserSection = QStringLiteral("ANNA");
        MainIniFile = dir.filePath(QStringLiteral("qor_main.ini"));
    }
    void TearDown() override
    {
        DestroyStartupWindows();
        Terminating = false;
        WindowsShuttingDown = false;
        ActivityRecording = false;
        SetMessageSink({});
        UserSection = savedSection;
        LanguageOffset = savedLanguage;
        UserDir.clear();
        UserIniFile.clear();
        MainIniFile.clear();
    }
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static int start()
    {
        StartupChain chain;
        chain.delay = [](int) {};
        return chain.run();
    }

    QTemporaryDir dir;
    QString savedSection;
    int savedLanguage = LanguageGerman;
};

// The share's folder is a file here, so nothing can be made below it (whoever runs the test).
// The user is warned, then picks another folder in the folder dialog, or closes it and the
// data go to the documents folder; the start goes on there with the settings file beside the
// data, and the main parameter file keeps the new place for the next start.
TEST_F(DataPlacesAtStart, AnUnreachableDataFolderIsAskedForAgainOrFallsBackToTheDocuments)
{
    const QString documents = SessionLocationEnvironment({}).documentsDir + QStringLiteral("/QORB/");
    const bool documentsThere = QFileInfo::exists(documents);
    const struct {
        const char *name;
        const char *language;
        bool choose;
        int offset;
    } cases[] = {
        {"another folder, German", "0", true, LanguageGerman},
        {"dialog closed, English", "10000", false, LanguageEnglish},
    };
    for (const auto &c : cases) {
        writeFile(dir.filePath(QStringLiteral("share")), "");
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere/"));
        QDir().mkpath(elsewhere);
        writeFile(MainIniFile, QByteArray("[ANNA]\r\nLanguage=") + c.language + "\r\n");
        UserDir = dir.filePath(QStringLiteral("share/QORB/"));
        UserIniFile = UserDir + QStringLiteral("tymclock.ini");

        // The boxes and the dialog are answered with their own buttons, as the user does.
        QStringList boxes;
        QString dialogTitle;
        QTimer answer;
        bool answering = false; // typing runs the event loop: the timer comes again meanwhile
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (answering)
                return;
            const QScopedValueRollback busy(answering, true);
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                boxes << box->text();
                box->button(QMessageBox::Ok)->click();
            } else if (auto *picker = qobject_cast<QFileDialog *>(modal)) {
                dialogTitle = picker->windowTitle();
                if (!c.choose) {
                    QTest::keyClick(picker, Qt::Key_Escape);
                    return;
                }
                auto *name = picker->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                auto *buttons = picker->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                ASSERT_TRUE(name && buttons);
                // Pasted whole: typed, each "/" would take the dialog into that folder.
                QApplication::clipboard()->setText(QDir::cleanPath(elsewhere));
                name->selectAll();
                QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
                buttons->button(QDialogButtonBox::Open)->click();
            }
        });
        answer.start(20);
        ASSERT_EQ(start(), 0) << c.name;
        answer.stop();

        const QString dataDir = c.choose ? elsewhere : documents;
        EXPECT_EQ(LanguageOffset, c.offset) << c.name;
        ASSERT_FALSE(boxes.isEmpty()) << c.name;
        EXPECT_EQ(boxes[0], text(99)) << c.name;
        EXPECT_EQ(dialogTitle, text(1589)) << c.name;
        EXPECT_EQ(boxes.contains(Format(text(98), {QDir::toNativeSeparators(documents)})), !c.choose)
            << c.name << ": " << boxes.join(u'|').toStdString();
        EXPECT_EQ(UserDir, dataDir) << c.name;
        EXPECT_EQ(UserIniFile, dataDir + QStringLiteral("tymclock.ini")) << c.name;
        EXPECT_TRUE(QFileInfo(UserIniFile).isFile()) << c.name;
        EXPECT_EQ(OpenMainIni().ReadString(QStringLiteral("ANNA"), QStringLiteral("UserPath"), {}), dataDir)
            << c.name;
        ASSERT_TRUE(optionsWindow);
        EXPECT_EQ(optionsWindow->Settings().textValue(QStringLiteral("dirUserPath")) + u'/', dataDir)
            << c.name;

        DestroyStartupWindows();
        Terminating = false;
        if (!documentsThere)
            QDir(documents).removeRecursively();
    }
}

// A main parameter file a crash left as zeros, or one with another program's bytes: the start
// names it once and goes on with the defaults; switching the language and applying the
// options (both write into that file) leave it as it is, and it is not named again.
TEST_F(DataPlacesAtStart, AMainParameterFileThatCannotBeReadIsNamedOnceAndKept)
{
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"zeros", QByteArray(4096, '\0')},
        {"another program's file", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20)},
    };
    for (const auto &c : cases) {
        UserDir = dir.filePath(QStringLiteral("%1/data/").arg(c.name));
        UserIniFile = UserDir + QStringLiteral("tymclock.ini");
        MainIniFile = dir.filePath(QStringLiteral("%1/qor_main.ini").arg(c.name));
        writeFile(MainIniFile, c.bytes);
        QStringList messages;
        SetMessageSink([&messages](MessageKind, const QString &m) { messages << m; });
        ASSERT_EQ(start(), 0) << c.name;
        // The file is named in the language of the moment.
        const auto naming = [&messages] {
            const QString file = QDir::toNativeSeparators(MainIniFile);
            return std::count_if(messages.begin(), messages.end(), [&file](const QString &m) {
                return m == Format(Texts().at(7561), {file}) || m == Format(Texts().at(17561), {file});
            });
        };
        EXPECT_EQ(naming(), 1) << c.name << ": " << messages.join(u'|').toStdString();

        QAction *other = clockWindow->findChild<QAction *>(
            LanguageOffset == LanguageGerman ? QStringLiteral("mnuEnglish") : QStringLiteral("mnuDeutsch"));
        ASSERT_TRUE(other) << c.name;
        other->trigger();
        optionsWindow->show();
        optionsWindow->activateWindow();
        ASSERT_TRUE(waitFor([] { return optionsWindow->Stage.value() >= 9; })) << c.name;
        optionsWindow->findChild<QAbstractButton *>(QStringLiteral("cbxUhrNachOben"))->click();
        auto *apply = optionsWindow->findChild<QPushButton *>(QStringLiteral("btnAnwenden"));
        ASSERT_TRUE(apply->isEnabled()) << c.name;
        apply->click();

        EXPECT_EQ(readFile(MainIniFile), c.bytes) << c.name;
        EXPECT_EQ(naming(), 1) << c.name << ": " << messages.join(u'|').toStdString();
        DestroyStartupWindows();
        Terminating = false;
    }
}

// The box that names such a file speaks one language: its caption is the program's name in
// the language the start took (the file gives none, so English), as its text is.
TEST_F(DataPlacesAtStart, TheBoxThatNamesAnUnreadableMainParameterFileIsCaptionedInItsLanguage)
{
    const auto keep = qScopeGuard(
        [appName = QApplication::applicationName()] { QApplication::setApplicationName(appName); });
    QApplication::setApplicationName(QStringLiteral("KVX Stundenwerk")); // as the program starts
    UserDir = dir.filePath(QStringLiteral("data/"));
    UserIniFile = UserDir + QStringLiteral("tymclock.ini");
    writeFile(MainIniFile, QByteArray(512, '\0'));
    SetMessageSink({}); // the real box
    QList<std::pair<QString, QString>> boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << std::pair{box->windowTitle(), box->text()};
            box->done(QMessageBox::Ok);
        }
    });
    answer.start(20);
    ASSERT_EQ(start(), 0);
    answer.stop();
    ASSERT_EQ(LanguageOffset, LanguageEnglish);
    const QString named = Format(text(7561), {QDir::toNativeSeparators(MainIniFile)});
    const auto box =
        std::find_if(boxes.cbegin(), boxes.cend(), [&named](const auto &b) { return b.second == named; });
    ASSERT_NE(box, boxes.cend()) << "no box names the file";
    EXPECT_EQ(box->first, text(1300)) << box->first.toStdString();
}

} // namespace
