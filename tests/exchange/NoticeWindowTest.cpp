// The notice window against a server on 127.0.0.1: the notice valid today shows, a whole
// download becomes the kept copy, a cut or empty-record download leaves the kept copy and
// lets it speak; and the diagnostics window's lines and copy.

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "exchange/DebugInfo.h"
#include "exchange/GetInfoFile.h"
#include "foundation/DateTime.h"
#include "foundation/Locations.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/QueuedMessages.h"
#include "tests/common/WaitUntil.h"

namespace
{

// A count line of 4, then one record of four lines: first day, last day, a line that appears in no
// expected box, and the text. The text holds a backslash and an n as two characters, which the box
// shows as a line break.
const QByteArray March = "4\r\n01.03.2024\r\n31.03.2024\r\nintern\r\nBitte neu starten.\\nDanke.\r\n";
// Valid all through 2024, so on 15.03.2024 both this record and the one in March apply. The texts
// differ, so a box tells which of the two sources spoke.
const QByteArray Kept = "4\r\n01.01.2024\r\n31.12.2024\r\nintern\r\nAus der Kopie\r\n";

// Points the program's global paths at a temporary folder and its update address at the local
// server, and collects message boxes as strings. Whatever SetUp replaces in the paths and the
// presenter, TearDown puts back, since these globals outlive the fixture.
class NoticeWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldUserDir = UserDir;
        oldMain = MainIniFile;
        UserDir = dir.path() + QStringLiteral("/data/");
        QDir().mkpath(UserDir);
        MainIniFile = dir.path() + QStringLiteral("/main.ini");
        MainIniMachineFile.clear();
        LanguageOffset = LanguageGerman;
        LoadNameTables();
        QFile ini(MainIniFile);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The server picks a free port when the fixture is built, so the address can only be
        // written now, before a window reads it.
        ini.write(("[Update]\r\nAddress=" + server.base() + "\r\n").toLatin1());
        ini.close();
        // The lambda holds the fixture's address, so it must be replaced in TearDown before the
        // fixture is destroyed.
        oldPresenter = QueuedMessages::SetPresenter([this](const QString &t, const QString &c, unsigned) {
            boxes << t;
            captions << c;
        });
    }
    void TearDown() override
    {
        // A window that closed itself has left a null pointer here, and deleting null does
        // nothing. One that is still open after a failed wait is removed before the globals go
        // back.
        delete infoFileWindow.data();
        InfoFileWindow::Today = nullptr;
        QueuedMessages::SetPresenter(oldPresenter);
        UserDir = oldUserDir;
        MainIniFile = oldMain;
    }
    // Runs a search on day; true when the window closed itself.
    bool search(QDate day, bool download)
    {
        // The day is captured by value, because Today stays set after this method has returned.
        InfoFileWindow::Today = [day] { return day; };
        auto *w = new InfoFileWindow;
        infoFileWindow = w;
        w->show();
        w->SearchInfoFile(2, download);
        // The window is gone once infoFileWindow turns null. The result tells that from a wait
        // that ran out after 10 seconds.
        const bool closed = waitUntil([] { return infoFileWindow.isNull(); }, 10000);
        QCoreApplication::processEvents(); // the boxes are queued
        return closed;
    }
    // Puts a kept copy in place before a search. ASSERT_TRUE returns only from this method, so a
    // test goes on after a failure here. The file is closed, and its bytes written out, when f
    // goes out of scope.
    void keep(const QByteArray &bytes)
    {
        QFile f(InfoFileWindow::KeptCopy());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file and an empty one both come back as an empty array.
    QByteArray kept() const
    {
        QFile f(InfoFileWindow::KeptCopy());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Hidden files are listed too, so a temporary file left behind by a download would show up in
    // the comparison.
    QStringList dataFiles() const { return QDir(UserDir).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    LocalHttpServer server;
    QStringList boxes, captions;
    QueuedMessages::TPresenter oldPresenter;
    QString oldUserDir, oldMain;
};

} // namespace

TEST_F(NoticeWindow, WholeDownloadShowsTheNoticeOfTodayAndBecomesTheKeptCopy)
{
    server.set(QStringLiteral("/info_de.txt"), {200, March});
    ASSERT_TRUE(search(QDate(2024, 3, 15), true));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Bitte neu starten.\nDanke.")});
    EXPECT_EQ(captions, QStringList{QStringLiteral("KVX Stundenwerk")});
    EXPECT_EQ(kept(), March);

    boxes.clear();
    // 1 April is one day past the record's last day: no box appears, yet the whole download still
    // counts as the kept copy.
    ASSERT_TRUE(search(QDate(2024, 4, 1), true));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(kept(), March);
    EXPECT_EQ(dataFiles(), QStringList{QStringLiteral("info_de.txt")});
}

// The download is read first and the kept copy after it, so the expected boxes stand in that
// order. Neither the kept bytes nor the list of files may change.
TEST_F(NoticeWindow, DownloadThatIsNotWholeLeavesTheKeptCopyWhichSpeaksToo)
{
    struct Case {
        const char *name;
        QByteArray body;
        QStringList boxes;
    };
    // The first body has one whole record and two of the second's four lines, so its whole record
    // still speaks before the copy does. With a count of 0, or with no lines, the download gives
    // nothing and the copy speaks alone.
    const Case cases[] = {
        {"cut in the second record",
         March + "01.03.2024\r\n31.03.2024\r\n",
         {QStringLiteral("Bitte neu starten.\nDanke."), QStringLiteral("Aus der Kopie")}},
        {"count line 0",
         "0\r\n01.03.2024\r\n31.03.2024\r\nintern\r\nNie\r\n",
         {QStringLiteral("Aus der Kopie")}},
        {"no lines", "", {QStringLiteral("Aus der Kopie")}},
    };
    for (const Case &c : cases) {
        // Each case starts from the same kept copy and an empty list, so an earlier case can't
        // supply the expected result.
        keep(Kept);
        boxes.clear();
        server.set(QStringLiteral("/info_de.txt"), {200, c.body});
        ASSERT_TRUE(search(QDate(2024, 3, 15), true)) << c.name;
        EXPECT_EQ(boxes, c.boxes) << c.name;
        EXPECT_EQ(kept(), Kept) << c.name;
        EXPECT_EQ(dataFiles(), QStringList{QStringLiteral("info_de.txt")}) << c.name;
    }
}

TEST_F(NoticeWindow, WithoutDownloadOrServerTheKeptCopyServes)
{
    ASSERT_TRUE(search(QDate(2024, 3, 15), false)); // no kept copy: nothing
    EXPECT_TRUE(boxes.isEmpty());
    keep(Kept);
    // The body of an error answer must be neither read as a notice nor stored over the kept copy.
    server.set(QStringLiteral("/info_de.txt"), {404, "<html>nicht da</html>"});
    ASSERT_TRUE(search(QDate(2024, 3, 15), true));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Aus der Kopie")});
    EXPECT_EQ(kept(), Kept);
}

TEST(NoticeBox, ShowsTheServersTextAsWritten)
{
    // With an empty presenter the message goes to a real QMessageBox, which the test then looks
    // for among the top-level windows.
    const QueuedMessages::TPresenter old = QueuedMessages::SetPresenter({});
    QueuedMessages::Create(QStringLiteral("<b>fett</b>"), QStringLiteral("Hinweis"), MB_OK);
    QMessageBox *shown = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<QMessageBox *>(w); b && b->text() == QStringLiteral("<b>fett</b>"))
                    shown = b;
            return shown != nullptr;
        },
        5000));
    // In Qt's default text format this text would be taken for markup and shown in bold without
    // its tags.
    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
    shown->close();
    QueuedMessages::SetPresenter(old);
}

