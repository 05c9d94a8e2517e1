// The program password: the page's field check, the stored check value and the change of
// the password together with the password list sealed with it.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "foundation/IniFile.h"
#include "foundation/ProgramState.h"
#include "foundation/SecretBox.h"
#include "foundation/Texts.h"
#include "settings/OptionsWindow.h"
#include "settings/ProgramPassword.h"
#include "tests/common/CrashPoints.h"
#include "tools/UserList.h"

namespace
{
using namespace progpassword;

// The stored values are made and checked with this one key, and the page tests put it into
// ScrambleKey as well. A value written with PasswordDigest or MakeVerifier here can therefore be
// checked by the page and by Verify alike.
constexpr int Key = 0x1234;
const QString Main = QStringLiteral("Hauptfenster");

TEST(ProgramPassword, TheFieldsEnableSettingOnlyForANewLongEnoughConfirmedPassword)
{
    // The rows also fix which check wins when several apply. With all three fields empty the new
    // password equals the old one too, yet 2112 is expected and not 2113, so the length has to be
    // tested before the comparison with the old password.
    const struct {
        const char *old, *neu, *repeat;
        bool canSet;
        int tag;
    } cases[] = {
        {"", "geheim", "geheim", true, 1780}, // a first password
        {"alt12", "neu123", "neu123", true, 1780},
        {"alt12", "neu123", "neu124", false, 1781}, // repeat differs
        {"", "vier", "vier", false, 2112},          // four characters are too few
        {"", "", "", false, 2112},
        {"alt12", "alt12", "alt12", false, 2113}, // new = old
        {"", "12345", "12345", true, 1780},       // five are enough
    };
    for (const auto &c : cases) {
        const FieldStatus s = CheckFields(c.old, c.neu, c.repeat);
        EXPECT_EQ(s.canSet, c.canSet) << c.old << "/" << c.neu << "/" << c.repeat;
        EXPECT_EQ(s.tag, c.tag) << c.old << "/" << c.neu << "/" << c.repeat;
    }
}

TEST(ProgramPassword, APasswordIsStoredSaltedAndTheOldFormIsStillAccepted)
{
    const QString v1 = MakeVerifier("geheim", Key), v2 = MakeVerifier("geheim", Key);
    EXPECT_TRUE(IsPasswordVerifier(v1));
    EXPECT_NE(v1, v2); // salted: equal passwords give different values
    EXPECT_EQ(Verify("geheim", v1, Key), Match::Yes);
    EXPECT_EQ(Verify("Geheim", v1, Key), Match::No);
    EXPECT_EQ(Verify("", v1, Key), Match::No);
    // The value of older files: accepted, and marked for replacement.
    EXPECT_EQ(Verify("geheim", PasswordDigest("geheim", Key), Key), Match::YesOldForm);
    EXPECT_EQ(Verify("falsch", PasswordDigest("geheim", Key), Key), Match::No);
    // "No password" keeps its value, which the start check compares.
    EXPECT_EQ(MakeVerifier("", Key), PasswordDigest("", Key));
    // The empty password has no salted form, so its plain digest must give Yes and not YesOldForm;
    // otherwise it would be marked for a replacement that yields the same value again.
    EXPECT_EQ(Verify("", PasswordDigest("", Key), Key), Match::Yes);
}

// SetUp only sets the two paths in a fresh folder. Neither file exists until a test calls
// storeDigest or writeList, which is how a test can run without a list.
class PasswordChangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ini = dir.filePath("tymclock.ini");
        list = dir.filePath("Passwords.lst");
    }
    void storeDigest(const QString &digest)
    {
        TMemIniFile f(ini);
        f.WriteString(Main, "DO_NOT_DELETE", digest);
        f.WriteString(Main, "PC-ID", "ICH");
        // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper: the
        // calling test is marked as failed but goes on.
        ASSERT_TRUE(f.UpdateFile());
    }
    void writeList(const QString &password, const QString &id)
    {
        TUserList l(UserListConfig(TUserListKind::Passwords));
        l.FileName = list;
        l.SaveId = id;
        // The password and SaveId must be set before Save, because the list is sealed with the one
        // and tied to the user by the other. The refusal cases below vary just these two.
        l.SetSecretPassword(password);
        l.AddEntryComplete("Bank", "benutzer", "", "pin-1234", 0, false);
        l.AddEntryComplete("Mail", "ich@example.org", "", "mailpw", 0, false);
        ASSERT_TRUE(l.Save(45000.5)) << l.errorString().toStdString();
    }
    // The rows as the list opens with password; empty when it does not open.
    QList<TUserListRow> rowsWith(const QString &password)
    {
        // A new list object is used for each call, so the rows come from the file on disk and not
        // from what an earlier object still holds.
        TUserList l(UserListConfig(TUserListKind::Passwords));
        l.FileName = list;
        l.SetSecretPassword(password);
        // A missing file and a wrong password both end in an empty result. Tests that need a
        // readable list therefore compare with the two rows of writeList instead of relying on
        // emptiness alone.
        return l.Load() == TUserList::LoadResult::Loaded ? l.Rows : QList<TUserListRow>();
    }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads the file anew on each call, so a test sees what ChangePassword really wrote.
    QString stored() const { return TMemIniFile(ini).ReadString(Main, "DO_NOT_DELETE", {}); }

    QTemporaryDir dir;
    QString ini, list;
};

