/*
 * Builds activity names and compares them with the program's own texts, which are looked up by id
 * plus a language offset. IsActivityText goes by the current language, while the other tests
 * accept German or English, so a record written in one language is still recognised in the other.
 */
#include "activities/ActivityNames.h"

#include <algorithm>

#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"

QString ActivityName(const QString &Group, const QString &Child)
{
    return Group.isEmpty() ? Child : Group + ActivityNameSeparator + Child;
}

bool IsActivityText(const QString &Name, int Id)
{
    return Name == text(Id);
}

bool IsActivityTextEither(const QString &Name, int Id)
{
    return Name == Texts().at(Id + LanguageGerman) || Name == Texts().at(Id + LanguageEnglish);
}

bool IsProgramRun(const QString &Name)
{
    return IsActivityTextEither(Name, txtProgramRun);
}

bool IsReservedActivityText(const QString &Name)
{
    // Walks the ids as one unbroken range, so a reserved text added to the enum is found here only
    // if its id lies between these two ends.
    for (int id = txtProgramRun; id <= txtWentHomeOlder; ++id) {
        if (IsActivityTextEither(Name, id))
            return true;
    }
    return false;
}

QString WithoutLineBreaks(const QString &Name)
{
    const auto isBreak = [](QChar c) { return c == u'\t' || c == u'\r' || c == u'\n'; };
    // Nearly every text has none: it is handed back shared, without a copy (every cell of a
    // log read at start passes here).
    if (std::none_of(Name.begin(), Name.end(), isBreak))
        return Name;
    QString out;
    out.reserve(Name.size());
    for (qsizetype i = 0; i < Name.size(); ++i) {
        const QChar c = Name.at(i);
        if (c == u'\r' && i + 1 < Name.size() && Name.at(i + 1) == u'\n')
            continue; // the LF that follows gives the one blank
        out += (c == u'\t' || c == u'\r' || c == u'\n') ? QChar(u' ') : c;
    }
    return out;
}

QString TranslatedSpecialName(const QString &Name, bool toGerman)
{
    // With toGerman false, "Pause" is found at id 305 and replaced by the text at 305 +
    // LanguageEnglish. A name already in the target language falls through unchanged.
    for (int id : {int(txtBreak), int(txtAway), int(txtProgramRun)}) {
        const int from = toGerman ? id + LanguageEnglish : id;
        const int to = toGerman ? id : id + LanguageEnglish;
        if (Name == Texts().at(from))
            return Texts().at(to);
    }
    return Name;
}
