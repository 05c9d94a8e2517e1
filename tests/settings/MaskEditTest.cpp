// The masked time edit: its text keeps the unfilled places, a text is put into the mask's
// places as it stands, and typing overwrites digit by digit.

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "foundation/FieldHint.h"
#include "settings/MaskEdit.h"

namespace
{

// Both events go straight to the widget through sendEvent, so they are handled before the call
// returns and the widget needs neither focus nor a window on screen. The text counts as much as
// the key: a line edit inserts what the event's text holds, so a digit key without text would type
// nothing.
void press(QWidget *w, int key, const QString &text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}

// Takes '0' to '9' only. Qt numbers its digit keys in a row, so '4' gives Qt::Key_0 + 4, which is
// Qt::Key_4.
void typeDigit(QWidget *w, char digit)
{
    press(w, Qt::Key_0 + (digit - '0'), QString(QLatin1Char(digit)));
}

} // namespace

TEST(MaskEdit, MasksTranslateToQtsLetters)
{
    // The two notations use 9 and 0 the other way round: the leading 9, a digit that may be
    // missing, becomes Qt's 0, and each 0, a required digit, becomes Qt's 9. The "; " at the end
    // makes a space Qt's sign for an unfilled place.
    EXPECT_EQ(TMaskEdit::qtInputMask(QStringLiteral("!90:00;1;_")), QStringLiteral("09:99; "));
    EXPECT_EQ(TMaskEdit::qtInputMask(QStringLiteral("!0:00;1;_")), QStringLiteral("9:99; "));
    // The second argument takes the place of the colon in the mask.
    EXPECT_EQ(TMaskEdit::qtInputMask(QStringLiteral("!90:00;1;_"), u'.'), QStringLiteral("09.99; "));
    EXPECT_EQ(TMaskEdit::qtInputMask(QString()), QString());
}

TEST(MaskEdit, TextsKeepTheirUnfilledPlaces)
{
    TMaskEdit e;
    e.setEditMask(QStringLiteral("!90:00;1;_"));
    const struct {
        const char *set, *text, *shown;
    } cases[] = {
        {" 7:30", " 7:30", " 7:30"}, // the optional hour digit left out
        {"7:30", " 7:30", " 7:30"},  // a short text fills the places from the back
        {"07:3 ", "07:3 ", "07:3 "}, // an unfilled last digit
        {"24:00", "24:00", "24:00"}, {"  :  ", "  :  ", "  :  "},
        {"", "  :  ", "  :  "},      {"ab:cd", "  :  ", "  :  "}, // no digits: nothing is filled
    };
    // One edit serves all the cases, so a set must also clear the places the text before it had
    // filled: "  :  " after "24:00" has to leave no digit behind.
    for (const auto &c : cases) {
        e.setMaskText(QString::fromLatin1(c.set));
        EXPECT_EQ(e.maskText(), QString::fromLatin1(c.text)) << c.set;
        EXPECT_EQ(e.displayText(), QString::fromLatin1(c.shown)) << c.set;
    }

    TMaskEdit h;
    h.setEditMask(QStringLiteral("!0:00;1;_"));
    h.setMaskText(QStringLiteral(" :45"));
    EXPECT_EQ(h.maskText(), QStringLiteral(" :45"));
    // The separator is counted too: three digits and a colon.
    EXPECT_EQ(h.placeCount(), 4);

    // Without a mask there are no places to fill, so even the outer spaces stay.
    TMaskEdit plain;
    plain.setMaskText(QStringLiteral(" as typed "));
    EXPECT_EQ(plain.maskText(), QStringLiteral(" as typed "));
}

