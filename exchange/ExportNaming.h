#pragma once
// The file names of the exports: the quoting of the file edits, the prefix and postfix
// built from the export date and period, and the extension of the absence formats.

#include <QDate>
#include <QString>

// A name with a blank, without any double quotes, in one pair of double quotes; a name
// without a blank as it stands.
QString QuotedIfBlank(const QString &name);
// The name with every double quote removed: the file the edit means.
QString Unquoted(const QString &name);

struct ExportAffixes {
    QString prefix;
    bool prefixDate = false;
    bool prefixPeriod = false;
    QString postfix;
    bool postfixDate = false;
    bool postfixPeriod = false;
};

// The file an export writes for the edit's name: prefix (text, "yyyymmdd_" of today,
// "from-to_") and postfix ("_today", "_from-to", text) around the name without its
// extension. The period parts are "yyyymm" where monthPeriod is set (the overtime page).
QString ExportFileName(const QString &editName, const ExportAffixes &affixes, QDate today, QDate from,
                       QDate to, bool monthPeriod = false);

// The absence formats of the export window, in the order of their choice.
enum class AbsenceFormat { VCalendar = 0, ICalendar = 1, FlatFile = 2, MailProgram = 3 };
// The name a format writes: ".vcs", ".ics"; for the flat file ".txt" in place of ".vcs" or
// ".ics", any other name unchanged.
QString WithFormatExtension(const QString &name, AbsenceFormat format);
// The name with its extension replaced by the format's default ("vcs", "ics", "txt"), as
// the file edit shows it after a change of format.
QString WithDefaultExtension(const QString &editName, AbsenceFormat format);
