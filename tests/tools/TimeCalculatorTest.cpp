// The time and date calculator: its arithmetic in both languages and its window (kind
// switches, amount fields, pages, the stored fields, the result lines).

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"

#include "foundation/FieldHint.h"
#include "foundation/FormatSettings.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "protocol/HolidayWindow.h"
#include "settings/MaskEdit.h"
#include "tools/CalculatorWindow.h"
#include "tools/TimeCalculator.h"

using namespace calculator;

namespace
{

TDateTime date(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

// The format settings and the language are global, so they are set before a case and put back
// after it. TearDown leaves German in force, whatever applied before.
class TimeCalculator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = FormatSettings;
        FormatSettings = TFormatSettings{};
        // The slash marks the place of the date separator, which is why the expected dates read
        // 31.01.2024.
        FormatSettings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        language(LanguageGerman);
    }
    void TearDown() override
    {
        FormatSettings = saved;
        language(LanguageGerman);
    }
    // Setting the offset is not enough: the name tables are loaded again so that names such as
    // Donnerstag and Thursday follow the language.
    static void language(int offset)
    {
        LanguageOffset = offset;
        LoadNameTables();
    }
    TFormatSettings saved;
};

// A result has a heading, the time and, from 24 hours on, a line with whole days. The time is
// padded to ten characters and shows at least two digits of hours. The heading takes the start and
// end without their leading blanks. 999999 seconds are 277:46:39, which taken from 9999:59:59
// leaves 9722:13:20; 405 days use up 9720 of those hours, so 02:13:20 remains. One hour minus two
// gives 01:00:00, without a sign.
TEST_F(TimeCalculator, TimesInBothLanguages)
{
    struct Case {
        TimeKind kind;
        const char *start, *end;
        Amounts amounts;
        QStringList german, english;
    } cases[] = {
        {TimeDifference,
         "   8:15:00",
         "  17:45:30",
         {},
         {"Differenz zwischen 8:15:00 und 17:45:30 ist:", "  09:30:30"},
         {"Difference between 8:15:00 to 17:45:30 is:", "  09:30:30"}},
        // A zero start counts as no value.
        {TimeDifference,
         "   0:00:00",
         "  17:45:30",
         {},
         {"Differenz zwischen 0:00:00 und 17:45:30 ist:", "  00:00:00"},
         {"Difference between 0:00:00 to 17:45:30 is:", "  00:00:00"}},
        // An end before the start: the difference without sign.
        {TimeDifference,
         "  17:00:00",
         "   8:00:00",
         {},
         {"Differenz zwischen 17:00:00 und 8:00:00 ist:", "  09:00:00"},
         {"Difference between 17:00:00 to 8:00:00 is:", "  09:00:00"}},
        // Whole days stay in the hours; the day form below.
        {TimeAdd,
         "  20:00:00",
         "",
         {"30", "0", "0"},
         {"20:00:00 plus 30 Stunden, 0 Minuten, 0 Sekunden ist:", "  50:00:00", "2 Tage, 02:00:00"},
         {"20:00:00 plus 30 hours, 0 minutes, 0 seconds is:", "  50:00:00", "2 days, 02:00:00"}},
        {TimeAdd,
         "  23:59:59",
         "",
         {"", "", "1"},
         {"23:59:59 plus 1 Sekunden ist:", "  24:00:00", "1 Tag, 00:00:00"},
         {"23:59:59 plus 1 seconds is:", "  24:00:00", "1 day, 00:00:00"}},
        // Empty amounts add nothing and are left out of the line.
        {TimeAdd,
         "   8:00:00",
         "",
         {"", "90", ""},
         {"8:00:00 plus 90 Minuten ist:", "  09:30:00"},
         {"8:00:00 plus 90 minutes is:", "  09:30:00"}},
        {TimeAdd,
         "   8:00:00",
         "",
         {"", "", ""},
         {"8:00:00 plus ist:", "  08:00:00"},
         {"8:00:00 plus is:", "  08:00:00"}},
        {TimeSubtract,
         "  01:00:00",
         "",
         {"2", "0", "0"},
         {"01:00:00 minus 2 Stunden, 0 Minuten, 0 Sekunden ist:", "  01:00:00"},
         {"01:00:00 minus 2 hours, 0 minutes, 0 seconds is:", "  01:00:00"}},
        {TimeSubtract,
         "9999:59:59",
         "",
         {"0", "0", "999999"},
         {"9999:59:59 minus 0 Stunden, 0 Minuten, 999999 Sekunden ist:", "9722:13:20", "405 Tage, 02:13:20"},
         {"9999:59:59 minus 0 hours, 0 minutes, 999999 seconds is:", "9722:13:20", "405 days, 02:13:20"}},
        // A stored amount that is no number.
        {TimeAdd,
         "   8:00:00",
         "",
         {"x1", "0", "0"},
         {"8:00:00 plus x1 Stunden, 0 Minuten, 0 Sekunden ist:", "nicht berechenbar"},
         {"8:00:00 plus x1 hours, 0 minutes, 0 seconds is:", "not calculable"}},
    };
    // The same input runs once in each language, so the wording may differ but not the numbers.
    // The joined expected lines name the row that failed.
    for (const Case &c : cases) {
        language(LanguageGerman);
        EXPECT_EQ(CalculateTimes(c.kind, QLatin1String(c.start), QLatin1String(c.end), c.amounts), c.german)
            << c.german.join(u'|').toStdString();
        language(LanguageEnglish);
        EXPECT_EQ(CalculateTimes(c.kind, QLatin1String(c.start), QLatin1String(c.end), c.amounts), c.english)
            << c.english.join(u'|').toStdString();
    }
}

