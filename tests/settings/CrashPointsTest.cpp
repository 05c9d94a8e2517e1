// The files of the options' check trees, killed at each step of a save: the next start
// finds the old marks or the new ones, never a torn file.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/DateTime.h"
#include "foundation/SunTime.h"
#include "settings/MenuTrees.h"
#include "settings/SunCities.h"
#include "tests/common/CrashPoints.h"
#include "tests/common/TestFiles.h"

namespace
{

// Version 1 has every node on, version 2 every second node off; read back as the marks the
// next start loads ("1" on, "2" off), or nothing while the file is empty.
QString marksAfterLoad(bool menu, const QString &file)
{
    menutrees::Marks marks;
    menutrees::LoadMarks(marks, menu ? file : QString(), menu ? QString() : file);
    QString shown;
    for (const menutrees::TreeEntry &e :
         menu ? menutrees::MenuEntriesOf(marks) : menutrees::TimesEntriesOf(marks))
        shown += e.state == menutrees::MarkOn ? u'1' : u'2';
    return readFile(file).isEmpty() ? QString() : shown;
}

bool saveVersion(bool (*save)(const menutrees::Marks &, const QString &), const QString &file, int version)
{
    menutrees::Marks marks;
    if (version == 2) {
        for (size_t i = 0; i < marks.menu.size(); i += 2)
            marks.menu[i] = false;
        for (size_t i = 0; i < marks.times.size(); i += 2)
            marks.times[i] = false;
    }
    return save(marks, file);
}

// The sun export of year 2024 (version 1) or 2025 (version 2); read back as its first
// date and its line count.
bool saveSunExport(const QString &file, int version)
{
    TSunTime calculator;
    calculator.SetTimeZone(1);
    suncities::ExportOptions o;
    o.year = version == 1 ? 2024 : 2025;
    o.separator = u'\t';
    o.dateFormat = QStringLiteral("DD.MM.YYYY");
    return suncities::ExportFile(file, calculator, o, nullptr);
}

QString sunExportAfterLoad(const QString &file)
{
    const QString text = QString::fromLatin1(readFile(file));
    return text.isEmpty() ? QString()
                          : text.left(10) + u'/' + QString::number(text.count(QStringLiteral("\r\n")));
}

QList<CrashPointWriter> writers(const QString &dir)
{
    using namespace menutrees;
    const QString menu = dir + "/Menu.akt", times = dir + "/Times.akt";
    const QString places = dir + "/sunrise.ini", sun = dir + "/sun.txt";
    return {
        {"places", places,
         [=](int v) {
             return suncities::SavePlace(
                 places, QStringLiteral("Ort"),
                 v == 1 ? QStringLiteral("1°0'0\"N;1°0'0\"E") : QStringLiteral("2°0'0\"S;2°0'0\"W"), nullptr);
         },
         [=] { return suncities::ReadValue(places, QStringLiteral("Ort")); }},
        {"sun export", sun, [=](int v) { return saveSunExport(sun, v); },
         [=] { return sunExportAfterLoad(sun); }},
        {"menu tree", menu, [=](int v) { return saveVersion(SaveMenuMarks, menu, v); },
         [=] { return marksAfterLoad(true, menu); }},
        {"time tree", times, [=](int v) { return saveVersion(SaveTimesMarks, times, v); },
         [=] { return marksAfterLoad(false, times); }},
    };
}

TEST(CrashPoints, TreeFilesLeaveOldOrNewWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RunCrashPointTable("TreeFileCrashChild.DISABLED_SavesVersion2", writers, dir.path());
}

// Run by the test above in a process of its own.
TEST(TreeFileCrashChild, DISABLED_SavesVersion2)
{
    SaveVersion2AsCrashChild(writers);
}

} // namespace
