// The working-time plan and the break-rule page of the options window: the weekly total,
// the repair of typed times, the last valid time, the rule panels and the flexible ranges
// as the user changes them in the dialog.

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "foundation/FieldHint.h"
#include "foundation/IniFile.h"
#include "foundation/Texts.h"
#include "settings/MaskEdit.h"
#include "settings/OptionsWindow.h"

namespace
{

// Drives the working-time plan, the break rules and the flexible ranges of the options window with
// key events and setting changes, then compares the settings with what the edits show. A test that
// needs stored values writes the settings file first, because open() loads it. open() can also
// stop before the first show, since a loaded but unshown window does not add up the week when a
// plan time changes. Settings and edits share their names, so one name reaches both the stored
// value and the widget. Plan days that a test leaves alone keep their defaults of 7:30 from Monday
// to Friday and 0:00 at the weekend.
class PlanAndBreakPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserDir = dir.path() + QStringLiteral("/");
        UserIniFile = dir.filePath(QStringLiteral("tymclock.ini"));
    }
    void TearDown() override
    {
        // These are globals: a later test must not find the deleted folder, nor the English that
        // one test switches to.
        UserIniFile.clear();
        UserDir.clear();
        LanguageOffset = LanguageGerman;
    }

    // Must run before open(). Each entry in lines ends with CRLF and lands in the section
    // [Optionen]; the file then holds these entries alone, so the rest of the window loads with
    // its defaults.
    void writeOptions(const QString &lines)
    {
        TMemIniFile ini;
        ini.setText(QStringLiteral("[Optionen]\r\n") + lines);
        ini.Rename(UserIniFile, false);
        ASSERT_TRUE(ini.UpdateFile());
    }
    // The caller owns the window. With shown false it is loaded and its pages are built, but
    // FormShow and FormActivate have not run, as for a dialog the user has not opened yet.
    std::unique_ptr<OptionsWindow> open(bool shown = true)
    {
        auto f = std::make_unique<OptionsWindow>();
        f->LoadAtStart();
        f->BuildPages();
        if (shown) {
            f->FormShow();
            f->FormActivate();
        }
        return f;
    }
    static TMaskEdit *edit(OptionsWindow &f, const char *name)
    {
        auto *e = f.findChild<TMaskEdit *>(QString::fromLatin1(name));
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    static QString value(OptionsWindow &f, const char *name)
    {
        return f.Settings().textValue(QString::fromLatin1(name));
    }
    // Sent straight to the widget, so neither focus nor an active window is needed, and handled
    // before sendEvent returns. The release belongs to it: an impossible time is replaced on a key
    // release as well as on entering the field.
    static void press(QWidget *w, int key, const QString &text = QString())
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &up);
    }
    // Takes the characters 0 to 9 only, as it counts up from Qt::Key_0: '7' gives Key_7 with the
    // text "7".
    static void typeDigits(QWidget *w, const char *digits)
    {
        for (const char *c = digits; *c; ++c)
            press(w, Qt::Key_0 + (*c - '0'), QString(QLatin1Char(*c)));
    }
    // Delivers only the focus event, as if the user came by Tab; the widget need not really hold
    // the keyboard focus.
    static void enter(QWidget *w)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &in);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(PlanAndBreakPagesTest, TheWeeklyTotalIsTheSumOfTheSevenPlanTimes)
{
    // The first total is five times 7:30, the second four times 8:00 plus 6:15 and 4:00. Seven
    // times 23:59 is 168 hours less 7 minutes, so 167:53. Hours padded with a blank and with a
    // zero both count.
    const struct {
        const char *week[7];
        const char *total;
    } cases[] = {
        {{" 7:30", " 7:30", " 7:30", " 7:30", " 7:30", " 0:00", " 0:00"}, "37:30"},
        {{"08:00", "08:00", "08:00", "08:00", " 6:15", " 4:00", " 0:00"}, "42:15"},
        {{" 0:00", " 0:00", " 0:00", " 0:00", " 0:00", " 0:00", " 0:00"}, "00:00"},
        // More than 99 hours still shows every digit of the hours.
        {{"23:59", "23:59", "23:59", "23:59", "23:59", "23:59", "23:59"}, "167:53"},
    };
    const char *const days[] = {"edtMontag",  "edtDienstag", "edtMittwoch", "edtDonnerstag",
                                "edtFreitag", "edtSamstag",  "edtSonntag"};
    auto f = open();
    for (const auto &c : cases) {
        // The total is computed anew on each of the seven changes, so it is compared only after
        // the last one, when nothing of the previous case is left.
        for (int d = 0; d < 7; ++d)
            f->Settings().setText(QString::fromLatin1(days[d]), QString::fromLatin1(c.week[d]));
        EXPECT_EQ(value(*f, "edtWoche"), QString::fromLatin1(c.total));
        EXPECT_EQ(edit(*f, "edtWoche")->text(), QString::fromLatin1(c.total));
    }
}