TEST(DebugInfoLines, BothLanguages)
{
    DebugFacts f;
    f.now = EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 0, 0);
    f.built = EncodeDate(2024, 2, 1) + EncodeTime(12, 0, 0, 0);
    f.programName = QStringLiteral("tymclock");
    f.system64 = true;
    f.userIdSource = 4;
    f.configDir = QStringLiteral("/etc/xdg/tymclock");
    f.optionsHeight = 480;
    f.optionsWidth = 640;
    LanguageOffset = LanguageGerman;
    QStringList de = DebugInfoLines(f);
    ASSERT_EQ(de.size(), 28);
    EXPECT_EQ(de[1], QStringLiteral("Programmname:\ttymclock"));
    EXPECT_EQ(de[7], QStringLiteral("OS-Art:\t\t64-Bit"));
    EXPECT_EQ(de[11], QStringLiteral("Quelle Benutzer-ID:\t4 = Maschinenname"));
    EXPECT_EQ(de[15], QStringLiteral("Systemkonfiguration:\t/etc/xdg/tymclock"));
    // This fact is not set above, so its default shows, and the word stays "False" among German
    // labels.
    EXPECT_EQ(de[16], QStringLiteral("USB-Stick:\t\tFalse"));
    EXPECT_EQ(de[27], QStringLiteral("Optionen (H x B):\t\t480 x 640"));
    f.system64 = false;
    f.userIdSource = 2;
    LanguageOffset = LanguageEnglish;
    const QStringList en = DebugInfoLines(f);
    // Put back right after the call, because the language is global and later tests count on
    // German.
    LanguageOffset = LanguageGerman;
    EXPECT_EQ(en[7], QStringLiteral("OS type:\t\t32-bit"));
    EXPECT_EQ(en[11], QStringLiteral("User ID source:\t2 = MAC address"));
    EXPECT_EQ(en[15], QStringLiteral("System configuration:\t/etc/xdg/tymclock"));
    EXPECT_TRUE(en[0].startsWith(QStringLiteral("Date and Time:\t\t")));
}