// DateCount includes both ends: 1 and 31 January are 30 days apart and count as 31. Months and
// years are measured up to the day after the end, so the same span is 1 month and 0 days. For
// 20.01.2024 to 10.01.2025 that day is 11.01.2025: 11 months reach 20.12.2024 and 22 days remain.
// The count from 15.03.2023 is 366 because 29 February 2024 lies in between.
TEST_F(TimeCalculator, DatesInBothLanguages)
{
    // Rows that add or subtract pass 0 as the end, which their heading does not mention. A month
    // after 31 January 2024 stops at the last day of February, the 29th. Results past the year
    // 9999 or before the year 1 give a message instead of a date. In the row with the largest
    // amounts, 999 years lead to 3023, 9999 months (833 years and 3 months) to April 3856, and
    // 999999 days on to 26.03.6594.
    struct Case {
        DateKind kind;
        TDateTime start, end;
        Amounts amounts;
        QStringList german, english;
    } cases[] = {
        {DateCount,
         date(2024, 1, 1),
         date(2024, 1, 31),
         {},
         {"Anzahl Tage vom 01.01.2024 bis 31.01.2024 sind:", "31 Tage", "1 Monate, 0 Tage",
          "0 Jahre, 1 Monate, 0 Tage"},
         {"Number of days from 01.01.2024 to 31.01.2024 are:", "31 days", "1 months, 0 days",
          "0 years, 1 months, 0 days"}},
        {DateCount,
         date(2024, 1, 20),
         date(2025, 1, 10),
         {},
         {"Anzahl Tage vom 20.01.2024 bis 10.01.2025 sind:", "357 Tage", "11 Monate, 22 Tage",
          "0 Jahre, 11 Monate, 22 Tage"},
         {"Number of days from 20.01.2024 to 10.01.2025 are:", "357 days", "11 months, 22 days",
          "0 years, 11 months, 22 days"}},
        {DateCount,
         date(2023, 3, 15),
         date(2024, 3, 14),
         {},
         {"Anzahl Tage vom 15.03.2023 bis 14.03.2024 sind:", "366 Tage", "12 Monate, 0 Tage",
          "1 Jahre, 0 Monate, 0 Tage"},
         {"Number of days from 15.03.2023 to 14.03.2024 are:", "366 days", "12 months, 0 days",
          "1 years, 0 months, 0 days"}},
        // The day after the end is 1 March: a month and the day January's length lends.
        {DateCount,
         date(2024, 1, 31),
         date(2024, 2, 29),
         {},
         {"Anzahl Tage vom 31.01.2024 bis 29.02.2024 sind:", "30 Tage", "1 Monate, 1 Tage",
          "0 Jahre, 1 Monate, 1 Tage"},
         {"Number of days from 31.01.2024 to 29.02.2024 are:", "30 days", "1 months, 1 days",
          "0 years, 1 months, 1 days"}},
        {DateAdd,
         date(2024, 1, 31),
         0,
         {"0", "1", "0"},
         {"der 31.01.2024 plus 0 Jahre, 1 Monate, 0 Tage ist:", "Donnerstag der 29.02.2024"},
         {"31.01.2024 plus 0 years, 1 months, 0 days is:", "Thursday the 29.02.2024"}},
        {DateAdd,
         date(9999, 12, 31),
         0,
         {"", "", "1"},
         {"der 31.12.9999 plus 1 Tage ist:", "Datum liegt außerhalb des Anzeigebereichs"},
         {"31.12.9999 plus 1 days is:", "Date is outside the date area"}},
        // The largest amounts the fields take.
        {DateAdd,
         date(2024, 1, 31),
         0,
         {"999", "9999", "999999"},
         {"der 31.01.2024 plus 999 Jahre, 9999 Monate, 999999 Tage ist:", "Mittwoch der 26.03.6594"},
         {"31.01.2024 plus 999 years, 9999 months, 999999 days is:", "Wednesday the 26.03.6594"}},
        {DateAdd,
         date(9500, 6, 30),
         0,
         {"500", "", ""},
         {"der 30.06.9500 plus 500 Jahre ist:", "Datum liegt außerhalb des Anzeigebereichs"},
         {"30.06.9500 plus 500 years is:", "Date is outside the date area"}},
        {DateSubtract,
         date(2024, 3, 1),
         0,
         {"1", "0", "1"},
         {"der 01.03.2024 minus 1 Jahre, 0 Monate, 1 Tage ist:", "Dienstag der 28.02.2023"},
         {"01.03.2024 minus 1 years, 0 months, 1 days is:", "Tuesday the 28.02.2023"}},
        {DateSubtract,
         date(1, 1, 1),
         0,
         {"0", "0", "1"},
         {"der 01.01.0001 minus 0 Jahre, 0 Monate, 1 Tage ist:", "Datum liegt außerhalb des Anzeigebereichs"},
         {"01.01.0001 minus 0 years, 0 months, 1 days is:", "Date is outside the date area"}},
        // The month step leaves the years before the days could bring the date back.
        {DateSubtract,
         date(1, 1, 15),
         0,
         {"0", "1", "0"},
         {"der 15.01.0001 minus 0 Jahre, 1 Monate, 0 Tage ist:", "Datum liegt außerhalb des Anzeigebereichs"},
         {"15.01.0001 minus 0 years, 1 months, 0 days is:", "Date is outside the date area"}},
    };
    for (const Case &c : cases) {
        language(LanguageGerman);
        EXPECT_EQ(CalculateDates(c.kind, c.start, c.end, c.amounts), c.german)
            << c.german.join(u'|').toStdString();
        language(LanguageEnglish);
        EXPECT_EQ(CalculateDates(c.kind, c.start, c.end, c.amounts), c.english)
            << c.english.join(u'|').toStdString();
    }
}

