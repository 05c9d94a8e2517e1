// Every time and date field of the program, typed into as people type: over a selection
// made with Ctrl+A or a triple click, from the caret at the start, into a date picker after a
// click on its day, with separators and without, one-digit hours and days, and values out of
// range, which the field refuses with a hint and without changing what it keeps.

#include <algorithm>
#include <functional>
#include <map>
#include <span>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityLog.h"
#include "activities/AdjustTimesDialog.h"
#include "activities/PlanDeleteDialog.h"
#include "activities/PlanDialog.h"
#include "activities/RecordEditing.h"
#include "clock/ClockWindow.h"
#include "clock/SetupWizard.h"
#include "clock/StartDialog.h"
#include "exchange/ExportWindow.h"
#include "foundation/DateTime.h"
#include "foundation/FieldHint.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramState.h"
#include "protocol/MonthGrid.h"
#include "protocol/ProtocolWindow.h"
#include "reminders/CountDownPlanDialog.h"
#include "reminders/TaskPlanDialog.h"
#include "reminders/Timer.h"
#include "reminders/Timers.h"
#include "reminders/WorkEndPrompt.h"
#include "settings/MaskEdit.h"
#include "settings/OptionsWindow.h"
#include "tests/clock/EveryWindow.h"
#include "tests/clock/StartedClock.h"
#include "tests/common/SystemRegion.h"
#include "tests/common/WaitFor.h"
#include "tools/CalculatorWindow.h"