TEST(DebugInfoWindowTest, CopiesItsLinesWithCrLfAndRewritesThemAtALanguageSwitch)
{
    LanguageOffset = LanguageGerman;
    auto *w = ShowDebugInfoWindow(0);
    const QStringList lines = w->memInfo->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 28);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Datum and Zeit:")));
    w->btnCopyClick();
    // The document separates its lines with a bare line feed; the copy uses CR LF and also ends
    // the last line with it.
    EXPECT_EQ(QApplication::clipboard()->text(), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    LanguageOffset = LanguageEnglish;
    // The texts already in the window are rewritten here, so the language has to be English only
    // during this call.
    w->ReloadTexts();
    LanguageOffset = LanguageGerman;
    EXPECT_TRUE(w->memInfo->toPlainText().startsWith(QStringLiteral("Date and Time:")));
    EXPECT_EQ(w->btnCopy->text(), QStringLiteral("C&opy"));
    w->btnCloseClick();
    EXPECT_TRUE(waitUntil([] { return debugInfoWindow.isNull(); }, 5000));
}

// Every value starts at the same place in either language, though the texts put one, two
// or three TABs after their labels, and also after the font changed.
TEST(DebugInfoWindowTest, TheValuesStandInOneColumn)
{
    // The x of each line's value; {-1} when a line has none, {-2} when it overlaps a label.
    const auto valueStarts = [](DebugInfoWindow *w) {
        // A set of rounded positions: lines that share a column add the same number, so one column
        // leaves exactly one entry.
        QSet<int> starts;
        QTextDocument *doc = w->memInfo->document();
        qreal widestLabel = 0;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            doc->documentLayout()->blockBoundingRect(b); // lays the block out
            const qsizetype tab = b.text().indexOf(u'\t');
            if (tab < 0 || b.layout()->lineCount() == 0)
                return QSet<int>{-1};
            const QTextLine line = b.layout()->lineAt(0);
            widestLabel = qMax(widestLabel, line.cursorToX(int(tab)));
            starts.insert(qRound(line.cursorToX(int(tab) + 1)));
        }
        // One shared position is not enough. If the widest label ends at or beyond it, that label
        // runs into the column.
        if (starts.size() == 1 && *starts.begin() <= widestLabel)
            return QSet<int>{-2};
        return starts;
    };
    for (int language : {LanguageGerman, LanguageEnglish}) {
        SCOPED_TRACE(language);
        LanguageOffset = language;
        DebugInfoWindow *w = ShowDebugInfoWindow(0);
        w->ReloadTexts();
        QSet<int> starts = valueStarts(w);
        EXPECT_EQ(starts.size(), 1) << w->memInfo->toPlainText().toStdString();
        // The codes -1 and -2 also arrive as a set of one entry and pass the size check; this line
        // is what rejects them.
        EXPECT_GT(*starts.begin(), 0);
        QFont larger = w->font();
        // A font set in pixels reports a point size of -1, so it is enlarged through its pixel
        // size. Both ways use the factor 1.6: 10 points become 16, and 15 pixels become 15 * 8 / 5
        // = 24.
        if (larger.pointSizeF() > 0)
            larger.setPointSizeF(larger.pointSizeF() * 1.6);
        else
            larger.setPixelSize(larger.pixelSize() * 8 / 5);
        // The labels grow with the font, so a column left at its old place could be overrun by the
        // widest label, which valueStarts reports as -2.
        w->ApplyFont(larger);
        starts = valueStarts(w);
        EXPECT_EQ(starts.size(), 1);
        EXPECT_GT(*starts.begin(), 0);
        w->btnCloseClick();
        // The window goes away some time after the click; the next language must not start while
        // the old one still exists.
        EXPECT_TRUE(waitUntil([] { return debugInfoWindow.isNull(); }, 5000));
    }
    LanguageOffset = LanguageGerman;
}
