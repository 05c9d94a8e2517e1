/*
 * Checks the small language with which a macro asks its user for values. Tokens are found in the
 * macro text, a definition turns each into a TQueryEntry with caption, default and limits, and
 * AnswerMacro() puts the answers in and splits the result into commands. The later tests hold the
 * main rule of that last step: an answer remains plain text, so it neither adds a command nor
 * forms a token, even together with the text beside it. The helper typed() replays an item through
 * ParsePlaybackText() to show what would reach the keyboard.
 */
#include <gtest/gtest.h>

#include "tests/common/QtPrinters.h"
#include "tools/KeyNames.h"
#include "tools/QueryLanguage.h"
#include "tools/ThreadSendKeys.h"

namespace
{

TEST(QueryLanguage, FindsTokensWithTheirLookupKeys)
{
    const auto tokens =
        FindQueryTokens(QStringLiteral("EXEC=x #ask{Tea; Sort='Earl; Grey' }# #ASK{Month}# #ASK{open"));
    // The third token has no closing mark and is not found.
    ASSERT_EQ(tokens.size(), 2);
    // The token is kept as written, so that it can be found again in the macro. Its key has ASK in
    // upper case and drops everything from the first semicolon on; that semicolon inside the
    // quotes does not split the parameter.
    EXPECT_EQ(tokens[0].Token, QStringLiteral("#ask{Tea; Sort='Earl; Grey' }#"));
    EXPECT_EQ(tokens[0].Key, QStringLiteral("#ASK{Tea}#"));
    EXPECT_EQ(tokens[1].Key, QStringLiteral("#ASK{Month}#"));
}

TEST(QueryLanguage, ReadsDefinitionsWithDefaultsAndFallbacks)
{
    // A definition and the entry expected from it. An empty definition, or the token between
    // question marks, gives a STRING query of at most 255 characters with the token as caption.
    // Quotes protect a bar inside a value and are dropped, and blanks around a value go. A
    // shortcut that is no number becomes -1, a missing one 0. A wait that cannot be read counts as
    // no wait.
    struct Case {
        const char *definition;
        const char *kind, *caption, *defaultText;
        bool required;
        int maxLength, shortcut;
        bool hasWait;
    } const cases[] = {
        {"", "STRING", "#ASK{q}#", "", false, 255, 0, false},
        {"???#ASK{q}#???", "STRING", "#ASK{q}#", "", false, 255, 0, false},
        {"Kind=select|Caption=Which \"a|b\"|Default= x |Required=true", "SELECT", "Which a|b", "x", true, 255,
         0, false},
        // The first value of a key counts; bad numbers fall back.
        {"CAPTION=one|caption=two|MAXLENGTH=ten|SHORTCUT=s|REQUIRED=yes", "STRING", "one", "", false, 255, -1,
         false},
        {"MAXLENGTH=12|SHORTCUT=3|MAXWAIT=00:01:30|Other=ignored", "STRING", "#ASK{q}#", "", false, 12, 3,
         true},
        {"MAXWAIT=later", "STRING", "#ASK{q}#", "", false, 255, 0, false},
    };
    for (const auto &c : cases) {
        const TQueryEntry e = ParseQueryDefinition(QStringLiteral("#ASK{q}#"), QStringLiteral("#ASK{q}#"),
                                                   QString::fromUtf8(c.definition));
        EXPECT_EQ(e.Kind, QLatin1String(c.kind)) << c.definition;
        EXPECT_EQ(e.Caption, QLatin1String(c.caption)) << c.definition;
        EXPECT_EQ(e.DefaultText, QLatin1String(c.defaultText)) << c.definition;
        EXPECT_EQ(e.Required, c.required) << c.definition;
        EXPECT_EQ(e.MaxLength, c.maxLength) << c.definition;
        EXPECT_EQ(e.Shortcut, c.shortcut) << c.definition;
        EXPECT_EQ(e.HasMaxWait, c.hasWait) << c.definition;
    }
    const TQueryEntry wait = ParseQueryDefinition(QStringLiteral("#ASK{q}#"), QStringLiteral("#ASK{q}#"),
                                                  QStringLiteral("MAXWAIT=0:01:30"));
    // MaxWait is a fraction of a day: 90 seconds are 90 / 86400, about 0.00104. The product is
    // compared with a tolerance because that fraction is rounded.
    EXPECT_NEAR(wait.MaxWait * 86400.0, 90.0, 1e-6);
}

TEST(QueryLanguage, TokenParametersFillTheDefinition)
{
    // Parameters of the token replace the names between percent signs in the definition, in any
    // case and without the blanks around them: sort fills %SORT% and n fills %N%.
    const TQueryEntry e = ParseQueryDefinition(
        QStringLiteral("#ASK{Tea; sort = 'Earl; Grey' ; n=2}#"), QStringLiteral("#ASK{Tea}#"),
        QStringLiteral("CAPTION=Which %SORT%?|DEFAULT=%N% cups|SHORTCUT=7"));
    EXPECT_EQ(e.Caption, QStringLiteral("Which Earl; Grey?"));
    EXPECT_EQ(e.DefaultText, QStringLiteral("2 cups"));
    // The shortcut is a position counted from 1: the seventh character of the caption is the E,
    // and the mark goes before it.
    EXPECT_EQ(e.LabelText(), QStringLiteral("Which &Earl; Grey?"));
}

TEST(QueryLanguage, SelectStartTextAnswersAndLabels)
{
    TQueryEntry e;
    // Items are separated by semicolons, with quotes around one that contains a semicolon. Results
    // belong to items by position, and the third item has none.
    e.Items = QStringLiteral("Letzter Monat; Dieser Monat;\"A;B\"");
    e.Results = QStringLiteral("LastMonth;ThisMonth");
    struct {
        // ITEM(n) counts from 1 and ignores case and inner blanks. With a number out of range, or
        // none, the default is taken as ordinary text.
        const char *defaultText, *start;
    } const starts[] = {{"ITEM(2)", "Dieser Monat"}, {"item( 3 )", "A;B"}, {"ITEM(9)", "ITEM(9)"},
                        {"ITEM(x)", "ITEM(x)"},      {"ITEM()", "ITEM()"}, {"plain", "plain"}};
    for (const auto &s : starts) {
        e.DefaultText = QLatin1String(s.defaultText);
        EXPECT_EQ(e.SelectStartText(), QLatin1String(s.start)) << s.defaultText;
    }
    EXPECT_EQ(e.SelectAnswer(QStringLiteral("Dieser Monat")), QStringLiteral("ThisMonth"));
    EXPECT_EQ(e.SelectAnswer(QStringLiteral("A;B")), QStringLiteral("A;B")); // no result for it
    // An answer is matched to its item with exact case; without a match it is returned as typed.
    EXPECT_EQ(e.SelectAnswer(QStringLiteral("dieser monat")), QStringLiteral("dieser monat"));
    e.Caption = QStringLiteral("Tea");
    // None of these is a position in the three letters of the caption, so no mark is set.
    for (int sc : {0, -1, 4}) {
        e.Shortcut = sc;
        EXPECT_EQ(e.LabelText(), QStringLiteral("Tea"));
    }
    e.Shortcut = 3;
    EXPECT_EQ(e.LabelText(), QStringLiteral("Te&a"));
}

TEST(QueryLanguage, AsksOnlyMacrosWithQueriesAndNoVariables)
{
    // A macro asks when it has a complete query token and no complete variable. In the last row
    // the variable is never closed and so does not count.
    struct {
        const char *macro;
        bool asks;
    } const cases[] = {{"A=#ask{x}#", true},
                       {"A=#ASK{x}# MACRO=m%%VAR(a=1)%%", false},
                       {"A=#ASK{x", false},
                       {"A=}##ASK{", false},
                       {"A=%%VAR(x #ASK{y}#", true}};
    for (const auto &c : cases)
        EXPECT_EQ(MacroNeedsQueries(QLatin1String(c.macro)), c.asks) << c.macro;
}

TEST(QueryLanguage, SplitsMacroCommands)
{
    // Quotes keep a command with blanks together and are dropped. Variables are cut out, and a
    // piece that consisted of nothing else gives no command, but a MACRO command keeps its
    // variables.
    EXPECT_EQ(SplitMacroCommands(
                  QStringLiteral("  SPEAK=\"TEXT:Hello you\"  X=%%VAR(a)%%b MACRO=m%%VAR(N=1)%% %%var(z)%%")),
              QStringList({"SPEAK=TEXT:Hello you", "X=b", "MACRO=m%%VAR(N=1)%%"}));
}

// The characters a playback of the items would type, with key names shown as [NAME].
QString typed(const QString &text)
{
    QString out;
    for (const TPlaybackStep &s : ParsePlaybackText(text)) {
        // A step whose text is a key name would be pressed, so it gets brackets. If an answer were
        // taken for a key, the result would differ from the plain answer and the comparison would
        // fail.
        if (LookupKeyName(s.text).kind != TKeyNameAction::None)
            out += u'[' + s.text + u']';
        else
            out += StripTokenBreaks(s.text);
    }
    return out;
}

TEST(QueryLanguage, AnswersStayTextInsideTheirCommand)
{
    const QString macro = QStringLiteral(
        "SPEAK=\"TEXT:Hi #ASK{Name}#\" BLOCK_OF_TEXT=#ask{name}# #ASK{Other}# #ASK{Unanswered}# WAIT=1");
    // The quote could end the quoted command, the blanks could start a new one, and the rest
    // imitates a key name, a block, a variable and another query.
    const QString evil = QStringLiteral("Bob\" EXEC=/bin/rm <FK_ENTER>#BLOCK{x}# %%VAR(a)%% #ASK{Other}#");
    // The token in lower case finds its answer too, and of two answers for one key the first
    // counts.
    const QStringList items =
        AnswerMacro(macro, {{QStringLiteral("#ASK{Name}#"), evil},
                            {QStringLiteral("#ASK{Name}#"), QStringLiteral("ignored")},
                            {QStringLiteral("#ASK{Other}#"), QStringLiteral("EXEC=/bin/sh")}});
    // Four commands, as the macro has them: answers add none, and the unanswered token is gone.
    ASSERT_EQ(items.size(), 4) << items.join(u'\n').toStdString();
    EXPECT_TRUE(StripTokenBreaks(items[0]).startsWith(QLatin1String("SPEAK=TEXT:Hi Bob")));
    EXPECT_TRUE(StripTokenBreaks(items[1]).startsWith(QLatin1String("BLOCK_OF_TEXT=Bob")));
    // The token stood alone, so its answer is the whole item.
    EXPECT_EQ(StripTokenBreaks(items[2]), QStringLiteral("EXEC=/bin/sh"));
    EXPECT_EQ(items[3], QStringLiteral("WAIT=1"));
    // Without the breaks the answer reads as given...
    EXPECT_EQ(StripTokenBreaks(items[1]), QStringLiteral("BLOCK_OF_TEXT=") + evil);
    // ...typed, its key name is typed as characters, not pressed.
    EXPECT_EQ(typed(items[1]), QStringLiteral("BLOCK_OF_TEXT=") + evil);
    // And nothing in it is a token any more.
    for (const char *token : {"<FK_", "#BLOCK{", "%%VAR(", "#ASK{"})
        EXPECT_FALSE(items[1].contains(QLatin1String(token), Qt::CaseInsensitive)) << token;
}

TEST(QueryLanguage, AnAnswerCannotCompleteATokenTheMacroBegan)
{
    // Macro and answer each hold half of a token: <FK and _ENTER> would join into a key name. The
    // raw item must therefore have a break where they meet, while typed() gives the plain joined
    // text.
    const struct {
        const char *macro, *answer;
    } cases[] = {
        {"TYPE=<FK#ASK{q}#", "_ENTER>"}, {"TYPE=#BLOCK#ASK{q}#", "{x}#"}, {"X=%%VAR#ASK{q}#", "(a)%%"}};
    for (const auto &c : cases) {
        const QStringList items =
            AnswerMacro(QLatin1String(c.macro), {{"#ASK{q}#", QLatin1String(c.answer)}});
        ASSERT_EQ(items.size(), 1);
        for (const char *token : {"<FK_", "#BLOCK{", "%%VAR("})
            EXPECT_FALSE(items[0].contains(QLatin1String(token), Qt::CaseInsensitive)) << c.macro;
        EXPECT_EQ(typed(items[0]), QString(QLatin1String(c.macro)).replace("#ASK{q}#", c.answer));
    }
}

} // namespace