namespace
{

// What a field takes: the sections of its value and how far they reach.
enum class Kind {
    Clock,        // hh:mm, a time of day
    ShortSpan,    // hh:mm, a duration that ends before the window's fixed end (07:45)
    ClockSeconds, // hh:mm:ss, a time of day
    UpTo24,       // hh:mm, where 24:00 ends the day
    ShortHours,   // h:mm, one hour place
    MinSec,       // mm:ss
    CountDown,    // hh:mm:ss, up to 99 hours
    LongDuration, // hhhh:mm:ss
    Date,         // dd.MM.yyyy
    MonthFrom,    // dd.MM.yyyy, kept as the first day of its month
    MonthTo,      // dd.MM.yyyy, kept as the last day of its month
};

// How typing starts.
enum class Way {
    SelectAll,    // a click into the field, then Ctrl+A
    TripleClick,  // a triple click selects the whole text
    CaretAtStart, // a click, then Home
    ClickDay,     // a click on the first digit of a date
    // The other ways in: a paste over the whole text, typing over a double-clicked first
    // part, after a plain click that leaves the caret at the end, from a date's month.
    PasteAll,       // Ctrl+A, then Ctrl+V
    ShiftInsertAll, // Ctrl+A, then Shift+Insert
    DoubleClickFirst,
    ClickEnd,
    ClickMonth,
};

struct Typing {
    Kind kind;
    Way way;
    const char *keys;
    const char *kept; // nullptr: refused
};

const Typing Typings[] = {
    {Kind::Clock, Way::SelectAll, "8:00", "8:00"},
    {Kind::Clock, Way::TripleClick, "800", "8:00"},
    {Kind::Clock, Way::SelectAll, "9:15", "9:15"},
    {Kind::Clock, Way::CaretAtStart, "0800", "8:00"},
    {Kind::Clock, Way::TripleClick, "1530", "15:30"},
    {Kind::Clock, Way::SelectAll, "25:00", nullptr},
    {Kind::ShortSpan, Way::SelectAll, "1:30", "1:30"},
    {Kind::ShortSpan, Way::TripleClick, "045", "0:45"},
    {Kind::ShortSpan, Way::CaretAtStart, "0200", "2:00"},
    {Kind::ShortSpan, Way::SelectAll, "25:00", nullptr},
    {Kind::ClockSeconds, Way::SelectAll, "8:15:30", "8:15:30"},
    {Kind::ClockSeconds, Way::TripleClick, "81530", "8:15:30"},
    {Kind::ClockSeconds, Way::CaretAtStart, "9:05:00", "9:05:00"},
    {Kind::ClockSeconds, Way::SelectAll, "25:00:00", nullptr},
    {Kind::UpTo24, Way::SelectAll, "9:45", "9:45"},
    {Kind::UpTo24, Way::TripleClick, "24:00", "24:00"},
    {Kind::UpTo24, Way::SelectAll, "24:30", nullptr},
    {Kind::ShortHours, Way::SelectAll, "0:30", "0:30"},
    {Kind::ShortHours, Way::TripleClick, "045", "0:45"},
    {Kind::ShortHours, Way::CaretAtStart, "1:15", "1:15"},
    {Kind::ShortHours, Way::SelectAll, "12:00", nullptr},
    {Kind::MinSec, Way::SelectAll, "5:30", "5:30"},
    {Kind::MinSec, Way::TripleClick, "75:00", nullptr},
    {Kind::CountDown, Way::SelectAll, "8:15:00", "8:15:00"},
    {Kind::CountDown, Way::CaretAtStart, "1:30:00", "1:30:00"},
    {Kind::CountDown, Way::TripleClick, "48:00:00", "48:00:00"},
    {Kind::CountDown, Way::SelectAll, "8:75", nullptr},
    {Kind::LongDuration, Way::CaretAtStart, "8:15:00", "8:15:00"},
    {Kind::LongDuration, Way::SelectAll, "81500", "8:15:00"},
    {Kind::LongDuration, Way::TripleClick, "120:30:00", "120:30:00"},
    {Kind::LongDuration, Way::SelectAll, "8:60", nullptr},
    {Kind::Date, Way::ClickDay, "10.01.2024", "10.01.2024"},
    {Kind::Date, Way::ClickDay, "5.3.2026", "05.03.2026"},
    {Kind::Date, Way::SelectAll, "21.06.2025", "21.06.2025"},
    {Kind::Date, Way::TripleClick, "05032026", "05.03.2026"},
    {Kind::Date, Way::ClickDay, "5.3.26", "05.03.2026"},
    {Kind::Date, Way::ClickDay, "32.01.2025", nullptr},
    {Kind::Date, Way::SelectAll, "31.02.2025", nullptr},
    {Kind::MonthFrom, Way::ClickDay, "10.01.2024", "01.01.2024"},
    {Kind::MonthFrom, Way::SelectAll, "5.3.2026", "01.03.2026"},
    {Kind::MonthFrom, Way::ClickDay, "32.01.2025", nullptr},
    {Kind::MonthTo, Way::ClickDay, "10.01.2024", "31.01.2024"},
    {Kind::MonthTo, Way::TripleClick, "5.2.2024", "29.02.2024"},
    {Kind::MonthTo, Way::SelectAll, "31.02.2025", nullptr},
    // Every other way in ends at the same values.
    {Kind::Clock, Way::PasteAll, "8:00", "8:00"},
    {Kind::Clock, Way::ShiftInsertAll, "9:15", "9:15"},
    {Kind::Clock, Way::PasteAll, "8.00", "8:00"},
    {Kind::Clock, Way::PasteAll, "25:00", nullptr},
    {Kind::Clock, Way::PasteAll, "abc", nullptr},
    {Kind::Clock, Way::SelectAll, "7,5", "7:30"},
    {Kind::Clock, Way::DoubleClickFirst, "24:00", nullptr},
    {Kind::Clock, Way::DoubleClickFirst, "12:60", nullptr},
    {Kind::Clock, Way::DoubleClickFirst, "9:15", "9:15"},
    {Kind::Clock, Way::ClickEnd, "8:00", "8:00"},
    {Kind::ShortSpan, Way::PasteAll, "1:30", "1:30"},
    {Kind::ShortSpan, Way::SelectAll, "0,75", "0:45"},
    {Kind::ClockSeconds, Way::PasteAll, "8:15:30", "8:15:30"},
    {Kind::ClockSeconds, Way::ClickEnd, "9:05:00", "9:05:00"},
    {Kind::ClockSeconds, Way::ShiftInsertAll, "25:00:00", nullptr},
    {Kind::UpTo24, Way::PasteAll, "24:00", "24:00"},
    {Kind::UpTo24, Way::PasteAll, "24:30", nullptr},
    {Kind::ShortHours, Way::SelectAll, "45", "0:45"},
    {Kind::ShortHours, Way::PasteAll, "30", "0:30"},
    {Kind::ShortHours, Way::ShiftInsertAll, "12:00", nullptr},
    {Kind::MinSec, Way::PasteAll, "5:30", "5:30"},
    {Kind::MinSec, Way::PasteAll, "75:00", nullptr},
    {Kind::CountDown, Way::PasteAll, "48:00:00", "48:00:00"},
    {Kind::CountDown, Way::ClickEnd, "8:15:00", "8:15:00"},
    {Kind::LongDuration, Way::ClickEnd, "8:15:00", "8:15:00"},
    {Kind::LongDuration, Way::ClickEnd, "17:45:30", "17:45:30"},
    {Kind::LongDuration, Way::PasteAll, "81500", "8:15:00"},
    {Kind::LongDuration, Way::ClickEnd, "8:60:00", nullptr},
    {Kind::Date, Way::PasteAll, "29.02.2025", nullptr},
    {Kind::Date, Way::PasteAll, "1.1.26", "01.01.2026"},
    {Kind::Date, Way::ShiftInsertAll, "10012024", "10.01.2024"},
    {Kind::Date, Way::ClickMonth, "10012024", "10.01.2024"},
    {Kind::Date, Way::ClickMonth, "5.3.2026", "05.03.2026"},
    {Kind::MonthFrom, Way::PasteAll, "10.01.2024", "01.01.2024"},
    {Kind::MonthTo, Way::PasteAll, "10.01.2024", "31.01.2024"},
};

struct Field {
    const char *window; // objectName of the window
    const char *name;   // objectName of the field
    Kind kind;
    const char *choose = nullptr; // a button of the window to click first, so that it shows the field
};

void PrintTo(const Field &f, std::ostream *os)
{
    *os << f.window << "." << f.name;
}

const char *const FlexibleRule = "rbtnFlexibleRegelung";
const char *const FixedRule = "rbtnFesteRegelung";

const Field OptionFields[] = {
    {"frmOptionen", "edtMontag", Kind::Clock},
    {"frmOptionen", "edtDienstag", Kind::Clock},
    {"frmOptionen", "edtMittwoch", Kind::Clock},
    {"frmOptionen", "edtDonnerstag", Kind::Clock},
    {"frmOptionen", "edtFreitag", Kind::Clock},
    {"frmOptionen", "edtSamstag", Kind::Clock},
    {"frmOptionen", "edtSonntag", Kind::Clock},
    {"frmOptionen", "edtMoPause", Kind::ShortHours, FixedRule},
    {"frmOptionen", "edtDiPause", Kind::ShortHours, FixedRule},
    {"frmOptionen", "edtMiPause", Kind::ShortHours, FixedRule},
    {"frmOptionen", "edtDoPause", Kind::ShortHours, FixedRule},
    {"frmOptionen", "edtFrPause", Kind::ShortHours, FixedRule},
    {"frmOptionen", "edtSaPause", Kind::ShortHours, FixedRule},
    {"frmOptionen", "edtSoPause", Kind::ShortHours, FixedRule},
    {"frmOptionen", "edtAbwesendBis1", Kind::UpTo24, FlexibleRule},
    {"frmOptionen", "edtAbwesendBis2", Kind::UpTo24, FlexibleRule},
    {"frmOptionen", "edtAbwesendBis3", Kind::UpTo24, FlexibleRule},
    {"frmOptionen", "edtAbwesendPause1", Kind::ShortHours, FlexibleRule},
    {"frmOptionen", "edtAbwesendPause2", Kind::ShortHours, FlexibleRule},
    {"frmOptionen", "edtAbwesendPause3", Kind::ShortHours, FlexibleRule},
    {"frmOptionen", "edtAbwesendPause4", Kind::ShortHours, FlexibleRule},
    {"frmOptionen", "edtAktRemind", Kind::ShortHours},
    {"frmOptionen", "edtRestartStillstand", Kind::Clock},
    {"frmOptionen", "edtHoechstArbeitszeit", Kind::Clock},
    {"frmOptionen", "edtNieArbeitNach", Kind::Clock},
    {"frmOptionen", "edtMaxArbeit", Kind::Clock},
    {"frmOptionen", "edtErinnerungszeit", Kind::Clock},
    {"frmOptionen", "edtBackup", Kind::Clock},
    {"frmOptionen", "edtNieArbeitWarten", Kind::MinSec},
    {"frmOptionen", "dtpBackup", Kind::Date},
    {"frmOptionen", "dtpSunrise", Kind::Date},
    // The wizard's first step opens the plan of the options.
    {"frmAssistent", "edtMontag", Kind::Clock},
    {"frmAssistent", "edtFreitag", Kind::Clock},
};

const Field ClockFields[] = {
    {"frmUhr", "edtArbeitsbeginn", Kind::Clock},
    {"frmUhr", "edtPause", Kind::ShortHours},
    {"frmUhr", "edtPlanArbeitszeit", Kind::Clock},
    {"frmStart", "edtArbeitsbeginn", Kind::Clock},
};

const Field ReminderFields[] = {
    {"frmCountDownPlan", "edtZeit", Kind::Clock},
    {"frmCountDownPlan", "dtpDatum", Kind::Date},
    {"frmAufgabenPlan", "edtDauer", Kind::Clock, "cbxAktivitaet"},
    {"frmAufgabenPlan", "edtInVoraus", Kind::Clock},
    {"frmAufgabenPlan", "edtLastTime", Kind::Clock},
    {"frmAufgabenPlan", "edtZeit", Kind::Clock},
    {"frmAufgabenPlan", "calLetzesMal", Kind::Date},
    {"frmAufgabenPlan", "calEndeDatum", Kind::Date},
    {"frmTimer", "edtCountDown", Kind::CountDown},
    {"frmTimers", "dtpDatum1", Kind::Date, "rbtnDatum1"},
    {"frmTimers", "edtUhrzeit1", Kind::ClockSeconds, "rbtnDatum1"},
    {"frmArbeitsende", "edtFragen", Kind::ShortHours},
};

const Field ActivityFields[] = {
    {"frmPlanung", "edtAktStart", Kind::Clock},
    {"frmPlanung", "edtAktEnde", Kind::Clock},
    {"frmPlanung", "edtAktDiff", Kind::ShortSpan},
    {"frmPlanung", "dtpDatum", Kind::Date},
    {"frmPlanung", "dtpEnde", Kind::Date, "rbtnTaeglich"},
    {"frmPlanLoeschen", "dtpStart", Kind::Date},
    {"frmPlanLoeschen", "dtpEnde", Kind::Date},
    {"frmAktivitaeten", "dtpVon", Kind::Date},
    {"frmAktivitaeten", "dtpBis", Kind::Date},
    {"frmAktivitaeten", "dtpVonHist", Kind::Date},
    {"frmAktivitaeten", "dtpBisHist", Kind::Date},
    {"frmZeiten", "edtVorAktDiff", Kind::Clock},
    {"frmZeiten", "edtAktStart", Kind::Clock},
    {"frmZeiten", "edtAktEnde", Kind::Clock},
    {"frmZeiten", "edtAktDiff", Kind::Clock},
    {"frmZeiten", "edtFolgeAktDiff", Kind::Clock},
};

const Field ExportFields[] = {
    {"frmExport", "dtpArbeitVon", Kind::Date},         {"frmExport", "dtpArbeitBis", Kind::Date},
    {"frmExport", "dtpAbwesendVon", Kind::Date},       {"frmExport", "dtpAbwesendBis", Kind::Date},
    {"frmExport", "dtpAktivitaetVon", Kind::Date},     {"frmExport", "dtpAktivitaetBis", Kind::Date},
    {"frmExport", "dtpUeberzeitVon", Kind::MonthFrom}, {"frmExport", "dtpUeberzeitBis", Kind::MonthTo},
};

const Field ToolFields[] = {
    {"frmZeitenrechner", "edtStartzeit", Kind::LongDuration},
    {"frmZeitenrechner", "edtEndzeit", Kind::LongDuration},
    {"frmZeitenrechner", "dtStart", Kind::Date},
    {"frmZeitenrechner", "dtEnde", Kind::Date},
};

const std::map<QString, std::function<QWidget *()>> &madeWindows()
{
    static const std::map<QString, std::function<QWidget *()>> made{
        {QStringLiteral("frmStart"), [] { return new StartDialog; }},
        {QStringLiteral("frmCountDownPlan"), [] { return new CountDownPlanDialog; }},
        {QStringLiteral("frmAufgabenPlan"),
         [] { return new TaskPlanDialog(46000.0, {QStringLiteral("A")}); }},
        {QStringLiteral("frmTimer"), [] { return new MiniTimerWindow; }},
        {QStringLiteral("frmTimers"), [] { return new EightTimersWindow; }},
        {QStringLiteral("frmArbeitsende"), [] { return new WorkEndPrompt; }},
        {QStringLiteral("frmPlanung"), [] { return new PlanDialog; }},
        {QStringLiteral("frmPlanLoeschen"), [] { return new PlanDeleteDialog; }},
        {QStringLiteral("frmZeitenrechner"), [] { return new CalculatorWindow; }},
        {QStringLiteral("frmExport"), [] { return new ExportWindow; }},
        {QStringLiteral("frmZeiten"),
         [] {
             // A record with one before and one after it, as the records window opens it.
             auto *d = new AdjustTimesDialog;
             records::TTimesAdjuster times;
             times.previous = {QStringLiteral("08:00"), QStringLiteral("09:00"), true};
             times.current = {QStringLiteral("09:00"), QStringLiteral("12:00"), true};
             times.next = {QStringLiteral("12:00"), QStringLiteral("13:00"), true};
             d->SetRows(TActivityLog(), 2, {1, 3}, times, 4);
             return d;
         }},
    };
    return made;
}

// Brings the page that holds the field to the front.
void reveal(QWidget *field)
{
    for (QWidget *w = field; w && !w->isWindow(); w = w->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
            stack->setCurrentWidget(w);
}

// The numbers of a time text ("08:15", " 8:15", "8.15") or the date of a date text.
QList<int> numbersOf(const QString &text)
{
    QList<int> n;
    for (const QString &part : text.split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts))
        n << part.toInt();
    return n;
}

class TypingFields : public ShownClock, public ::testing::WithParamInterface<Field>
{
protected:
    QList<QPointer<QWidget>> made;