// Characters are dropped, not interpreted: the sign and the comma vanish, so -3,5 turns into 35.
// The raised 2 does not count as a digit, and an empty text stays empty.
TEST(TimeCalculatorAmounts, OnlyDigitsStay)
{
    EXPECT_EQ(DigitsOnly(QStringLiteral("1a2")), QStringLiteral("12"));
    EXPECT_EQ(DigitsOnly(QStringLiteral("-3,5 ²")), QStringLiteral("35"));
    EXPECT_EQ(DigitsOnly(QString()), QString());
}

// The window on a fixed clock and a settings file of its own.
class CalculatorWindowTest : public TimeCalculator
{
protected:
    // The base comes first so that the window opens with German texts and the date format set
    // there. The settings path must be in place before open(), because a new window fills its
    // fields from that file.
    void SetUp() override
    {
        TimeCalculator::SetUp();
        ASSERT_TRUE(dir.isValid());
        UserDir = dir.path() + u'/';
        UserIniFile = UserDir + QStringLiteral("tymclock.ini");
        open();
    }
    // The window goes while the language and formats of the case still apply. If it has already
    // been freed, calculatorWindow is null and delete does nothing.
    void TearDown() override
    {
        delete calculatorWindow.data();
        TimeCalculator::TearDown();
    }
    // The clock stands two seconds before midnight on the last day of a year, written as whole
    // days plus a fraction of a day. It is set once the window is open, so it serves later
    // requests for the current time and date.
    void open()
    {
        w = OpenCalculator();
        w->Clock = [] { return EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 58); };
    }
    QStringList lines(QPlainTextEdit *m) const { return m->toPlainText().split(u'\n'); }

    QTemporaryDir dir;
    // Turns null by itself when the window is deleted, which the case for the close button relies
    // on.
    QPointer<CalculatorWindow> w;
};