TEST_F(PlanAndBreakPagesTest, EveryLoadRecomputesTheTotal)
{
    writeOptions(QStringLiteral("edtMontag_Text=8:00\r\nedtSamstag_Text=4:30\r\n"));
    auto f = open();
    EXPECT_EQ(value(*f, "edtMontag"), QStringLiteral(" 8:00"));
    // 8:00 on Monday, four default days of 7:30 and 4:30 on Saturday make 42:30.
    EXPECT_EQ(value(*f, "edtWoche"), QStringLiteral("42:30"));

    // The file changes behind the dialog; Reset and Cancel read it again.
    TMemIniFile ini(UserIniFile);
    ini.WriteString(QStringLiteral("Optionen"), QStringLiteral("edtSamstag_Text"), QStringLiteral("0:00"));
    ASSERT_TRUE(ini.UpdateFile());
    f->ReloadSettings();
    EXPECT_EQ(value(*f, "edtWoche"), QStringLiteral("38:00"));

    // A length of -1 selects backwards from position 1, so the first character is selected with
    // the cursor before it and typing starts there: "05" turns " 0:00" into 05:00, and the total
    // grows from 38:00 to 43:00.
    edit(*f, "edtSonntag")->setSelection(1, -1);
    typeDigits(edit(*f, "edtSonntag"), "05");
    EXPECT_EQ(value(*f, "edtWoche"), QStringLiteral("43:00"));
    f->btnAbbrechenClick();
    EXPECT_EQ(value(*f, "edtSonntag"), QStringLiteral(" 0:00"));
    EXPECT_EQ(value(*f, "edtWoche"), QStringLiteral("38:00"));
}

TEST_F(PlanAndBreakPagesTest, BeforeTheFirstShowOnlyALoadComputesTheTotal)
{
    writeOptions(QStringLiteral("edtFreitag_Text=6:00\r\n"));
    auto f = open(false);
    int announced = 0;
    QObject::connect(f.get(), &OptionsWindow::weekTotalChanged, [&announced] { ++announced; });
    // 6:00 on Friday and four default days of 7:30.
    EXPECT_EQ(value(*f, "edtWoche"), QStringLiteral("36:00"));

    // Another window sets a plan time while the dialog was never shown.
    f->Settings().setText(QStringLiteral("edtMontag"), QStringLiteral(" 9:00"));
    // Monday's 9:00 would give 37:30, but the old total stands, and FormShow alone does not change
    // it either.
    EXPECT_EQ(value(*f, "edtWoche"), QStringLiteral("36:00"));
    EXPECT_EQ(announced, 0);
    f->FormShow();
    EXPECT_EQ(value(*f, "edtWoche"), QStringLiteral("36:00"));

    // Shown: every change counts, and the protocol window hears of the new total.
    f->Settings().setText(QStringLiteral("edtDienstag"), QStringLiteral(" 8:00"));
    // The sum is taken over all days, so Monday's earlier change comes in with Tuesday's: 9:00,
    // 8:00, twice 7:30 and 6:00 make 38:00. It is announced once.
    EXPECT_EQ(value(*f, "edtWoche"), QStringLiteral("38:00"));
    EXPECT_EQ(announced, 1);
}