    void TearDown() override
    {
        HideFieldHint();
        for (const QPointer<QWidget> &w : std::as_const(made))
            delete w.data();
        ShownClock::TearDown();
    }

    QWidget *openWindow(const QString &name)
    {
        if (name == QLatin1String("frmOptionen") || name == QLatin1String("frmAssistent")) {
            optionsWindow->BuildPages();
            if (name == QLatin1String("frmAssistent")) {
                clockWindow->OpenWizard(false);
                made << setupWizard.data();
                setupWizard->btnWeiter->click();
            }
            optionsWindow->show();
            return optionsWindow;
        }
        if (name == QLatin1String("frmUhr")) {
            // The times of the day are shown from the clock's menu.
            if (auto *times = clockWindow->findChild<QWidget *>(QStringLiteral("panZeiten"));
                times && times->isHidden())
                clockWindow->findChild<QAction *>(QStringLiteral("mnuZeiten"))->trigger();
            return clockWindow;
        }
        if (name == QLatin1String("frmAktivitaeten")) {
            activitiesWindow->show();
            return activitiesWindow;
        }
        const auto maker = madeWindows().find(name);
        if (maker == madeWindows().end())
            return nullptr;
        QWidget *w = maker->second();
        made << w;
        w->show();
        return w;
    }

