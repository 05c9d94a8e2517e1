/*
 * Writes team calendars to xlsx files in a temporary folder and checks the result from outside.
 * Two tests hand the file to a Python script and compare what it prints, so the writer is not
 * judged by its own code. The others check that the workbook library is loaded only when a
 * workbook is written, and that a failed write returns false with a message.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "ProtocolTestSupport.h"
#include "protocol/TeamCalendar.h"
#include "protocol/TeamWorkbook.h"

namespace
{

class TeamWorkbookTest : public ProtocolTest
{
};

// Taken when the test program is loaded, before any test can write a workbook.
const bool WorkbookLibraryMappedAtLoad = [] {
    // RTLD_NOLOAD loads nothing and gives a handle only if the library is already in the process.
    // Such a handle still adds a reference, so it is closed again.
    void *handle = dlopen(WorkbookLibraryFile, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}();

TEST_F(TeamWorkbookTest, TheWorkbookLibraryIsOpenedOnlyByTheFirstWorkbook)
{
    EXPECT_FALSE(WorkbookLibraryMappedAtLoad)
        << "something links libxlsxwriter again: libcrypto stays resident";
    TeamCalendar t;
    t.Build(2024);
    t.AppendPerson(QStringLiteral("Anna"));
    const QString path = dir.filePath(QStringLiteral("team.xlsx"));
    QString error;
    ASSERT_TRUE(WriteTeamWorkbook(t, QStringLiteral("Team"), path, &error)) << error.toStdString();
    // The same question after a successful write: a handle now shows that writing loaded the
    // library and that it stays loaded.
    EXPECT_NE(dlopen(WorkbookLibraryFile, RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

// The workbook read back by an independent reader (python3-openpyxl).
TEST_F(TeamWorkbookTest, TwoYearsGiveThreeTextSheetsFrozenBelowTheHeadings)
{
    TeamCalendar t;
    t.Build(2024);
    const int anna = t.AppendPerson(QString::fromUtf8("© Anna Müller"));
    // 11 March 2024 is grid column 31 + 29 + 11 = 71. The script counts columns from 1, so it
    // looks in column 72 of the first sheet.
    t.SetLetter(t.ColumnOf(QDate(2024, 3, 11)), anna, QStringLiteral("U"));
    t.SetLetter(t.ColumnOf(QDate(2025, 12, 31)), anna, QStringLiteral("K"));
    t.AppendPerson(QStringLiteral("± Bert"));
    const QString path = dir.filePath(QStringLiteral("team.xlsx"));
    ASSERT_TRUE(WriteTeamWorkbook(t, QStringLiteral("Team"), path));

    // The 732 grid columns are split into sheets of 256, 256 and 220. 31 December 2025 is grid
    // column 731, and the third sheet starts at 512, hence 731 - 512 + 1 = 220.
    const char *script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(",".join(wb.sheetnames))
for ws in wb.worksheets:
    print(ws.title, ws.freeze_panes, ws.max_row, ws.max_column)
s1, s2, s3 = wb.worksheets
print(repr(s1["A7"].value), repr(s1["A8"].value), repr(s1["B1"].value), s1["B1"].data_type, s1["B1"].number_format)
print(repr(s1.cell(row=7, column=1 + 71).value), repr(s3.cell(row=7, column=731 - 512 + 1).value))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    ASSERT_GE(out.size(), 6);
    EXPECT_EQ(out[0], QStringLiteral("Team1,Team2,Team3"));
    EXPECT_EQ(out[1], QStringLiteral("Team1 B6 8 256"));
    // No letter was set in the second sheet's days, so it ends with the five heading rows. Only
    // the first sheet has the label column, so only there a column is frozen too.
    EXPECT_EQ(out[2], QStringLiteral("Team2 A6 5 256"));
    EXPECT_EQ(out[3], QStringLiteral("Team3 A6 7 220"));
    EXPECT_EQ(out[4], QString::fromUtf8("'© Anna Müller' '± Bert' '24' s @"));
    EXPECT_EQ(out[5], QStringLiteral("'U' 'K'"));
}

// A text longer than a cell holds arrives cut, with its mark; shorter ones whole.
TEST_F(TeamWorkbookTest, ATextLongerThanACellHoldsIsCutWithAMark)
{
    TeamCalendar t;
    t.Build(2024);
    const QString fits(WorkbookCellLength, u'a');
    // Characters beyond the basic plane count once, though Qt holds them as two units.
    const QString wide = QString::fromUtf8("\U0001F600").repeated(WorkbookCellLength);
    t.AppendPerson(fits);
    t.AppendPerson(fits + u'b');
    t.AppendPerson(wide);
    t.AppendPerson(wide + u'c');
    const QString path = dir.filePath(QStringLiteral("team.xlsx"));
    ASSERT_TRUE(WriteTeamWorkbook(t, QStringLiteral("Team"), path));

    const char *script = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in range(7, 11):
    v = ws.cell(row=row, column=1).value
    print(len(v), v[-1] == "\u2026", v[0])
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The mark counts towards the limit: 32768 characters become 32766 and the mark, 32767 in all.
    // Python counts code points, so the wide texts give the same lengths.
    EXPECT_EQ(
        QString::fromUtf8(p.readAllStandardOutput()),
        QString::fromUtf8("32767 False a\n32767 True a\n32767 False \U0001F600\n32767 True \U0001F600\n"));
}

TEST_F(TeamWorkbookTest, AnUnwritableTargetIsReported)
{
    TeamCalendar t;
    t.Build(2024);
    QString error;
    // The folder does not exist, and the writer is expected to fail rather than create it.
    EXPECT_FALSE(
        WriteTeamWorkbook(t, QString(), dir.filePath(QStringLiteral("missing/folder/x.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