TEST_F(PlanAndBreakPagesTest, ApplyTakesInPlanTimesSetBeforeTheFirstShow)
{
    auto f = open(false);
    f->Settings().setText(QStringLiteral("edtMontag"), QStringLiteral("10:00"));
    f->btnAnwendenClick();
    // 10:00 and four times 7:30; Apply adds up the week although the window was not shown.
    EXPECT_EQ(value(*f, "edtWoche"), QStringLiteral("40:00"));
}

TEST_F(PlanAndBreakPagesTest, ATypedPlanTimeIsRepairedWithTheCursorKeptAndTheTotalFollows)
{
    auto f = open();
    TMaskEdit *monday = edit(*f, "edtMontag");
    enter(monday);
    // Entering the field selects its first character, so that typing overwrites from the front
    // without a further key.
    EXPECT_EQ(monday->cursorPosition(), 0);
    EXPECT_EQ(monday->selectionStart(), 0);
    EXPECT_EQ(monday->selectedText().size(), 1);

    typeDigits(monday, "08");
    // Two digits replace the hour of " 7:30" and leave the minutes alone.
    EXPECT_EQ(value(*f, "edtMontag"), QStringLiteral("08:30"));
    // The last digit taken away: the blank becomes a zero at once, the cursor stays.
    monday->setCursorPosition(5);
    // Backspace behind the last digit removes a 0 and the repair puts a 0 back: the text looks
    // untouched, and only the cursor moves from 5 to 4.
    press(monday, Qt::Key_Backspace);
    EXPECT_EQ(monday->maskText(), QStringLiteral("08:30"));
    EXPECT_EQ(monday->cursorPosition(), 4);
    monday->setCursorPosition(3);
    // Delete takes the 3 out of 08:30, and the zero filled in makes it 08:00 with the cursor still
    // at 3.
    press(monday, Qt::Key_Delete);
    EXPECT_EQ(value(*f, "edtMontag"), QStringLiteral("08:00"));
    EXPECT_EQ(monday->cursorPosition(), 3);
    EXPECT_EQ(value(*f, "edtWoche"), QStringLiteral("38:00"));
    // Hours are limited: 29 is no hour, and the field keeps its time and says why.
    monday->setSelection(1, -1);
    typeDigits(monday, "29");
    // The colon ends the hour. No part of the refused 29 may stay behind, and the hint quotes what
    // was typed.
    press(monday, Qt::Key_Colon, QStringLiteral(":"));
    EXPECT_EQ(value(*f, "edtMontag"), QStringLiteral("08:00"));
    EXPECT_EQ(value(*f, "edtWoche"), QStringLiteral("38:00"));
    EXPECT_TRUE(FieldHintText().contains(QStringLiteral("29:"))) << FieldHintText().toStdString();
    // The hint is shared by the whole program, so it is put away before other tests run.
    HideFieldHint();
    EXPECT_TRUE(f->ApplyEnabled());
}

TEST_F(PlanAndBreakPagesTest, TimeEditsAreRepairedByTheirOwnFormat)
{
    auto f = open();
    // Each expected text is the field's loaded default with a zero at the deleted position. The
    // format decides what that position is: 3 is the last minute digit in h:nn but the tens of the
    // minutes in hh:nn.
    const struct {
        const char *name;
        int position; // the digit deleted
        const char *expected;
    } cases[] = {
        {"edtMoPause", 0, "0:45"},             // h:nn
        {"edtAbwesendPause2", 3, "0:30"},      // h:nn
        {"edtAktRemind", 2, "1:00"},           // h:nn
        {"edtHoechstArbeitszeit", 1, "10:30"}, // hh:nn
        {"edtBackup", 4, "06:40"},             // hh:nn
        {"edtNieArbeitWarten", 0, "02:30"},    // nn:ss
    };
    for (const auto &c : cases) {
        TMaskEdit *e = edit(*f, c.name);
        // Without a mask, Delete would shorten the text instead of leaving a blank to be repaired.
        ASSERT_TRUE(e->isMasked()) << c.name;
        e->setSelection(c.position, 1);
        press(e, Qt::Key_Delete);
        EXPECT_EQ(value(*f, c.name), QString::fromLatin1(c.expected)) << c.name;
        EXPECT_EQ(e->maskText(), QString::fromLatin1(c.expected)) << c.name;
    }
}

