#pragma once
// The problem report: a mail to the support address, composed by the user's mail program
// from a mailto address, and the about box's version line with the program's build time.

#include <QString>

#include "foundation/DateTime.h"

// Text for a mailto address: every character but letters, digits and "-._~" percent-encoded
// (as UTF-8); "%XX" escapes already in the text (the line breaks of the body text) stay.
QString PercentEncodeKeepingEscapes(const QString &text);

// "mailto:" support "?subject=" subject "&body=" body, both encoded.
QString ProblemReportAddress(const QString &support, const QString &subject, const QString &body);

// The time the program was built (the compiler's __DATE__ and __TIME__); 0 when unreadable.
TDateTime ProgramBuildTime(const char *date = __DATE__, const char *time = __TIME__);

// "Version %s vom %s" (text 1383) with the version and the build time in the short date and
// long time format.
QString AboutVersionLine(const QString &version, TDateTime built);