    // What the program keeps of the field: the options' stored value, else the value that
    // the window takes from the field.
    QString kept(const Field &f, QWidget *field)
    {
        const bool options =
            QLatin1String(f.window) == "frmOptionen" || QLatin1String(f.window) == "frmAssistent";
        if (auto *picker = qobject_cast<QDateEdit *>(field)) {
            if (options)
                return DayZeroDate
                    .addDays(qint64(optionsWindow->Settings().floatValue(QLatin1String(f.name))))
                    .toString(QStringLiteral("dd.MM.yyyy"));
            return picker->date().toString(QStringLiteral("dd.MM.yyyy"));
        }
        if (options)
            return optionsWindow->Settings().textValue(QLatin1String(f.name));
        return static_cast<TMaskEdit *>(field)->maskText();
    }
};

// The widget that mouse events of a field go to, and the place of its first character.
QLineEdit *lineOf(QWidget *field)
{
    if (auto *e = qobject_cast<QLineEdit *>(field))
        return e;
    return field->findChild<QLineEdit *>();
}

QPoint firstCharacter(QLineEdit *edit)
{
    const int was = edit->cursorPosition();
    edit->setCursorPosition(0);
    const QPoint before = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    edit->setCursorPosition(1);
    const QPoint after = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    edit->setCursorPosition(was);
    return QPoint((before.x() + after.x()) / 2, before.y());
}

void startTyping(QWidget *field, Way way)
{
    QLineEdit *edit = lineOf(field);
    const QPoint at = firstCharacter(edit);
    switch (way) {
    case Way::SelectAll:
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QApplication::processEvents();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        break;
    case Way::TripleClick:
        QTest::mouseDClick(edit, Qt::LeftButton, {}, at);
        QTest::mouseClick(edit, Qt::LeftButton, {}, at);
        break;
    case Way::CaretAtStart:
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QApplication::processEvents();
        QTest::keyClick(field, Qt::Key_Home);
        break;
    case Way::ClickDay:
        QTest::mouseClick(edit, Qt::LeftButton, {}, at);
        break;
    case Way::PasteAll:
    case Way::ShiftInsertAll:
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QApplication::processEvents();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        break;
    case Way::DoubleClickFirst: {
        // The first digit of the text: a double click takes the part it lies in.
        const QString shown = edit->displayText();
        const int first =
            int(std::max<qsizetype>(0, shown.indexOf(QRegularExpression(QStringLiteral("[0-9]")))));
        const int was = edit->cursorPosition();
        edit->setCursorPosition(first);
        const QPoint before = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        edit->setCursorPosition(first + 1);
        const QPoint after = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        edit->setCursorPosition(was);
        QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint((before.x() + after.x()) / 2, before.y()));
        break;
    }
    case Way::ClickEnd:
        // Past the text: the caret lands at its end.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 3, edit->height() / 2));
        QApplication::processEvents();
        QTest::keyClick(field, Qt::Key_End);
        break;
    case Way::ClickMonth: {
        const int was = edit->cursorPosition();
        edit->setCursorPosition(3);
        const QPoint before = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        edit->setCursorPosition(4);
        const QPoint after = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        edit->setCursorPosition(was);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint((before.x() + after.x()) / 2, before.y()));
        break;
    }
    }
    QApplication::processEvents();
}