TEST_F(PlanAndBreakPagesTest, AnImpossibleTimeGoesBackToTheLastValidOne)
{
    // Times from the file are not repaired before the dialog is shown.
    writeOptions(
        QStringLiteral("edtMontag_Text=25:99\r\nedtSonntag_Text=29:70\r\nedtDienstag_Text=8:15\r\n"));
    auto f = open();
    // An unreadable plan time counts 0.
    EXPECT_EQ(value(*f, "edtWoche"), QStringLiteral("30:45"));

    enter(edit(*f, "edtDienstag"));
    // Entering a field with a valid time remembers it as a fraction of a day: 495 of 1440 minutes.
    // The next field entered with an impossible time takes it over, so Tuesday must come before
    // Monday here.
    EXPECT_DOUBLE_EQ(f->LastValidTime, (8 * 60 + 15) / 1440.0);
    enter(edit(*f, "edtMontag"));
    EXPECT_EQ(value(*f, "edtMontag"), QStringLiteral("08:15"));
    EXPECT_EQ(value(*f, "edtWoche"), QStringLiteral("39:00"));

    // A key released in it does the same.
    f->LastValidTime = 45 / 1440.0;
    // Shift changes no text, so it is the key event alone that replaces 29:70 with the 45 minutes
    // set above.
    press(edit(*f, "edtSonntag"), Qt::Key_Shift);
    EXPECT_EQ(value(*f, "edtSonntag"), QStringLiteral("00:45"));
    EXPECT_EQ(value(*f, "edtWoche"), QStringLiteral("39:45"));
}

TEST_F(PlanAndBreakPagesTest, EachRuleButtonShowsItsPart)
{
    auto f = open();
    auto *fixed = f->findChild<QGroupBox *>(QStringLiteral("panFesteRegelung"));
    auto *flexible = f->findChild<QGroupBox *>(QStringLiteral("panFlexibleRegelung"));
    auto *memo = f->findChild<QPlainTextEdit *>(QStringLiteral("MemVordefiniert"));
    ASSERT_TRUE(fixed && flexible && memo);
    EXPECT_TRUE(memo->isReadOnly());

    // Exactly one of the three parts is on view for each button. The memo's text is compared only
    // where the memo is shown.
    const struct {
        const char *button;
        bool fixed, flexible, memo;
        QString text;
    } cases[] = {
        {"rbtnVollzeitmitarbeiter", false, false, true, text(1627) + u'\n' + text(1628)},
        {"rbtnTeilzeitmitarbeiter", false, false, true, text(1629) + u'\n' + text(1630) + u'\n' + text(1631)},
        {"rbtnFlexibleRegelung", false, true, false, QString()},
        {"rbtnFesteRegelung", true, false, false, QString()},
    };
    for (const auto &c : cases) {
        f->findChild<QRadioButton *>(QString::fromLatin1(c.button))->setChecked(true);
        // isHidden tells the part's own state; isVisible would also require its page and its
        // window to be on the screen.
        EXPECT_EQ(!fixed->isHidden(), c.fixed) << c.button;
        EXPECT_EQ(!flexible->isHidden(), c.flexible) << c.button;
        EXPECT_EQ(!memo->isHidden(), c.memo) << c.button;
        if (c.memo) {
            EXPECT_EQ(memo->toPlainText(), c.text) << c.button;
        }
    }
    EXPECT_TRUE(f->ApplyEnabled());
}

