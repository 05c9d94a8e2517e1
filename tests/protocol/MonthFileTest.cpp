#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "ProtocolTestSupport.h"
#include "foundation/Codec1252.h"
#include "protocol/DateFormatDialog.h"
#include "protocol/MonthFile.h"
#include "tests/common/CrashPoints.h"

namespace
{

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray monthFixture(const QString &name)
{
    return readBytes(QStringLiteral(TYM_FIXTURES_DIR "/month/") + name);
}

void setAge(const QString &path, int secondsAgo)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
}

class MonthFileTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        TodayMonth = 4; // March 2024 is a past month of the current year
        kinds[3][DaySlot(2024, 3, 11)] = u'U';
        kinds[3][DaySlot(2024, 3, 12)] = u'U';
        kinds[3][DaySlot(2024, 3, 15)] = u'F';
        kinds[3][DaySlot(2024, 3, 18)] = u'S';
        kinds[3][DaySlot(2024, 3, 29)] = u'H';
    }

    // March 2024 with workdays, weekends, vacation, a day off, training, a holiday, a day
    // that ran past midnight, umlauts and notes with a tab and a line break.
    MonthGrid marchGrid(bool decimal, const QString &lastNote = QStringLiteral("Karfreitag"))
    {
        MonthGrid g(MonthGrid::Role::PreviousMonths);
        BuildMonthGrid(g, 2024, 3);
        fill(g,
             {{1, "8:00", "0:30", "", "16:45", "", QString::fromUtf8("Büro – Übergabe")},
              {4, "07:30", "0:45", "0:20", "17:10", "8:00", {}},
              {5, "8:00", "0:30", "", "23:59:59", "", QString::fromUtf8("Release-Nacht\r\nbis Mitternacht")},
              {6, "9:00", "1:00", "", "10:00", "", {}},
              {7, "8:15", "0:30", "", "17:00", "7:30", QString::fromUtf8("Kunde\tMüller")},
              {8, "8:00", "0:45", "", "18:30", "", {}},
              {29, "", "", "", "", "", lastNote}});
        options.decimalHours = decimal;
        ComputeMonthRows(g, 2024, 3, 0, kinds, options);
        return g;
    }

    MonthFileNames names() const { return MonthFilePaths(2024, 3); }

    // Every cell of a and b, with the cleaning the file applies to a.
    static void expectSameAsWritten(MonthGrid a, const MonthGrid &b)
    {
        ASSERT_EQ(a.rowCount(), b.rowCount());
        a.setCell(4, MonthGrid::colBegin, "7:30");
        a.setCell(5, MonthGrid::colNote, "Release-Nacht bis Mitternacht");
        a.setCell(7, MonthGrid::colNote, QString::fromUtf8("Kunde Müller"));
        for (int r = 0; r < a.rowCount(); ++r)
            EXPECT_EQ(row(a, r), row(b, r)) << "row " << r;
    }
};

TEST_F(MonthFileTest, WritesTheGoldenFilesByteForByte)
{
    for (const bool decimal : {false, true}) {
        SCOPED_TRACE(decimal ? "decimal" : "h:nn");
        MonthGrid g = marchGrid(decimal);
        g.Unsaved = true;
        ASSERT_TRUE(WriteMonthFile(g, 2024, 3, true, kinds));
        EXPECT_FALSE(g.Unsaved);
        EXPECT_EQ(readBytes(names().txt),
                  monthFixture(decimal ? "Arbeitszeit_202403_decimal.txt" : "Arbeitszeit_202403.txt"));
        EXPECT_FALSE(QFileInfo::exists(names().neu));
    }
    // The second write kept the first as the previous version.
    EXPECT_EQ(readBytes(names().alt), monthFixture("Arbeitszeit_202403.txt"));
}

TEST_F(MonthFileTest, BothReadersGiveBackWhatWasWritten)
{
    const MonthGrid written = marchGrid(false);
    writeBytes(names().txt, monthFixture("Arbeitszeit_202403.txt"));

    MonthGrid previous(MonthGrid::Role::PreviousMonths);
    bool rewritten = true;
    LoadPreviousMonth(previous, 2024, 3, &kinds, kinds, options, &rewritten);
    expectSameAsWritten(written, previous);
    EXPECT_FALSE(rewritten) << "a file in the current layout with matching sums stays as it is";
    EXPECT_EQ(previous.rowKind(29), u'H');

    // The current reader, on the last day of the month.
    TodayMonth = 3;
    TodayDay = 31;
    MonthGrid current(MonthGrid::Role::CurrentMonth);
    int asked = 0;
    const MonthReadOutcome outcome = LoadCurrentMonth(
        current, 2024, 3, 31, kinds, options, [&asked](QString &, QString &) { return ++asked, false; });
    EXPECT_EQ(outcome.status, MonthReadStatus::Read);
    EXPECT_EQ(asked, 0);
    expectSameAsWritten(written, current);
}