// Types the keys as a keyboard sends them: Shift goes down on its own before a ":".
void typeKeys(QWidget *field, const QString &keys)
{
    for (const QChar c : keys) {
        if (c == u':') {
            QTest::keyPress(field, Qt::Key_Shift);
            QTest::keyClick(field, c.toLatin1(), Qt::ShiftModifier);
            QTest::keyRelease(field, Qt::Key_Shift);
        } else {
            QTest::keyClick(field, c.toLatin1());
        }
    }
}

// Puts the keys in as the way does: typed, or pasted from the clipboard.
void putKeys(QWidget *field, Way way, const QString &keys)
{
    if (way == Way::PasteAll || way == Way::ShiftInsertAll) {
        QGuiApplication::clipboard()->setText(keys);
        if (way == Way::PasteAll)
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        return;
    }
    typeKeys(field, keys);
}

const char *wayName(Way w)
{
    switch (w) {
    case Way::SelectAll:
        return "Ctrl+A";
    case Way::TripleClick:
        return "triple click";
    case Way::CaretAtStart:
        return "caret at the start";
    case Way::ClickDay:
        return "click on the day";
    case Way::PasteAll:
        return "Ctrl+A, Ctrl+V";
    case Way::ShiftInsertAll:
        return "Ctrl+A, Shift+Insert";
    case Way::DoubleClickFirst:
        return "double click on the first part";
    case Way::ClickEnd:
        return "a click, the caret at the end";
    case Way::ClickMonth:
        return "click on the month";
    }
    return "";
}

