#pragma once
// The system's regional formats: the separators and the date and time patterns that
// FormatDateTime's "c", "ddddd", "t", "/" and ":" stand for, that the date and time
// readers expect, and the decimal separator of Format's "%f".
//
// They are read once at program start from the system locale (InitFormatSettings) and
// are plain data afterwards, so tests set them directly. The defaults are the formats of
// a German desktop; the "C" locale keeps them.
//
// Patterns use the pattern language of FormatDateTime (DateTimeFormat.h): "/" is the date
// separator and ":" the time separator wherever they appear.

#include <QChar>
#include <QLocale>
#include <QString>

struct TFormatSettings {
    QChar DateSeparator = u'.';
    QChar TimeSeparator = u':';
    QChar DecimalSeparator = u',';
    QChar ThousandSeparator = u'.';
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d. mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    // A two-digit year read from a text is put into the century window that ends this
    // many years after the current year (TodayYear).
    int TwoDigitYearCenturyWindow = 50;
};

// The program's formats. Main thread writes them once at start; readers anywhere.
inline TFormatSettings FormatSettings;

// The formats of a locale. Short dates always get a four-digit year (date-time texts
// are exchanged between programs and read back, and a two-digit year would lose the
// century) and always show the month as a number.
TFormatSettings FormatSettingsFromLocale(const QLocale &locale);

// FormatSettings := FormatSettingsFromLocale(locale); called once at program start.
void InitFormatSettings(const QLocale &locale = QLocale::system());

// Converts a Qt date/time pattern ("dd.MM.yy", "h:mm AP") into the pattern language of
// FormatDateTime ("dd.mm.yy", "h:nn ampm"). Letters without meaning become quoted text;
// the time zone ("t") is dropped.
QString PatternFromQtFormat(const QString &qtFormat);

// The characters of a pattern outside its quoted text ('...' or "..."), in order: the
// field letters and separators that the pattern's readers look at.
QString UnquotedChars(const QString &pattern);