// A new window starts with the difference and the day count: end fields on, amounts off. Adding or
// subtracting turns this round, including the labels and the button that fills the end field. The
// values of the kind enums serve as button ids.
TEST_F(CalculatorWindowTest, KindsSwitchTheirFieldsAndAmountsKeepOnlyDigits)
{
    EXPECT_TRUE(w->edtEndzeit->isEnabled());
    EXPECT_FALSE(w->edtStunden->isEnabled());
    EXPECT_FALSE(w->lblSekunden->isEnabled());
    w->grpZeitArt->button(TimeAdd)->click();
    EXPECT_FALSE(w->edtEndzeit->isEnabled());
    EXPECT_FALSE(w->btnJetztEnde->isEnabled());
    EXPECT_TRUE(w->edtStunden->isEnabled());
    EXPECT_TRUE(w->lblSekunden->isEnabled());
    w->grpDatumArt->button(DateSubtract)->click();
    EXPECT_FALSE(w->dtEnde->isEnabled());
    EXPECT_FALSE(w->btnHeuteEnde->isEnabled());
    EXPECT_TRUE(w->edtTage->isEnabled());
    w->grpDatumArt->button(DateCount)->click();
    EXPECT_TRUE(w->dtEnde->isEnabled());
    EXPECT_FALSE(w->edtJahre->isEnabled());

    w->edtStunden->clear();
    // The letter is removed during typing and the cursor must stay behind the second digit. Text
    // set by code, as in the seconds field below, passes through the same filter.
    QTest::keyClicks(w->edtStunden, QStringLiteral("1a2"));
    EXPECT_EQ(w->edtStunden->text(), QStringLiteral("12"));
    EXPECT_EQ(w->edtStunden->cursorPosition(), 2);
    w->edtSekunden->setText(QStringLiteral("12x34"));
    EXPECT_EQ(w->edtSekunden->text(), QStringLiteral("1234"));
    // Six digits allow 999999 seconds and three allow 999 years, the largest amounts used in the
    // calculation rows above.
    EXPECT_EQ(w->edtSekunden->maxLength(), 6);
    EXPECT_EQ(w->edtJahre->maxLength(), 3);
}