TEST_P(TypingFields, KeepWhatPeopleType)
{
    const Field &f = GetParam();
    QWidget *window = openWindow(QLatin1String(f.window));
    ASSERT_TRUE(window) << f.window;
    if (f.choose) {
        auto *button = window->findChild<QAbstractButton *>(QLatin1String(f.choose));
        ASSERT_TRUE(button) << f.choose;
        if (!button->isChecked())
            button->click();
    }
    auto *field = window->findChild<QWidget *>(QLatin1String(f.name));
    ASSERT_TRUE(field) << f.name;
    reveal(field);
    window->show();
    window->raise();
    window->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(field->isVisible()) << f.name << " is not shown";
    ASSERT_TRUE(field->isEnabled()) << f.name << " is not usable";

    for (const Typing &t : Typings) {
        if (t.kind != f.kind)
            continue;
        SCOPED_TRACE(QStringLiteral("%1 \"%2\" after %3")
                         .arg(QLatin1String(f.name), QLatin1String(t.keys), QLatin1String(wayName(t.way)))
                         .toStdString());
        HideFieldHint();
        // The field takes the keyboard as it does when the user clicks into it.
        field->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        const QString before = kept(f, field);
        startTyping(field, t.way);
        putKeys(field, t.way, QLatin1String(t.keys));
        // A refusal while typing or pasting shows its reason at once (and it goes as the
        // user moves on); one on leaving the field shows then.
        const QString hintBefore = FieldHintText();
        // Leaving the field ends the typing, as Tab does.
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
        const QString hint = hintBefore.isEmpty() ? FieldHintText() : hintBefore;
        const QString now = kept(f, field);
        if (t.kept) {
            if (f.kind == Kind::Date || f.kind == Kind::MonthFrom || f.kind == Kind::MonthTo)
                EXPECT_EQ(now, QLatin1String(t.kept));
            else
                EXPECT_EQ(numbersOf(now), numbersOf(QLatin1String(t.kept)))
                    << "kept \"" << now.toStdString() << "\"";
            EXPECT_EQ(hint, QString());
        } else {
            EXPECT_EQ(now, before) << "a value out of range was changed into another";
            // The reason names what was typed.
            EXPECT_TRUE(hint.contains(QLatin1String(t.keys).left(2)) ||
                        hint.contains(QLatin1String(t.keys).left(1)))
                << "reason shown: \"" << hint.toStdString() << "\"";
            // A field of minutes and seconds has no hours to speak of.
            if (f.kind == Kind::MinSec) {
                EXPECT_FALSE(hint.contains(QLatin1String("hours")) || hint.contains(QLatin1String("Stunden")))
                    << "reason shown: \"" << hint.toStdString() << "\"";
            }
            // Nor one of hours and minutes of seconds.
            const bool hoursAndMinutes = f.kind == Kind::Clock || f.kind == Kind::ShortSpan ||
                                         f.kind == Kind::UpTo24 || f.kind == Kind::ShortHours;
            if (hoursAndMinutes) {
                EXPECT_FALSE(hint.contains(QLatin1String("econds")) ||
                             hint.contains(QLatin1String("Sekunden")))
                    << "reason shown: \"" << hint.toStdString() << "\"";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Options, TypingFields, ::testing::ValuesIn(OptionFields));
INSTANTIATE_TEST_SUITE_P(Clock, TypingFields, ::testing::ValuesIn(ClockFields));
INSTANTIATE_TEST_SUITE_P(Reminders, TypingFields, ::testing::ValuesIn(ReminderFields));
INSTANTIATE_TEST_SUITE_P(Activities, TypingFields, ::testing::ValuesIn(ActivityFields));
INSTANTIATE_TEST_SUITE_P(Tools, TypingFields, ::testing::ValuesIn(ToolFields));
INSTANTIATE_TEST_SUITE_P(Export, TypingFields, ::testing::ValuesIn(ExportFields));

// The cells of the protocol's month grid, edited in place: a key typed on a chosen cell
// opens its editor over the whole text, F2 opens it too.
struct GridCell {
    int column;
    Kind kind;
    const char *what;
};

void PrintTo(const GridCell &c, std::ostream *os)
{
    *os << "grdAktMonat." << c.what;
}

const GridCell MonthCells[] = {
    {MonthGrid::colBegin, Kind::Clock, "begin"},      {MonthGrid::colEnd, Kind::Clock, "end"},
    {MonthGrid::colPause, Kind::ShortHours, "break"}, {MonthGrid::colAbsent, Kind::Clock, "absent"},
    {MonthGrid::colPlanned, Kind::Clock, "planned"},
};

class TypingMonthGrid : public ShownClock, public ::testing::WithParamInterface<GridCell>
{
protected:
    void TearDown() override
    {
        HideFieldHint();
        ShownClock::TearDown();
    }
};

TEST_P(TypingMonthGrid, KeepsWhatPeopleType)
{
    const GridCell &c = GetParam();
    ASSERT_TRUE(protocolWindow);
    protocolWindow->show();
    QTableWidget *grid = protocolWindow->grdAktMonat;
    ASSERT_TRUE(grid);
    reveal(grid);
    protocolWindow->activateWindow();
    QApplication::processEvents();
    const int row = 1; // the first of the month: a day up to today, whose times may be edited
    for (const Typing &t : Typings) {
        // The grid's cell editors are tested for the other ways in with the grid.
        if (t.kind != c.kind || t.way > Way::ClickDay)
            continue;
        SCOPED_TRACE(QStringLiteral("%1 \"%2\" after %3")
                         .arg(QLatin1String(c.what), QLatin1String(t.keys), QLatin1String(wayName(t.way)))
                         .toStdString());
        HideFieldHint();
        const QString before = grid->item(row, c.column)->text();
        grid->setFocus(Qt::MouseFocusReason);
        grid->setCurrentCell(row, c.column);
        QString keys = QLatin1String(t.keys);
        if (t.way == Way::SelectAll) {
            // Typing on the chosen cell opens it with its first key.
            QTest::keyClicks(grid, keys.left(1));
            keys.remove(0, 1);
        } else {
            QTest::keyClick(grid, Qt::Key_F2); // opens the chosen cell's editor
        }
        QApplication::processEvents();
        auto *editor = qobject_cast<TMaskEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << "no editor opened";
        if (t.way == Way::TripleClick) {
            const QPoint at = firstCharacter(editor);
            QTest::mouseDClick(editor, Qt::LeftButton, {}, at);
            QTest::mouseClick(editor, Qt::LeftButton, {}, at);
        } else if (t.way == Way::CaretAtStart) {
            QTest::keyClick(editor, Qt::Key_Home);
        }
        typeKeys(editor, keys);
        if (t.way == Way::CaretAtStart) {
            // The cell's editor holds plain text: what stood after the caret goes.
            QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
            QTest::keyClick(editor, Qt::Key_Delete);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        const QString now = grid->item(row, c.column)->text();
        if (t.kept) {
            EXPECT_EQ(numbersOf(now), numbersOf(QLatin1String(t.kept)))
                << "kept \"" << now.toStdString() << "\"";
        } else {
            EXPECT_EQ(now, before) << "a value out of range was changed into another";
            EXPECT_TRUE(FieldHintText().contains(QLatin1String(t.keys).left(2)))
                << "reason shown: \"" << FieldHintText().toStdString() << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Protocol, TypingMonthGrid, ::testing::ValuesIn(MonthCells));

class TypingFieldList : public ShownClock
{
};

// A field added to a window without a row above would be typed into by nobody here.
TEST_F(TypingFieldList, HoldsEveryTimeAndDateFieldOfEveryWindow)
{
    QSet<QString> listed;
    using Group = std::span<const Field>;
    for (const Group group : {Group(OptionFields), Group(ClockFields), Group(ReminderFields),
                              Group(ActivityFields), Group(ToolFields), Group(ExportFields)}) {
        for (const Field &f : group)
            listed << QLatin1String(f.window) + u'.' + QLatin1String(f.name);
    }
    optionsWindow->BuildPages();
    QList<QWidget *> windows = makeEveryOtherWindow();
    const QList<QPointer<QWidget>> made(windows.begin(), windows.end());
    windows << clockWindow << optionsWindow << activitiesWindow;
    QStringList missing;
    for (QWidget *window : std::as_const(windows)) {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            auto *masked = qobject_cast<TMaskEdit *>(w);
            const bool timeField = masked && masked->editMask().contains(u':');
            if (!timeField && !qobject_cast<QDateEdit *>(w))
                continue;
            // Fields that show a value and take no keys (the week total, derived bounds) and
            // holders of a value that are never shown.
            if (!w->isEnabledTo(window) || (masked && masked->isReadOnly()) || w->isHidden())
                continue;
            const QString name = window->objectName() + u'.' + w->objectName();
            if (!listed.contains(name))
                missing << name;
        }
    }
    for (const QPointer<QWidget> &w : made)
        delete w.data();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

class TimesPanelBreak : public ShownClock
{
protected:
    void TearDown() override
    {
        HideFieldHint();
        ShownClock::TearDown();
    }
};

// The break under the clock has one hour place: two digits typed over its whole text are
// minutes, in the field, in the settings file and in today's row of the protocol at once.
TEST_F(TimesPanelBreak, TwoDigitsOverTheWholeTextAreMinutes)
{
    if (auto *times = clockWindow->findChild<QWidget *>(QStringLiteral("panZeiten"));
        times && times->isHidden())
        clockWindow->findChild<QAction *>(QStringLiteral("mnuZeiten"))->trigger();
    ASSERT_TRUE(protocolWindow);
    protocolWindow->show();
    clockWindow->raise();
    clockWindow->activateWindow();
    QApplication::processEvents();
    auto *pause = clockWindow->findChild<TMaskEdit *>(QStringLiteral("edtPause"));
    ASSERT_TRUE(pause);
    ASSERT_TRUE(pause->isVisible());
    const struct {
        const char *typed, *kept;
    } cases[] = {{"45", "0:45"}, {"30", "0:30"}, {"0,75", "0:45"}, {"130", "1:30"}};
    for (const char *region : {"de_DE.UTF-8", "en_US.UTF-8"}) {
        const SystemRegion inRegion(region);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(region) + " \"" + c.typed + "\"");
            pause->setFocus(Qt::MouseFocusReason);
            QApplication::processEvents(); // the clock marks the first place of the field
            const QPoint at = firstCharacter(pause);
            QTest::mouseDClick(pause, Qt::LeftButton, {}, at);
            QTest::mouseClick(pause, Qt::LeftButton, {}, at);
            QTest::keyClicks(pause, QLatin1String(c.typed));
            QTest::keyClick(pause, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(pause->maskText(), QLatin1String(c.kept));
            TMemIniFile ini(UserIniFile);
            EXPECT_EQ(
                ini.ReadString(QStringLiteral("Hauptfenster"), QStringLiteral("edtPause_Text"), QString()),
                QLatin1String(c.kept));
            // Today's row follows with the clock's next second.
            const auto rowPause = [] {
                return protocolWindow->CurrentMonth.cell(TodayDay, MonthGrid::colPause).trimmed();
            };
            EXPECT_TRUE(waitFor([&] { return rowPause() == QLatin1String(c.kept); }, 10000))
                << "today's row: " << rowPause().toStdString();
        }
    }
}

} // namespace