TEST_F(PlanAndBreakPagesTest, TheLoadedRuleIsShownInTheCurrentLanguage)
{
    writeOptions(
        QStringLiteral("rbtnVollzeitmitarbeiter_Checked=True\r\nrbtnFesteRegelung_Checked=False\r\n"));
    // Not shown: the load alone must already have picked the right part and filled in its text.
    auto f = open(false);
    auto *memo = f->findChild<QPlainTextEdit *>(QStringLiteral("MemVordefiniert"));
    EXPECT_FALSE(memo->isHidden());
    EXPECT_TRUE(f->findChild<QGroupBox *>(QStringLiteral("panFesteRegelung"))->isHidden());
    EXPECT_TRUE(memo->toPlainText().startsWith(QStringLiteral("bis 4:00 Stunden")));
    // Setting the language changes no text on the page yet; ReloadTexts fills the memo again from
    // the texts of the new language.
    LanguageOffset = LanguageEnglish;
    f->ReloadTexts();
    EXPECT_EQ(memo->toPlainText(), text(1627) + u'\n' + text(1628));
    EXPECT_TRUE(memo->toPlainText().startsWith(QStringLiteral("up to 4:00")));
}

TEST_F(PlanAndBreakPagesTest, TheFlexibleRangesFollowTheUsersUpperBounds)
{
    writeOptions(QStringLiteral("edtAbwesendBis1_Text=10:00\r\nedtAbwesendBis2_Text=12:00\r\n"
                                "edtAbwesendBis3_Text=15:00\r\n"));
    auto f = open();
    // The derived lower bounds come with the load; the fixed bounds are not editable.
    EXPECT_EQ(value(*f, "edtAbwesendVon2"), QStringLiteral("10:01"));
    EXPECT_EQ(value(*f, "edtAbwesendVon3"), QStringLiteral("12:01"));
    EXPECT_EQ(value(*f, "edtAbwesendVon4"), QStringLiteral("15:01"));
    for (const char *grey :
         {"edtAbwesendVon1", "edtAbwesendVon2", "edtAbwesendVon3", "edtAbwesendVon4", "edtAbwesendBis4"})
        EXPECT_FALSE(edit(*f, grey)->isEnabled()) << grey;
    EXPECT_EQ(edit(*f, "edtAbwesendBis4")->maskText(), QStringLiteral("24:00"));

    // The user types 00:00 into the first upper bound: it becomes 00:01.
    TMaskEdit *bis1 = edit(*f, "edtAbwesendBis1");
    enter(bis1);
    // All five characters go at once and the repair fills them with zeros, which stands for typing
    // 00:00. The next range then starts at 00:02.
    bis1->setSelection(0, 5);
    press(bis1, Qt::Key_Delete);
    EXPECT_EQ(value(*f, "edtAbwesendBis1"), QStringLiteral("00:01"));
    EXPECT_EQ(value(*f, "edtAbwesendVon2"), QStringLiteral("00:02"));
    EXPECT_EQ(edit(*f, "edtAbwesendVon2")->maskText(), QStringLiteral("00:02"));

    // 24:00 passes on to every later bound.
    bis1->setSelection(1, -1);
    // Typing runs on across the colon, so four digits fill the whole field.
    typeDigits(bis1, "2400");
    EXPECT_EQ(value(*f, "edtAbwesendBis1"), QStringLiteral("24:00"));
    // One minute more would give 24:01, so the lower bounds stop at 24:00; the upper bounds of
    // 12:00 and 15:00 would lie before their own start and are raised with them.
    for (const char *name :
         {"edtAbwesendVon2", "edtAbwesendBis2", "edtAbwesendVon3", "edtAbwesendBis3", "edtAbwesendVon4"})
        EXPECT_EQ(value(*f, name), QStringLiteral("24:00")) << name;
    EXPECT_TRUE(f->ApplyEnabled());

    // Cancel brings the stored bounds back, and their lower bounds with them.
    f->btnAbbrechenClick();
    EXPECT_EQ(value(*f, "edtAbwesendBis2"), QStringLiteral("12:00"));
    EXPECT_EQ(value(*f, "edtAbwesendVon2"), QStringLiteral("10:01"));
    EXPECT_EQ(value(*f, "edtAbwesendVon4"), QStringLiteral("15:01"));
}