// Both pages remember which field had the focus: F5 leads back to the end time and F6 to the end
// date. QApplication reports a focus widget only while one of its windows is active, so the window
// is shown and waited for first.
TEST_F(CalculatorWindowTest, F5AndF6SwitchPagesAndGiveTheFocusBack)
{
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->edtEndzeit->setFocus();
    QTest::keyClick(w->edtEndzeit, Qt::Key_F6);
    EXPECT_EQ(w->pcntRechner->currentIndex(), CalculatorWindow::PageDate);
    w->dtEnde->setFocus();
    QTest::keyClick(w->dtEnde, Qt::Key_F5);
    EXPECT_EQ(w->pcntRechner->currentIndex(), CalculatorWindow::PageTime);
    EXPECT_EQ(QApplication::focusWidget(), w->edtEndzeit);
    QTest::keyClick(w->edtEndzeit, Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), w->dtEnde);
}

// The result goes to the page in front, while the other keeps its caption. 23:59:58 plus 30 hours
// and 2 seconds is 54:00:00, or 2 days and 6 hours. The emptied minutes are missing from the
// heading although their field shows 0 afterwards, so the heading comes from what the field held
// before the zero was put in.
TEST_F(CalculatorWindowTest, CalculateFillsTheActivePagesResultAndEmptyAmountsBecomeZero)
{
    EXPECT_EQ(w->memZeitErgebnis->toPlainText(), QStringLiteral("Ergebnis"));
    w->btnJetztStartClick();
    EXPECT_EQ(w->edtStartzeit->maskText(), QStringLiteral("  23:59:58"));
    w->grpZeitArt->button(TimeAdd)->click();
    w->edtStunden->setText(QStringLiteral("30"));
    w->edtMinuten->clear();
    w->edtSekunden->setText(QStringLiteral("2"));
    w->btnBerechnen->click();
    EXPECT_EQ(lines(w->memZeitErgebnis),
              QStringList({"23:59:58 plus 30 Stunden, 2 Sekunden ist:", "  54:00:00", "2 Tage, 06:00:00"}));
    EXPECT_EQ(w->edtMinuten->text(), QStringLiteral("0"));
    EXPECT_EQ(w->memDatumErgebnis->toPlainText(), QStringLiteral("Ergebnis"));

    // A switch words the result shown anew from what it was calculated of, even when the
    // fields changed since; a page not calculated yet shows the caption of the new language.
    w->edtStunden->setText(QStringLiteral("1"));
    // The language changes first, because TranslateTexts words the window in the language in force
    // when it is called.
    language(LanguageEnglish);
    w->TranslateTexts();
    EXPECT_EQ(lines(w->memZeitErgebnis),
              QStringList({"23:59:58 plus 30 hours, 2 seconds is:", "  54:00:00", "2 days, 06:00:00"}));
    EXPECT_EQ(w->memDatumErgebnis->toPlainText(), QStringLiteral("Result"));
    EXPECT_EQ(w->grpDatumArt->button(0)->text(), QStringLiteral("&Number of days"));
    EXPECT_EQ(w->pcntRechner->tabText(CalculatorWindow::PageDate), QStringLiteral("Date [F6]"));

    w->SelectPage(CalculatorWindow::PageDate);
    w->dtStart->setDate(QDate(2024, 1, 1));
    w->btnHeuteEndeClick();
    EXPECT_EQ(w->dtEnde->date(), QDate(2026, 12, 31));
    // 2024 gives 366 days and the two years after it 365 each, together 1096 with both ends
    // counted.
    w->btnBerechnen->click();
    language(LanguageGerman);
    w->TranslateTexts();
    EXPECT_EQ(lines(w->memDatumErgebnis),
              QStringList({"Anzahl Tage vom 01.01.2024 bis 31.12.2026 sind:", "1096 Tage",
                           "36 Monate, 0 Tage", "3 Jahre, 0 Monate, 0 Tage"}));
    // The page behind is reworded as well: after German and English its heading reads as at first,
    // still with 30 hours although the field now holds 1.
    EXPECT_EQ(lines(w->memZeitErgebnis)[0], QStringLiteral("23:59:58 plus 30 Stunden, 2 Sekunden ist:"));
}

