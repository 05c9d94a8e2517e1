#pragma once
// The corrections files of the two time accounts in the user data folder:
// "Zeitausgleich.txt" (overtime: month, correction plus, correction minus, note) and
// "Urlaubausgleich.txt" (vacation: year, correction, note).
//
// Both are Windows-1252 text with CR LF: a heading line in the writer's language, one
// line per month or year that carries a correction or a note, every field followed by a
// TAB, and the program's footer without a line end. A month is stored as "3 2024", so a
// file written in one language reads in the other.

#include <QList>
#include <QString>
#include <QStringList>

enum class CorrectionsStatus {
    Missing,    // no file yet: the account has no corrections
    Unreadable, // the file exists but cannot be read (text 103 was shown)
    Read,
};

// "Zeitausgleich.txt" and "Urlaubausgleich.txt" below UserDir.
QString OvertimeCorrectionsPath();
QString VacationCorrectionsPath();

struct OvertimeCorrection {
    int year = 0, month = 0; // 0: the key below could not be read as a month
    QString key;             // the month key as read when it is no month
    QString plus, minus, note;
};

struct OvertimeCorrections {
    CorrectionsStatus status = CorrectionsStatus::Missing;
    QList<OvertimeCorrection> rows;
    // The file held month keys of an older form ("Mär 2024"): it is to be written again.
    bool needsRewrite = false;

    const OvertimeCorrection *find(int year, int month) const;
    // The month's corrections and note; a correction of only blanks and separators (an
    // untouched input mask) counts as empty, and a month with nothing left is removed.
    void set(int year, int month, const QString &plus, const QString &minus, const QString &note);
};

// Reads the file (text 103 when it exists but cannot be read).
OvertimeCorrections LoadOvertimeCorrections(const QString &path);
// The file's text: headings 2631, 2633, 2634, 2635 in the current language.
QString OvertimeCorrectionsText(const OvertimeCorrections &c);
// Writes the file; false with text 102 shown when it cannot be written. A file that
// could not be read (status Unreadable) is never replaced by these rows: text 103 is
// shown again and nothing is written.
bool SaveOvertimeCorrections(const QString &path, const OvertimeCorrections &c);

struct VacationCorrection {
    QString year, correction, note;
};

struct VacationCorrections {
    CorrectionsStatus status = CorrectionsStatus::Missing;
    QList<VacationCorrection> rows;

    const VacationCorrection *find(int year) const;
    // A year with neither correction nor note is removed.
    void set(int year, const QString &correction, const QString &note);
};

VacationCorrections LoadVacationCorrections(const QString &path);
QString VacationCorrectionsText(const VacationCorrections &c);
bool SaveVacationCorrections(const QString &path, const VacationCorrections &c);

// A correction typed into a masked field that holds no digit ("  :  ") is empty.
bool IsBlankCorrection(const QString &text);
