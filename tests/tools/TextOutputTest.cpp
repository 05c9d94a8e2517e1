/*
 * Checks how a text to be sent is cut into pieces, and how those pieces reach a keyboard. The
 * first half calls BuildTypedPieces and SplitSecretValue directly. The second half runs a
 * TTextOutput whose keyboard is a recorder: a text goes in through SendText or SendStoredSecret,
 * waitForEnd keeps events moving until the playbacks have ended, and the log then holds what was
 * typed. Both halves take their blocks from the same table. The log is shared with the playback,
 * so waitForEnd reads it under the mutex.
 */
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMap>
#include <QMimeData>
#include <QMutex>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

#include "KeyRecorder.h"
#include "foundation/Texts.h"
#include "tests/common/QtPrinters.h"
#include "tools/TextOutput.h"

namespace
{

// loop includes itself, while ping and pong include each other, which gives a direct and an
// indirect endless inclusion. A name that is absent here yields a null string from value().
const QMap<QString, QString> Blocks = {
    {QStringLiteral("sig"), QStringLiteral("-- Ann")},
    {QStringLiteral("letter"), QStringLiteral("Dear %NAME%,\r\n%part%\r\nBye")},
    {QStringLiteral("loop"), QStringLiteral("again #BLOCK{loop}#")},
    {QStringLiteral("ping"), QStringLiteral("#block{pong}#")},
    {QStringLiteral("pong"), QStringLiteral("#BLOCK{ping}#")},
    {QStringLiteral("clip"), QStringLiteral("[<CLIPBOARD-TEXT>]")},
    // Includes itself with its parameter doubled: twice as long at every inclusion.
    {QStringLiteral("grow"), QStringLiteral("x%part%#BLOCK{grow;part=%part%%part%}#")},
};

QStringList pieces(const QString &text, bool *limit = nullptr, bool *tooLong = nullptr)
{
    const TTypedPieces p = BuildTypedPieces(
        text, [](const QString &name) { return Blocks.value(name); },
        [](const QString &t) { return QString(t).replace(QLatin1String("<X>"), QLatin1String("x")); },
        [](const QString &token) {
            if (token == QLatin1String("<CLIPBOARD-CLIP.1>"))
                return QStringLiteral("fk_tab");
            return token == QLatin1String("<CLIPBOARD-TEXT>") ? QStringLiteral("a<FK_ENTER>b<FK_TAB>")
                                                              : QString();
        });
    if (limit)
        *limit = p.limitReached;
    if (tooLong)
        *tooLong = p.tooLong;
    return p.pieces;
}

// An included block opens a new piece and the text behind it joins that piece, as the exclamation
// mark does. In the letter row the parameter name fills %NAME% whatever its case, and the value
// BLOCK(sig) is itself an inclusion, so the break falls inside the letter. Cutting a clipboard key
// token after <FK leaves no piece with a whole <FK_ opening, so playback cannot take it for a key.
TEST(TextOutput, IncludesBlocksAndSplitsClipboardTokens)
{
    struct {
        const char *text;
        QStringList pieces;
    } const cases[] = {
        {"Hi #BLOCK{sig}#!", {"Hi ", "-- Ann!"}},
        {"#block{letter;name=Smith;part=BLOCK(sig)}#", {"Dear Smith,\r\n", "-- Ann\r\nBye"}},
        {"#BLOCK{unknown}#x<X>", {"x<X>"}}, // an unknown block includes nothing
        {"#BLOCK{sig", {"#BLOCK{sig"}},     // unclosed: typed as written
        // Clipboard values are typed: their key tokens go out in two pieces.
        {"#BLOCK{clip}#", {"[", "a", "<FK", "_ENTER>", "b", "<FK", "_TAB>", "]"}},
        {"x<CLIPBOARD-CLIP.9>y<CLIPBOARD-", {"x", "y", "<CLIPBOARD-"}},
        // A clipboard text that is a key name as it stands is typed as well.
        {"<CLIPBOARD-CLIP.1>", {"fk_", "tab"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pieces(QString::fromUtf8(c.text)), c.pieces) << c.text;
}

TEST(TextOutput, SelfIncludingBlocksStopWithoutTypingAnything)
{
    for (const char *text : {"#BLOCK{loop}#", "start #BLOCK{ping}#"}) {
        bool limit = false;
        EXPECT_TRUE(pieces(QLatin1String(text), &limit).isEmpty()) << text;
        EXPECT_TRUE(limit) << text;
    }
    // Many legitimate inclusions stay below the limit.
    QString many;
    // Exactly the maximum number of inclusions, with one piece for each: the maximum itself is
    // still allowed.
    for (int i = 0; i < MaxBlockInclusions; ++i)
        many += QStringLiteral("#BLOCK{sig}#");
    bool limit = true;
    EXPECT_EQ(pieces(many, &limit).size(), MaxBlockInclusions);
    EXPECT_FALSE(limit);
}

// The block sig has 6 characters. Behind a text of the maximum less 5 it makes one character too
// many; behind the maximum less 6 it fills the length exactly and is typed. The growing block
// passes on 2, 4, 8 and more characters, so it meets the length before the number of inclusions,
// and the inclusion flag must stay false.
TEST(TextOutput, AnOutputGrowingPastItsLengthStopsWithoutTypingAnything)
{
    const QString full(MaxTypedTextLength, u'a');
    const struct {
        const char *what;
        QString text;
        bool tooLong;
    } cases[] = {
        {"a block doubling itself at every inclusion", QStringLiteral("#BLOCK{grow;part=ab}#"), true},
        {"a plain text of the full length", full, false},
        {"one character more", full + u'a', true},
        {"a block that takes it past the length", full.left(MaxTypedTextLength - 5) + "#BLOCK{sig}#", true},
        {"a block that just fits", full.left(MaxTypedTextLength - 6) + "#BLOCK{sig}#", false},
    };
    for (const auto &c : cases) {
        bool limit = true, tooLong = !c.tooLong;
        const QStringList typed = pieces(c.text, &limit, &tooLong);
        EXPECT_EQ(tooLong, c.tooLong) << c.what;
        EXPECT_FALSE(limit) << c.what;
        EXPECT_EQ(typed.isEmpty(), c.tooLong) << c.what;
    }
}

// The text ends where the key token begins. The key part is cut to 16 characters: <FK_TAB> takes
// 8, so 8 of the tail behind it remain. Without a token the key is empty.
TEST(TextOutput, SplitsStoredSecretsAtTheirKeyToken)
{
    struct {
        const char *value, *text, *key;
    } const cases[] = {
        {"s3cret<FK_ENTER>", "s3cret", "<FK_ENTER>"},
        {"pw<FK_TAB>rest-is-long-and-cut", "pw", "<FK_TAB>rest-is-"},
        {"plain", "plain", ""},
        {"<FK_TAB>", "", "<FK_TAB>"},
    };
    for (const auto &c : cases) {
        const TSecretParts p = SplitSecretValue(QLatin1String(c.value));
        EXPECT_EQ(p.text, QLatin1String(c.text)) << c.value;
        EXPECT_EQ(p.key, QLatin1String(c.key)) << c.value;
    }
}

} // namespace

namespace
{

// The output with a keyboard that writes down what it types.
struct Output {
    // log and lock stand before out, so they are destroyed after it; the keyboards that out asks
    // for are given both.
    QStringList log;
    QMutex lock;
    TTextOutput out;
    int ended = 0;
    Output()
    {
        out.Keyboard = [this] { return std::make_unique<TKeyRecorder>(log, &lock); };
        out.LookupBlock = [](const QString &name) { return Blocks.value(name); };
        out.Expand = [](const QString &t, int *) {
            return QString(t).replace(QLatin1String("<NAME>"), QLatin1String("Ann"));
        };
        QObject::connect(&out, &TTextOutput::playbackEnded, [this] { ++ended; });
    }
    // playbacks is the total since construction, as ended is not reset between waits. After 30
    // seconds the log is returned as it stands, so a playback that hangs shows up as a difference
    // in the caller's comparison.
    QStringList waitForEnd(int playbacks = 1)
    {
        QDeadlineTimer deadline(30000);
        while (ended < playbacks && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QMutexLocker l(&lock);
        return log;
    }
};

TEST(TextOutput, TypesBlocksWithPlaceholdersExpanded)
{
    Output o;
    o.out.SendText(0, QStringLiteral("Hi #BLOCK{sig}# <NAME>"), TTextOutput::TypeWithBlocks);
    EXPECT_EQ(o.waitForEnd(), QStringList({"text Hi ", "text -- Ann Ann"}));
    EXPECT_FALSE(o.out.PlaybackRunning());
}

// The message must be there when SendText returns, so nothing is waited for. Its number tells the
// two causes apart: the inclusion limit for loop, the length limit for grow.
TEST(TextOutput, ASelfIncludingBlockShowsAMessageAndTypesNothing)
{
    const struct {
        const char *text;
        QString says; // the number the message names
    } cases[] = {
        {"x #BLOCK{loop}#", QString::number(MaxBlockInclusions)},
        {"x #BLOCK{grow;part=%part%}#", QString::number(MaxTypedTextLength)},
    };
    for (const auto &c : cases) {
        Output o;
        QString message;
        o.out.ShowError = [&message](const QString &m, const QString &) { message = m; };
        o.out.SendText(0, QLatin1String(c.text), TTextOutput::TypeWithBlocks);
        EXPECT_TRUE(message.contains(c.says)) << c.text << ": " << message.toStdString();
        EXPECT_FALSE(o.out.PlaybackRunning());
        EXPECT_TRUE(o.log.isEmpty());
    }
}

TEST(TextOutput, ACharacterTheKeyboardCannotTypeIsReportedUnderSendKeys)
{
    Output o;
    QStringList shown;
    o.out.ShowError = [&shown](const QString &m, const QString &caption) { shown << caption + ": " + m; };
    // The literal is in two parts because \x takes in the hex digits that follow: written
    // together, \x01b would be one character, 0x1B.
    o.out.SendText(0,
                   QStringLiteral("a\x01"
                                  "b"),
                   TTextOutput::TypeWithBlocks);
    EXPECT_EQ(o.waitForEnd(), QStringList({"text ab"}));
    EXPECT_EQ(shown, QStringList({"SendKeys: Invalid KeyName"}));
}

TEST(TextOutput, PastesThroughTheClipboardAndClearsItAfterASecret)
{
    Output o;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Whether what was put on the clipboard asked clipboard managers to keep no copy.
    QStringList marks;
    // The clipboard outlives this function and the lambda refers to locals, so this context object
    // ends the connection along with them.
    QObject watch;
    QObject::connect(clipboard, &QClipboard::dataChanged, &watch, [&] {
        const QMimeData *m = clipboard->mimeData();
        if (m && m->hasText() && !m->text().isEmpty())
            marks << QString::fromLatin1(m->data(QStringLiteral("x-kde-passwordManagerHint")));
    });
    o.out.SendText(0, QStringLiteral("for <NAME>"), TTextOutput::Paste);
    EXPECT_EQ(o.waitForEnd(), QStringList({"down 17 drain", "text v", "up 17 drain"}));
    EXPECT_EQ(clipboard->text(), QStringLiteral("for Ann"));
    EXPECT_FALSE(o.out.ClipboardPasteBusy());

    Output secret;
    // With false the secret is pasted instead of typed. The paste and the key after it are two
    // playbacks, hence the wait for 2.
    secret.out.SendStoredSecret(0, QStringLiteral("pa<NAME>ss<FK_ENTER>"), false);
    EXPECT_EQ(secret.waitForEnd(2),
              QStringList({"down 17 drain", "text v", "up 17 drain", "down 13", "up 13"}));
    EXPECT_EQ(clipboard->text(), QString());
    EXPECT_EQ(marks, QStringList({QString(), QStringLiteral("secret")})) << "only the secret is marked";
}

// The placeholder, the block and %x% in a stored secret go out as plain characters, although this
// same output expands <NAME> and sig in SendText. The <FK_TAB> at the end is pressed as a key.
TEST(TextOutput, TypesAStoredSecretExactlyAndThenItsKey)
{
    Output o;
    o.out.SendStoredSecret(0, QStringLiteral("p<NAME>#BLOCK{sig}#%x%<FK_TAB>"), true);
    EXPECT_EQ(o.waitForEnd(), QStringList({"text p<NAME>#BLOCK{sig}#%x%", "down 9", "up 9"}));
}

// The output waits until the window manager has given the target the focus, and types
// nothing when it never does (it would land in the window that has the focus).
TEST(TextOutput, WaitsForTheTargetToComeToTheFrontBeforeTyping)
{
    constexpr quintptr target = 0x2200007, other = 0x1800003;
    const struct {
        const char *what;
        int upAfterMs; // when the target gets the focus; -1 never
        bool canTell;  // the session names the active window
        bool typed;
    } cases[] = {
        {"comes up after a while", 300, true, true},
        {"never comes up", -1, true, false},
        {"a session that cannot tell", -1, false, true},
    };
    for (const auto &c : cases) {
        for (const bool secret : {false, true}) {
            const std::string name = std::string(c.what) + (secret ? ", typed secret" : ", text");
            Output o;
            o.out.TargetWaitMs = 1000;
            quintptr active = other;
            QStringList activated, message;
            QStringList focusWhenTyped;
            // Plays the window manager: the request returns at once and the focus follows later by
            // a timer, or not at all for -1. The timer can fire only if events are processed
            // during the wait.
            o.out.ActivateTarget = [&](quintptr w) {
                activated << QString::number(w, 16);
                if (c.upAfterMs >= 0)
                    QTimer::singleShot(c.upAfterMs, [&active] { active = target; });
            };
            o.out.ActiveWindow = [&]() -> std::optional<quintptr> {
                if (!c.canTell)
                    return std::nullopt;
                return active;
            };
            // Copied before the member is replaced, so the new function calls the recorder's maker
            // and not itself. It notes which window has the focus when the keyboard is opened.
            const auto keyboard = o.out.Keyboard;
            o.out.Keyboard = [&, keyboard] {
                focusWhenTyped << QString::number(active, 16);
                return keyboard();
            };
            o.out.ShowError = [&message](const QString &m, const QString &) { message << m; };
            if (secret)
                o.out.SendStoredSecret(target, QStringLiteral("pw"), true);
            else
                o.out.SendText(target, QStringLiteral("hello"), TTextOutput::TypeAsIs);
            EXPECT_EQ(activated, QStringList{QString::number(target, 16)}) << name;
            if (c.typed) {
                EXPECT_EQ(o.waitForEnd(), QStringList{secret ? "text pw" : "text hello"}) << name;
                EXPECT_TRUE(message.isEmpty()) << name;
                if (c.canTell)
                    EXPECT_EQ(focusWhenTyped, QStringList{QString::number(target, 16)}) << name;
            } else {
                // Checked right after the call, so the wait for the focus must be over when the
                // call returns.
                EXPECT_FALSE(o.out.PlaybackRunning()) << name;
                EXPECT_TRUE(focusWhenTyped.isEmpty()) << name;
                EXPECT_EQ(message, QStringList{text(7706)}) << name;
                // Gives a playback that was queued after all a chance to reach the log.
                QCoreApplication::processEvents();
                EXPECT_TRUE(o.log.isEmpty()) << name;
            }
        }
    }
}

} // namespace
