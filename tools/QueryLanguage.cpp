/*
 * Handles the query tokens "#ASK{...}#" in macros. FindQueryTokens lists them with the key for
 * their definition, and ParseQueryDefinition turns a definition text into a TQueryEntry, whose
 * methods supply the label, the choices and the answer for a choice. AnswerMacro then puts the
 * answers into the macro and returns its commands. It splits the macro before it fills in the
 * answers, so blanks and quotes in an answer cannot cut a command.
 */
#include "tools/QueryLanguage.h"

#include "foundation/CommonTools.h"
#include "foundation/DateTimeFormat.h"
#include "tools/KeyNames.h"

namespace
{
const QString AskOpen = QStringLiteral("#ASK{");
const QString AskClose = QStringLiteral("}#");

// Masks stand in for the tokens while the macro is split; neither holds a blank or a quote.
constexpr QChar MaskOpen{0xFDD1};
// Both are Unicode noncharacters, which ordinary text does not contain; AnswerMacro still removes
// them from the macro before using them.
constexpr QChar MaskClose{0xFDD2};
} // namespace

// Shortcut counts from 1: with 3 the caption "Name" becomes "Na&me". Zero, a negative value or one
// past the end leaves the caption without a mark.
QString TQueryEntry::LabelText() const
{
    if (Shortcut > 0 && Shortcut <= Caption.size())
        return Caption.left(Shortcut - 1) + u'&' + Caption.mid(Shortcut - 1);
    return Caption;
}

QStringList TQueryEntry::ItemList() const
{
    return Items.isEmpty() ? QStringList() : SplitString(Items, u';', u'"', true, true);
}

// Split by the same rules as ItemList, because SelectAnswer pairs items and results by position.
QStringList TQueryEntry::ResultList() const
{
    return Results.isEmpty() ? QStringList() : SplitString(Results, u';', u'"', true, true);
}

// "ITEM(2)" with the items "a;b;c" gives "b". A number outside the list, or no number at all,
// returns DefaultText as it is written.
QString TQueryEntry::SelectStartText() const
{
    const QString upper = DefaultText.toUpper();
    const int close = upper.indexOf(u')', 5);
    if (upper.startsWith(QLatin1String("ITEM(")) && close > 5) {
        bool ok = false;
        const int n = upper.mid(5, close - 5).trimmed().toInt(&ok);
        const QStringList items = ItemList();
        if (ok && n >= 1 && n <= items.size())
            return items.at(n - 1);
    }
    return DefaultText;
}

// With the items "Ja;Nein" and the results "1;0", "Nein" gives "0". Text that is not among the
// items, or an item without a result at its position, is returned unchanged.
QString TQueryEntry::SelectAnswer(const QString &shown) const
{
    const QStringList results = ResultList();
    const int i = int(ItemList().indexOf(shown));
    return i >= 0 && i < results.size() ? results.at(i) : shown;
}

// Tokens come in the order of the text, repeated ones each time. A token ends at the first "}#"
// after its opening, and an opening without an end stops the search.
QList<TQueryToken> FindQueryTokens(const QString &macroText)
{
    QList<TQueryToken> tokens;
    int from = 0;
    for (;;) {
        const int open = macroText.indexOf(AskOpen, from, Qt::CaseInsensitive);
        if (open < 0)
            break;
        const int close = macroText.indexOf(AskClose, open + AskOpen.size());
        if (close < 0)
            break;
        TQueryToken t;
        t.Token = macroText.mid(open, close + AskClose.size() - open);
        const QString content = macroText.mid(open + AskOpen.size(), close - open - AskOpen.size());
        // Parameters after the first semicolon do not belong to the key: "#ask{Name;x=1}#" gets
        // the key "#ASK{Name}#". Without parameters the token is its own key, in the case it was
        // typed.
        t.Key = content.contains(u';')
                    ? AskOpen + SplitString(content, u';', u'\'', true, true).value(0) + AskClose
                    : t.Token;
        tokens << t;
        from = close + AskClose.size();
    }
    return tokens;
}

