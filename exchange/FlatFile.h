#pragma once
// The flat file every export page writes: one line of column names (optional), then one
// line per record, each field between the text qualifier and followed by the separator,
// in Windows-1252 with CR LF line ends.
//
// A field's own characters never move the columns: with a qualifier, a qualifier inside a
// field is doubled (as CSV does) and separators and line breaks stay inside the quoted
// field; without one, separators and line breaks inside a text become blanks, and a
// number whose decimal mark is the separator is written with the other mark (a number or
// time that cannot be, between double quotes), so that it reads back as the same number. A text
// that a spreadsheet would take for a formula ("=...", "+...", "-...", "@...", also behind
// leading blanks, TABs or control characters) gets a "'" in front; numbers and times
// ("-1:30") stay as they are.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct FlatFileOptions {
    QString separator; // one character, or empty: the fields follow each other directly
    QString qualifier; // one character, or empty: none
    bool header = true;
};

// The text of the file, CR LF after every line. decimalMarkChanged: whether a number was
// written with the other decimal mark.
QString FlatFileText(const QStringList &columnNames, const QList<QStringList> &records,
                     const FlatFileOptions &options, bool *decimalMarkChanged = nullptr);

// Writes the text in Windows-1252 through a temporary file that replaces the old file only
// when complete. False, with the error text 102 shown, when it could not be written; a
// note tells when numbers took the other decimal mark.
bool ExportFlatFile(const QString &path, const QStringList &columnNames, const QList<QStringList> &records,
                    const FlatFileOptions &options);

// The columns 1..6 that every day's export shares, the same everywhere: 1 the page's Name
// edit, 2 the day in DateFormat, 3-5 year, month and day without leading zeros, 6 the
// weekday's two-letter name. False for any other column.
bool SharedDayColumn(int column, QDate day, const QString &nameColumn, QString &value);

// Writes an export's bytes the same way and reports a failure with text 102.
bool WriteExportFile(const QString &path, const QByteArray &bytes);