TEST(MaskEdit, SettingTheTextKeepsCursorAndSelectionAndSendsNoChange)
{
    TMaskEdit e;
    e.setEditMask(QStringLiteral("!90:00;1;_"));
    e.setMaskText(QStringLiteral("08:30"));
    int changes = 0;
    // Connected after the first text is set, so only the later sets could be counted.
    QObject::connect(&e, &QLineEdit::textChanged, [&changes] { ++changes; });

    e.setCursorPosition(3);
    e.setMaskText(QStringLiteral("09:45"));
    EXPECT_EQ(e.cursorPosition(), 3);
    e.setSelection(1, -1); // the first character, cursor in front of it
    // The selection is kept by position, not by content: place 0 held a "0" and now holds the "1"
    // of the new hour.
    e.setMaskText(QStringLiteral("10:45"));
    EXPECT_EQ(e.cursorPosition(), 0);
    EXPECT_EQ(e.selectedText(), QStringLiteral("1"));
    e.setSelection(3, 2);
    e.setMaskText(QStringLiteral("10:50"));
    EXPECT_EQ(e.selectionStart(), 3);
    EXPECT_EQ(e.selectedText(), QStringLiteral("50"));
    EXPECT_EQ(changes, 0);
}

TEST(MaskEdit, TypingOverwritesDigitByDigitAndSkipsTheSeparator)
{
    TMaskEdit e;
    e.setEditMask(QStringLiteral("!90:00;1;_"));
    e.setMaskText(QStringLiteral(" 7:30"));
    QStringList seen;
    QObject::connect(&e, &QLineEdit::textChanged, [&] { seen << e.maskText(); });
    // Typing that starts past the first place goes place by place.
    e.setCursorPosition(1);
    // The cursor starts on the 7 at place 1. The 8 replaces it, the 1 lands on place 3 behind the
    // colon and the 5 on place 4.
    for (const char c : {'8', '1', '5'})
        typeDigit(&e, c);
    EXPECT_EQ(e.maskText(), QStringLiteral(" 8:15"));
    EXPECT_EQ(seen, QStringList({" 8:30", " 8:10", " 8:15"}));

    // Backspace empties place 4 and moves the cursor there; the digits before it do not shift.
    press(&e, Qt::Key_Backspace);
    EXPECT_EQ(e.maskText(), QStringLiteral(" 8:1 "));
    EXPECT_EQ(e.cursorPosition(), 4);
}

TEST(MaskEdit, ADateMaskReadsTheDateAsTypedAndRefusesOneThatDoesNotExist)
{
    TMaskEdit e;
    e.setEditMask(QStringLiteral("!90.90.0000;1;_"));
    e.setDateOrder(QStringLiteral("dmy"));
    e.setMaskText(QStringLiteral("17.12.2026"));
    const auto typeOverAll = [&e](const char *keys) {
        e.selectAll();
        // A period needs its own key, because the digit sum would give a key below Qt::Key_0 for
        // it.
        for (const char *k = keys; *k; ++k)
            press(&e, *k == '.' ? Qt::Key_Period : Qt::Key_0 + (*k - '0'), QString(QLatin1Char(*k)));
        // Sent after the last key, so the checks see the text as it stands once the field has been
        // left.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&e, &out);
    };
    typeOverAll("5.3.2026");
    EXPECT_EQ(e.maskText(), QStringLiteral("05.03.2026"));
    EXPECT_EQ(FieldHintText(), QString());
    // Without periods the eight digits are split by the mask's groups: 10, 01 and 2024.
    typeOverAll("10012024");
    EXPECT_EQ(e.maskText(), QStringLiteral("10.01.2024"));
    typeOverAll("7.8.25"); // a year of two digits is this century's
    EXPECT_EQ(e.maskText(), QStringLiteral("07.08.2025"));
    // February has no 31st, so the date from before the typing comes back and the hint names the
    // refused one.
    typeOverAll("31.02.2025");
    EXPECT_EQ(e.maskText(), QStringLiteral("07.08.2025"));
    EXPECT_TRUE(FieldHintText().contains(QStringLiteral("31.02.2025"))) << FieldHintText().toStdString();
    // The hint belongs to the program and not to this edit, so it would outlast the test.
    HideFieldHint();
}

TEST(MaskEdit, EnteringAndKeyReleasesAreReported)
{
    TMaskEdit e;
    int entered = 0, released = 0;
    QObject::connect(&e, &TMaskEdit::entered, [&entered] { ++entered; });
    QObject::connect(&e, &TMaskEdit::keyReleased, [&released] { ++released; });
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&e, &in);
    // Sends a press and a release; only the release may be counted.
    typeDigit(&e, '4');
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(released, 1);
}