TEST_F(PasswordChangeTest, AFirstPasswordIsStoredWithoutTouchingAList)
{
    storeDigest(PasswordDigest("", Key));
    // The stored value is that of the empty password, so the empty old password matches. With no
    // list on disk there is nothing to seal again, and the change must still succeed.
    EXPECT_EQ(ChangePassword(ini, list, "", "erstes1", "ICH", "ICH", Key, 45000), ChangeResult::Changed);
    EXPECT_EQ(Verify("erstes1", stored(), Key), Match::Yes);
    EXPECT_FALSE(QFile::exists(list));
}

TEST_F(PasswordChangeTest, AChangeReSealsTheListForTheNewPassword)
{
    storeDigest(MakeVerifier("altesPW", Key));
    writeList("altesPW", "ICH");
    // The rows have to be read before the change, since the old password no longer opens the list
    // afterwards.
    const QList<TUserListRow> before = rowsWith("altesPW");
    // Without this check two failed loads would compare equal further down, as both give an empty
    // list.
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(ChangePassword(ini, list, "altesPW", "neuesPW", "ICH", "ICH", Key, 45001),
              ChangeResult::Changed);
    EXPECT_EQ(Verify("neuesPW", stored(), Key), Match::Yes);
    EXPECT_EQ(rowsWith("neuesPW"), before);
    EXPECT_TRUE(rowsWith("altesPW").isEmpty());
    // No temporary file stays behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(PasswordChangeTest, AnOldFormValueIsAcceptedOnceAndReplaced)
{
    storeDigest(PasswordDigest("altesPW", Key));
    writeList("altesPW", "ICH");
    EXPECT_EQ(ChangePassword(ini, list, "altesPW", "neuesPW", "ICH", "ICH", Key, 45001),
              ChangeResult::Changed);
    // The new value must be in the salted form even though the old password was checked against
    // the older one.
    EXPECT_TRUE(IsPasswordVerifier(stored()));
    EXPECT_EQ(rowsWith("neuesPW").size(), 2);
}

TEST_F(PasswordChangeTest, RefusedChangesLeaveTheFilesAsTheyWere)
{
    // Each row spoils one thing of a change that would otherwise succeed: the typed password, the
    // sealing password or the user of the list. In the last two rows the old password is right for
    // the settings file, so the refusal has to come from the list.
    const struct {
        const char *name;
        const char *listPassword; // the list's sealing password
        const char *listId;
        const char *typedOld;
        ChangeResult result;
    } cases[] = {
        {"wrong old password", "altesPW", "ICH", "falsch", ChangeResult::WrongOld},
        {"list of another password", "fremdPW", "ICH", "altesPW", ChangeResult::ForeignList},
        {"list of another user", "altesPW", "DU", "altesPW", ChangeResult::ForeignList},
    };
    for (const auto &c : cases) {
        storeDigest(MakeVerifier("altesPW", Key));
        writeList(c.listPassword, c.listId);
        // Taken anew in each round, because MakeVerifier is salted and the settings file differs
        // from round to round even for the same password.
        const QByteArray iniBefore = bytes(ini), listBefore = bytes(list);
        EXPECT_EQ(ChangePassword(ini, list, c.typedOld, "neuesPW", "ICH", "ICH", Key, 45001), c.result)
            << c.name;
        EXPECT_EQ(bytes(ini), iniBefore) << c.name;
        EXPECT_EQ(bytes(list), listBefore) << c.name;
        EXPECT_EQ(rowsWith(c.listPassword).size(), 2) << c.name; // still readable
    }
}

TEST_F(PasswordChangeTest, AListThatCannotBeWrittenKeepsTheOldPassword)
{
    storeDigest(MakeVerifier("altesPW", Key));
    writeList("altesPW", "ICH");
    const QByteArray iniBefore = bytes(ini), listBefore = bytes(list);
    // The re-sealed list has no place to go: a folder holds its name.
    QDir().mkpath(PendingListFile(list) + "/belegt");
    // The list has to be written before the new check value is stored. In the other order this
    // failure would leave a settings file that wants "neuesPW" beside a list that only opens with
    // "altesPW".
    EXPECT_EQ(ChangePassword(ini, list, "altesPW", "neuesPW", "ICH", "ICH", Key, 45001),
              ChangeResult::WriteFailed);
    EXPECT_EQ(bytes(ini), iniBefore);
    EXPECT_EQ(bytes(list), listBefore);
}

// A change killed at any step of its writes: the next start, let in with the password the
// settings file checks, finds the list readable with that same password.
namespace crash
{
// Shared by the preparation, the check and the child process, which must agree on both passwords.
const QString OldPw = QStringLiteral("eins11"), NewPw = QStringLiteral("zwei22");

void prepare(const QString &dir)
{
    // A killed run may leave half-finished files, so each run starts from an empty folder. Before
    // the first run the folder does not exist and there is nothing to remove.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    TMemIniFile f(dir + "/tymclock.ini");
    f.WriteString(Main, "DO_NOT_DELETE", MakeVerifier(OldPw, Key));
    ASSERT_TRUE(f.UpdateFile());
    TUserList l(UserListConfig(TUserListKind::Passwords));
    l.FileName = dir + "/Passwords.lst";
    l.SaveId = "ICH";
    l.SetSecretPassword(OldPw);
    l.AddEntryComplete("Bank", "benutzer", "", "pin-1234", 0, false);
    ASSERT_TRUE(l.Save(45000));
}

// "old" or "new" by the password that lets the user in; "TORN" when the list does not open
// with it.
QString found(const QString &dir)
{
    // The settings file is read first, because its check value decides which password the list
    // must open with.
    const QString stored = TMemIniFile(dir + "/tymclock.ini").ReadString(Main, "DO_NOT_DELETE", {});
    // Only Yes counts. The value is salted both before and after the change, so YesOldForm would
    // mean that something unexpected was stored and ends as "TORN".
    const QString pw = Verify(OldPw, stored, Key) == Match::Yes   ? OldPw
                       : Verify(NewPw, stored, Key) == Match::Yes ? NewPw
                                                                  : QString();
    if (pw.isEmpty())
        return "TORN";
    // Has to run before the load. A kill between the writes can leave the check value and the list
    // on different passwords, and this call brings the list in line with the password that was let
    // in.
    FinishInterruptedChange(dir + "/Passwords.lst", pw);
    TUserList l(UserListConfig(TUserListKind::Passwords));
    l.FileName = dir + "/Passwords.lst";
    l.SetSecretPassword(pw);
    // Opening is not enough: the single row and its secret must have survived too, so a list that
    // loads but has lost its content is also "TORN".
    if (l.Load() != TUserList::LoadResult::Loaded || l.Count() != 1 || l.GetExtra(0) != "pin-1234")
        return "TORN";
    return pw == OldPw ? "old" : "new";
}
} // namespace crash

TEST(CrashPoints, APasswordChangeLeavesPasswordAndListTogether)
{
    QTemporaryDir dir;
    // A folder below the temporary one, so that prepare can delete and recreate it while the outer
    // folder stays.
    const QString work = dir.filePath("work");
    CrashPointRun run;
    run.title = "password change";
    // The child process learns the folder only through this variable, so the name must match the
    // one it reads.
    run.environment.insert("TYM_CRASH_DIR", work);
    run.prepare = [&] { crash::prepare(work); };
    run.check = [&](const CrashPoint &p) {
        // This call also finishes an interrupted change, so it must come before the test for the
        // leftover file at the end of the check.
        const QString f = crash::found(work);
        EXPECT_NE(f, "TORN") << p.index << " " << p.step.toStdString() << " " << p.file.toStdString();
        // A killed run may end with either password, as long as the list fits it. A run that got
        // to its end must have the new one.
        if (!p.killed()) {
            EXPECT_EQ(f, "new");
        }
        EXPECT_FALSE(QFile::exists(work + "/Passwords.lst.neu"));
        return f;
    };
    // The child is named by a string, so renaming its suite or test, including the DISABLED_
    // prefix, has to be repeated here.
    RunCrashPoints("PasswordChangeCrashChild.DISABLED_Changes", run);
}

// Run by the test above in a process of its own.
TEST(PasswordChangeCrashChild, DISABLED_Changes)
{
    // The DISABLED_ prefix keeps googletest from running this in a normal pass, where the variable
    // would not be set.
    const QString work = qEnvironmentVariable("TYM_CRASH_DIR");
    // Created before the change and alive until the test ends, so it covers all the writes of
    // ChangePassword.
    StopAtCrashPoint stop;
    EXPECT_EQ(ChangePassword(work + "/tymclock.ini", work + "/Passwords.lst", crash::OldPw, crash::NewPw,
                             "ICH", "ICH", Key, 45001),
              ChangeResult::Changed);
}

// The page as the user works it.
class PasswordPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // UserDir is given with a closing slash. These globals must be set before the window is
        // built and loaded.
        UserDir = dir.path() + QStringLiteral("/");
        UserIniFile = dir.filePath(QStringLiteral("tymclock.ini"));
        UserId = QStringLiteral("ICH");
        ScrambleKey = Key;
        ProgramPasswordKey = 0;
        // Collects the message texts in errors, so a test can compare them. The hook holds this
        // fixture's address and is therefore taken out again in TearDown.
        OptionsWindow::ShowErrorHook = [this](const QString &, const QString &text) { errors << text; };
        TMemIniFile f(UserIniFile);
        // The value of the empty password: a test starts without a password and leaves the old
        // field empty for its first change.
        f.WriteString(Main, "DO_NOT_DELETE", PasswordDigest("", Key));
        ASSERT_TRUE(f.UpdateFile());
        form = std::make_unique<OptionsWindow>();
        form->LoadAtStart();
        form->FormShow();
        form->FormActivate();
    }
    void TearDown() override
    {
        // The window goes first, while the hook and the globals it may use are still in place.
        form.reset();
        OptionsWindow::ShowErrorHook = nullptr;
        UserIniFile.clear();
        UserDir.clear();
        ProgramPasswordKey = 0;
    }
    void type(const char *old, const char *neu, const char *repeat)
    {
        // Each setText can trigger the page's check, so it may pass through intermediate states.
        // The status that counts is the one after the last field.
        form->findChild<QLineEdit *>("edtProgAltesPasswort")->setText(old);
        form->findChild<QLineEdit *>("edtProgPasswort")->setText(neu);
        form->findChild<QLineEdit *>("edtProgWiederholung")->setText(repeat);
    }
    QPushButton *setButton() { return form->findChild<QPushButton *>("btnProgPasswortSetzen"); }

    QTemporaryDir dir;
    std::unique_ptr<OptionsWindow> form;
    QStringList errors;
};

