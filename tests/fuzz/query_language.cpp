// The query language of macros from any text: the macro and the query definition are the
// user's, the answers anything a user types. Answers never add a command to the macro, a
// non-blank answer removes none, and no answer brings a token of its own into it.
// Input: the macro, NUL, a query definition, NUL, an answer.

#include "FuzzSupport.h"
#include "tools/KeyNames.h"
#include "tools/QueryLanguage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QList<QString> in = fuzz::parts(data, size, 3);
    const QString &macro = in[0], &definition = in[1], &answer = in[2];

    MacroNeedsQueries(macro);
    SplitMacroCommands(macro);
    const QList<TQueryToken> tokens = FindQueryTokens(macro);
    QList<QPair<QString, QString>> given, plain;
    for (const TQueryToken &t : tokens) {
        FUZZ_CHECK(t.Token.startsWith(QLatin1String("#ASK{"), Qt::CaseInsensitive));
        const TQueryEntry e = ParseQueryDefinition(t.Token, t.Key, definition);
        e.LabelText();
        e.SelectStartText();
        e.SelectAnswer(answer);
        FUZZ_CHECK(e.ItemList().size() >= 0 && e.ResultList().size() >= 0);
        given.append({t.Token, answer});
        plain.append({t.Token, QStringLiteral("x")});
    }
    const TQueryEntry own = ParseQueryDefinition(QStringLiteral("#ASK{q;a=") + answer + QStringLiteral("}#"),
                                                 QStringLiteral("#ASK{q}#"), definition);
    own.LabelText();

    const QStringList answered = AnswerMacro(macro, given);
    const QStringList reference = AnswerMacro(macro, plain);
    FUZZ_CHECK(answered.size() <= reference.size());
    if (!answer.trimmed().isEmpty())
        FUZZ_CHECK(answered.size() == reference.size());
    // The answer's own tokens are broken: none survives that the same command answered with
    // a plain "x" does not hold. (The splitting itself may make one of the macro's own texts
    // into a token, "#\"ask{" losing its quote; that is the macro's, not the answer's.)
    for (int i = 0; answered.size() == reference.size() && i < answered.size(); ++i) {
        for (const char *token : {"<FK_", "#BLOCK{", "%%VAR(", "#ASK{"}) {
            if (answered[i].count(QLatin1String(token), Qt::CaseInsensitive) >
                reference[i].count(QLatin1String(token), Qt::CaseInsensitive))
                FUZZ_CHECK(false);
        }
    }
    return 0;
}