// A file written with decimal hours reads as "h:nn" and the reverse; written again, each
// is the other's golden file.
TEST_F(MonthFileTest, ConvertsBetweenDecimalHoursAndHoursAndMinutes)
{
    struct Case {
        const char *from, *to;
        bool decimal;
    } cases[] = {{"Arbeitszeit_202403_decimal.txt", "Arbeitszeit_202403.txt", false},
                 {"Arbeitszeit_202403.txt", "Arbeitszeit_202403_decimal.txt", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        writeBytes(names().txt, monthFixture(c.from));
        options.decimalHours = c.decimal;
        TodayMonth = 3;
        TodayDay = 31;
        MonthGrid current(MonthGrid::Role::CurrentMonth);
        LoadCurrentMonth(current, 2024, 3, 31, kinds, options, {});
        EXPECT_EQ(current.cell(1, MonthGrid::colPause), c.decimal ? "0,50" : "0:30");
        EXPECT_EQ(current.cell(4, MonthGrid::colAbsent), c.decimal ? "0,33" : "0:20");
        ASSERT_TRUE(WriteMonthFile(current, 2024, 3, true, kinds));
        EXPECT_EQ(readBytes(names().txt), monthFixture(c.to));

        // The previous-months loader converts on sight: the file is written again.
        writeBytes(names().txt, monthFixture(c.from));
        TodayMonth = 4;
        MonthGrid previous(MonthGrid::Role::PreviousMonths);
        bool rewritten = false;
        LoadPreviousMonth(previous, 2024, 3, &kinds, kinds, options, &rewritten);
        EXPECT_TRUE(rewritten);
        EXPECT_EQ(readBytes(names().txt), monthFixture(c.to));
    }
}

// Decimal hours written under a locale with "," stay readable under one with ".", and
// the other way round.
TEST_F(MonthFileTest, DecimalHoursSurviveAnotherLocale)
{
    options.decimalHours = true;
    FormatSettings.DecimalSeparator = u'.';
    writeBytes(names().txt, monthFixture("Arbeitszeit_202403_decimal.txt"));
    CollectedMessages messages;
    MonthGrid g(MonthGrid::Role::PreviousMonths);
    bool rewritten = false;
    const MonthReadOutcome outcome = LoadPreviousMonth(g, 2024, 3, &kinds, kinds, options, &rewritten);
    EXPECT_TRUE(outcome.unreadable.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(row(g, 4).mid(2, 7), QStringList({"7:30", "0.75", "0.33", "17:10", "8.58", "8.00", "0.58"}));
    EXPECT_EQ(g.cell(g.sumRow(), MonthGrid::colWorked), "58.33");
    EXPECT_TRUE(rewritten);
    EXPECT_EQ(readBytes(names().txt), monthFixture("Arbeitszeit_202403_decimal.txt").replace(',', '.'));
}

TEST_F(MonthFileTest, ReadsOlderLayoutsIntoTheRightColumns)
{
    // Without weekday and note columns, date format and flag: the current month.
    writeBytes(names().txt, monthFixture("Arbeitszeit_202403_old.txt"));
    TodayMonth = 3;
    TodayDay = 20;
    MonthGrid current(MonthGrid::Role::CurrentMonth);
    LoadCurrentMonth(current, 2024, 3, 20, kinds, options, {});
    EXPECT_EQ(row(current, 1).mid(2),
              QStringList({"8:00", "0:30", "0:15", "16:45", "8:00", "8:00", "0:00", ""}));
    EXPECT_EQ(row(current, 4).mid(2), QStringList({"7:30", "0:45", "", "17:00", "8:45", "8:00", "0:45", ""}));

    // English headings without the absence column, with kind letters: a month of 2019.
    const MonthFileNames may = MonthFilePaths(2019, 5);
    writeBytes(may.txt, monthFixture("Arbeitszeit_201905_old.txt"));
    MonthGrid previous(MonthGrid::Role::PreviousMonths);
    bool rewritten = false;
    LoadPreviousMonth(previous, 2019, 5, nullptr, kinds, options, &rewritten);
    EXPECT_EQ(row(previous, 1).mid(2), QStringList({"", "", "", "", "", "", "", "Labour Day"}));
    EXPECT_EQ(row(previous, 3).mid(2),
              QStringList({"7:45", "0:45", "", "17:00", "8:30", "8:00", "0:30", "customer visit"}));
    EXPECT_EQ(previous.rowKind(1), u'H');
    EXPECT_EQ(previous.rowKind(3), u'R');

    // It is written again at once in the current layout, kinds kept.
    EXPECT_TRUE(rewritten);
    const QString text = cp1252::decode(readBytes(may.txt));
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(
        "Mai "
        "2019\tTag\tBeginn\tPause\tAbwesend\tEnde\tArbeitszeit\tPlan-AZ\tÜberzeit\tNotiz\tDD.MM.YYYY\tU\t\r\n"
        "01.05.2019\tMi\t\t\t\t\t\t\t\tLabour Day\tH\t\r\n")));
    EXPECT_TRUE(
        text.contains("03.05.2019\tFr\t7:45\t0:45\t\t17:00\t8:30\t8:00\t0:30\tcustomer visit\tR\t\r\n"));
    EXPECT_TRUE(text.contains("Summe\t\t\t1:15\t0:00\t\t16:30\t16:00\t0:30\t\t-\t\r\n"));
}

