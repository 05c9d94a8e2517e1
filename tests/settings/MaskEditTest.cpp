// The masked time edit: its text keeps the unfilled places, a text is put into the mask's
// places as it stands, and typing overwrites digit by digit.

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "settings/MaskEdit.h"

namespace
{

void press(QWidget *w, int key, const QString &text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}

void typeDigit(QWidget *w, char digit)
{
    press(w, Qt::Key_0 + (digit - '0'), QString(QLatin1Char(digit)));
}

} // namespace

TEST(MaskEdit, MasksTranslateToQtsLetters)
{
    EXPECT_EQ(TMaskEdit::qtInputMask(QStringLiteral("!90:00;1;_")), QStringLiteral("09:99; "));
    EXPECT_EQ(TMaskEdit::qtInputMask(QStringLiteral("!0:00;1;_")), QStringLiteral("9:99; "));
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
    for (const auto &c : cases) {
        e.setMaskText(QString::fromLatin1(c.set));
        EXPECT_EQ(e.maskText(), QString::fromLatin1(c.text)) << c.set;
        EXPECT_EQ(e.displayText(), QString::fromLatin1(c.shown)) << c.set;
    }

    TMaskEdit h;
    h.setEditMask(QStringLiteral("!0:00;1;_"));
    h.setMaskText(QStringLiteral(" :45"));
    EXPECT_EQ(h.maskText(), QStringLiteral(" :45"));
    EXPECT_EQ(h.placeCount(), 4);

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
    QObject::connect(&e, &QLineEdit::textChanged, [&changes] { ++changes; });

    e.setCursorPosition(3);
    e.setMaskText(QStringLiteral("09:45"));
    EXPECT_EQ(e.cursorPosition(), 3);
    e.setSelection(1, -1); // the first character, cursor in front of it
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
    e.setSelection(1, -1);
    for (const char c : {'0', '8', '1', '5'})
        typeDigit(&e, c);
    EXPECT_EQ(e.maskText(), QStringLiteral("08:15"));
    EXPECT_EQ(seen, QStringList({"07:30", "08:30", "08:10", "08:15"}));

    press(&e, Qt::Key_Backspace);
    EXPECT_EQ(e.maskText(), QStringLiteral("08:1 "));
    EXPECT_EQ(e.cursorPosition(), 4);
}

TEST(MaskEdit, EnteringAndKeyReleasesAreReported)
{
    TMaskEdit e;
    int entered = 0, released = 0;
    QObject::connect(&e, &TMaskEdit::entered, [&entered] { ++entered; });
    QObject::connect(&e, &TMaskEdit::keyReleased, [&released] { ++released; });
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&e, &in);
    typeDigit(&e, '4');
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(released, 1);
}
