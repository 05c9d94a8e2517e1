// A real tymclock started and ended on files that were damaged or swapped behind its back: a
// month file cut off, a settings file cut off or swollen, a FIFO put in place of the settings
// file while it runs, and the end of the session while a message box waits for its click.
// Nothing that was there is lost, the user is told, and the day is saved.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

#include "tests/clock/TymclockProcess.h"
#include "tests/common/TestFiles.h"

namespace
{

class DamagedFiles : public TymclockProcesses
{
protected:
    void SetUp() override
    {
        TymclockProcesses::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("data")));
        today = QDate::currentDate();
    }

    QString monthFile(const char *suffix) const
    {
        return path(QStringLiteral("data/%1/Arbeitszeit_%1%2%3")
                        .arg(today.year())
                        .arg(today.month(), 2, 10, QLatin1Char('0'))
                        .arg(QLatin1String(suffix)));
    }

    static QString note(int day) { return QStringLiteral("Tag-%1").arg(day, 2, 10, QLatin1Char('0')); }

    // This month as the program writes it, with a note on every day.
    QByteArray wholeMonth() const
    {
        const auto line = [](const QStringList &fields) {
            return fields.join(u'\t') + QStringLiteral("\t\r\n");
        };
        QString text =
            line({QStringLiteral("Mon %1").arg(today.year()), "Tag", "Beginn", "Pause", "Abwesend", "Ende",
                  "Arbeitszeit", "Plan-AZ", QString::fromUtf8("Überzeit"), "Notiz", "DD.MM.YYYY", "U"});
        for (int d = 1; d <= today.daysInMonth(); ++d)
            text += line({QDate(today.year(), today.month(), d).toString(QStringLiteral("dd.MM.yyyy")), "Xx",
                          "", "", "", "", "", "", "", note(d), "-"});
        text += line({"Summe", "", "", "0:00", "0:00", "", "0:00", "0:00", "0:00", "", "-"});
        text += line({"Durchschnitt", "", "", "", "", "", "", "", "", ""});
        text += QStringLiteral("Erstellt mit der KVX:QORB 5.2.1");
        return text.toLatin1();
    }

    // Settings of an earlier run: no questions of a first start.
    static constexpr char EarlierRun[] = "[Hauptfenster]\r\nFirstStartDone_Checked=True\r\n[Optionen]\r\n";
    void writeSettings(const QByteArray &bytes = EarlierRun) { writeFile(path("data/tymclock.ini"), bytes); }

    // The clock window has been shown: its first show saved the day state.
    bool waitShown()
    {
        return waitUntil([&] { return readFile(path("data/tymclock.ini")).contains("lblVersion_Caption="); },
                         60000);
    }

    void endBySession(QProcess *clock)
    {
        signal(clock, "TERM");
        ASSERT_TRUE(clock->waitForFinished(60000))
            << "the program did not end; last message box: "
            << texts(path("events.log"), "message box", pid(clock)).join(u'|').toStdString();
        EXPECT_EQ(clock->exitStatus(), QProcess::NormalExit);
        // The client the clock started beside itself ends too, before the next case's files.
        EndProcessesUnder(tmp.path());
    }

    QStringList messages(QProcess *clock) const { return texts(path("messages.log"), "message", pid(clock)); }

    QStringList keptCopies(const QString &file) const
    {
        const QFileInfo f(file);
        return f.dir().entryList({f.fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
    }

    QDate today;
};

// Cut anywhere, the current month file is never written over its whole earlier version:
// every day stays in the month file or in ".alt", the cut bytes are kept beside them, and
// the user is told which file it was.
TEST_F(DamagedFiles, ATornMonthFileLosesNoDayThroughAStartAndAnEnd)
{
    const QByteArray whole = wholeMonth();
    struct Cut {
        const char *name;
        qsizetype at;
        bool earlierVersion; // a whole ".alt" beside it
    };
    const QList<Cut> cuts = {
        {"inside a day row", whole.indexOf(note(10).toLatin1()) + 3, true},
        {"before the sums", whole.indexOf("Summe"), true},
        {"before the footer", whole.indexOf("Erstellt"), true},
        {"inside the footer", whole.indexOf("Erstellt") + 7, true},
        {"inside a day row, no earlier version", whole.indexOf(note(10).toLatin1()) + 3, false},
    };
    for (const Cut &cut : cuts) {
        SCOPED_TRACE(cut.name);
        QDir(path("data")).removeRecursively();
        writeSettings();
        const QByteArray torn = whole.left(cut.at);
        writeFile(monthFile(".txt"), torn);
        if (cut.earlierVersion)
            writeFile(monthFile(".alt"), whole);

        QProcess *clock = start({});
        ASSERT_TRUE(waitShown());
        endBySession(clock);

        const QString txt = QString::fromLatin1(readFile(monthFile(".txt")));
        const QString alt = QString::fromLatin1(readFile(monthFile(".alt")));
        for (int d = 1; d <= today.daysInMonth(); ++d) {
            const bool beforeCut = whole.indexOf(note(d).toLatin1()) + note(d).size() <= cut.at;
            if (cut.earlierVersion || beforeCut) {
                EXPECT_TRUE(txt.contains(note(d)) || alt.contains(note(d))) << note(d).toStdString();
            }
            if (beforeCut) {
                EXPECT_TRUE(txt.contains(note(d))) << note(d).toStdString();
            }
        }
        const QStringList kept = keptCopies(monthFile(".txt"));
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(readFile(QFileInfo(monthFile(".txt")).dir().filePath(kept.first())), torn);
        const QStringList told = messages(clock);
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().contains(QFileInfo(monthFile(".txt")).fileName()));
        EXPECT_TRUE(told.first().contains(kept.first()));
    }
}

