#pragma once
// The languages the installed synthesizer speaks, read from the table that
// "espeak-ng --voices" prints: a header line naming the columns ("Language" among them),
// then one voice a line. A voice line may name further languages the voice serves, as
// "(en 2)" (language and priority) at its end.

#include <QString>
#include <QStringList>

struct EspeakVoiceList {
    QStringList codes;  // the "Language" column, lower-cased
    QStringList others; // languages named among the voices' other languages
    bool isEmpty() const { return codes.isEmpty(); }
};

EspeakVoiceList ParseEspeakVoices(const QString &output);

// Whether the synthesizer speaks the language of code: it lists the code itself, a
// regional form of it ("en-gb" for "en") or names it among a voice's other languages.
bool EspeakOffers(const EspeakVoiceList &voices, const QString &code);

// The entries of the language list ("<code> <name>") that stay: those whose language is
// offered and those without a code; every entry when nothing is known about the voices.
QStringList OfferedLanguageEntries(const QStringList &entries, const EspeakVoiceList &voices);

// Runs program --voices (an argument list, no shell) and parses what it prints; empty
// when it cannot be run, fails or writes to its error output.
EspeakVoiceList ReadEspeakVoices(const QString &program);
