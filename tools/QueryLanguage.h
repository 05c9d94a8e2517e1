#pragma once
// Queries in macros: a token "#ASK{" name [";" name=value ...] "}#" asks the user for a value
// before the macro runs. The name looks up a definition "KEY=VALUE|KEY=VALUE..." in the
// user's query list (KIND, CAPTION, DEFAULT, FORMAT, REQUIRED, ITEMS, RESULTS, MAXWAIT,
// MAXLENGTH, SHORTCUT); the token's own name=value pairs replace "%name%" in it first.
//
// An answer goes into the macro as text: it stays inside the command it stands in and its
// "<FK_", "#BLOCK{", "%%VAR(" or "<NAME>" never act (see BreakTokens).

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "foundation/DateTime.h"

inline constexpr int MaxQueryRows = 9;

struct TQueryEntry {
    QString Token;                           // as found in the macro, parameters included
    QString Kind = QStringLiteral("STRING"); // upper case: MASKEDIT, SELECT, anything else an edit
    QString Caption;                         // the lookup key when not given
    QString DefaultText, EditMask, Items, Results;
    bool Required = false;
    bool HasMaxWait = false;
    int MaxLength = 255;
    int Shortcut = 0;
    TDateTime MaxWait = 0;

    // The caption with "&" before the Shortcut-th character (when it lies in the caption).
    QString LabelText() const;
    // The choices of a SELECT (";" separated, double quotes group, trimmed).
    QStringList ItemList() const;
    QStringList ResultList() const;
    // The start text of a SELECT: "ITEM(n)" picks the n-th choice (from 1) when it exists.
    QString SelectStartText() const;
    // What a SELECT answers for the text shown: the result of the first equal choice.
    QString SelectAnswer(const QString &shown) const;
};

struct TQueryToken {
    QString Token; // "#ASK{" ... "}#" as written
    QString Key;   // "#ASK{" name "}#", the lookup key in the query list
};

// The query tokens of a macro text, in text order ("#ASK{" found without regard to case).
QList<TQueryToken> FindQueryTokens(const QString &macroText);

// The entry of one token: its parameters put into the definition, then the definition read.
TQueryEntry ParseQueryDefinition(const QString &token, const QString &key, const QString &definition);

// The commands of a macro text: split at blanks (double quotes group, items trimmed); unless
// an item begins with "MACRO=", its "%%VAR(" ... ")%%" markers are removed; empty items left out.
QStringList SplitMacroCommands(const QString &macroText);

// Whether a macro must ask its queries before it runs: it holds a query token and no
// "%%VAR(" ... ")%%" marker (a macro called with variables is never asked).
bool MacroNeedsQueries(const QString &macroText);

// The commands of an answered macro. answers pairs a token with its answer, in row order; a
// token answers every occurrence of it (compared without regard to case) with the first
// row's answer; tokens without a row are removed. Answers never add or split commands and
// their tokens are broken (BreakTokens).
QStringList AnswerMacro(const QString &macroText, const QList<QPair<QString, QString>> &answers);
