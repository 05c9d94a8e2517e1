/*
 * Drives a real PasswordDialog through its child widgets, looked up by object name, and checks the
 * backup time calculation with plain values. The dialog tests call one of the two Init methods
 * first, then change fields or leave the dialog and read back the widget state. Two of them change
 * the globals ProgramPasswordKey and UserDir, which outlive a test and so are set back at its end.
 * The widgets need a running QApplication.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"
#include "settings/BackupPages.h"
#include "settings/PasswordChange.h"

namespace
{

TEST(PasswordDialogTest, TheConfirmationTurnsGreenOnlyWhenBothFieldsAgree)
{
    PasswordDialog dlg;
    dlg.InitWithConfirmation(QString());
    dlg.show();
    auto *first = dlg.findChild<QLineEdit *>(QStringLiteral("edtPasswort"));
    auto *second = dlg.findChild<QLineEdit *>(QStringLiteral("edtPwConfirmed"));
    auto *ok = dlg.findChild<QPushButton *>(QStringLiteral("btnOK"));
    // The pointers are dereferenced below, so a renamed widget has to end the test here instead of
    // crashing it.
    ASSERT_TRUE(first && second && ok);
    // Two empty fields count as a match and leave OK enabled; "geheim" against "Geheim" shows that
    // case matters.
    const struct {
        const char *first, *second;
        bool match;
    } cases[] = {
        {"", "", true},   {"geheim", "", false}, {"geheim", "geheim", true}, {"geheim", "Geheim", false},
        {"", "x", false},
    };
    for (const auto &c : cases) {
        first->setText(QString::fromUtf8(c.first));
        second->setText(QString::fromUtf8(c.second));
        EXPECT_EQ(dlg.confirmationMatches(), c.match) << c.first << "/" << c.second;
        EXPECT_EQ(ok->isEnabled(), c.match);
        EXPECT_EQ(second->palette().color(QPalette::Base), c.match ? QColor(0, 255, 0) : QColor(255, 0, 0));
    }
    // Typing in the first field re-checks as well.
    first->setText("neu");
    EXPECT_FALSE(ok->isEnabled());
}

TEST(PasswordDialogTest, BothFieldsTakeTheSameLength)
{
    const QString longest(PasswordDialog::DefaultMaxLength, u'p');
    for (int limit : {0, 32}) {
        PasswordDialog dlg;
        // The text is one character over the default limit. A limit of 0 selects DefaultMaxLength,
        // while 32 is taken as given; both fields must cut the text at the same point, or the
        // untouched dialog would already report a mismatch.
        dlg.InitWithConfirmation(longest + "x", limit);
        auto *first = dlg.findChild<QLineEdit *>(QStringLiteral("edtPasswort"));
        auto *second = dlg.findChild<QLineEdit *>(QStringLiteral("edtPwConfirmed"));
        const int want = limit > 0 ? limit : PasswordDialog::DefaultMaxLength;
        EXPECT_EQ(first->maxLength(), want);
        EXPECT_EQ(second->maxLength(), want);
        // What can be typed can be confirmed.
        EXPECT_EQ(first->text(), second->text());
        EXPECT_TRUE(dlg.confirmationMatches());
    }
    PasswordDialog single;
    single.InitSingleEntry(QStringLiteral("abc"));
    single.show();
    // isHidden() reports the panel's own hidden state, whereas isVisible() would also depend on
    // its parents.
    EXPECT_TRUE(single.findChild<QWidget *>(QStringLiteral("panConfirm"))->isHidden());
    EXPECT_TRUE(single.findChild<QPushButton *>(QStringLiteral("btnOK"))->isEnabled());
    EXPECT_EQ(single.password(), "abc");
}

TEST(PasswordDialogTest, PlainTextOnlyWithAProgramPassword)
{
    for (int key : {0, 4711}) {
        ProgramPasswordKey = key;
        PasswordDialog dlg;
        dlg.InitWithConfirmation(QStringLiteral("x"));
        auto *box = dlg.findChild<QCheckBox *>(QStringLiteral("cbxPasswortAnzeigen"));
        auto *first = dlg.findChild<QLineEdit *>(QStringLiteral("edtPasswort"));
        EXPECT_EQ(box->isEnabled(), key != 0);
        // click() does nothing on a disabled box, so the echo mode is tested only with a non-zero
        // key.
        if (key) {
            box->click();
            EXPECT_EQ(first->echoMode(), QLineEdit::Normal);
            box->click();
            EXPECT_EQ(first->echoMode(), QLineEdit::Password);
        }
    }
    ProgramPasswordKey = 0;
}

// OK, Esc (reject) and the close box all keep the place the user moved the dialog to: the
// next dialog opens there.
TEST(PasswordDialogTest, EveryWayOutKeepsItsPlace)
{
    QTemporaryDir dir;
    const QString savedDir = UserDir;
    // The slash is added because QTemporaryDir::path() returns the directory without one.
    UserDir = dir.path() + u'/';
    const QPoint topLeft = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    const std::pair<const char *, void (*)(PasswordDialog *)> ways[] = {
        {"OK", [](PasswordDialog *d) { d->accept(); }},
        {"Esc", [](PasswordDialog *d) { d->reject(); }},
        {"close box", [](PasswordDialog *d) { d->close(); }},
    };
    int shift = 0;
    for (const auto &[way, leave] : ways) {
        SCOPED_TRACE(way);
        // Each round uses a new place, at offsets (130,150), (160,180) and (190,210), so a
        // position left over from the round before cannot pass.
        shift += 30;
        const QPoint place = topLeft + QPoint(100 + shift, 120 + shift);
        // QPointer turns null if leaving already destroyed the dialog, which makes the later
        // delete harmless.
        QPointer<PasswordDialog> dlg = new PasswordDialog;
        dlg->InitSingleEntry(QString());
        dlg->show();
        dlg->move(place);
        // Lets pending move and show events arrive before the dialog is left.
        QCoreApplication::processEvents();
        leave(dlg);
        delete dlg.data();
        PasswordDialog next;
        next.InitSingleEntry(QString());
        next.show();
        EXPECT_EQ(next.pos(), place);
    }
    UserDir = savedDir;
}

TEST(BackupPage, TheNextBackupTime)
{
    // Times are fractions of a day: 9:00 is 0.375 and ten minutes are 10.0 / 1440.
    const TDateTime day = EncodeDate(2025, 3, 10), now = day + EncodeTime(9, 0, 0);
    const TDateTime previous = 123.5;
    // Before the first show, a time under ten minutes ahead or already past becomes now plus ten
    // minutes, so 09:05 gives 09:10. Afterwards even a past time is kept. Unusable times return
    // the previous value.
    const struct {
        const char *what;
        TDateTime date;
        const char *time;
        bool beforeFirstShow;
        TDateTime want;
    } cases[] = {
        {"later today", day, "18:30", true, day + EncodeTime(18, 30, 0)},
        {"missed while not running: soon after the start", day - 2, "06:45", true, now + 10.0 / 1440},
        {"less than ten minutes ahead", day, "09:05", true, now + 10.0 / 1440},
        {"after the first show the time stands", day - 2, "06:45", false, day - 2 + EncodeTime(6, 45, 0)},
        {"no time: the previous value stays", day, "__:__", true, previous},
        {"hour out of range", day, "25:00", false, previous},
    };
    // The tolerance of 1e-7 days is about 9 milliseconds and absorbs floating-point rounding.
    for (const auto &c : cases)
        EXPECT_NEAR(
            backuppage::NextBackupTime(c.date, QString::fromLatin1(c.time), c.beforeFirstShow, now, previous),
            c.want, 1e-7)
            << c.what;
}

} // namespace
