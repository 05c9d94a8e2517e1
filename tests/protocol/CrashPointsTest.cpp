// The writers of the protocol's data files that replace a single file (the month file has
// its own test, MonthFileTest), killed at each step of a save: the next start reads the
// old or the new content whole and saves again.

#include <gtest/gtest.h>

#include "ProtocolTestSupport.h"
#include "protocol/AbsenceFile.h"
#include "protocol/AbsenceImport.h"
#include "protocol/AccountCorrections.h"
#include "protocol/YearGrid.h"
#include "tests/common/CrashPoints.h"

namespace
{

// Version v of a year: vacation in March from the 4th to the (8 v)th.
void marchVacation(YearGrid &grid, DayKindYear &kinds, int v)
{
    // The grid must be built first, as this also fills the kinds; the vacation marks then go on
    // top. Version 1 marks 4 to 8 March, version 2 marks 4 to 16 March, weekends included.
    BuildYearGrid(grid, kinds, 2024, AllKindsShown(), false, false);
    for (int day = 4; day <= 8 * v; ++day)
        kinds[3][DaySlot(2024, 3, day)] = u'U';
}

// Turns March into one comparable string, slot by slot. Slots that hold no day become '#', so a
// missing or shifted day changes the result.
QString marchOf(const DayKindYear &kinds)
{
    QString march;
    for (int slot = 1; slot <= 38; ++slot)
        march += kinds[3][slot].isNull() ? QChar(u'#') : kinds[3][slot];
    return march;
}

// Each entry has a name, the file it replaces, a function that saves version v and one that reads
// the file back as text. The lambdas copy folder because they run after this function has
// returned.
QList<CrashPointWriter> writers(const QString &dir)
{
    // Paths are formed by plain appending, here and from UserDir, so the folder must end with a
    // slash.
    const QString folder = dir + u'/';
    return {
        {"year file", folder + YearFileRelativeName(2024),
         [=](int v) {
             // Every function sets the global UserDir itself, so none depends on another having
             // run before it in the same process.
             UserDir = folder;
             YearGrid grid;
             DayKindYear kinds{};
             marchVacation(grid, kinds, v);
             return WriteYearFile(grid, 2024, kinds);
         },
         [=] {
             UserDir = folder;
             DayKindYear kinds{};
             LoadYearKinds(2024, kinds);
             return marchOf(kinds);
         }},
        {"absence file", folder + "Abwesenheit/4711_2024.awh",
         [=](int v) {
             UserDir = folder;
             YearGrid grid;
             DayKindYear kinds{};
             marchVacation(grid, kinds, v);
             AbsenceWriteRequest r;
             r.fileName = QStringLiteral("4711_2024.awh");
             r.year = 2024;
             r.person.userId = QStringLiteral("ID");
             // The last argument changes with the version too, so the two files differ in more
             // than their vacation days.
             return WriteAbsenceFile(grid, kinds, r, 45000.5 + v);
         },
         [=] {
             UserDir = folder;
             DayKindYear kinds{};
             // Starts from the plain days of 2024, over which the absences read from the file are
             // laid.
             FillPlainDayKinds(kinds, 2024);
             ReadAbsenceFile(nullptr, 2024, QStringLiteral("4711_2024.awh"), kinds, QStringLiteral("ID"),
                             AbsencePasswordDigest(QString(), 2024), QString());
             return marchOf(kinds);
         }},
        {"absence import list", folder + "Abwesenheit/awh_import.lst",
         [=](int v) {
             UserDir = folder;
             ListViewData list = EmptyImportList();
             // Version 1 has three items and version 2 has six, and each display text names its
             // version, so a mixture of both would show.
             for (int i = 0; i < 3 * v; ++i) {
                 ListViewItem item;
                 SetImportSub(item, import::Pattern, QStringLiteral("P%1_*.awh").arg(i));
                 SetImportSub(item, import::Display, QStringLiteral("© %1").arg(v));
                 list.items << item;
             }
             return SaveImportList(list, ImportListPath()).ok();
         },
         [=] {
             UserDir = folder;
             ListViewData list;
             LoadImportList(list, ImportListPath());
             QStringList rows;
             for (const ListViewItem &it : list.items)
                 rows << it.caption + ImportSub(it, import::Display);
             return rows.join(u',');
         }},
        {"overtime corrections", folder + "Zeitausgleich.txt",
         [=](int v) {
             UserDir = folder;
             OvertimeCorrections c;
             // Months 1 to 4 with 1:10 in version 1, months 1 to 8 with 1:20 in version 2: both
             // the number of rows and their values tell the versions apart.
             for (int m = 1; m <= 4 * v; ++m)
                 c.set(2024, m, QStringLiteral("1:%1").arg(v * 10), QString(), QStringLiteral("Notiz"));
             return SaveOvertimeCorrections(OvertimeCorrectionsPath(), c);
         },
         [=] {
             UserDir = folder;
             const OvertimeCorrections c = LoadOvertimeCorrections(OvertimeCorrectionsPath());
             QStringList rows;
             for (const OvertimeCorrection &r : c.rows)
                 rows << QStringLiteral("%1/%2 %3").arg(r.month).arg(r.year).arg(r.plus);
             return rows.join(u',');
         }},
        {"vacation corrections", folder + "Urlaubausgleich.txt",
         [=](int v) {
             UserDir = folder;
             VacationCorrections c;
             // Years 2020 to 2022 with correction 1, or 2020 to 2025 with correction 2.
             for (int y = 2020; y < 2020 + 3 * v; ++y)
                 c.set(y, QString::number(v), QStringLiteral("Notiz"));
             return SaveVacationCorrections(VacationCorrectionsPath(), c);
         },
         [=] {
             UserDir = folder;
             const VacationCorrections c = LoadVacationCorrections(VacationCorrectionsPath());
             QStringList rows;
             // The year is held as text here, so the plus signs join strings and do not add
             // numbers.
             for (const VacationCorrection &r : c.rows)
                 rows << r.year + u' ' + r.correction;
             return rows.join(u',');
         }},
    };
}

// Adds nothing to ProtocolTest; it only gives the suite its own name.
class CrashPoints : public ProtocolTest
{
};

TEST_F(CrashPoints, ProtocolWritersLeaveOldOrNewWhole)
{
    TodayYear = 2025; // 2024 is a year of its own files alone
    // The string must match the suite and test name of the child below exactly; rename both
    // together. Both sides get the same writers table, so the child saves the very files that are
    // checked here.
    RunCrashPointTable("ProtocolCrashChild.DISABLED_SavesVersion2", writers, dir.path());
}

// The class name is the first half of the test name given above. The DISABLED_ prefix keeps
// GoogleTest from running the child in a normal run.
class ProtocolCrashChild : public ProtocolTest
{
};

// Run by the test above in a process of its own.
TEST_F(ProtocolCrashChild, DISABLED_SavesVersion2)
{
    // The child is a separate process and shares no globals with its parent, so the year has to be
    // set again to the same value.
    TodayYear = 2025;
    SaveVersion2AsCrashChild(writers);
}

} // namespace
