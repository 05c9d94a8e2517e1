#pragma once
// The program's globals as the benchmarks run them: German texts and formats, a fixed
// program title and version (they stand in the month files' footers).

#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"

inline void SetUpBenchGlobals()
{
    LanguageOffset = LanguageGerman;
    LoadNameTables();
    FormatSettings = TFormatSettings{};
    DateFormat = QStringLiteral("DD.MM.YYYY");
    ProgramTitle = QStringLiteral("KVX:QORB");
    ProgramVersion = QStringLiteral("5.2.1");
}