// A settings file cut inside a section, cut on a line end, emptied beside month files, or with
// 30 MB appended: its bytes are set aside and the user is told, instead of the new user's
// wizard coming up and the save writing over what was left, or the swollen file being read
// and written back larger.
TEST_F(DamagedFiles, ADamagedSettingsFileIsSetAsideAndNamed)
{
    const QByteArray whole = "[Optionen]\r\nedtOffset_Text=7\r\nedtSysOffset_Text=3\r\n"
                             "[Hauptfenster]\r\nFirstStartDone_Checked=True\r\n";
    struct Damage {
        const char *name;
        QByteArray bytes;
        bool keptInPlace; // what was read goes on in the settings file
    };
    const QList<Damage> damages = {
        {"cut inside a section", whole.left(whole.indexOf("edtSysOffset") + 5), true},
        {"cut on a line end", whole.left(whole.indexOf("edtSysOffset")), true},
        {"cut before a section", whole.left(whole.indexOf("[Hauptfenster]")), true},
        {"cut to nothing", QByteArray(), false},
        {"30 MB appended", whole + QByteArray(30 * 1024 * 1024, 'x') + "\r\n", false},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.name);
        QDir(path("data")).removeRecursively();
        writeSettings(damage.bytes);
        // The clock has run with this data folder.
        writeFile(monthFile(".txt"), wholeMonth());
        QFile::remove(path("events.log"));

        QProcess *clock = start({});
        ASSERT_TRUE(waitShown());
        endBySession(clock);

        const QString ini = path("data/tymclock.ini");
        const QStringList kept = keptCopies(ini);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(readFile(path("data/") + kept.first()), damage.bytes);
        EXPECT_EQ(QFileInfo(path("data/") + kept.first()).permissions() & 0x0077, 0);
        const QStringList told = messages(clock);
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().contains(ini));
        EXPECT_TRUE(told.first().contains(kept.first()));

        const QByteArray after = readFile(ini);
        EXPECT_LT(after.size(), 1024 * 1024);
        EXPECT_TRUE(after.contains("lblProgEnde_Caption=" + today.toString("dd.MM.yyyy").toLatin1()))
            << "the day state was not saved";
        if (damage.keptInPlace) {
            EXPECT_TRUE(after.contains("edtOffset_Text=7")) << "what stood before the cut was lost";
        }
        EXPECT_FALSE(texts(path("events.log"), "closed at end", pid(clock)).contains("frmAssistent"))
            << "the new user's wizard came up";
    }
}

