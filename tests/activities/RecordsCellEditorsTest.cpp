// The records grid's begin, end and duration cells edited as people edit them: typed over
// the whole cell, typed at the caret, pasted into the editor; a table of texts under
// German, American and no region. A cell ends at the time its text means, or keeps its
// old text and says why; an end before the begin is refused.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityLog.h"
#include "activities/ActivityLogModel.h"
#include "foundation/DateTime.h"
#include "foundation/FieldHint.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "tests/common/CellEditing.h"
#include "tests/common/RecordsDay.h"
#include "tests/common/SystemRegion.h"

namespace
{

using RecordRows = QList<QStringList>;

using RecordWay = CellWay;

// The minutes a text means as a time of day and as a duration; -1 refused, -2 emptied.
struct RecordMeaning {
    // Holds UTF-8, decoded with fromUtf8 before it is typed, so a text with characters outside
    // ASCII could be added to the table.
    const char *text;
    // Minutes in both: 7,5 hours are 7 * 60 + 30 = 450. The begin and end cells are checked
    // against time, the duration cell against duration, so one text could mean different things in
    // the two.
    int time, duration;
};
// Both are negative so that neither can be mistaken for a count of minutes, where 0 would be
// midnight.
constexpr int Refused = -1, Emptied = -2;
// A bare number counts hours: "1" is 60 minutes, while "45" is refused and not read as minutes. A
// comma and a point both start a fraction, so "7,5" and "7.5" give 450 whatever the region.
// "24:00" is refused, so the day ends before it.
const RecordMeaning RecordMeanings[] = {
    {"8:00", 480, 480},
    {"800", 480, 480},
    {"45", Refused, Refused},
    {"9:15", 555, 555},
    {"0:45", 45, 45},
    {"7,5", 450, 450},
    {"7.5", 450, 450},
    {"0,75", 45, 45},
    {"1", 60, 60},
    {"24:00", Refused, Refused},
    {"25:00", Refused, Refused},
    {"12:60", Refused, Refused},
    {"abc", Refused, Refused},
    {"", Emptied, Emptied},
};

// The parameter is a locale name, and the expected texts do not depend on it: a case that passes
// under one region must give the same cell under the others. Each test edits through the grid with
// edit(), then reads the result from the window's log and the reason from the field hint.
class RecordsCellEditors : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        // The region is set before the window opens, so the window never works under the machine's
        // own one.
        region = std::make_unique<SystemRegion>(GetParam());
        w = OpenRecordsDay(dir.path(), EncodeDate(2024, 3, 5) + EncodeTime(23, 30, 0),
                           {
                               {"Verwaltung", "05.03.2024", "00:00", "23:05", "", ""},
                               {"Projekt", "05.03.2024", "08:00", "23:05", "", ""},
                               {"Pause", "05.03.2024", "23:05", "", "", ""},
                           },
                           "Pause", QSize(900, 500));
        w->activateWindow();
        // A failure here ends SetUp and skips the test body, but TearDown still runs; grid and
        // model are then still null.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        grid = w->grdLog;
        model = w->LogModel();
    }
    void TearDown() override
    {
        // The hint and the globals below would otherwise carry over into the next test of the
        // process.
        HideFieldHint();
        delete w;
        activitiesWindow = nullptr;
        ActivityRecording = false;
        UserDir.clear();
        // Released last, after the window is deleted, so that the window lives under one region
        // from opening to closing.
        region.reset();
    }

    void edit(int row, int col, RecordWay way, const QString &input)
    {
        grid->setFocus(Qt::OtherFocusReason);
        // TypeIntoCellEditor is given the grid but no cell, so the current index decides which
        // cell it edits. The row number is the same in the model and in the log.
        grid->setCurrentIndex(model->index(row, col));
        TypeIntoCellEditor(grid, way, input);
    }

    // A pointer, because the region must start and end at chosen moments in SetUp and TearDown,
    // not with the fixture object.
    std::unique_ptr<SystemRegion> region;
    QTemporaryDir dir;
    // Owned by the fixture and deleted in TearDown. grid and model are taken from it and must not
    // be used after that.
    ActivitiesWindow *w = nullptr;
    QTableView *grid = nullptr;
    TActivityLogModel *model = nullptr;
};

TEST_P(RecordsCellEditors, BeginEndAndDurationEndAtTheMeantTimeOrKeepTheirText)
{
    const struct {
        int col;
        // Put into the cell before each edit. None of these is a time the table yields (06:10 is
        // 370 minutes, 1:10 is 70), so a cell left unchanged cannot pass for an accepted text.
        const char *old;
        bool duration;
    } columns[] = {
        {TActivityLog::colBegin, "06:10", false},
        {TActivityLog::colEnd, "23:05", false},
        {TActivityLog::colDuration, "1:10", true},
    };
    const int row = 1; // 00:00 to 23:05: every time of the table lies within
    for (const auto &c : columns) {
        for (const RecordWay way : {RecordWay::KeysOverAll, RecordWay::KeysAtCaret, RecordWay::PasteInto}) {
            for (const RecordMeaning &m : RecordMeanings) {
                const QString input = QString::fromUtf8(m.text);
                SCOPED_TRACE(QStringLiteral("column %1, \"%2\", way %3")
                                 .arg(c.col)
                                 .arg(input)
                                 .arg(int(way))
                                 .toStdString());
                // An accepted text of the round before may have moved either time, so both are put
                // back before the tested column gets its old text. Otherwise a begin could be
                // refused because of a leftover end.
                w->Log.SetCell(row, TActivityLog::colBegin, QStringLiteral("00:00"));
                w->Log.SetCell(row, TActivityLog::colEnd, QStringLiteral("23:05"));
                w->Log.SetCell(row, c.col, QLatin1String(c.old));
                w->RefreshRecords();
                // Cleared so that a hint found after the edit comes from this edit.
                HideFieldHint();
                edit(row, c.col, way, input);
                const int meant = c.duration ? m.duration : m.time;
                const QString now = w->Log.Cell(row, c.col);
                if (meant == Refused) {
                    EXPECT_EQ(now, QLatin1String(c.old)) << "a text that means no time changed the cell";
                    // The reason has to quote the refused text itself, so a general message would
                    // not pass.
                    EXPECT_TRUE(FieldHintText().contains(input))
                        << "reason: " << FieldHintText().toStdString();
                } else if (meant == Emptied) {
                    EXPECT_EQ(now, QString());
                } else {
                    // The two forms differ in the hour: 450 minutes are "7:30" as a duration and
                    // "07:30" as a time of day.
                    const QString expected =
                        c.duration
                            ? QStringLiteral("%1:%2").arg(meant / 60).arg(meant % 60, 2, 10, QChar(u'0'))
                            : QStringLiteral("%1:%2")
                                  .arg(meant / 60, 2, 10, QChar(u'0'))
                                  .arg(meant % 60, 2, 10, QChar(u'0'));
                    EXPECT_EQ(now, expected);
                    EXPECT_TRUE(FieldHintText().isEmpty()) << FieldHintText().toStdString();
                }
            }
        }
    }
}

