// Every place that reads a folder or a file from a field or a command-line parameter takes
// off only the double quotes that enclose the whole value: a quote inside the name is part
// of it, and a folder named 'a"b data' is never read as 'ab data'.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "exchange/ExportNaming.h"
#include "exchange/WebUpdate.h"
#include "foundation/CommonTools.h"
#include "foundation/FileCopy.h"
#include "foundation/Locations.h"
#include "foundation/PlaceParameters.h"
#include "foundation/Tools.h"
#include "settings/DataPlaces.h"
#include "settings/MainIniPath.h"
#include "settings/SettingsStore.h"

namespace
{

TEST(QuotedPaths, OnlyQuotesAroundTheWholeValueAreTakenOff)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString base = root.path() + u'/';
    // Two real folders with a file each: the one a quote belongs to, and the one the quote's
    // loss would name.
    for (const QString &name : {QStringLiteral("a\"b data"), QStringLiteral("plain data")}) {
        ASSERT_TRUE(QDir().mkpath(base + name));
        QFile f(base + name + QStringLiteral("/Arbeitszeit.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // A value as a field or a parameter holds it, and the folder it names.
    struct Value {
        QString written, folder;
    };
    const QString quoted = base + QStringLiteral("a\"b data"), plain = base + QStringLiteral("plain data");
    const QList<Value> values = {
        {quoted, quoted},
        {u'"' + quoted + u'"', quoted},
        {QStringLiteral(" \"") + quoted + QStringLiteral("\" "), quoted},
        {u'"' + plain + u'"', plain},
        {plain, plain},
    };

    // Each place, given a value, as the folder it goes on with.
    const auto location = [&base](const QString &argument, bool ini) {
        LocationEnvironment env;
        env.currentDir = base;
        env.arguments = {argument};
        Locations loc(env);
        if (ini)
            loc.ApplyIniParam();
        else
            loc.ApplyUserDirParam();
        // "/I=" naming a folder takes the settings file in it.
        return ini ? QFileInfo(loc.state().UserIniFile).path() : loc.state().UserDir;
    };
    const QList<std::pair<const char *, std::function<QString(const QString &)>>> places = {
        {"the shared rule", [](const QString &v) { return WithoutEnclosingQuotes(v); }},
        {"the parameters handed on to another program",
         [&base](const QString &v) {
             return PlaceParameters({QStringLiteral("/U=") + v}, base).value(0).mid(3);
         }},
        {"/U= of the start", [&](const QString &v) { return location(QStringLiteral("/U=") + v, false); }},
        {"/I= of the start", [&](const QString &v) { return location(QStringLiteral("/i=") + v, true); }},
        {"a path field of the options", [](const QString &v) { return SettingsStore::unquote(v); }},
        {"the settings file's field", [](const QString &v) { return mainini::FieldFile(v); }},
        {"the data places' folders", [](const QString &v) { return dataplaces::CanonicalFolder(v); }},
        {"the data places' files", [](const QString &v) { return dataplaces::CanonicalFile(v); }},
        {"an export's file name", [](const QString &v) { return Unquoted(v); }},
        {"the folder above", [](const QString &v) { return WithoutEnclosingQuotes(ExtractParentDir(v, 0)); }},
        {"a dated backup's folder",
         [](const QString &v) { return QFileInfo(CreateDatedBackupDir(v, QDate(2026, 12, 18))).path(); }},
        {"the update's download folder",
         [&base](const QString &v) {
             bool usable = false;
             return ChooseDownloadDir(v, base, &usable);
         }},
    };
    for (const auto &[place, folderOf] : places) {
        for (const Value &v : values) {
            SCOPED_TRACE(std::string(place) + ": " + v.written.toStdString());
            const QString got = folderOf(v.written);
            EXPECT_EQ(QDir::cleanPath(got).toStdString(), QDir::cleanPath(v.folder).toStdString());
        }
    }
    // Whether a folder holds files is asked of the folder the value names.
    for (const Value &v : values)
        EXPECT_TRUE(dataplaces::FolderHoldsFiles(v.written)) << v.written.toStdString();
}

} // namespace
