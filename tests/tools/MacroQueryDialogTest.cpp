/*
 * Drives MacroQueryDialog without a user: a fixture supplies the clock, the query definitions and
 * the receiver of the finished commands. Each test shows a macro containing #ASK{...}# tokens,
 * fills the rows, then confirms with btnOKClick or lets the count-down run out, and checks what
 * was sent. All but one of the tests use a clock that stands still until moved by hand; the timer
 * test uses real time and waits for the events.
 */
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "foundation/DateTime.h"
#include "foundation/Texts.h"
#include "tests/common/QtPrinters.h"
#include "tools/KeyNames.h"
#include "tools/MacroQueryDialog.h"

namespace
{

// The callbacks capture this, so a Dialog must stay where it was constructed and not be copied.
struct Dialog {
    // Becomes null when the dialog deletes itself after answering, so the destructor's delete then
    // does nothing and a test can wait for isNull().
    QPointer<MacroQueryDialog> dlg = new MacroQueryDialog;
    TDateTime clock = EncodeDate(2026, 12, 14) + EncodeTime(9, 0, 0);
    int sent = 0;
    QStringList commands;
    // Definitions are fields separated by "|". ITEMS and RESULTS pair up by position, so choosing
    // "Dieser Monat" yields ThisMonth, and ITEM(1) counts from one, which preselects "Letzter
    // Monat".
    QMap<QString, QString> queries = {
        {QStringLiteral("#ASK{Month}#"),
         QStringLiteral(
             "KIND=SELECT|CAPTION=Which month|ITEMS=Letzter Monat;Dieser Monat|RESULTS=LastMonth;ThisMonth|"
             "DEFAULT=ITEM(1)")},
        {QStringLiteral("#ASK{Who}#"), QStringLiteral("CAPTION=Name|REQUIRED=true")},
        {QStringLiteral("#ASK{Wait}#"), QStringLiteral("MAXWAIT=00:01:30|DEFAULT=x")},
    };
    Dialog()
    {
        dlg->Now = [this] { return clock; };
        // An unknown key gives an empty definition.
        dlg->LookupQuery = [this](const QString &key) { return queries.value(key); };
        dlg->OnSendMacro = [this](QObject *, const QString &, const QStringList &c) {
            ++sent;
            commands = c;
        };
    }
    ~Dialog() { delete dlg.data(); }
    // Fills whichever kind of field the row has; a row with neither kind is left alone without a
    // failure.
    void type(int row, const QString &text)
    {
        if (auto *edit = qobject_cast<QLineEdit *>(dlg->Field(row)))
            edit->setText(text);
        else if (auto *combo = qobject_cast<QComboBox *>(dlg->Field(row)))
            combo->setCurrentText(text);
    }
};

TEST(QueryDialog, RequiredFieldsKeepItOpenThenAnswersReplaceTheTokens)
{
    Dialog d;
    d.dlg->ShowQueries(
        QStringLiteral("Report"),
        QStringLiteral("ACTIVITIES=ANALYSE(#ASK{Month}#) SPEAK=\"TEXT:Hi #ASK{Who}#\" X=#ask{who}#"), 0,
        false);
    ASSERT_EQ(d.dlg->QueryCount(), 3); // the repeated token gets its own row
    EXPECT_EQ(qobject_cast<QComboBox *>(d.dlg->Field(0))->currentText(), QStringLiteral("Letzter Monat"));
    // Who is required and still empty, so this click sends nothing, shows text 1200 and makes that
    // row's label bold.
    d.dlg->btnOKClick();
    EXPECT_EQ(d.sent, 0);
    ASSERT_NE(d.dlg->InfoLabel(), nullptr);
    EXPECT_EQ(d.dlg->InfoLabel()->text(), text(1200));
    EXPECT_TRUE(d.dlg->Label(1)->font().bold());
    d.type(0, QStringLiteral("Dieser Monat"));
    d.type(1, QStringLiteral("Ann <FK_ENTER> B"));
    // The third token differs from the second only in case, so it takes the second row's answer: X
    // becomes Ann's text and this entry is dropped.
    d.type(2, QStringLiteral("not used"));
    EXPECT_EQ(d.dlg->InfoLabel()->text(), text(1201));
    d.dlg->btnOKClick();
    ASSERT_EQ(d.sent, 1);
    // A typed <FK_ENTER> has to stay text and not become a key press, so the commands carry breaks
    // inside such tokens. They are stripped here to compare the readable form.
    QStringList plain;
    for (const QString &c : d.commands)
        plain << StripTokenBreaks(c);
    EXPECT_EQ(plain, QStringList({"ACTIVITIES=ANALYSE(ThisMonth)", "SPEAK=TEXT:Hi Ann <FK_ENTER> B",
                                  "X=Ann <FK_ENTER> B"}));
}

TEST(QueryDialog, NineRowsAtMostAndTheRestOfTheTokensRemoved)
{
    Dialog d;
    QString macro;
    for (int i = 1; i <= 11; ++i)
        macro += QStringLiteral("A%1=#ASK{q%1}# ").arg(i);
    d.dlg->ShowQueries(QStringLiteral("Many"), macro, 0, false);
    EXPECT_EQ(d.dlg->QueryCount(), 9);
    // An unknown query is a plain edit captioned with its key.
    EXPECT_EQ(d.dlg->Label(0)->text(), QStringLiteral("#ASK{q1}#"));
    // Row 8 belongs to q9, the last token that gets a row; q10 and q11 are replaced by nothing,
    // hence "A11=".
    d.type(8, QStringLiteral("nine"));
    d.dlg->btnOKClick();
    ASSERT_EQ(d.commands.size(), 11);
    EXPECT_EQ(d.commands[8], QStringLiteral("A9=nine"));
    EXPECT_EQ(d.commands[10], QStringLiteral("A11="));
}

TEST(QueryDialog, CountDownShowsTheTimeLeftAndAnswersByItself)
{
    // Both passes end the same wait; only whether the required name is filled decides if the
    // commands go out.
    for (bool requiredFilled : {true, false}) {
        Dialog d;
        d.dlg->ShowQueries(QStringLiteral("Wait"), QStringLiteral("W=#ASK{Wait}# N=#ASK{Who}#"), 0, false);
        ASSERT_NE(d.dlg->CountDownLabel(), nullptr);
        EXPECT_EQ(d.dlg->CountDownLabel()->text(), text(4908) + QStringLiteral(": 00:01:30"));
        // One minute of the 90 seconds is used up, which leaves 00:00:30. The tick is called
        // directly because the label is checked right after it.
        d.clock += EncodeTime(0, 1, 0);
        d.dlg->CountDownTick();
        EXPECT_EQ(d.dlg->CountDownLabel()->text(), text(4908) + QStringLiteral(": 00:00:30"));
        // Typing restarts the count-down from the largest wait.
        d.type(0, QStringLiteral("y"));
        d.dlg->CountDownTick();
        EXPECT_EQ(d.dlg->CountDownLabel()->text(), text(4908) + QStringLiteral(": 00:01:30"));
        if (requiredFilled)
            d.type(1, QStringLiteral("Ann"));
        // The full 90 seconds since the typing have passed. With Who empty the end of the wait
        // must not get round the required field, so nothing is sent.
        d.clock += EncodeTime(0, 1, 30);
        d.dlg->CountDownTick();
        EXPECT_EQ(d.sent, requiredFilled ? 1 : 0);
        if (requiredFilled) {
            EXPECT_EQ(d.commands, QStringList({"W=y", "N=Ann"}));
        }
    }
}

TEST(QueryDialog, TheCountDownRunsOnItsOwnTimerAndAnswersWhenItEnds)
{
    Dialog d;
    d.dlg->Now = nullptr; // the wall clock
    // Replaces the 90 second wait before ShowQueries looks the definition up, to keep the real
    // wait short.
    d.queries[QStringLiteral("#ASK{Wait}#")] = QStringLiteral("MAXWAIT=00:00:03|DEFAULT=x");
    QElapsedTimer elapsed;
    elapsed.start();
    d.dlg->ShowQueries(QStringLiteral("Wait"), QStringLiteral("W=#ASK{Wait}#"), 0, false);
    ASSERT_NE(d.dlg->CountDownLabel(), nullptr);
    const QString shown = text(4908) + QStringLiteral(": 00:00:0");
    // Only the start is compared, since the last digit depends on how much time has already
    // passed.
    EXPECT_TRUE(d.dlg->CountDownLabel()->text().startsWith(shown));
    // The label counts down while the dialog waits for the user.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.dlg->CountDownLabel()->text() == shown + u'1'; }, 10000));
    EXPECT_EQ(d.sent, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.sent == 1; }, 10000));
    // The 100 ms below the three seconds leave room for timer and clock rounding.
    EXPECT_GE(elapsed.elapsed(), 2900); // not before the wait is over
    EXPECT_EQ(d.commands, QStringList({"W=x"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.dlg.isNull(); })); // answered and closed
}

TEST(QueryDialog, TestModeRunsNothing)
{
    Dialog d;
    // In test mode the first text is the query's key and the second its definition, not a macro.
    // SHORTCUT=7 marks the seventh character, counted from one: "Which " has six, so the mark
    // lands before the t of "tea".
    d.dlg->ShowQueries(QStringLiteral("#ASK{Tea}#"), QStringLiteral("CAPTION=Which tea|SHORTCUT=7"), 0, true);
    ASSERT_EQ(d.dlg->QueryCount(), 1);
    EXPECT_EQ(d.dlg->Label(0)->text(), QStringLiteral("Which &tea"));
    EXPECT_TRUE(d.dlg->windowTitle().endsWith(QLatin1String(" Test: #ASK{Tea}#")));
    d.dlg->btnOKClick();
    EXPECT_EQ(d.sent, 0);
}

} // namespace
