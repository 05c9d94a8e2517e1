/*
 * Builds version texts by plain string work: the staged form hands a version ending in ".0" to the
 * trimming form, and both look at no more than the first 16 characters.
 */
#include "companions/VersionText.h"

#include <QStringList>

QString TrimmedVersionText(const QString &fileVersion)
{
    QString text = fileVersion.left(16);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

QString StagedVersionText(const QString &fileVersion)
{
    const QString cut = fileVersion.left(16);
    if (cut.isEmpty() || cut.endsWith(QLatin1String(".0")))
        return TrimmedVersionText(cut);
    const QStringList parts = cut.split(u'.');
    QString text = parts.mid(0, 3).join(u'.') + u' ';
    bool number = false;
    // value() gives an empty string when there is no fourth part, so "17.2.2" becomes "17.2.2
    // Test".
    const QString fourth = parts.value(3);
    const int n = fourth.toInt(&number);
    // A sign or blanks are no part of a version number.
    if (!number || fourth.isEmpty() || !fourth.at(0).isDigit())
        return text + QStringLiteral("Test");
    if (n > 400)
        return text + QStringLiteral("RC") + QString::number(n - 400);
    // Values above 400 have returned already, so 200 gives "Alpha200", 201 gives "Beta1" and 400
    // gives "Beta200".
    if (n <= 200)
        return text + QStringLiteral("Alpha") + QString::number(n);
    return text + QStringLiteral("Beta") + QString::number(n - 200);
}

QString ProgramFileVersion()
{
    return QStringLiteral(TYM_VERSION ".0");
}
