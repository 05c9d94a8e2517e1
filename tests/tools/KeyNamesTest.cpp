#include <QStringList>
#include <gtest/gtest.h>

#include "tests/common/CaseName.h"

#include "KeyRecorder.h"
#include "tools/KeyNames.h"
#include "tools/ThreadSendKeys.h"

namespace
{

struct PieceCase {
    const char *pieces; // separated by "|"
    const char *events; // separated by "|"
};

// The row as its text, where a failure or the test list shows it.
void PrintTo(const PieceCase &c, std::ostream *os)
{
    *os << '"' << c.pieces << '"';
}

class KeyPieces : public ::testing::TestWithParam<PieceCase>
{
};

TEST_P(KeyPieces, TurnIntoKeyEvents)
{
    QStringList log;
    TKeyRecorder out(log);
    THeldModifiers held;
    TSendKeys keys(out, held);
    for (const QString &p : QString::fromUtf8(GetParam().pieces).split(u'|'))
        keys.SendKeyPiece(p);
    EXPECT_EQ(log.join(u'|'), QString::fromUtf8(GetParam().events));
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyPieces,
    ::testing::Values(
        // A whole piece is compared with the names regardless of case, also outside brackets.
        PieceCase{"fk_tab", "down 9|up 9"}, PieceCase{"FK_Enter", "down 13|up 13"},
        PieceCase{"FK_F1|FK_F10|FK_F16", "down 112|up 112|down 121|up 121|down 127|up 127"},
        // Names that are no key are typed as text.
        PieceCase{"FK_F17|FK_F0|FK_ENTERX|FK_", "text FK_F17|text FK_F0|text FK_ENTERX|text FK_"},
        // The navigation block, Insert and Delete carry the extended flag; others do not.
        PieceCase{"FK_PAGEUP|FK_DEL|FK_BS", "down 33 ext|up 33 ext|down 46 ext|up 46 ext|down 8|up 8"},
        PieceCase{"FK_PRINTSCREEN|FK_HELP|FK_CANCEL|FK_CLEAR",
                  "down 42|up 42|down 47|up 47|down 3|up 3|down 12|up 12"},
        // A modifier released while not held does nothing; toggling presses, then releases.
        PieceCase{"FK_SHIFT_UP|FK_SHIFT|FK_SHIFT", "down 16|up 16"},
        PieceCase{"FK_SHIFT_DOWN|abc|FK_SHIFT_UP", "down 16|text abc|up 16"},
        PieceCase{"FK_CTRL_DOWN|FK_CTRL_DOWN|FK_ALT_DOWN|FK_ALT|FK_CTRL_UP", "down 17|down 18|up 18|up 17"},
        // Lock keys flip the locked state and send no key event.
        PieceCase{"FK_NUMLOCK|FK_CAPSLOCK|FK_CAPSLOCK", "lock 144|lock 20|lock 20"},
        PieceCase{"FK_IME|x", "layout|text x"},
        // An untypable character is reported and skipped; the rest is typed.
        PieceCase{"a\x01z", "text az"}, PieceCase{"", ""}),
    TYM_CASE_NAMES(pieces));

TEST(KeyNames, ALiteralTextIsTypedEvenWhenItIsAKeyName)
{
    // Played as the program plays it: line feeds dropped, then split at tokens. A line feed
    // inside a key name must not join it into one.
    for (const char *text :
         {"FK_ENTER", "fk_shift_down", "<FK_TAB>", "FK_F5", "f\nk_ctrl_down", "<F\nK_TAB>"}) {
        QStringList log;
        TKeyRecorder out(log);
        THeldModifiers held;
        TSendKeys keys(out, held);
        for (const TPlaybackStep &step : ParsePlaybackText(BreakTokens(QLatin1String(text))))
            keys.SendKeyPiece(step.text);
        EXPECT_EQ(log.join(QString()), QStringLiteral("text ") + QString::fromLatin1(text).remove(u'\n'))
            << text;
    }
}

TEST(KeyNames, HeldModifiersOutliveOnePlayerAndAreReleasedOnRequest)
{
    QStringList log;
    TKeyRecorder out(log);
    THeldModifiers held;
    {
        TSendKeys first(out, held);
        first.SendKeyPiece(QStringLiteral("FK_SHIFT_DOWN"));
        first.SendKeyPiece(QStringLiteral("FK_ALT_DOWN"));
    }
    EXPECT_TRUE(held.ShiftHeld);
    TSendKeys second(out, held);
    second.SendKeyPiece(QStringLiteral("FK_SHIFT_DOWN")); // already held: nothing
    second.ReleaseHeldModifiers();
    EXPECT_EQ(log, QStringList({"down 16", "down 18", "up 16", "up 18"}));
    EXPECT_FALSE(held.ShiftHeld || held.AltHeld || held.CtrlHeld);
}

TEST(KeyNames, ReportsUntypableCharactersAndClearsTextThroughCallbacks)
{
    QStringList log;
    TKeyRecorder out(log);
    THeldModifiers held;
    TSendKeys keys(out, held);
    QString bad;
    int clears = 0;
    keys.OnUntypable = [&bad](QChar c) { bad += c; };
    keys.OnClearText = [&clears] { ++clears; };
    keys.SendKeyPiece(QStringLiteral("x\x01y\x01"));
    keys.SendKeyPiece(QStringLiteral("FK_ClearText"));
    EXPECT_EQ(bad, QStringLiteral("\x01\x01"));
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(log, QStringList({"text xy"}));
}

} // namespace
