#pragma once
// How the companion programs show their version in the about box.

#include <QString>

// The version as it is shown: cut to 16 characters and a trailing ".0" removed once
// ("0.4.2.0" becomes "0.4.2").
QString TrimmedVersionText(const QString &fileVersion);

// The version with its release stage: a trailing ".0" is removed as above and the text is
// final; otherwise the first three numbers are followed by a blank and the stage taken from
// the fourth number n: "RC" n-400 above 400, "Alpha" n up to 200, "Beta" n-200 between
// ("17.2.2.405" becomes "17.2.2 RC5"), "Test" when the fourth part is no number. An empty
// version (no version information) stays empty.
QString StagedVersionText(const QString &fileVersion);

// The version of the running program ("1.2.3.0" for the suite's version 1.2.3).
QString ProgramFileVersion();
