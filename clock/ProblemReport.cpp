/*
 * Builds the mailto address of a problem report and the version line of the about box from a text,
 * a version and the build time.
 */
#include "clock/ProblemReport.h"

#include <QDateTime>
#include <QLocale>
#include <cctype>

#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/Texts.h"

QString PercentEncodeKeepingEscapes(const QString &text)
{
    QString out;
    const QByteArray utf8 = text.toUtf8();
    // The cast matters: bytes above 127 may be negative as char, and isxdigit() is undefined for
    // those.
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // An escape counts only with two hex digits behind it: "%0D" is copied whole, while "5%
        // off" becomes "5%25%20off".
        if (c == '%' && i + 2 < utf8.size() && isHex(utf8[i + 1]) && isHex(utf8[i + 2])) {
            out += QLatin1String(utf8.mid(i, 3));
            i += 2;
        } else if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128) {
            out += QLatin1Char(c);
        } else if (c == '-' || c == '.' || c == '_' || c == '~') {
            out += QLatin1Char(c);
        } else {
            out +=
                QStringLiteral("%%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

QString ProblemReportAddress(const QString &support, const QString &subject, const QString &body)
{
    return QStringLiteral("mailto:") + support + QStringLiteral("?subject=") +
           PercentEncodeKeepingEscapes(subject) + QStringLiteral("&body=") +
           PercentEncodeKeepingEscapes(body);
}

// The C locale reads the English month names whatever the user's language, and simplified()
// reduces the padding blank, so "Jan  5 2024" is read as "Jan 5 2024".
TDateTime ProgramBuildTime(const char *date, const char *time)
{
    // __DATE__ is "Mmm dd yyyy" (day padded with a blank), __TIME__ "hh:mm:ss".
    const QDate d = QLocale::c().toDate(QString::fromLatin1(date).simplified(), QStringLiteral("MMM d yyyy"));
    const QTime t = QTime::fromString(QString::fromLatin1(time), QStringLiteral("hh:mm:ss"));
    if (!d.isValid() || !t.isValid())
        return 0;
    return FromQDateTime(QDateTime(d, t));
}

QString AboutVersionLine(const QString &version, TDateTime built)
{
    return Format(text(1383), {version, FormatDateTime(QStringLiteral("c"), built)});
}
