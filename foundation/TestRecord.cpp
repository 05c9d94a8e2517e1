/*
 * Each call opens the file anew and appends one compact JSON object, whose escaping keeps
 * multi-line text on one line.
 */
#include "foundation/TestRecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

void AppendTestRecord(const char *fileVariable, const QString &event, const QString &text)
{
    const QString file = qEnvironmentVariable(fileVariable);
    if (file.isEmpty())
        return;
    QJsonObject record{{QStringLiteral("event"), event},
                       {QStringLiteral("pid"), QCoreApplication::applicationPid()}};
    // A null text leaves the key out; an empty, non-null one is still recorded.
    if (!text.isNull())
        record.insert(QStringLiteral("text"), text);
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
}