// Typed as everyone types a time: the whole field selected, then the digits from the left.
void typeTime(TMaskEdit *field, const QString &typed)
{
    // Selecting everything first makes the typed characters replace the old time; without it they
    // would go in wherever the cursor stands.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
}

// The mask has four places for hours, but people type 8:15:00 without blanks in front. The field
// must end up holding it right-aligned, with three blanks. From 23:00:00 to 1017:00:00 is 994
// hours, which makes 41 days and 10 hours. The first two rows differ only in how the calculation
// is started, by Return or by the button, and must agree.
TEST_F(CalculatorWindowTest, TimesTypedFromTheLeftAreTheTimesTyped)
{
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    struct Case {
        const char *start, *end;
        bool enter; // Enter in the end field, else the Calculate button
        const char *shownStart;
        QStringList result;
    } cases[] = {
        {"8:15:00",
         "17:45:30",
         true,
         "   8:15:00",
         {"Differenz zwischen 8:15:00 und 17:45:30 ist:", "  09:30:30"}},
        {"8:15:00",
         "17:45:30",
         false,
         "   8:15:00",
         {"Differenz zwischen 8:15:00 und 17:45:30 ist:", "  09:30:30"}},
        {"23:00:00",
         "1017:00:00",
         true,
         "  23:00:00",
         {"Differenz zwischen 23:00:00 und 1017:00:00 ist:", " 994:00:00", "41 Tage, 10:00:00"}},
        {"0:00:00",
         "9:00:00",
         true,
         "   0:00:00",
         {"Differenz zwischen 0:00:00 und 9:00:00 ist:", "  00:00:00"}},
    };
    for (const Case &c : cases) {
        typeTime(w->edtStartzeit, QLatin1String(c.start));
        typeTime(w->edtEndzeit, QLatin1String(c.end));
        if (c.enter)
            QTest::keyClick(w->edtEndzeit, Qt::Key_Return);
        else
            QTest::mouseClick(w->btnBerechnen, Qt::LeftButton);
        EXPECT_EQ(lines(w->memZeitErgebnis), c.result) << c.start << " " << c.end;
        EXPECT_EQ(w->edtStartzeit->maskText(), QLatin1String(c.shownStart)) << c.start;
    }

    // Added amounts start from the time typed as well.
    w->grpZeitArt->button(TimeAdd)->click();
    typeTime(w->edtStartzeit, QStringLiteral("7:30:00"));
    w->edtStunden->selectAll();
    QTest::keyClicks(w->edtStunden, QStringLiteral("2"));
    // Key_Enter is the key on the number pad, unlike Key_Return above. It is sent to the start
    // field, and 7:30 plus 2 hours gives 09:30:00.
    QTest::keyClick(w->edtStartzeit, Qt::Key_Enter);
    EXPECT_EQ(lines(w->memZeitErgebnis)[1], QStringLiteral("  09:30:00"));
}

