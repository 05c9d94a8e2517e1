/*
 * Checks how a date format text is split into a separator choice and an order choice, how the two
 * are joined again, and how the dialog built on them reacts. One test drives a dialog of its own
 * through its fields and deletes it. The last one goes through AskDateFormat, reaches the dialog
 * by the shared dateFormatDialog pointer and must close it at the end.
 */
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "ProtocolTestSupport.h"
#include "protocol/DateFormatDialog.h"

namespace
{

using DateFormatDialogTest = ProtocolTest;

QRadioButton *item(QWidget *group, int index)
{
    // The index is the position in findChildren's list; value() gives null beyond its end, so
    // callers must pass an index that exists.
    return group->findChildren<QRadioButton *>().value(index);
}

TEST_F(DateFormatDialogTest, FormatsAndChoicesTable)
{
    struct Case {
        QString format;
        int separator, order;
    } read[] = {{"DD.MM.YYYY", 0, 0}, {"MM/DD/YYYY", 2, 1},  {"YYYY_MM_DD", 3, 2},
                {"DD,MM,YYYY", 4, 0}, {"YYYY-MM-DD", -1, 2}, {"DD.M", -1, -1}};
    for (const Case &c : read) {
        SCOPED_TRACE(c.format.toStdString());
        // No case expects 9, so a result left unwritten shows up, even where the answer is -1.
        int separator = 9, order = 9;
        DateFormatChoices(c.format, u'.', separator, order);
        EXPECT_EQ(separator, c.separator);
        EXPECT_EQ(order, c.order);
    }
    // With a regional "/" the "/" of a format is the regional choice.
    int separator = 9, order = 9;
    DateFormatChoices("MM/DD/YYYY", u'/', separator, order);
    EXPECT_EQ(separator, 0);

    EXPECT_EQ(BuildDateFormatPattern(0, 0, u'.'), "DD.MM.YYYY");
    EXPECT_EQ(BuildDateFormatPattern(2, 1, u'.'), "MM/DD/YYYY");
    EXPECT_EQ(BuildDateFormatPattern(3, 2, u'.'), "YYYY_MM_DD");
    // A missing separator becomes a blank, a missing order two blanks for each of the three parts.
    EXPECT_EQ(BuildDateFormatPattern(-1, 0, u'.'), "DD MM YYYY");
    EXPECT_EQ(BuildDateFormatPattern(4, -1, u'.'), "  ,  ,  ");
}

TEST_F(DateFormatDialogTest, OkNeedsBothChoices)
{
    DateFormatDialog *f = DateFormatDialog::CreateWithValues(nullptr, "03/15/2024", "MM/DD/YYYY");
    EXPECT_EQ(f->orderIndex(), 1);
    EXPECT_EQ(f->separatorIndex(), 2);
    EXPECT_EQ(f->edtDatumFormat->text(), "MM/DD/YYYY");
    EXPECT_TRUE(f->btnOK->isEnabled());
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("KVX:QORB Datumsformat"));

    // A format too short to tell leaves the choices as they were; clearing them disables OK.
    f->SetValues("15.3.24", "D.M");
    EXPECT_EQ(f->orderIndex(), 1);
    f->setSeparatorIndex(-1);
    EXPECT_FALSE(f->btnOK->isEnabled());
    // Index 1 is the literal dot, while index 0 stands for the regional separator. The order
    // chosen earlier is kept, so the month still comes first.
    item(f->grpDatumTrennung, 1)->click();
    EXPECT_EQ(f->edtDatumFormat->text(), "MM.DD.YYYY");
    EXPECT_TRUE(f->btnOK->isEnabled());
    delete f;
}

// The real dialog, answered as a user would: the reader's question comes back with the
// picked format; Cancel answers no; the close box frees the dialog.
TEST_F(DateFormatDialogTest, AskShowsTheDialogAndReturnsTheChoice)
{
    // Queued before the call, because AskDateFormat returns only after the dialog is answered.
    QTimer::singleShot(0, [] {
        ASSERT_TRUE(dateFormatDialog);
        EXPECT_FALSE(dateFormatDialog->btnOptionen->isVisible());
        item(dateFormatDialog->grpDatumReihenfolge, 1)->click();
        item(dateFormatDialog->grpDatumTrennung, 2)->click();
        dateFormatDialog->btnOK->click();
    });
    QString dateText = "03/15/2024", format = "DD.MM.YYYY";
    EXPECT_TRUE(AskDateFormat(nullptr, dateText, format));
    EXPECT_EQ(format, "MM/DD/YYYY");
    EXPECT_EQ(dateText, "03/15/2024");

    QTimer::singleShot(0, [] { dateFormatDialog->btnAbbrechen->click(); });
    EXPECT_FALSE(AskDateFormat(nullptr, dateText, format));
    ASSERT_TRUE(dateFormatDialog) << "kept for the next line";

    CloseDateFormatQuestion();
    // Deferred deletion needs an event loop to return to, so it is forced here before the pointer
    // is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dateFormatDialog);
}

} // namespace