TEST_F(MonthFileTest, AsksOnceForTheDateFormatOfForeignDates)
{
    QString content = QString::fromUtf8(
        "Mär 2024\tTag\tBeginn\tPause\tAbwesend\tEnde\tArbeitszeit\tPlan-AZ\tÜberzeit\tNotiz\t\r\n");
    for (int d = 1; d <= 31; ++d)
        content +=
            QStringLiteral("03/%1/2024\t\t8:00\t0:30\t\t16:30\t\t\t\t\t-\t\r\n").arg(d, 2, 10, QChar(u'0'));
    content += QStringLiteral("Summe\t\t\t\t\t\t\t\t\t\t-\t\r\nDurchschnitt\t\t\t\t\t\t\t\t\t\t\r\n"
                              "Erstellt mit der KVX:QORB 5.2.1");
    writeBytes(names().txt, cp1252::encode(content));
    TodayMonth = 3;

    // The user picks "/" and "&MM DD YYYY" once; every line reads.
    int asked = 0;
    QStringList askedFor;
    const auto chooseMonthFirst = [&](QString &dateText, QString &format) {
        ++asked;
        askedFor << dateText + " " + format;
        format = BuildDateFormatPattern(2, 1, FormatSettings.DateSeparator);
        return true;
    };
    MonthGrid g(MonthGrid::Role::CurrentMonth);
    LoadCurrentMonth(g, 2024, 3, 31, kinds, options, chooseMonthFirst);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(askedFor, QStringList{"03/01/2024 DD.MM.YYYY"});
    for (int d = 1; d <= 30; ++d)
        EXPECT_EQ(g.cell(d, MonthGrid::colWorked), "8:00") << d;

    // Cancelling skips the line and asks again for the next one.
    asked = 0;
    MonthGrid cancelled(MonthGrid::Role::CurrentMonth);
    LoadCurrentMonth(cancelled, 2024, 3, 31, kinds, options,
                     [&](QString &, QString &) { return ++asked, false; });
    EXPECT_EQ(asked, 31);
    EXPECT_EQ(cancelled.cell(1, MonthGrid::colBegin), "");
}