// Minutes typed with one digit count as missing: 8:1 lacks minutes and seconds, whereas one digit
// is enough for the hours. The message takes the place of the result and the focus goes to the
// field concerned.
TEST_F(CalculatorWindowTest, AnIncompleteTimeSaysWhatIsMissing)
{
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    struct Case {
        TimeKind kind;
        const char *start, *end;
        QString german, english; // empty: the calculation runs
    } cases[] = {
        {TimeDifference, "8:1", "17:45:30", "Die Startzeit ist unvollständig, es fehlen: Minuten, Sekunden",
         "The start time is incomplete, missing: minutes, seconds"},
        {TimeDifference, ":15:00", "17:45:30", "Die Startzeit ist unvollständig, es fehlen: Stunden",
         "The start time is incomplete, missing: hours"},
        {TimeDifference, "8:15:00", "17:45", "Die Endzeit ist unvollständig, es fehlen: Sekunden",
         "The end time is incomplete, missing: seconds"},
        // Adding reads no end time.
        {TimeAdd, "8:15:00", "17:45", {}, {}},
    };
    for (const Case &c : cases) {
        w->grpZeitArt->button(c.kind)->click();
        // A known text in the result proves that the message or the calculation has replaced it.
        w->memZeitErgebnis->setPlainText(QStringLiteral("earlier result"));
        typeTime(w->edtStartzeit, QLatin1String(c.start));
        // The end field is disabled when adding, so it is not typed into and still holds the
        // incomplete 17:45 of the row before. The focus stays in the start field, where the next
        // line sends Return.
        if (c.kind == TimeDifference)
            typeTime(w->edtEndzeit, QLatin1String(c.end));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (c.german.isEmpty()) {
            // No amounts were entered, so the start time comes back unchanged. value(1) gives an
            // empty string if there is no second line, where an index would be out of range.
            EXPECT_EQ(lines(w->memZeitErgebnis).value(1), QStringLiteral("  08:15:00")) << c.start;
            continue;
        }
        EXPECT_EQ(w->memZeitErgebnis->toPlainText(), c.german) << c.start << " " << c.end;
        // The German message decides which field is expected to have the focus: Startzeit contains
        // Start, Endzeit does not.
        EXPECT_EQ(QApplication::focusWidget(), c.german.contains(u"Start") ? w->edtStartzeit : w->edtEndzeit);
        language(LanguageEnglish);
        w->TranslateTexts();
        EXPECT_EQ(w->memZeitErgebnis->toPlainText(), c.english);
        // Back to German, since the next row compares with the German message first.
        language(LanguageGerman);
        w->TranslateTexts();
    }
}

// Dates typed into the pickers: the span of two dates given the wrong way round, and years
// long before the Gregorian calendar reached most countries.
TEST_F(CalculatorWindowTest, DatesTypedInAnyOrderAndLongAgo)
{
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->SelectPage(CalculatorWindow::PageDate);
    // With the dates the wrong way round the day count turns negative and the extra day is still
    // added: from the 11th to the 2nd is -9, plus 1 gives -8. The lines with months and years
    // carry no sign. The year 1500 has 365 days because it is reckoned by Gregorian rules; in the
    // Julian calendar it is a leap year of 366.
    struct Case {
        const char *start, *end;
        QStringList result;
    } cases[] = {
        {"11012024",
         "02012024",
         {"Anzahl Tage vom 11.01.2024 bis 02.01.2024 sind:", "-8 Tage", "0 Monate, 8 Tage",
          "0 Jahre, 0 Monate, 8 Tage"}},
        {"01011500",
         "31121500",
         {"Anzahl Tage vom 01.01.1500 bis 31.12.1500 sind:", "365 Tage", "12 Monate, 0 Tage",
          "1 Jahre, 0 Monate, 0 Tage"}},
    };
    for (const Case &c : cases) {
        for (auto [picker, typed] : {std::pair{w->dtStart, c.start}, std::pair{w->dtEnde, c.end}}) {
            // A date edit selects its first section when the focus arrives by Tab, so the eight
            // digits fill day, month and year in that order.
            picker->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(picker, QLatin1String(typed));
        }
        QTest::mouseClick(w->btnBerechnen, Qt::LeftButton);
        EXPECT_EQ(lines(w->memDatumErgebnis), c.result) << c.start << " " << c.end;
    }
}