// Expects a whole token as FindQueryTokens returns it, since the opening and the end are cut off
// by length.
TQueryEntry ParseQueryDefinition(const QString &token, const QString &key, const QString &definition)
{
    QString def = definition;
    const QString content = token.mid(AskOpen.size(), token.size() - AskOpen.size() - AskClose.size());
    if (content.contains(u';')) {
        const QStringList params = SplitString(content, u';', u'\'', true, true);
        // Part 0 is the query's name, so parameters start at 1. With "x=Bonn" the definition text
        // "CAPTION=Stadt %x%" becomes "CAPTION=Stadt Bonn"; this happens before the split into
        // fields, so %x% can stand anywhere in the definition.
        for (int i = 1; i < params.size(); ++i) {
            const int eq = params[i].indexOf(u'=');
            if (eq > 0)
                def = ReplaceAll(def, u'%' + params[i].left(eq).trimmed() + u'%',
                                 params[i].mid(eq + 1).trimmed(), false);
        }
    }
    TQueryEntry e;
    e.Token = token;
    // The key serves as caption until a CAPTION field replaces it.
    e.Caption = key;
    QStringList seen;
    for (const QString &item : SplitString(def, u'|', u'"', false, true)) {
        const int eq = item.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString k = item.left(eq).toUpper();
        const QString value = item.mid(eq + 1);
        if (seen.contains(k))
            continue; // the first value of a key counts
        // A key counts as seen even if its value turns out unreadable, so a later field with the
        // same key cannot make up for it.
        seen << k;
        if (k == QLatin1String("KIND")) {
            e.Kind = value.toUpper();
        } else if (k == QLatin1String("CAPTION")) {
            e.Caption = value;
        } else if (k == QLatin1String("DEFAULT")) {
            e.DefaultText = value.trimmed();
        } else if (k == QLatin1String("FORMAT")) {
            e.EditMask = value;
        } else if (k == QLatin1String("REQUIRED")) {
            e.Required = value.toUpper() == QLatin1String("TRUE");
        } else if (k == QLatin1String("ITEMS")) {
            e.Items = value;
        } else if (k == QLatin1String("RESULTS")) {
            e.Results = value;
        } else if (k == QLatin1String("MAXWAIT")) {
            TDateTime wait = 0;
            // A time that cannot be read sets neither MaxWait nor HasMaxWait.
            if (TryStrToTime(value.trimmed(), wait)) {
                e.MaxWait = wait;
                e.HasMaxWait = true;
            }
        } else if (k == QLatin1String("MAXLENGTH")) {
            bool ok = false;
            const int n = value.trimmed().toInt(&ok);
            e.MaxLength = ok ? n : 255;
        } else if (k == QLatin1String("SHORTCUT")) {
            bool ok = false;
            const int n = value.trimmed().toInt(&ok);
            // -1 makes LabelText return the caption without a mark.
            e.Shortcut = ok ? n : -1;
        }
    }
    return e;
}

namespace
{

// Removes every "%%VAR(" ... ")%%" marker (searched without regard to case).
QString removeVarMarkers(QString item)
{
    // Each round removes a whole marker, so the loop ends. "a%%VAR(x)%%b" becomes "ab", and a
    // marker without its end stays in the text.
    for (;;) {
        const int open = item.indexOf(QLatin1String("%%VAR("), 0, Qt::CaseInsensitive);
        if (open < 0)
            return item;
        const int close = item.indexOf(QLatin1String(")%%"), open + 6);
        if (close < 0)
            return item;
        item.remove(open, close + 3 - open);
    }
}

QStringList splitCommands(const QString &text)
{
    QStringList out;
    for (const QString &raw : SplitString(text, u' ', u'"', true, true)) {
        QString item = raw.trimmed();
        // A command that starts with "MACRO=" keeps its markers; in others they go, and an item
        // that held nothing else is dropped below.
        if (!item.startsWith(QLatin1String("MACRO="), Qt::CaseInsensitive))
            item = removeVarMarkers(item);
        if (!item.isEmpty())
            out << item;
    }
    return out;
}

} // namespace

// One complete "%%VAR(...)%%" marker anywhere makes the answer false, even beside query tokens.
// All positions refer to the upper-case copy, whose length can differ from the original.
bool MacroNeedsQueries(const QString &macroText)
{
    const QString u = macroText.toUpper();
    const int var = u.indexOf(QLatin1String("%%VAR("));
    if (var >= 0 && u.indexOf(QLatin1String(")%%"), var + 6) >= 0)
        return false;
    const int ask = u.indexOf(AskOpen);
    return ask >= 0 && u.indexOf(AskClose, ask + AskOpen.size()) >= 0;
}

QStringList SplitMacroCommands(const QString &macroText)
{
    return splitCommands(macroText);
}

QStringList AnswerMacro(const QString &text, const QList<QPair<QString, QString>> &answers)
{
    QString macroText = text;
    // Mask characters already in the text would be taken for token numbers further down.
    macroText.remove(MaskOpen).remove(MaskClose);
    // Every token is masked, the macro split, then the answers put into their commands.
    const QList<TQueryToken> tokens = FindQueryTokens(macroText);
    QString masked;
    int from = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        // Searching on from the last token's end gives every occurrence its own number, also when
        // the same token appears twice.
        const int at = macroText.indexOf(tokens[i].Token, from);
        masked += macroText.mid(from, at - from) + MaskOpen + QString::number(i) + MaskClose;
        from = at + int(tokens[i].Token.size());
    }
    masked += macroText.mid(from);

    // Answers are matched by the full token, parameters included, and the first match counts. A
    // token without an answer is replaced by an empty text.
    auto answerOf = [&answers](const QString &token) {
        for (const auto &a : answers)
            if (a.first.compare(token, Qt::CaseInsensitive) == 0)
                return BreakTokens(a.second);
        return QString();
    };
    QStringList out;
    for (QString item : splitCommands(masked)) {
        QString filled;
        for (int i = 0; i < item.size(); ++i) {
            if (item[i] == MaskOpen) {
                // Between the masks stand only digits, so the split cannot have separated them and
                // the end is in the same item.
                const int close = item.indexOf(MaskClose, i);
                const QString answer = answerOf(tokens.value(item.mid(i + 1, close - i - 1).toInt()).Token);
                // Also an empty answer: it would join the macro's text on either side into
                // a token ("#" + "" + "ASK{...").
                if (MayCompleteToken(filled))
                    filled += TokenBreak;
                filled += answer;
                i = close;
            } else {
                filled += item[i];
            }
        }
        // Commands that are blank after filling are left out; the others keep their outer blanks,
        // which may come from an answer.
        if (!filled.trimmed().isEmpty())
            out << filled;
    }
    return out;
}
