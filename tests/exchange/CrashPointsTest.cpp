// The exports and the transformation list, killed at each step of a save: what is found
// afterwards is the old file or the new one, whole.

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "exchange/AbsenceExport.h"
#include "exchange/FlatFile.h"
#include "exchange/FtpExchange.h"
#include "exchange/GetInfoFile.h"
#include "exchange/Transform.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"
#include "foundation/Tools.h"
#include "tests/common/CrashPoints.h"
#include "tests/common/TestFiles.h"
#include "tests/exchange/FakeFtpSession.h"

namespace
{

// Stands in for the program's side of a run: both overrides drop what they are told, so the
// outcome of a fetch can be read only from the file it leaves.
class SilentHost : public FtpRunHost
{
public:
    void log(int, const QString &, LogKind) override {}
    void connectionChanged(bool, const QString &) override {}
};

// Fetches version v of a colleague's absence file from a server in memory, where it is
// newer than the local copy.
bool FetchAbsenceFile(const QString &absenceDir, int v)
{
    const QString target = absenceDir + QStringLiteral("Bert_2026.awh");
    // A copy that is already there is dated back to 2020, so that the server's file counts as
    // newer. Without this the save of version 2 over version 1 could be passed over as up to date.
    // On the first fetch there is no file and nothing to date.
    if (QFileInfo::exists(target))
        SetFileDateTime(target, EncodeDate(2020, 1, 1));
    auto server = std::make_shared<FakeFtpServer>();
    // The literal is split after \xAF because a hex escape takes in each hex digit that follows,
    // and the digits of the name would become part of it. The version is the last digit before the
    // extension, so the two versions have different wire names but the same local name.
    server->dirs["/Abwesenheit/"]["Bert_2026\xAF"
                                  "26121310000" +
                                  QByteArray::number(v) + ".awh"] = "version " + QByteArray::number(v);
    FtpRunSetup setup;
    setup.servers[0].active = true;
    setup.servers[0].host = QStringLiteral("fake");
    setup.servers[0].dir = QStringLiteral("/Abwesenheit/");
    setup.absenceDir = absenceDir;
    // A fixed clock, so that the run does not depend on the day the test is started.
    setup.now = [] { return 46370.0; };
    // The lambda holds the shared pointer by value: each session the run asks for works on the
    // same folders, and the server lives as long as the setup needs it.
    setup.newSession = [server] { return std::make_unique<FakeFtpSession>(server); };
    SilentHost host;
    QList<FtpFileRow> list;
    FtpRuns(host, setup).DownloadRun(list);
    // Success is judged by the bytes on disk and not by the run itself. A run that fetched nothing
    // leaves the earlier version in place, and the result is false.
    return readFile(target) == "version " + QByteArray::number(v);
}

// Builds one entry per kind of file: a name, the path, a save of version v and a reader that
// returns the content as text. The lambdas capture with [=] because they are called after this
// function has returned. Everything hangs on dir alone, so the crash child can build the same
// table for itself.
QList<CrashPointWriter> writers(const QString &dir)
{
    // The slash at the end is needed: FetchAbsenceFile appends the file name directly.
    const QString absenceDir = dir + QStringLiteral("/Abwesenheit/");
    QDir().mkpath(absenceDir);
    const QString flat = dir + QStringLiteral("/Abwesendzeiten.txt");
    const QString ics = dir + QStringLiteral("/Abwesendzeiten.ics");
    const QString tra = dir + QStringLiteral("/Transform.tra");
    const QString notice = dir + QStringLiteral("/info_de.txt");
    return {
        {"kept notice copy", notice,
         [=](int v) {
             QByteArray bytes = "4\r\n";
             // Version 1 has 20 blocks and version 2 has 40, each with its version number. The two
             // differ in length as well as in content, so a cut or mixed file matches neither.
             for (int i = 0; i < 20 * v; ++i)
                 bytes += "01.03.2024\r\n31.03.2024\r\nx\r\nHinweis " + QByteArray::number(v) + "\r\n";
             return SaveKeptNoticeCopy(notice, bytes);
         },
         [=] { return QString::fromLatin1(readFile(notice)); }},
        {"fetched absence file", absenceDir + QStringLiteral("Bert_2026.awh"),
         [=](int v) { return FetchAbsenceFile(absenceDir, v); },
         [=] { return QString::fromLatin1(readFile(absenceDir + QStringLiteral("Bert_2026.awh"))); }},
        {"flat file", flat,
         [=](int v) {
             QList<QStringList> records;
             for (int i = 0; i < 50 * v; ++i)
                 records.append({QString::number(i), QStringLiteral("Version %1").arg(v)});
             return ExportFlatFile(flat, {QStringLiteral("Nr"), QStringLiteral("Notiz")}, records,
                                   {QStringLiteral(";"), QString(), true});
         },
         [=] { return cp1252::decode(readFile(flat)); }},
        {"calendar file", ics,
         [=](int v) {
             QList<AbsenceDay> days;
             for (int i = 0; i < 30 * v; ++i)
                 days.append({QDate(2024, 1, 1).addDays(i), QStringLiteral("U")});
             // The time stamp is a constant and not the current time, so the same version is built
             // from the same input in each process.
             return WriteExportFile(ics, ICalendarBytes(days, DefaultAbsenceKindNames(), {},
                                                        QDateTime(QDate(2024, 1, 1), QTime(), Qt::UTC)));
         },
         [=] { return QString::fromUtf8(readFile(ics)); }},
        {"transformation list", tra,
         [=](int v) {
             TransformList list;
             for (int i = 0; i < 20 * v; ++i)
                 list.rows.append(
                     {QStringLiteral("Aktivität %1").arg(i), true, QStringLiteral("V%1").arg(v)});
             return list.Save(tra);
         },
         [=] {
             // Read back through Load and not as raw bytes, giving text such as "Aktivität
             // 0=V1|Aktivität 1=V1". The tick of a row does not enter the comparison.
             TransformList list;
             list.Load(tra);
             QStringList s;
             for (const TransformRow &r : list.rows)
                 s << r.activity + u'=' + r.exportName;
             return s.join(u'|');
         }},
    };
}

TEST(CrashPoints, ExportFilesLeaveOldOrNewWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A flag of the whole process, which another test may have left set; the saves here have to
    // reach the disk.
    SkipDataSave = false;
    // The string has to match the suite and name of the test below, since that is how the child
    // process is told what to run. The DISABLED_ prefix keeps that test out of an ordinary run.
    RunCrashPointTable("ExchangeCrashChild.DISABLED_SavesVersion2", writers, dir.path());
}

// Run by the test above in a process of its own.
TEST(ExchangeCrashChild, DISABLED_SavesVersion2)
{
    // Set again because the child is a new process and does not see what the parent has set in its
    // own memory.
    SkipDataSave = false;
    SaveVersion2AsCrashChild(writers);
}

} // namespace
