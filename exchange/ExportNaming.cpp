/*
 * Builds export file names as plain strings, without touching the disk. ExportFileName puts date
 * and period parts around the stem, while the two extension functions fit a name to an absence
 * format. They share one rule: an extension starts at the last dot after the last slash, unless
 * that dot is the name's first character.
 */
#include "exchange/ExportNaming.h"

#include <QFileInfo>

#include "foundation/CommonTools.h"

QString Unquoted(const QString &name)
{
    return WithoutEnclosingQuotes(name);
}

QString QuotedIfBlank(const QString &name)
{
    if (!name.contains(u' '))
        return name;
    // Unquoted first, so that a name already in quotes doesn't get a second pair.
    return u'"' + Unquoted(name) + u'"';
}

QString ExportFileName(const QString &editName, const ExportAffixes &a, QDate today, QDate from, QDate to,
                       bool monthPeriod)
{
    const QString file = Unquoted(editName);
    const QString periodForm = monthPeriod ? QStringLiteral("yyyyMM") : QStringLiteral("yyyyMMdd");
    const QString day = today.toString(QStringLiteral("yyyyMMdd"));
    const QString period = from.toString(periodForm) + u'-' + to.toString(periodForm);
    // The free text stays outermost on both sides. Prefix "P_" with the date and a monthly period
    // as postfix turn "/x/list.csv" into "/x/P_20240305_list_202401-202402.csv".
    QString prefix = a.prefix;
    if (a.prefixDate)
        prefix += day + u'_';
    if (a.prefixPeriod)
        prefix += period + u'_';
    QString postfix;
    if (a.postfixDate)
        postfix += u'_' + day;
    if (a.postfixPeriod)
        postfix += u'_' + period;
    postfix += a.postfix;
    if (prefix.isEmpty() && postfix.isEmpty())
        return file;
    // Without a slash this is -1: the folder becomes empty and the base the whole name.
    const int slash = file.lastIndexOf(u'/');
    const QString folder = file.left(slash + 1);
    const QString base = file.mid(slash + 1);
    const int dot = base.lastIndexOf(u'.');
    const QString stem = dot > 0 ? base.left(dot) : base;
    const QString ext = dot > 0 ? base.mid(dot) : QString();
    return folder + prefix + stem + postfix + ext;
}

namespace
{

QString extensionOf(const QString &name)
{
    const QString base = name.mid(name.lastIndexOf(u'/') + 1);
    const int dot = base.lastIndexOf(u'.');
    return dot > 0 ? base.mid(dot).toLower() : QString();
}

QString replaceExtension(const QString &name, const QString &ext)
{
    const int slash = name.lastIndexOf(u'/');
    const int dot = name.lastIndexOf(u'.');
    // A dot in a folder name doesn't count: "/a.b/file" gets the extension appended.
    const QString stem = dot > slash + 1 ? name.left(dot) : name;
    return stem + ext;
}

} // namespace

QString WithFormatExtension(const QString &name, AbsenceFormat format)
{
    switch (format) {
    case AbsenceFormat::VCalendar:
        return replaceExtension(name, QStringLiteral(".vcs"));
    case AbsenceFormat::ICalendar:
        return replaceExtension(name, QStringLiteral(".ics"));
    case AbsenceFormat::FlatFile: {
        const QString ext = extensionOf(name);
        // The extension comes in lower case, so ".VCS" is replaced too, while ".csv" stays.
        if (ext == u".vcs" || ext == u".ics")
            return replaceExtension(name, QStringLiteral(".txt"));
        return name;
    }
    case AbsenceFormat::MailProgram:
        break;
    }
    return name;
}

QString WithDefaultExtension(const QString &editName, AbsenceFormat format)
{
    // The quotes go before the extension is replaced, or the closing one would be cut off with it.
    const QString name = Unquoted(editName);
    switch (format) {
    case AbsenceFormat::VCalendar:
        return QuotedIfBlank(replaceExtension(name, QStringLiteral(".vcs")));
    case AbsenceFormat::ICalendar:
        return QuotedIfBlank(replaceExtension(name, QStringLiteral(".ics")));
    case AbsenceFormat::FlatFile:
        return QuotedIfBlank(replaceExtension(name, QStringLiteral(".txt")));
    case AbsenceFormat::MailProgram:
        break;
    }
    // The mail program has no extension of its own: the edit's text goes back with its quotes.
    return editName;
}