TEST_P(RecordsCellEditors, AnEndBeforeTheBeginIsRefused)
{
    // The record of 08:00 to 23:05: "7,5" is 07:30, before the begin.
    const int row = 2;
    // As ends these are 07:30, 00:45 and 01:00, all before 08:00. The row needs no reset between
    // them, since a refusal leaves it as it was.
    for (const char *typed : {"7,5", "0:45", "1"}) {
        SCOPED_TRACE(typed);
        HideFieldHint();
        edit(row, TActivityLog::colEnd, RecordWay::KeysOverAll, QString::fromUtf8(typed));
        EXPECT_EQ(w->Log.Cell(row, TActivityLog::colEnd), "23:05");
        EXPECT_TRUE(FieldHintText().contains(QStringLiteral("08:00"))) << FieldHintText().toStdString();
    }
    // A begin after the end likewise; one before it is taken.
    edit(row, TActivityLog::colBegin, RecordWay::KeysOverAll, QStringLiteral("23:30"));
    EXPECT_EQ(w->Log.Cell(row, TActivityLog::colBegin), "08:00");
    EXPECT_TRUE(FieldHintText().contains(QStringLiteral("23:05"))) << FieldHintText().toStdString();
    edit(row, TActivityLog::colBegin, RecordWay::KeysOverAll, QStringLiteral("7,5"));
    EXPECT_EQ(w->Log.Cell(row, TActivityLog::colBegin), "07:30");
}

// The date cell: the date its whole text means, written in the records' form, or refused
// with the old date kept and the reason shown; also where a deleted part leaves the mask's
// places empty.
TEST_P(RecordsCellEditors, TheDateEndsAtTheMeantDateOrKeepsItsText)
{
    // Day and month are not swapped under the American region: "10.13.2024" stays refused there
    // too. An empty text is refused here, whereas the time cells accept it.
    const struct {
        const char *text;
        const char *stored; // nullptr: refused
    } dates[] = {
        {"10.01.2024", "10.01.2024"},
        {"10012024", "10.01.2024"},
        {"1.1.26", "01.01.2026"},
        {"5.3.2027", "05.03.2027"},
        {"29.02.2024", "29.02.2024"},
        {"29.02.2025", nullptr},
        {"32.01.2025", nullptr},
        {"10.13.2024", nullptr},
        {"abc", nullptr},
        {"", nullptr},
    };
    const QString old = QStringLiteral("05.03.2024");
    const int row = 1;
    for (const RecordWay way : {RecordWay::KeysOverAll, RecordWay::PasteInto, RecordWay::ShiftInsert}) {
        for (const auto &d : dates) {
            const QString input = QString::fromUtf8(d.text);
            SCOPED_TRACE(QStringLiteral("\"%1\", way %2").arg(input).arg(int(way)).toStdString());
            w->Log.SetCell(row, TActivityLog::colDate, old);
            w->RefreshRecords();
            HideFieldHint();
            edit(row, TActivityLog::colDate, way, input);
            if (d.stored) {
                EXPECT_EQ(w->Log.Cell(row, TActivityLog::colDate), QLatin1String(d.stored));
            } else {
                EXPECT_EQ(w->Log.Cell(row, TActivityLog::colDate), old)
                    << "a text that means no date changed it";
                EXPECT_FALSE(FieldHintText().isEmpty()) << "no reason shown";
            }
        }
    }

    // The day deleted from its places, the edit ended with Return.
    w->Log.SetCell(row, TActivityLog::colDate, old);
    w->RefreshRecords();
    HideFieldHint();
    grid->setFocus(Qt::OtherFocusReason);
    grid->setCurrentIndex(model->index(row, TActivityLog::colDate));
    QTest::keyClick(grid, Qt::Key_F2);
    QApplication::processEvents();
    // The editor is found through the focus, which is why the events are processed first. The cast
    // gives null when something other than a line edit has the focus, and the assertion then stops
    // the test.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    // The first two places of "05.03.2024" are the day.
    editor->setSelection(0, 2);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w->Log.Cell(row, TActivityLog::colDate), old);
    EXPECT_FALSE(FieldHintText().isEmpty()) << "no reason shown";
}

INSTANTIATE_TEST_SUITE_P(Regions, RecordsCellEditors, ::testing::Values("de_DE.UTF-8", "en_US.UTF-8", "C"));

} // namespace
