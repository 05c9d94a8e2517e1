#pragma once
// The system's error texts in the interface language. The C library and Qt word their
// errors in English ("Permission denied"), and such a text would stand in the middle of a
// German message; the common ones are translated here, the rest stay as the system gives
// them.

#include <QString>

// The text of an errno value in the interface language.
QString SystemErrorText(int err);

// A text that may hold the system's English wording of an error (QFile::errorString, or
// "<what> <path>: <strerror>"): every known wording in it is put into the interface
// language.
QString InterfaceErrorText(const QString &systemText);