TEST_F(MonthFileTest, UnreadableCellsAreReportedAndNeverWrittenBackEmpty)
{
    QByteArray bytes = monthFixture("Arbeitszeit_202403.txt");
    bytes.replace("\t8:00\t0:45\t\t18:30\t", "\t8:00\t0;45\t\t18:30\t");
    writeBytes(names().txt, bytes);
    CollectedMessages messages;
    MonthGrid g(MonthGrid::Role::PreviousMonths);
    bool rewritten = true;
    const MonthReadOutcome outcome = LoadPreviousMonth(g, 2024, 3, &kinds, kinds, options, &rewritten);
    ASSERT_EQ(outcome.unreadable.size(), 1);
    EXPECT_EQ(g.cell(8, MonthGrid::colPause), "0;45");
    EXPECT_FALSE(rewritten);
    EXPECT_EQ(readBytes(names().txt), bytes);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains("2024/Arbeitszeit_202403.txt"));
    EXPECT_TRUE(messages.shown[0].contains("08.03.2024 Pause: 0;45")) << messages.shown[0].toStdString();

    // Saved by hand, the cell keeps its text.
    ASSERT_TRUE(WriteMonthFile(g, 2024, 3, true, kinds));
    EXPECT_TRUE(readBytes(names().txt).contains("\t8:00\t0;45\t\t18:30\t"));
}

TEST_F(MonthFileTest, WritesOnlyTheMonthTheGridShows)
{
    MonthGrid g = marchGrid(false);
    EXPECT_FALSE(WriteMonthFile(g, 2024, 4, true, kinds));
    EXPECT_FALSE(WriteMonthFile(g, 2024, 13, true, kinds));
    SkipDataSave = true;
    EXPECT_FALSE(WriteMonthFile(g, 2024, 3, true, kinds));
    EXPECT_FALSE(QFileInfo::exists(UserDir + "2024"));
}

// A note the month file cannot hold is never written as "?": the save fails with a
// message (where messages are wanted) and the valid file stays as it was.
TEST_F(MonthFileTest, ANoteTheFileCannotHoldIsRefusedNotWrittenAsQuestionMarks)
{
    MonthGrid old = marchGrid(false, "alt");
    ASSERT_TRUE(WriteMonthFile(old, 2024, 3, true, kinds));
    const QByteArray valid = readBytes(names().txt);
    for (const bool showErrors : {true, false}) {
        CollectedMessages messages;
        MonthGrid g = marchGrid(false, QString::fromUtf8("Übergabe → Team 😀"));
        g.Unsaved = true;
        EXPECT_FALSE(WriteMonthFile(g, 2024, 3, showErrors, kinds));
        EXPECT_TRUE(g.Unsaved);
        EXPECT_EQ(readBytes(names().txt), valid);
        EXPECT_FALSE(QFileInfo::exists(names().neu));
        ASSERT_EQ(messages.shown.size(), showErrors ? 1 : 0);
        if (showErrors)
            EXPECT_TRUE(messages.shown[0].contains("2024/Arbeitszeit_202403.txt"));
    }
}

