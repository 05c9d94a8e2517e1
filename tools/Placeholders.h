#pragma once
// Placeholders in text blocks and clipboard entries, replaced before the text is typed:
// function placeholders FORMAT_DATE{...}, IF_TIME{...}, IF_LIST{...} with arguments in
// square brackets, simple ones in angle brackets (<DAY>, <NAME>, ...), and the clipboard
// ones (<CLIPBOARD-TEXT>, <CLIPBOARD-CLIP.n>), which are expanded one token at a time.
//
// Values are taken from TPlaceholderValues, so the expansion reads no clock and no window.

#include <QString>
#include <QStringList>

#include "foundation/DateTime.h"

struct TPlaceholderValues {
    TDateTime Now = 0;
    QString DateFormat;     // the program's date format, e.g. "DD.MM.YYYY"
    QString LongTimeFormat; // the system's long time format
    QString UserName, PersonnelNumber;
    QString WindowsDir, ExeDir, ProgramVersion, UserDir, UserSection;
    int ActiveTextList = 0; // 0 duty, 1 private, 2 extra
};

// The program's values at now: formats, folders, version and user section from the program's
// globals; the user name, personnel number and active list from the caller.
TPlaceholderValues ProgramPlaceholderValues(TDateTime now, const QString &userName,
                                            const QString &personnelNumber, int activeTextList);

// Text with the function and simple placeholders replaced. Errors in a function
// placeholder replace it by an error text and count in *errors (the caller beeps).
QString ExpandPlaceholders(const QString &text, const TPlaceholderValues &values, int *errors = nullptr);

// The value of one whole clipboard token; empty for any other text.
QString ExpandClipboardPlaceholder(const QString &token, const QString &clipboardText, bool historyOn,
                                   const QStringList &history);
