// A date picker entered by the mouse or through its calendar takes typed digits into the
// field that was entered, as it does after a Tab.

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "foundation/DateEnter.h"
#include "tests/common/DateTyping.h"

namespace
{
TEST(DateEnter, TheEnteredFieldTakesTheTypedDigits)
{
    const QDate start(2026, 3, 15);
    // In "15.03.2026" position 1 lies in the day, 3 at the month and 8 in the year. Only the
    // entered field may change. The calendar row first moves the date to the 16th, and the typed
    // 20 must then replace that day.
    const struct {
        const char *way;
        std::function<void(QDateEdit *)> enter;
        const char *digits;
        QDate expected;
    } cases[] = {
        {"click into the day", [](QDateEdit *d) { clickAt(d, 1); }, "20", QDate(2026, 3, 20)},
        {"click into the month", [](QDateEdit *d) { clickAt(d, 3); }, "07", QDate(2026, 7, 15)},
        {"click into the year", [](QDateEdit *d) { clickAt(d, 8); }, "2031", QDate(2031, 3, 15)},
        {"a day from the calendar", [](QDateEdit *d) { chooseNextDayInCalendar(d); }, "20",
         QDate(2026, 3, 20)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *other = new QLineEdit;
        auto *picker = new QDateEdit;
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        picker->setDate(start);
        DateEnter(picker);
        layout->addWidget(other);
        layout->addWidget(picker);
        ASSERT_TRUE(showActive(picker));
        // The focus starts in another field, so that each way really enters the picker.
        other->setFocus();

        c.enter(picker);
        EXPECT_TRUE(picker->hasFocus());
        typeDigits(c.digits);
        EXPECT_EQ(picker->date(), c.expected);
    }
}

// A drag over part of the text keeps what the user marked.
TEST(DateEnter, AMarkedStretchIsKept)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *picker = new QDateEdit(QDate(2026, 3, 15));
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateEnter(picker);
    layout->addWidget(picker);
    ASSERT_TRUE(showActive(picker));
    // The picker's inner line edit holds the text and its selection.
    auto *edit = picker->findChild<QLineEdit *>();
    clickAt(picker, 1);
    // Stands in for the drag: seven characters from position 3 are "03.2026".
    edit->setSelection(3, 7);
    // The release ends the drag. The events it queues are handled before the check, so a late
    // change of the selection would be noticed.
    QTest::mouseRelease(edit, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("03.2026"));
}
} // namespace
