#pragma once
// Small text, number, flag, colour and version routines shared by every program of the suite.
//
// They hold no state and never throw: where a routine cannot do its job it returns an empty
// text, 0 or false. Positions are counted from 1, as in the stored formats and rule strings
// that use them; 0 means "not found".

#include <QChar>
#include <QString>
#include <QStringList>

// ---- Texts ----

// Every Ch in S replaced by Str.
QString ReplaceCharByString(const QString &S, QChar Ch, const QString &Str);

// S without every character that occurs in Chars.
QString RemoveChars(const QString &S, const QString &Chars);

// S without the double quotes that enclose all of it (blanks around them aside), as a path
// with blanks is kept in a field or given on a command line; S as it is otherwise. A quote
// within the value is part of it: a folder may be named 'a"b'.
QString WithoutEnclosingQuotes(const QString &S);

// S + Delimiter unless S already ends with it; an empty S gives Delimiter.
QString IncludeTrailingDelimiter(const QString &S, QChar Delimiter);

// Every occurrence of Old replaced by New, left to right. The search goes on after each
// inserted New, so a New that contains Old is inserted once per occurrence. Without
// CaseSensitive the occurrences are found regardless of case; the rest of S keeps its
// case. S is returned unchanged when S or Old is empty or Old equals New.
QString ReplaceAll(const QString &S, const QString &Old, const QString &New, bool CaseSensitive);

// Position of Sub in S at or after position From; 0 when there is none, when Sub is
// empty or when From < 1.
int PosFrom(const QString &Sub, const QString &S, int From);

// Position of the last Ch in S; 0 when there is none.
int LastCharPos(QChar Ch, const QString &S);

// S + "|" + Item, unless Item is already one of the "|"-separated items of S (then S).
// Whole items are compared: "Meeting" does not hide the item "Meet". An Item that itself
// holds several items counts as present when it stands in S as a run of whole items.
// An empty Item gives S, an empty S gives Item.
QString AppendWithBarIfMissing(const QString &S, const QString &Item);

// Walks S from position From: each Open raises a nesting counter, each Close lowers it
// while it is above 0; the position where it comes back to 0 is the result. A Close
// before any Open is ignored. 0 when From < 1, From lies past the end of S, or the
// nesting never closes.
int FindMatchingBracket(QChar Open, QChar Close, const QString &S, int From);

// S with Ch put in front until it has Len characters (a longer S stays as it is).
QString PadLeft(const QString &S, QChar Ch, int Len);

// The items of S between Separators, empty items included; a trailing Separator adds no
// empty item. With UseQuotes a Quote character switches quoting on and off and is
// dropped, and a Separator inside quotes is ordinary text. With TrimItems every item
// loses its leading and trailing blanks and control characters.
QStringList SplitString(const QString &S, QChar Separator, QChar Quote, bool TrimItems, bool UseQuotes);

// The texts between occurrences of the (multi-character) Delimiter, and always the text
// after the last one, even when it is empty. An empty Delimiter gives S as the one item.
QStringList SplitByDelimiter(const QString &S, const QString &Delimiter);

// ---- Numbers and flags ----

inline int IntMax(int A, int B)
{
    return A > B ? A : B;
}
inline int IntMin(int A, int B)
{
    return A < B ? A : B;
}

// Decimal digits grouped by "." every three digits from the right: 1234567 gives
// "1.234.567". A negative N gives the grouped digits of its amount after a "-".
QString IntToStrThousands(qint64 N);

// The integer of S after removing every "." ("1.234" gives 1234). Text that is no
// integer gives 0 with *ok (when given) set to false.
int StrToIntThousands(const QString &S, bool *ok = nullptr);

// "True" or "False"; StrToBool is true exactly when S in upper case is "TRUE".
QString BoolToStr(bool B);
bool StrToBool(const QString &S);

// "T" or "F"; TFToBool is true exactly when the first character is "T" or "t".
QString BoolToTF(bool B);
bool TFToBool(const QString &S);

// Colours are Windows COLORREF numbers, 0x00BBGGRR; the top byte is ignored.
// ColorToHtmlRgb: the RGB value with red and blue exchanged, 0xRRGGBB as HTML writes it.
int ColorToHtmlRgb(int Color);
// ColorToHex6: six upper-case hexadecimal digits of the stored value, in the stored order
// blue, green, red.
QString ColorToHex6(int Color);

// ---- Versions ----

// The number before the first "." of S (0 when it is not a number); that number and the
// "." are removed from S. Without a ".", the whole of S as a number (0 when empty or not
// a number) and S stays as it is.
int TakeVersionPart(QString &S);

// True when the dotted version Offered (a.b.c.d) is newer than Current. Equal texts are
// not newer; a, b and c decide in that order; of the build d, a larger offered build is
// newer, and an offered build 0 is newer than any current build above 0 (a release
// without build number supersedes the test builds of the same version). Missing parts
// count as 0; a part that is not a number (or a fifth part) gives False.
bool IsNewerVersion(const QString &Current, const QString &Offered);
