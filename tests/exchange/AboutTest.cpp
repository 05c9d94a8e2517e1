// The about box: its fact rows in both languages, the uptime beyond a day, the icon day, the
// mail link, and one box at a time.

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "exchange/AboutBox.h"
#include "exchange/AboutBoxDlg.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"
#include "platform/DesktopOpen.h"
#include "platform/Session.h"
#include "platform/SystemFacts.h"
#include "tests/common/RecordingOpener.h"
#include "tests/common/TestFiles.h"

#include <QTemporaryDir>

namespace
{
// Fixed input in place of the real machine, so the rows can be compared with literal texts on any
// computer that runs the test.
TAboutFacts facts()
{
    TAboutFacts f;
    f.systemName = "Debian GNU/Linux 12 (bookworm) 6.1";
    f.userName = "anna";
    f.computerName = "büro-pc";
    f.programDir = "/opt/tymclock";
    f.dataDir = "/home/anna/Documents/QORB/";
    f.screen = QSize(1920, 1080);
    // 25 * 3600 + 61 is 90061 seconds. The extra 999 ms must be cut off, not rounded up: the row
    // still reads 1Sek, not 2Sek.
    f.uptimeMs = (25 * 3600 + 61) * 1000LL + 999; // 25 hours, 1 minute, 1 second
    return f;
}

} // namespace

TEST(AboutFacts, RowsInBothLanguages)
{
    // A program-wide value, so each test here that depends on it sets it first instead of relying
    // on what an earlier test left behind.
    LanguageOffset = LanguageGerman;
    const TDateTime when = EncodeDate(2024, 3, 15) + EncodeTime(14, 5, 9);
    const auto de = AboutRows(facts(), when, false);
    // Asserted rather than expected, because the lines below index up to row 8 and must not run on
    // a shorter list.
    ASSERT_EQ(de.size(), 9);
    EXPECT_EQ(de[0], qMakePair(QString("Betriebssystem"), QString("Debian GNU/Linux 12 (bookworm) 6.1")));
    EXPECT_EQ(de[2].second, QString::fromUtf8("büro-pc"));
    EXPECT_EQ(de[5].second, "1920 x 1080");
    EXPECT_EQ(de[6].second, QString::fromUtf8("15. März 2024"));
    EXPECT_EQ(de[7].second, "14:05:09");
    EXPECT_EQ(de[8], qMakePair(QString("Zeit seit Systemstart"), QString("25Std 1Min 1Sek")));
    const auto en = AboutRows(facts(), when, true);
    EXPECT_EQ(en[0].first, "operating system");
    EXPECT_EQ(en[8], qMakePair(QString("time since system startup"), QString("25hr 1min 1sec")));

    // Beyond 2^31 milliseconds (about 24.8 days) the hours go on counting.
    EXPECT_EQ(UptimeText(40LL * 24 * 3600 * 1000, true), "960hr 0min 0sec");
    // A negative uptime gives an empty text. It is the value uptimeMs returns below when its file
    // is missing.
    EXPECT_EQ(UptimeText(-1, false), "");
}

TEST(AboutFacts, TheSystemIsReadFromItsFiles)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/os-release",
              "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    // The name is PRETTY_NAME without its quotes plus the first two parts of the kernel release:
    // 6.1.0-18-amd64 is shortened to 6.1.
    EXPECT_EQ(
        platform::SystemNameFrom(QString::fromUtf8(readFile(dir.path() + "/os-release")), "6.1.0-18-amd64"),
        "Debian GNU/Linux 12 (bookworm) 6.1");
    // Without PRETTY_NAME the name falls back to Linux, and a release that is not a number adds
    // nothing to it.
    EXPECT_EQ(platform::SystemNameFrom("ID=x\n", "unknown"), "Linux");
    writeFile(dir.path() + "/uptime", "93784.52 180000.00\n");
    // Only the first number counts, taken as seconds: 93784.52 becomes 93784520 ms.
    EXPECT_EQ(platform::uptimeMs(dir.path() + "/uptime"), 93784520);
    EXPECT_EQ(platform::uptimeMs(dir.path() + "/missing"), -1);
}

TEST(AboutBox, IconOnTheFourthOfMarchOnlyAndTheMailLink)
{
    LanguageOffset = LanguageGerman;
    TAboutBoxDlg dlg;
    dlg.ProductName = "tymclock";
    dlg.Version = "0.1.0";
    dlg.Copyright = "© Werkstatt";
    dlg.E_Mail = "info@example.org";
    // Differs from LanguageOffset on purpose: the English row found below shows that the dialog's
    // own language decides.
    dlg.Language = TAboutBoxDlg::lnEnglish;
    ASSERT_TRUE(dlg.Execute(false));
    ASSERT_TRUE(dlg.IsShowing());
    TAboutBox *box = AboutBox;
    EXPECT_EQ(box->grdInfo->item(8, 0)->text(), "time since system startup");
    EXPECT_EQ(box->windowTitle(), "Info ...");

    // The day is passed in, so the icon can be tested on any date. isHidden asks for the widget's
    // own state, whatever its parents do.
    box->LayOutLabels(EncodeDate(2025, 3, 4));
    EXPECT_FALSE(box->ProgramIcon->isHidden());
    box->LayOutLabels(EncodeDate(2025, 3, 5));
    EXPECT_TRUE(box->ProgramIcon->isHidden());

    RecordingOpener opener;
    // The opener is a local object, so the pointer is taken back right after the click, before any
    // assertion can leave the test. sendEvent returns only after the label has handled the click.
    platform::setDesktopOpener(&opener);
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(box->Copyright, &click);
    platform::setDesktopOpener(nullptr);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], "mailto:info@example.org?subject=tymclock%200.1.0");
    EXPECT_EQ(box->Copyright->toolTip(), "Mail to: info@example.org");

    // Asked again while open, the box is brought forward, not made twice.
    dlg.BringToFront();
    EXPECT_EQ(AboutBox.data(), box);
    dlg.Close();
    // No event loop runs here, so a deferred deletion would stay pending. Sending those events
    // carries it out; box must not be used afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dlg.IsShowing());
}
