#pragma once
// Entering a date picker as a user does: a click into one of its fields, or a day chosen
// in its calendar, then digits typed on the keyboard.

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

// Shows the picker's window active, so that clicks and keys reach it as on a desktop.
inline bool showActive(QDateEdit *picker)
{
    QWidget *window = picker->window();
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Clicks on the character at index `at` of the picker's text.
inline void clickAt(QDateEdit *picker, int at)
{
    auto *edit = picker->findChild<QLineEdit *>();
    const int was = edit->cursorPosition();
    auto cursorAt = [edit](int position) {
        edit->setCursorPosition(position);
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    };
    const QPoint before = cursorAt(at), after = cursorAt(at + 1);
    const QPoint middle((before.x() + after.x()) / 2, before.y());
    edit->setCursorPosition(was);
    QTest::mouseClick(edit, Qt::LeftButton, {}, middle);
    QApplication::processEvents();
}

// Opens the calendar with a click on the arrow and takes the next day with Right and Return.
inline void chooseNextDayInCalendar(QDateEdit *picker)
{
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 5, picker->height() / 2));
    QApplication::processEvents();
    QWidget *popup = QApplication::activePopupWidget();
    if (!popup)
        return;
    QWidget *keys = popup->focusWidget() ? popup->focusWidget() : popup;
    QTest::keyClick(keys, Qt::Key_Right);
    QTest::keyClick(keys, Qt::Key_Return);
    QApplication::processEvents();
}

// Types into whatever holds the keyboard focus, as the keyboard does.
inline void typeDigits(const char *digits)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus)
        QTest::keyClicks(focus, QString::fromLatin1(digits));
}
