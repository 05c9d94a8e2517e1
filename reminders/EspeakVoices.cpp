/*
 * Turns the voice table a speech program prints into lower-cased language lists without
 * duplicates, and filters language entries against them. Reading runs the program and hands its
 * output to the parser; the filter then checks each entry's code against both lists. A failed run
 * gives an empty list, which the filter takes as "unknown" and lets everything through.
 */
#include "reminders/EspeakVoices.h"

#include <QRegularExpression>

#include "foundation/ProgramStart.h"

EspeakVoiceList ParseEspeakVoices(const QString &output)
{
    static const QRegularExpression other(QStringLiteral("\\(([A-Za-z0-9-]+) +\\d+\\)"));
    EspeakVoiceList list;
    qsizetype column = -1;
    for (const QString &raw : output.split(u'\n')) {
        const QStringList tokens = raw.simplified().split(u' ', Qt::SkipEmptyParts);
        // The position of the word LANGUAGE in the header becomes the column for the lines after
        // it. Lines before the header are skipped, and output without one gives an empty list.
        if (column < 0) {
            for (qsizetype i = 0; i < tokens.size(); ++i)
                if (tokens[i].toUpper() == QLatin1String("LANGUAGE")) {
                    column = i;
                    break;
                }
            continue;
        }
        if (column >= tokens.size())
            continue;
        const QString code = tokens[column].toLower();
        if (!list.codes.contains(code))
            list.codes << code;
        for (const QRegularExpressionMatch &m : other.globalMatch(raw)) {
            const QString lang = m.captured(1).toLower();
            if (!list.others.contains(lang))
                list.others << lang;
        }
    }
    return list;
}

bool EspeakOffers(const EspeakVoiceList &voices, const QString &code)
{
    const QString c = code.toLower();
    if (voices.codes.contains(c) || voices.others.contains(c))
        return true;
    // The hyphen keeps the match to whole codes: "en" finds "en-gb" but not "eng".
    const QString regional = c + u'-';
    for (const QString &listed : voices.codes)
        if (listed.startsWith(regional))
            return true;
    return false;
}

QStringList OfferedLanguageEntries(const QStringList &entries, const EspeakVoiceList &voices)
{
    if (voices.isEmpty())
        return entries;
    QStringList kept;
    for (const QString &entry : entries) {
        const qsizetype blank = entry.indexOf(u' ');
        // "de German" gives "de"; an entry with no blank, or with one at its start, gives no code.
        const QString code = blank > 0 ? entry.left(blank) : QString();
        if (code.isEmpty() || EspeakOffers(voices, code))
            kept << entry;
    }
    return kept;
}

EspeakVoiceList ReadEspeakVoices(const QString &program)
{
    if (program.isEmpty())
        return {};
    QString out, err;
    int exitCode = -1;
    if (!RunConsoleCommand(program, {QStringLiteral("--voices")}, out, err, exitCode, 10000) ||
        exitCode != 0 || !err.trimmed().isEmpty())
        return {};
    return ParseEspeakVoices(out);
}
