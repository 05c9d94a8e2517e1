// The start dialog's begin of work: typed from the first place, a complete time is taken
// (repaired into the day), a half-typed one keeps "Start" disabled and is never handed on.

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

#include "clock/Resume.h"
#include "clock/StartDialog.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "settings/MaskEdit.h"
#include "tests/common/HeldKeys.h"

namespace
{

void type(QWidget *w, const QString &keys)
{
    for (const QChar c : keys) {
        const int key =
            c.isDigit() ? Qt::Key_0 + c.digitValue() : (c == u' ' ? Qt::Key_Space : Qt::Key_Delete);
        const QString text = c == u'\x7f' ? QString() : QString(c);
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &up);
    }
}

} // namespace

TEST(StartDialogTest, TheBeginOfWorkIsTakenOnlyWhenEveryRequiredPlaceIsFilled)
{
    const struct {
        const char *typed; // from the first place, over the proposal 06:45
        bool clearFirst;   // the whole text selected and deleted before typing
        const char *shown;
        bool startEnabled;
        const char *taken;
    } cases[] = {
        {"0800", false, "08:00", true, "08:00"},
        {"0730", true, "07:30", true, "07:30"},
        {"1234", false, "12:34", true, "12:34"},
        {" 730", true, "07:30", true, "07:30"},
        // Digits alone are read as people mean them: "730" is half past seven.
        {"730", true, "07:30", true, "07:30"},
        // One digit over the proposal is the hour; the minutes not reached stay.
        {"1", false, "01:45", true, "01:45"},
        // Partial entries: a required place is still empty.
        {"7", true, " 7:  ", false, ""},
        {"", true, "  :  ", false, ""},
        // Out of range: refused as a whole, never turned into another time; what stood stays.
        {"2599", false, "06:45", true, "06:45"},
        {"1999", true, "  :  ", false, ""},
        {"3000", false, "06:45", true, "06:45"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        StartDialog dialog;
        dialog.HidePassword();
        dialog.ShowFirstStart(QStringLiteral("06:45"), QStringLiteral("06:30"), QStringLiteral("06:40"));
        TMaskEdit *edit = dialog.edtArbeitsbeginn;
        ASSERT_TRUE(dialog.btnStart->isEnabled());
        if (c.clearFirst) {
            edit->selectAll();
            type(edit, QStringLiteral("\x7f"));
            edit->setCursorPosition(0);
        } else {
            // Where the dialog puts the caret when it opens.
            ASSERT_EQ(edit->selectionStart(), 0);
        }
        type(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->maskText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(dialog.btnStart->isEnabled(), c.startEnabled);
        EXPECT_EQ(dialog.workStartText(), QString::fromLatin1(c.taken));
    }
}

TEST(StartDialogTest, ALaterStartAsksNoBeginAndKeepsStartUsable)
{
    StartDialog dialog;
    dialog.HidePassword();
    dialog.ShowFirstStart(QStringLiteral("06:45"), QString(), QString());
    dialog.edtArbeitsbeginn->selectAll();
    type(dialog.edtArbeitsbeginn, QStringLiteral("\x7f"));
    ASSERT_FALSE(dialog.btnStart->isEnabled());
    // The same dialog asked at a restart has no begin to fill.
    dialog.ShowRestart(QStringLiteral("12:00"));
    EXPECT_TRUE(dialog.btnStart->isEnabled());
}

// The restart question says since when the program was not running, also with the start
// password asked above it and at the 250 pixels a former start may have left in the
// position file, in both languages: the group's title fits the window.
TEST(StartDialogTest, TheRestartQuestionShowsItsWholeLine)
{
    for (const int language : {LanguageGerman, LanguageEnglish}) {
        for (const bool password : {true, false}) {
            SCOPED_TRACE(language == LanguageGerman ? "German" : "English");
            SCOPED_TRACE(password ? "with password" : "without password");
            LanguageOffset = language;
            StartDialog dialog;
            if (password)
                dialog.ShowPassword();
            else
                dialog.HidePassword();
            dialog.ShowRestart(QStringLiteral("07:45"));
            dialog.show();
            // The width a former start left in the position file.
            dialog.resize(250, dialog.height());
            QApplication::processEvents();
            auto *group = dialog.findChild<QGroupBox *>(QStringLiteral("gbxProgrammstillstandszeit"));
            ASSERT_TRUE(group);
            const QString title = group->title();
            ASSERT_TRUE(title.contains(QStringLiteral("07:45")));
            // Qt's own measure of what the title needs.
            EXPECT_GE(group->width(), group->minimumSizeHint().width()) << title.toStdString();
            EXPECT_LE(group->geometry().right(), dialog.width());
            if (password) {
                EXPECT_TRUE(dialog.edtPasswort->isVisible());
            }
        }
    }
    LanguageOffset = LanguageGerman;
}

// The restart question and the question after a wake-up come up by themselves: a key the
// user holds for another window as one comes presses none of its buttons.
TEST(StartDialogTest, AKeyHeldFromBeforeTheQuestionsPressesNothingInThem)
{
    quint64 moment = 5000;
    {
        StartDialog dialog;
        dialog.HidePassword();
        dialog.ShowRestart(QStringLiteral("07:45"));
        dialog.show();
        EXPECT_EQ(pressedByHeldKeys(&dialog, moment), QStringList()) << "restart question";
    }
    QPointer<ResumeDialog> resume = new ResumeDialog; // frees itself when closed
    resume->show();
    EXPECT_EQ(pressedByHeldKeys(resume, moment), QStringList()) << "after the wake-up";
    delete resume.data();
}