// A new user's settings (none, or one a first start left before the clock window showed) in a
// data folder without month files are no damage: the wizard comes up, and nothing is said or
// kept.
TEST_F(DamagedFiles, ANewUsersSettingsAreNoDamage)
{
    struct Start {
        const char *name;
        std::optional<QByteArray> settings;
    };
    const QList<Start> starts = {
        {"no settings file", std::nullopt},
        {"an empty settings file", QByteArray()},
        {"a first start that did not reach the window", QByteArray("[Optionen]\r\n[Hauptfenster]\r\n")},
    };
    for (const Start &s : starts) {
        SCOPED_TRACE(s.name);
        QDir(path("data")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(path("data")));
        if (s.settings)
            writeSettings(*s.settings);
        QFile::remove(path("events.log"));

        QProcess *clock = start({});
        ASSERT_TRUE(waitShown());
        endBySession(clock);

        EXPECT_TRUE(keptCopies(path("data/tymclock.ini")).isEmpty());
        EXPECT_TRUE(messages(clock).isEmpty()) << messages(clock).join(u'|').toStdString();
        EXPECT_TRUE(texts(path("events.log"), "closed at end", pid(clock)).contains("frmAssistent"))
            << "the new user's wizard did not come up";
    }
}

// A FIFO put in place of the settings file while the clock runs: the end neither hangs in
// the FIFO nor writes over it, and the day goes into the month file.
TEST_F(DamagedFiles, AFifoInPlaceOfTheSettingsFileDoesNotHoldTheEnd)
{
    writeSettings();
    QProcess *clock = start({});
    ASSERT_TRUE(waitShown());
    const QString ini = path("data/tymclock.ini");
    ASSERT_TRUE(QFile::rename(ini, ini + ".moved"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    QFile::remove(monthFile(".txt"));

    endBySession(clock);

    const QString month = QString::fromLatin1(readFile(monthFile(".txt")));
    const QString day = today.toString(QStringLiteral("dd.MM.yyyy"));
    const qsizetype at = month.indexOf(day);
    ASSERT_GE(at, 0) << "the day was not saved";
    const QStringList fields = month.mid(at, month.indexOf(u'\n', at) - at).split(u'\t');
    EXPECT_FALSE(fields.value(2).isEmpty()) << "no begin of work in " << fields.join(u'|').toStdString();
    struct stat st {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(ini).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was written over";
}

// The session ends while a message box of the start waits for its click: the program ends
// and saves the day; before the day is read it saves nothing, so the stored day stays.
TEST_F(DamagedFiles, TheSessionEndWhileAMessageBoxWaitsSavesTheDay)
{
    const int todayNumber = int(QDate(1899, 12, 30).daysTo(today));
    const QByteArray storedDay = "[Hauptfenster]\r\nFirstStartDone_Checked=True\r\nlblLetzterStart_Tag=" +
                                 QByteArray::number(todayNumber) + "\r\nedtArbeitsbeginn_Text=6:17\r\n";
    struct Box {
        const char *name;
        QByteArray settings;
        QByteArray month;
        bool dayRead; // the box comes after the day was read
    };
    const QByteArray whole = wholeMonth();
    const QList<Box> boxes = {
        {"the day of an earlier end was not written",
         storedDay + "lblNichtGeschrieben_Caption=01.01.2020\r\n",
         {},
         true},
        {"the month file is cut off (before the day is read)", storedDay, whole.left(whole.indexOf("Summe")),
         false},
    };
    env.remove("TYM_TEST_MESSAGE_LOG"); // real message boxes
    for (const Box &box : boxes) {
        SCOPED_TRACE(box.name);
        QDir(path("data")).removeRecursively();
        writeSettings(box.settings);
        if (!box.month.isEmpty())
            writeFile(monthFile(".txt"), box.month);
        QProcess *clock = start({});
        ASSERT_TRUE(
            waitUntil([&] { return !texts(path("events.log"), "message box", pid(clock)).isEmpty(); }, 60000))
            << "no message box came up";

        endBySession(clock);

        const QByteArray ini = readFile(path("data/tymclock.ini"));
        EXPECT_TRUE(ini.contains("edtArbeitsbeginn_Text=6:17\r\n")) << "the stored day was written over";
        if (!box.dayRead)
            continue;
        EXPECT_TRUE(ini.contains("lblProgEnde_Caption=" + today.toString("dd.MM.yyyy").toLatin1()))
            << "the day state was not saved:\n"
            << ini.toStdString();
        EXPECT_TRUE(ini.contains("lblNichtGeschrieben_Caption=\r\n")) << "the day was not written";
        const QString month = QString::fromLatin1(readFile(monthFile(".txt")));
        const qsizetype at = month.indexOf(today.toString(QStringLiteral("dd.MM.yyyy")));
        ASSERT_GE(at, 0);
        EXPECT_EQ(month.mid(at).section(u'\t', 2, 2), QStringLiteral("6:17"));
    }
}

// Each signal that ends a session (a logout, a shutdown, Ctrl+C, a terminal that hangs up)
// ends the clock with its end: the end of the day is stored.
TEST_F(DamagedFiles, EverySignalThatEndsASessionSavesTheDay)
{
    for (const char *sig : {"TERM", "INT", "HUP"}) {
        SCOPED_TRACE(sig);
        QDir(path("data")).removeRecursively();
        writeSettings();
        QProcess *clock = start({});
        ASSERT_TRUE(waitShown());
        signal(clock, sig);
        ASSERT_TRUE(clock->waitForFinished(60000)) << "the program did not end";
        EXPECT_EQ(clock->exitStatus(), QProcess::NormalExit) << "killed by the signal, without its end";
        EndProcessesUnder(tmp.path());
        EXPECT_TRUE(readFile(path("data/tymclock.ini"))
                        .contains("lblProgEnde_Caption=" + today.toString("dd.MM.yyyy").toLatin1()))
            << "the end was not saved";
    }
}

// The saves of the end fail (the data folder's drive is gone and a file stands in its place,
// so every write into it fails, as on a full disk, also for the superuser): no box holds the
// end, which finishes, and the next start names what was not saved: the activity log and
// the day.
TEST_F(DamagedFiles, SavesThatFailAtTheEndAreNamedAtTheNextStart)
{
    writeSettings("[Hauptfenster]\r\nFirstStartDone_Checked=True\r\nmnuAktivitaetenErfassen1_Checked=True\r\n"
                  "[Optionen]\r\n");
    writeFile(path(QString::fromUtf8("data/Aktivitäten.lst")), "0\tVerwaltung\r\n\t0\tPost\r\n");
    const QProcessEnvironment logged = env;
    env.remove("TYM_TEST_MESSAGE_LOG"); // real message boxes, as at a real end
    QProcess *clock = start({});
    ASSERT_TRUE(waitShown());
    ASSERT_TRUE(
        waitUntil([&] { return QFileInfo::exists(path(QString::fromUtf8("data/Aktivitäten.log"))); }, 30000))
        << "no activity is recorded";
    const auto present = [&](bool on) {
        if (on) {
            QFile::remove(path("data"));
            QDir().rename(path("data.away"), path("data"));
        } else {
            QDir().rename(path("data"), path("data.away"));
            writeFile(path("data"), "no folder");
        }
    };
    present(false);
    signal(clock, "TERM");
    const bool ended = clock->waitForFinished(60000);
    present(true);
    ASSERT_TRUE(ended) << "the end is held; boxes: "
                       << texts(path("events.log"), "message box", pid(clock)).join(u'|').toStdString();
    EXPECT_EQ(clock->exitStatus(), QProcess::NormalExit);
    EndProcessesUnder(tmp.path());

    env = logged;
    QProcess *next = start({});
    ASSERT_TRUE(waitUntil([&] { return !messages(next).isEmpty(); }, 60000)) << "the next start said nothing";
    const QString told = messages(next).join(u'|');
    EXPECT_TRUE(told.contains(QString::fromUtf8("Aktivitäten.log"))) << told.toStdString();
    EXPECT_TRUE(told.contains(today.toString(QStringLiteral("dd.MM.yyyy")))) << told.toStdString();
    endBySession(next);
    // Told once.
    QByteArray ini = readFile(path("data/tymclock.ini"));
    ini.replace("lblVersion_Caption=", "lblVersionCaptionBefore=");
    writeFile(path("data/tymclock.ini"), ini);
    QProcess *third = start({});
    ASSERT_TRUE(waitShown());
    endBySession(third);
    EXPECT_TRUE(messages(third).isEmpty()) << messages(third).join(u'|').toStdString();
}

} // namespace