TEST_F(PasswordPageTest, TheStatusFollowsTheFieldsAndASetPasswordIsStored)
{
    auto *status = form->findChild<QLabel *>("lblProgConfirmed");
    ASSERT_TRUE(status);
    type("", "neu", "neu");
    EXPECT_EQ(form->PasswordStatusTag(), 2112);
    EXPECT_EQ(status->text(), text(2112));
    EXPECT_FALSE(setButton()->isEnabled());
    type("", "neues1", "neues2");
    EXPECT_EQ(form->PasswordStatusTag(), 1781);
    EXPECT_EQ(form->findChild<QLineEdit *>("edtProgWiederholung")->palette().color(QPalette::Base),
              QColor(255, 0, 0));
    type("", "neues1", "neues1");
    EXPECT_EQ(form->PasswordStatusTag(), 1780);
    // A click on a disabled button does nothing, so the test stops here rather than fail later for
    // an unclear reason.
    ASSERT_TRUE(setButton()->isEnabled());
    setButton()->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The fields are emptied after a successful change, and empty fields by themselves give 2112.
    // The status 2114 must therefore be set after the clearing or it would be overwritten.
    EXPECT_EQ(form->PasswordStatusTag(), 2114);
    EXPECT_EQ(form->findChild<QLineEdit *>("edtProgPasswort")->text(), QString());
    EXPECT_FALSE(setButton()->isEnabled());
    EXPECT_NE(ProgramPasswordKey, 0);
    EXPECT_EQ(Verify("neues1", TMemIniFile(UserIniFile).ReadString(Main, "DO_NOT_DELETE", {}), Key),
              Match::Yes);

    // The old one is asked for now; a wrong one is refused with its message.
    const QByteArray before = [&] {
        QFile f(UserIniFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The field check does not know the stored password. "falsch" differs from "anderes" and the
    // repeat matches, so the button is enabled and the refusal comes only with the click.
    type("falsch", "anderes", "anderes");
    setButton()->click();
    // The list was still empty after the first change, so exactly one message is expected.
    EXPECT_EQ(errors, QStringList{text(133)});
    QFile f(UserIniFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Fields changed while their check is held back (as during a reset) show a stale state
// until the password sub-page is opened again.
TEST_F(PasswordPageTest, OpeningThePasswordSubPageChecksTheFieldsAgain)
{
    const int empty = form->PasswordStatusTag();
    ASSERT_EQ(empty, 2112);
    // While this is set, typing leaves the status alone. It is cleared again before the sub-page
    // is opened, so that the later check is not held back as well.
    form->ResetInProgress = true;
    type("", "neues1", "neues2");
    form->ResetInProgress = false;
    // Proves that the status is stale: "neues1" and "neues2" differ and would give 1781 if they
    // had been checked.
    ASSERT_EQ(form->PasswordStatusTag(), empty);

    form->SelectCategoryOf("tabStart");
    auto *notebook = form->findChild<QTabWidget *>("OvcStartEnde");
    ASSERT_TRUE(notebook);
    // QTabWidget reports a switch only when the current page really changes. Going to another page
    // first makes sure that opening the password page below counts as one.
    notebook->setCurrentIndex(0);
    EXPECT_EQ(form->PasswordStatusTag(), empty) << "another sub-page leaves the status alone";
    QWidget *page = form->findChild<QWidget *>("pageProgemmPasswort");
    ASSERT_TRUE(page);
    notebook->setCurrentWidget(page);
    EXPECT_EQ(form->PasswordStatusTag(), 1781);
    EXPECT_FALSE(setButton()->isEnabled());
}

} // namespace