// Each failing step of a write reports the failure (unless the caller tells it itself, as
// the end of the program does), keeps the unsaved mark and leaves the valid file as it was,
// with no new file behind.
TEST_F(MonthFileTest, FailedWritesAreReportedAndChangeNothing)
{
    MonthGrid old = marchGrid(false, "alt");
    ASSERT_TRUE(WriteMonthFile(old, 2024, 3, true, kinds));
    const QByteArray valid = readBytes(names().txt);
    const QString obstacle = names().dir + "/obstacle";

    struct Case {
        const char *name;
        bool showErrors;
        int messages;
        std::function<void()> before;
        std::function<void(MonthWriteStep)> hook;
    };
    const QList<Case> cases = {
        {"new file cannot be created, quietly", false, 0, [&] { QDir().mkpath(names().neu + "/x"); }, {}},
        {"new file cannot be created", true, 1, [&] { QDir().mkpath(names().neu + "/x"); }, {}},
        {"new file came out wrong, quietly",
         false,
         0,
         {},
         [&](MonthWriteStep s) {
             if (s == MonthWriteStep::NewFileWritten) {
                 QFile f(names().neu);
                 ASSERT_TRUE(f.open(QIODevice::Append));
                 f.write("x");
             }
         }},
        {"new file came out wrong",
         true,
         1,
         {},
         [&](MonthWriteStep s) {
             if (s == MonthWriteStep::NewFileWritten) {
                 QFile f(names().neu);
                 ASSERT_TRUE(f.open(QIODevice::Append));
                 f.write("x");
             }
         }},
        {"old version cannot be kept, quietly", false, 0, [&] { QDir().mkpath(names().alt + "/x"); }, {}},
        {"old version cannot be kept", true, 1, [&] { QDir().mkpath(names().alt + "/x"); }, {}},
        {"new file cannot take the name, quietly",
         false,
         0,
         {},
         [&](MonthWriteStep s) {
             if (s == MonthWriteStep::OldFileKept) {
                 ASSERT_TRUE(QFile::rename(names().txt, obstacle));
                 QDir().mkpath(names().txt + "/x");
             }
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            c.before();
        MonthWriteStepHook = c.hook;
        CollectedMessages messages;
        MonthGrid g = marchGrid(false, "neu");
        g.Unsaved = true;
        EXPECT_FALSE(WriteMonthFile(g, 2024, 3, c.showErrors, kinds));
        MonthWriteStepHook = {};
        EXPECT_TRUE(g.Unsaved);
        EXPECT_EQ(messages.shown.size(), c.messages);
        if (c.messages) {
            EXPECT_TRUE(messages.shown[0].contains("2024/Arbeitszeit_202403.txt"));
        }
        // Obstacles away; the valid month is the old one.
        QDir(names().neu).removeRecursively();
        QDir(names().alt).removeRecursively();
        if (QFileInfo::exists(obstacle)) {
            QDir(names().txt).removeRecursively();
            QFile::rename(obstacle, names().txt);
        }
        EXPECT_FALSE(QFileInfo::exists(names().neu));
        EXPECT_EQ(readBytes(names().txt), valid);
    }
}

// What a reader finds after any state a write can leave behind.
TEST_F(MonthFileTest, LocateRecoversTheNewestCompleteMonth)
{
    const QByteArray oldMonth = monthFixture("Arbeitszeit_202403.txt");
    const QByteArray newMonth = monthFixture("Arbeitszeit_202403_decimal.txt");
    const QByteArray torn = newMonth.left(newMonth.size() / 2);
    const QByteArray none;
    struct Case {
        const char *name;
        QByteArray txt, alt, neu;
        bool neuOlder;
        QByteArray found, altAfter;
    };
    const QList<Case> cases = {
        {"valid file only", oldMonth, none, none, false, oldMonth, none},
        {"valid file deleted by hand", none, oldMonth, none, false, oldMonth, none},
        {"write stopped while writing", oldMonth, none, torn, false, oldMonth, none},
        {"write stopped after the new file was complete", oldMonth, none, newMonth, false, newMonth,
         oldMonth},
        {"a stale new file older than the valid one", oldMonth, none, newMonth, true, oldMonth, none},
        {"renamed away, new file complete", none, oldMonth, newMonth, false, newMonth, none},
        {"renamed away, new file torn", none, oldMonth, torn, false, oldMonth, none},
        {"complete new file only", none, none, newMonth, false, newMonth, none},
        {"torn new file only", none, none, torn, false, none, none},
        {"nothing", none, none, none, false, none, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(names().dir).removeRecursively();
        QDir().mkpath(names().dir);
        if (!c.txt.isEmpty())
            writeBytes(names().txt, c.txt);
        if (!c.alt.isEmpty())
            writeBytes(names().alt, c.alt);
        if (!c.neu.isEmpty()) {
            writeBytes(names().neu, c.neu);
            setAge(names().neu, c.neuOlder ? 60 : 0);
            if (!c.txt.isEmpty())
                setAge(names().txt, c.neuOlder ? 0 : 60);
        }
        QString path;
        EXPECT_EQ(LocateMonthFile(2024, 3, path), !c.found.isEmpty());
        EXPECT_EQ(path, names().txt);
        if (!c.found.isEmpty()) {
            EXPECT_EQ(readBytes(path), c.found);
        }
        if (!c.altAfter.isEmpty()) {
            EXPECT_EQ(readBytes(names().alt), c.altAfter);
        }
    }
}

// A month file cut off anywhere (a full disk, a sync tool, a copy by hand) is kept aside
// byte for byte and named to the user; a whole ".alt" takes its place, else what stands
// before the cut is read, without the piece of the line that was cut. No later write puts
// the torn file over a whole ".alt".
TEST_F(MonthFileTest, ATornMonthIsKeptAsideAndNeverWrittenOverTheWholeOne)
{
    MonthGrid v1 = marchGrid(false, "Version 1");
    ASSERT_TRUE(WriteMonthFile(v1, 2024, 3, true, kinds));
    const QByteArray previous = readBytes(names().txt);
    MonthGrid v2 = marchGrid(false, "Version 2");
    ASSERT_TRUE(WriteMonthFile(v2, 2024, 3, true, kinds));
    const QByteArray whole = readBytes(names().txt);
    ASSERT_EQ(readBytes(names().alt), previous);

    struct Cut {
        const char *name;
        qsizetype at;
        int lastDayRead; // with no whole ".alt": the last filled day that is read
    };
    const QList<Cut> cuts = {
        {"inside a day row", whole.indexOf("07.03.2024") + 16, 6},
        {"before the sum line", whole.indexOf("Summe"), 29},
        {"before the average line", whole.indexOf("Durchschnitt"), 29},
        {"before the footer", whole.indexOf("Erstellt"), 29},
        {"inside the footer", whole.indexOf("Erstellt") + 5, 29},
    };
    const QList<int> filled = {1, 4, 5, 6, 7, 8, 29};
    for (const Cut &cut : cuts) {
        for (const bool wholeAlt : {true, false}) {
            SCOPED_TRACE(std::string(cut.name) + (wholeAlt ? ", whole .alt" : ", no .alt"));
            ASSERT_GT(cut.at, 0);
            const QByteArray torn = whole.left(cut.at);
            QDir(names().dir).removeRecursively();
            writeBytes(names().txt, torn);
            if (wholeAlt)
                writeBytes(names().alt, previous);
            CollectedMessages told;

            MonthGrid read(MonthGrid::Role::CurrentMonth);
            BuildMonthGrid(read, 2024, 3);
            EXPECT_EQ(ReadCurrentMonthFile(read, 2024, 3, false, {}).status, MonthReadStatus::Read);

            const QStringList kept =
                QDir(names().dir).entryList({"Arbeitszeit_202403.txt.damaged-*"}, QDir::Files);
            ASSERT_EQ(kept.size(), 1);
            const QString keptPath = names().dir + u'/' + kept.first();
            EXPECT_EQ(readBytes(keptPath), torn);
            EXPECT_EQ(QFileInfo(keptPath).permissions() & 0x0077, 0) << "the copy is the owner's alone";
            ASSERT_EQ(told.shown.size(), 1);
            EXPECT_TRUE(told.shown[0].contains("2024/Arbeitszeit_202403.txt"));
            EXPECT_TRUE(told.shown[0].contains(kept.first()));

            for (const int day : filled) {
                SCOPED_TRACE(day);
                const bool expected = wholeAlt || day <= cut.lastDayRead;
                EXPECT_EQ(read.cell(day, MonthGrid::colBegin).isEmpty(),
                          !expected || v1.cell(day, MonthGrid::colBegin).isEmpty());
                if (expected) {
                    EXPECT_EQ(read.cell(day, MonthGrid::colEnd), v1.cell(day, MonthGrid::colEnd));
                }
            }
            if (wholeAlt) {
                EXPECT_EQ(readBytes(names().txt), previous) << "the whole version is the month again";
            }

            // Read again: the same damage is neither kept twice nor told twice.
            MonthGrid again(MonthGrid::Role::CurrentMonth);
            BuildMonthGrid(again, 2024, 3);
            ReadCurrentMonthFile(again, 2024, 3, false, {});
            EXPECT_EQ(QDir(names().dir).entryList({"*.damaged-*"}, QDir::Files).size(), 1);
            EXPECT_EQ(told.shown.size(), 1);
        }
    }

    // Written without a read first (another installation, say), the torn file still never
    // goes over the whole ".alt".
    QDir(names().dir).removeRecursively();
    writeBytes(names().txt, whole.left(whole.indexOf("Summe")));
    writeBytes(names().alt, previous);
    MonthGrid v3 = marchGrid(false, "Version 3");
    ASSERT_TRUE(WriteMonthFile(v3, 2024, 3, true, kinds));
    EXPECT_EQ(readBytes(names().alt), previous);
}

// Both the month file and its previous version cut off (a sync or a copy that stopped in the
// middle of the folder): the one with more whole days is read, both are kept aside before
// anything replaces either, and the message names both copies. After a start and an end,
// and after a second pair, the bytes of every torn version are still in a file.
TEST_F(MonthFileTest, OfTwoTornVersionsTheLongerIsReadAndBothAreKept)
{
    const auto everyDay = [this](const QString &note) {
        MonthGrid g(MonthGrid::Role::PreviousMonths);
        BuildMonthGrid(g, 2024, 3);
        for (int d = 1; d <= 31; ++d)
            fill(g, {{d, "8:00", "0:30", "", QStringLiteral("16:%1").arg(d, 2, 10, QChar(u'0')), "",
                      QStringLiteral("%1 %2").arg(note).arg(d)}});
        ComputeMonthRows(g, 2024, 3, 0, kinds, options);
        return g;
    };
    MonthGrid older = everyDay("alt"), newer = everyDay("neu");
    ASSERT_TRUE(WriteMonthFile(older, 2024, 3, true, kinds));
    const QByteArray olderBytes = readBytes(names().txt);
    ASSERT_TRUE(WriteMonthFile(newer, 2024, 3, true, kinds));
    const QByteArray newerBytes = readBytes(names().txt);

    // The bytes of a version up to two bytes into the row of day, or up to that row's start.
    const auto into = [](const QByteArray &whole, int day) {
        return whole.left(
            whole.indexOf(QStringLiteral("%1.03.2024").arg(day, 2, 10, QChar(u'0')).toLatin1()) + 2);
    };
    const auto before = [](const QByteArray &whole, int day) {
        return whole.left(
            whole.indexOf(QStringLiteral("%1.03.2024").arg(day, 2, 10, QChar(u'0')).toLatin1()));
    };
    const QByteArray none = "<missing>";
    struct Case {
        const char *name;
        QByteArray txt, alt;
        int daysRead;      // the whole days the start reads
        const char *notes; // whose notes they are
        int keptCopies;    // the torn versions there are to keep
    };
    const QList<Case> cases = {
        {".txt shorter", into(newerBytes, 3), into(olderBytes, 15), 14, "alt", 2},
        {".alt shorter", into(newerBytes, 15), into(olderBytes, 3), 14, "neu", 2},
        {"both cut at a line end", before(newerBytes, 3), before(olderBytes, 15), 14, "alt", 2},
        {"the same cut in both", into(newerBytes, 15), into(newerBytes, 15), 14, "neu", 1},
        {".alt missing", into(newerBytes, 15), none, 14, "neu", 1},
        {".txt missing", none, into(olderBytes, 15), 14, "alt", 1},
        {".txt empty", QByteArray(), into(olderBytes, 15), 14, "alt", 1},
        {".alt empty", into(newerBytes, 15), QByteArray(), 14, "neu", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(names().dir).removeRecursively();
        QDir().mkpath(names().dir);
        if (c.txt != none)
            writeBytes(names().txt, c.txt);
        if (c.alt != none)
            writeBytes(names().alt, c.alt);
        QList<QByteArray> torn;
        for (const QByteArray &b : {c.txt, c.alt})
            if (b != none && !b.isEmpty() && !torn.contains(b))
                torn << b;
        CollectedMessages told;

        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            MonthGrid read(MonthGrid::Role::CurrentMonth);
            BuildMonthGrid(read, 2024, 3);
            ASSERT_EQ(ReadCurrentMonthFile(read, 2024, 3, false, {}).status, MonthReadStatus::Read);
            for (int d = 1; d <= 31; ++d)
                EXPECT_EQ(read.cell(d, MonthGrid::colNote).toStdString(),
                          d <= c.daysRead ? QStringLiteral("%1 %2").arg(c.notes).arg(d).toStdString() : "")
                    << "day " << d;
            ASSERT_TRUE(WriteMonthFile(read, 2024, 3, false, kinds));

            // Every torn version is, byte for byte, in a file of the folder.
            const QDir dir(names().dir);
            QList<QByteArray> present;
            for (const QString &f : dir.entryList(QDir::Files))
                present << readBytes(dir.filePath(f));
            for (const QByteArray &b : torn)
                EXPECT_TRUE(present.contains(b)) << "a torn version of " << b.size() << " bytes is gone";
        }
        const QStringList kept = QDir(names().dir).entryList({"*.damaged-*"}, QDir::Files);
        EXPECT_EQ(kept.size(), c.keptCopies) << kept.join(u' ').toStdString();
        ASSERT_EQ(told.shown.size(), 1) << told.shown.join(u'\n').toStdString();
        for (const QString &k : kept)
            EXPECT_TRUE(told.shown[0].contains(k)) << k.toStdString();
    }
}

// A month file whose lines end in CR alone (an old editor or converter) or that an editor
// saved as UTF-16 is a whole month: read as it stands, not taken for a cut one.
TEST_F(MonthFileTest, AMonthWithOtherLineEndsOrInUtf16IsReadWhole)
{
    const MonthGrid written = marchGrid(false);
    const QByteArray cp1252Month = monthFixture("Arbeitszeit_202403.txt");
    const QString text = cp1252::decode(cp1252Month);
    const auto utf16 = [&text](bool littleEndian, bool mark = true) {
        QByteArray b = !mark ? QByteArray() : littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar ch : text) {
            const char hi = char(ch.unicode() >> 8), lo = char(ch.unicode() & 0xFF);
            b.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
        }
        return b;
    };
    const QList<std::pair<const char *, QByteArray>> cases = {
        {"CR only", QByteArray(cp1252Month).replace("\r\n", "\r")},
        {"LF only", QByteArray(cp1252Month).replace("\r\n", "\n")},
        {"UTF-16 little-endian", utf16(true)},
        {"UTF-16 big-endian", utf16(false)},
        {"UTF-16 little-endian without its mark", utf16(true, false)},
        {"UTF-16 big-endian without its mark", utf16(false, false)},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        QDir(names().dir).removeRecursively();
        writeBytes(names().txt, bytes);
        CollectedMessages told;
        MonthGrid previous(MonthGrid::Role::PreviousMonths);
        LoadPreviousMonth(previous, 2024, 3, &kinds, kinds, options);
        expectSameAsWritten(written, previous);
        EXPECT_TRUE(told.shown.isEmpty()) << told.shown.join(u'\n').toStdString();
        EXPECT_TRUE(QDir(names().dir).entryList({"*.damaged-*"}, QDir::Files).isEmpty());
    }
}

// The crash test: a separate process writes a new version of the month and is killed at
// each step of the write (the ".neu" file, the copy to ".alt", the rename). The valid
// month is never missing, never torn, and the new version wins as soon as it was complete.
TEST_F(MonthFileTest, AWriteKilledAtAnyStepLeavesAWholeMonth)
{
    MonthGrid v1 = marchGrid(false, "Version 1");
    ASSERT_TRUE(WriteMonthFile(v1, 2024, 3, true, kinds));
    MonthGrid v2 = marchGrid(false, "Version 2");
    ASSERT_TRUE(WriteMonthFile(v2, 2024, 3, true, kinds));
    const QByteArray oldMonth = readBytes(names().txt);
    const QByteArray previous = readBytes(names().alt);
    MonthGrid v3 = marchGrid(false, "Version 3");
    ASSERT_TRUE(WriteMonthFile(v3, 2024, 3, true, kinds));
    const QByteArray newMonth = readBytes(names().txt);

    CrashPointRun run;
    run.environment.insert("TYM_CRASH_USERDIR", UserDir);
    run.prepare = [&] {
        writeBytes(names().txt, oldMonth);
        writeBytes(names().alt, previous);
        QFile::remove(names().neu);
    };
    run.check = [&](const CrashPoint &p) {
        // The valid name always holds a whole month, old or new: what any installation
        // reads first.
        const QByteArray atValidName = readBytes(names().txt);
        EXPECT_TRUE(atValidName == oldMonth || atValidName == newMonth);
        const bool newWasComplete =
            !p.killed() || atValidName == newMonth || readBytes(names().neu) == newMonth;

        // The next start finds the newest complete month and writes over it.
        QString path;
        EXPECT_TRUE(LocateMonthFile(2024, 3, path));
        const QByteArray found = readBytes(path);
        EXPECT_EQ(found, newWasComplete ? newMonth : oldMonth);
        MonthGrid next = marchGrid(false, "Version 4");
        EXPECT_TRUE(WriteMonthFile(next, 2024, 3, true, kinds));
        return QString(found == newMonth ? "new" : found == oldMonth ? "old" : "TORN");
    };
    RunCrashPoints("MonthFileCrashChild.DISABLED_WritesVersion3", run);
}

class MonthFileCrashChild : public MonthFileTest
{
};

// Run by the crash test in a process of its own.
TEST_F(MonthFileCrashChild, DISABLED_WritesVersion3)
{
    UserDir = qEnvironmentVariable("TYM_CRASH_USERDIR");
    ASSERT_FALSE(UserDir.isEmpty());
    StopAtCrashPoint stop;
    MonthGrid v3 = marchGrid(false, "Version 3");
    EXPECT_TRUE(WriteMonthFile(v3, 2024, 3, true, kinds));
}

} // namespace