// Closing stores the fields and opening reads them back. The time goes into the file trimmed, as
// 8:15:00, and comes back padded to the ten characters of the mask; the date is stored in the
// short date format. The chosen kinds return together with the enabled state of the fields that
// depend on them.
TEST_F(CalculatorWindowTest, FieldsComeBackFromTheSettingsFileAndTheCloseButtonFreesTheWindow)
{
    w->edtStartzeit->setMaskText(QStringLiteral("   8:15:00"));
    w->edtEndzeit->setMaskText(QStringLiteral("1017:45:30"));
    w->grpZeitArt->button(TimeSubtract)->click();
    w->edtMinuten->setText(QStringLiteral("45"));
    w->grpDatumArt->button(DateAdd)->click();
    w->dtStart->setDate(QDate(2024, 2, 29));
    w->edtTage->setText(QStringLiteral("100"));
    w->btnCloseClick();
    // The close button leaves the deletion to a posted event. No event loop runs here to carry it
    // out, so deferred deletions are delivered by hand before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(calculatorWindow.isNull());

    const TMemIniFile ini(UserIniFile);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Rechner"), QStringLiteral("edtStartzeit_Text"), QString()),
              QStringLiteral("8:15:00"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Rechner"), QStringLiteral("dtStart_Text"), QString()),
              QStringLiteral("29.02.2024"));

    open();
    EXPECT_EQ(w->edtStartzeit->maskText(), QStringLiteral("   8:15:00"));
    EXPECT_EQ(w->edtEndzeit->maskText(), QStringLiteral("1017:45:30"));
    EXPECT_EQ(w->grpZeitArt->itemIndex(), int(TimeSubtract));
    EXPECT_TRUE(w->edtMinuten->isEnabled());
    EXPECT_EQ(w->edtMinuten->text(), QStringLiteral("45"));
    EXPECT_EQ(w->grpDatumArt->itemIndex(), int(DateAdd));
    EXPECT_FALSE(w->dtEnde->isEnabled());
    EXPECT_EQ(w->dtStart->date(), QDate(2024, 2, 29));
    EXPECT_EQ(w->edtTage->text(), QStringLiteral("100"));
}

// A field that holds no time (as a settings file written by hand brings it back) is never
// computed with: Calculate says why, at the field and in the result, and computes nothing.
TEST_F(CalculatorWindowTest, AFieldThatHoldsNoTimeIsNeverComputedWith)
{
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // One field is out of range in each row: 81 seconds, 60 minutes in the end time, 70 minutes.
    // The value 60 is the first one past the range.
    const struct {
        TimeKind kind;
        const char *start, *end;
    } cases[] = {
        {TimeDifference, "   0:00:81", "   9:00:00"},
        {TimeDifference, "   8:15:00", "   8:60:00"},
        {TimeAdd, "   1:70:45", "   9:00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end);
        w->grpZeitArt->button(c.kind)->click();
        w->edtStartzeit->setMaskText(QLatin1String(c.start));
        w->edtEndzeit->setMaskText(QLatin1String(c.end));
        w->memZeitErgebnis->setPlainText(QStringLiteral("earlier result"));
        QTest::mouseClick(w->btnBerechnen, Qt::LeftButton);
        const QString result = w->memZeitErgebnis->toPlainText();
        // These words belong to the headings of a difference and an addition, so finding one would
        // mean that a calculation ran.
        EXPECT_FALSE(result.contains(QStringLiteral("Differenz")) || result.contains(QStringLiteral("plus")))
            << result.toStdString();
        // Picks the time the message has to name: the start if it holds :81 or :70, otherwise the
        // end. It is trimmed so that the blanks of the mask play no part in the search.
        const QString bad = QLatin1String(c.start).contains(QStringLiteral(":81")) ||
                                    QLatin1String(c.start).contains(QStringLiteral(":70"))
                                ? QLatin1String(c.start).trimmed()
                                : QLatin1String(c.end).trimmed();
        EXPECT_TRUE(result.contains(bad)) << result.toStdString();
        EXPECT_TRUE(FieldHintText().contains(bad)) << FieldHintText().toStdString();
        // A hint left over from this row could satisfy the check of the next one.
        HideFieldHint();
    }
}

} // namespace
