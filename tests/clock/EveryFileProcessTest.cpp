// Every file the clock reads from its data and settings folder, replaced in turn by each
// thing a colleague with write access to the folder, a sync tool or a full disk leaves under
// its name: a FIFO, a link to a FIFO, a folder, a sparse file of 300 MB, an empty file, and
// the file cut at a random byte and at a line end. The real clock must start and show its
// window, end on SIGTERM with the day saved, keep what was there, and name a file it could
// not read. The cases run side by side, each in a folder and a clock of its own.

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "foundation/ListViewTools.h"
#include "settings/MenuTrees.h"
#include "tests/clock/TymclockProcess.h"
#include "tests/common/TestFiles.h"

namespace
{

enum class Damage { Fifo, LinkToFifo, Folder, Big, Empty, CutAtByte, CutAtLineEnd };

const char *damageName(Damage d)
{
    static const char *const names[] = {"a FIFO",           "a link to a FIFO", "a folder",
                                        "a 300 MB file",    "an empty file",    "cut at a byte",
                                        "cut at a line end"};
    return names[int(d)];
}

bool refusedWhole(Damage d)
{
    return d == Damage::Fifo || d == Damage::LinkToFifo || d == Damage::Folder || d == Damage::Big;
}

QDate everyFileToday()
{
    return QDate::currentDate();
}

QString everyFileMonthName()
{
    const QDate t = everyFileToday();
    return QStringLiteral("%1/Arbeitszeit_%1%2.txt").arg(t.year()).arg(t.month(), 2, 10, QLatin1Char('0'));
}

QByteArray everyFileLines(const QStringList &lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// This month as the program writes it, a note on every day.
QByteArray everyFileMonth()
{
    const QDate t = everyFileToday();
    const auto line = [](const QStringList &fields) { return fields.join(u'\t') + QStringLiteral("\t"); };
    QStringList lines = {
        line({QStringLiteral("Mon %1").arg(t.year()), "Tag", "Beginn", "Pause", "Abwesend", "Ende",
              "Arbeitszeit", "Plan-AZ", QString::fromUtf8("Überzeit"), "Notiz", "DD.MM.YYYY", "U"})};
    for (int d = 1; d <= t.daysInMonth(); ++d)
        lines << line({QDate(t.year(), t.month(), d).toString(QStringLiteral("dd.MM.yyyy")), "Xx", "", "", "",
                       "", "", "", "", QStringLiteral("Tag-%1").arg(d), "-"});
    lines << line({"Summe", "", "", "0:00", "0:00", "", "0:00", "0:00", "0:00", "", "-"})
          << line({"Durchschnitt", "", "", "", "", "", "", "", "", ""});
    return everyFileLines(lines) + "Erstellt mit der KVX:QORB 5.2.1";
}

QByteArray everyFileList(int columns)
{
    ListViewData list;
    list.columnCount = columns;
    for (int r = 0; r < 3; ++r) {
        ListViewItem item;
        item.caption = QStringLiteral("Zeile %1").arg(r);
        for (int c = 1; c < columns; ++c)
            item.subItems << QStringLiteral("Feld %1.%2").arg(r).arg(c);
        list.items << item;
    }
    QByteArray bytes;
    ListViewToBytes(list, false, bytes);
    return bytes;
}

QByteArray everyFileTree(QByteArrayView magic)
{
    QList<menutrees::TreeEntry> entries;
    for (int i = 0; i < 12; ++i)
        entries << menutrees::TreeEntry{i, i % 3 == 0 ? menutrees::MarkOff : menutrees::MarkOn};
    return menutrees::EncodeTreeFile(magic, entries);
}

// The log as the program writes it: a line of headings, then a record a line.
QByteArray everyFileLog()
{
    const QString day = everyFileToday().addDays(-1).toString(QStringLiteral("dd.MM.yyyy"));
    QStringList lines = {"Activity\tDate\tStart\tEnd\tDuration\tNote"};
    for (int h = 8; h < 12; ++h)
        lines << QStringLiteral("Verwaltung\t%1\t%2:00\t%3:00\t\t")
                     .arg(day)
                     .arg(h, 2, 10, QLatin1Char('0'))
                     .arg(h + 1, 2, 10, QLatin1Char('0'));
    return everyFileLines(lines);
}

struct ReadFile {
    QString name;     // below the data folder, which holds the settings file too
    QByteArray whole; // as the program writes it
    bool readAtStart; // the start reads it: a file it cannot read is named then
    bool cutsKept;    // what a cut left is kept
};

QByteArray everyFileUserList(const char *section)
{
    return QStringLiteral("; NoTitle\r\n\r\n[Content]\r\nVersion=3\r\n\r\n[%1]\r\nCount=2\r\n0_Name=Eins\r\n"
                          "0_Content=/usr/bin/true\r\n1_Name=Zwei\r\n1_Content=Text\r\n")
        .arg(QLatin1String(section))
        .toLatin1();
}

// The files the clock reads from its data folder and from the settings file's folder
// (clock/ClockLifecycle.cpp, settings/MenuTrees.cpp, settings/KeyFiles.cpp,
// activities/ActivitiesWindow.cpp, activities/PlanList.cpp, reminders/ReminderManager.cpp,
// tools/UserList.cpp, protocol/AccountCorrections.cpp, protocol/MonthFile.cpp). The settings
// file itself has tests of its own (DamagedFiles): what is no file there is asked for anew.
QList<ReadFile> everyFileTable()
{
    return {
        {"Menu.akt", everyFileTree(menutrees::MenuMagic), true, true},
        {"Times.akt", everyFileTree(menutrees::TimesMagic), true, true},
        // Read when a volume is mounted or the options show them; the start empties them
        // when the settings file lacks its check values, as the one here does.
        {"DataKeyFiles.lst", everyFileList(1), false, false},
        {"BackupKeyFiles.lst", everyFileList(1), false, false},
        {QString::fromUtf8("Aktivitäten.lst"), everyFileLines({"0\tVerwaltung", "\t0\tPost", "0\tProjekt"}),
         true, true},
        {QString::fromUtf8("Aktivitäten.log"), everyFileLog(), true, true},
        {QString::fromUtf8("Aktivitäten.pln"),
         everyFileLines({"Plan\tVerwaltung\t1:00", "Plan\tProjekt\t2:00"}), false, true},
        {"Erinnern.lst", everyFileList(8), true, true},
        {"Wiederholen.lst", everyFileList(9), true, true},
        {"ToDo.lst", everyFileList(6), true, true},
        {"CountDown.lst", everyFileList(6), true, true},
        {"Launcher.lst", everyFileUserList("Launcherlist"), true, true},
        {"Clipboard.lst", everyFileUserList("ClipText"), true, true},
        {"Zeitausgleich.txt", everyFileLines({"Datum\tStunden\tNotiz", "01.01.2026\t1:00\tAusgleich"}), false,
         true},
        {everyFileMonthName(), everyFileMonth(), true, true},
    };
}

// One start and end of the clock on a data folder with one file damaged.
struct EveryFileCase {
    ReadFile file;
    Damage damage;
    QByteArray put; // the bytes put under the name (the cut forms)
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<QProcess> clock;
    enum Step { Starting, Ending, Done } step = Starting;
    QElapsedTimer since;
    QString failure;

    QString path(const QString &rel) const { return root->filePath(rel); }
    QString data(const QString &rel) const { return path(QStringLiteral("data/") + rel); }
    QString target() const { return data(file.name); }
};

bool isFileKind(const QString &path, mode_t kind)
{
    struct stat st {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

// Reads a file only when it is an ordinary one (a test that opens a FIFO would hang).
QByteArray everyFileRead(const QString &path)
{
    return isFileKind(path, S_IFREG) && QFileInfo(path).size() < 1024 * 1024 ? readFile(path) : QByteArray();
}

void prepare(EveryFileCase &c, const QList<ReadFile> &table, quint32 seed)
{
    c.root = std::make_unique<QTemporaryDir>();
    QDir().mkpath(c.path("run"));
    QFile::setPermissions(c.path("run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    writeFile(c.data("tymclock.ini"), "[Hauptfenster]\r\nFirstStartDone_Checked=True\r\n"
                                      "mnuAktivitaetenErfassen1_Checked=True\r\n[Optionen]\r\n");
    for (const ReadFile &f : table)
        writeFile(c.data(f.name), f.whole);
    const QString t = c.target();
    QFile::remove(t);
    const QByteArray native = QFile::encodeName(t);
    switch (c.damage) {
    case Damage::Fifo:
        ::mkfifo(native.constData(), 0666);
        break;
    case Damage::LinkToFifo:
        ::mkfifo(QFile::encodeName(c.path("elsewhere.fifo")).constData(), 0666);
        QFile::link(c.path("elsewhere.fifo"), t);
        break;
    case Damage::Folder:
        QDir().mkpath(t);
        break;
    case Damage::Big: {
        QFile f(t);
        if (f.open(QIODevice::WriteOnly))
            f.resize(300LL * 1024 * 1024); // sparse: no disk, no time
        break;
    }
    case Damage::Empty:
        writeFile(t, {});
        break;
    case Damage::CutAtByte:
        c.put = c.file.whole.left(1 + QRandomGenerator(seed).bounded(int(c.file.whole.size()) - 1));
        writeFile(t, c.put);
        break;
    case Damage::CutAtLineEnd: {
        const qsizetype mid = c.file.whole.indexOf('\n', c.file.whole.size() / 2);
        c.put = c.file.whole.left(mid < 0 ? c.file.whole.size() / 2 : mid + 1);
        writeFile(t, c.put);
        break;
    }
    }
}

QStringList everyFileRecords(const QString &file, const char *event, qint64 pid)
{
    QStringList out;
    const QByteArray bytes = everyFileRead(file);
    for (const QByteArray &line : bytes.split('\n')) {
        const QJsonObject r = QJsonDocument::fromJson(line).object();
        if (r.value("event").toString() == QLatin1String(event) && r.value("pid").toInteger() == pid)
            out << r.value("text").toString();
    }
    return out;
}

// Today's row of the month file with a begin of work.
bool dayInMonth(const EveryFileCase &c)
{
    const QString month = QString::fromLatin1(everyFileRead(c.data(everyFileMonthName())));
    const qsizetype at = month.indexOf(everyFileToday().toString(QStringLiteral("dd.MM.yyyy")));
    return at >= 0 && !month.mid(at, month.indexOf(u'\n', at) - at).section(u'\t', 2, 2).isEmpty();
}

bool dayState(const EveryFileCase &c, const char *key)
{
    return everyFileRead(c.data("tymclock.ini")).contains(key);
}

// The window has been shown: its first show wrote the day state.
bool shown(const EveryFileCase &c)
{
    return dayState(c, "lblVersion_Caption=");
}

void check(EveryFileCase &c)
{
    QStringList faults;
    const qint64 pid = c.clock->property("pid").toLongLong();
    const QString name = QFileInfo(c.file.name).fileName();
    const bool isMonth = c.file.name == everyFileMonthName();
    if (c.clock->exitStatus() != QProcess::NormalExit)
        faults << "the program did not end normally";
    // The day: in the month file, and the end in the day state.
    if (!isMonth && !dayInMonth(c))
        faults << "the day is not in the month file";
    if (!dayState(c,
                  ("lblProgEnde_Caption=" + everyFileToday().toString("dd.MM.yyyy")).toLatin1().constData()))
        faults << "the end of the day was not saved";
    const QStringList told = everyFileRecords(c.path("messages.log"), "message", pid) +
                             everyFileRecords(c.path("events.log"), "message box", pid);
    const auto toldOf = [&] {
        for (const QString &t : told)
            if (t.contains(name))
                return true;
        return false;
    };
    if (refusedWhole(c.damage)) {
        if (c.file.readAtStart && !toldOf())
            faults << "the user was not told of " + name;
        // What was put there stays: the program neither read it nor wrote through it.
        const bool kept = c.damage == Damage::Folder ? isFileKind(c.target(), S_IFDIR)
                          : c.damage == Damage::Fifo
                              ? isFileKind(c.target(), S_IFIFO) || isFileKind(c.target(), S_IFREG)
                          : c.damage == Damage::LinkToFifo ? isFileKind(c.path("elsewhere.fifo"), S_IFIFO)
                                                           : true;
        if (!kept)
            faults << "what stood under the name was changed";
    }
    if (!c.put.isEmpty() && c.file.cutsKept) {
        // The bytes that were there are not lost: their whole lines in the file (which a save
        // may write with headings of its own) or in a copy kept beside it, and what followed
        // the last line end likewise.
        const qsizetype end = c.put.lastIndexOf('\n') + 1;
        const QByteArray whole = c.put.left(end), tail = c.put.mid(end);
        QList<QByteArray> holders = {everyFileRead(c.target())};
        const QFileInfo t(c.target());
        for (const QString &copy : t.dir().entryList({t.fileName() + QStringLiteral(".*")}, QDir::Files))
            holders << everyFileRead(t.dir().filePath(copy));
        const auto linesIn = [&whole](const QByteArray &after) {
            if (after.startsWith(whole))
                return true;
            const QList<QByteArray> lines = whole.split('\n');
            for (qsizetype i = 1; i + 1 < lines.size(); ++i)
                if (!after.contains(lines[i]))
                    return false;
            return true;
        };
        const bool wholeKept = std::any_of(holders.cbegin(), holders.cend(), linesIn);
        const bool tailKept =
            tail.isEmpty() || std::any_of(holders.cbegin(), holders.cend(),
                                          [&tail](const QByteArray &h) { return h.contains(tail); });
        if (!wholeKept || !tailKept)
            faults << "the bytes that were there were written over";
    }
    if (!faults.isEmpty())
        c.failure = faults.join(QStringLiteral("; ")) + " (told: " + told.join(u'|') + ")";
}

// A clock under the sanitizers on a loaded machine starts in seconds; these bounds are for a
// hang, not for speed.
constexpr qint64 StartBound = 90000, EndBound = 60000;

TEST(EveryFileRead, TheClockStartsAndEndsWhateverStandsUnderTheNameOfAFileItReads)
{
    const QList<ReadFile> table = everyFileTable();
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("seed of the cuts: " + std::to_string(seed));
    std::vector<std::unique_ptr<EveryFileCase>> cases;
    for (const ReadFile &f : table)
        for (const Damage d : {Damage::Fifo, Damage::LinkToFifo, Damage::Folder, Damage::Big, Damage::Empty,
                               Damage::CutAtByte, Damage::CutAtLineEnd}) {
            auto c = std::make_unique<EveryFileCase>();
            c->file = f;
            c->damage = d;
            cases.push_back(std::move(c));
        }
    // Much of a start is waiting (the splash, the first show): more clocks than cores.
    const int parallel = qBound(4, 2 * QThread::idealThreadCount(), 8);
    size_t next = 0;
    int running = 0;
    while (next < cases.size() || running > 0) {
        while (running < parallel && next < cases.size()) {
            EveryFileCase &c = *cases[next];
            prepare(c, table, seed + quint32(next));
            ++next;
            c.clock = std::make_unique<QProcess>();
            QProcessEnvironment env = TymclockEnvironment(c.root->path());
            c.clock->setProcessEnvironment(env);
            c.clock->setProgram(QStringLiteral(TYM_PROGRAM_DIR) + QStringLiteral("/tymclock"));
            c.clock->setArguments({"/U=" + c.path("data/"), "/I=" + c.path("data/tymclock.ini")});
            c.clock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            c.clock->setStandardOutputFile(QProcess::nullDevice());
            c.clock->start();
            c.clock->waitForStarted(10000);
            c.clock->setProperty("pid", c.clock->processId());
            c.since.start();
            ++running;
        }
        QThread::msleep(100);
        for (auto &p : cases) {
            EveryFileCase &c = *p;
            if (!c.clock || c.step == EveryFileCase::Done)
                continue;
            const bool ended = c.clock->state() == QProcess::NotRunning || c.clock->waitForFinished(0);
            if (c.step == EveryFileCase::Starting) {
                if (ended)
                    c.failure = "the program ended during its start";
                else if (shown(c)) {
                    ::kill(pid_t(c.clock->processId()), SIGTERM);
                    c.step = EveryFileCase::Ending;
                    c.since.restart();
                    continue;
                } else if (c.since.elapsed() > StartBound)
                    c.failure = "the window was not shown";
            } else if (ended) {
                check(c);
            } else if (c.since.elapsed() > EndBound) {
                c.failure = "the program did not end on SIGTERM";
            }
            if (ended || !c.failure.isEmpty()) {
                c.step = EveryFileCase::Done;
                --running;
                if (c.clock->state() != QProcess::NotRunning) {
                    c.clock->kill();
                    c.clock->waitForFinished(5000);
                }
                EndProcessesUnder(c.root->path());
                if (c.failure.isEmpty())
                    c.root.reset();
            }
        }
    }
    for (const auto &c : cases)
        EXPECT_TRUE(c->failure.isEmpty()) << c->file.name.toStdString() << " as " << damageName(c->damage)
                                          << ": " << c->failure.toStdString();
}

} // namespace
