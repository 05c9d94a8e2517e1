#pragma once
// The clock window's place in the position file, and beside it the version of the program
// that last wrote the file: a later version can tell what it finds there.

#include <QString>

#include "foundation/FormStorage.h"
#include "foundation/IniFile.h"

class ClockPlacement : public TFormPlacement
{
public:
    using TFormPlacement::TFormPlacement;

    // Written with the position once set; the start sets it when it has read the day.
    QString VersionHint;

protected:
    bool writeStored(TMemIniFile &ini) const override
    {
        const bool ok = TFormPlacement::writeStored(ini);
        if (ok && !VersionHint.isEmpty())
            ini.WriteString(IniSection, QStringLiteral("lblVersion_Hint"), VersionHint);
        return ok;
    }
};
