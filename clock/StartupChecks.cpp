/*
 * Reads the settings file at the start and derives from it what the start has to ask, propose or
 * book. CheckSettingsFile() settles whether this is the day's first start and whether the stored
 * passwords still belong to this user. ReadStartOptions() collects the options that
 * ProposeWorkStart() uses for a begin of work and AskAtRestart() for the question about a
 * standstill. BookStandstill() turns the answer to that question into settings and a log line. It
 * shares LastProgramEnd() with AskAtRestart(), so both work from the same end time.
 */
#include "clock/StartupChecks.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include "activities/ActivityLog.h"
#include "activities/ActivityNames.h"
#include "clock/DayState.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/IniFile.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/StoredDates.h"
#include "foundation/Texts.h"
#include "settings/Catalogue.h"

QString ProgramVersionText(const QString &fourPartVersion)
{
    const QStringList p = fourPartVersion.split(u'.');
    const QString abc = p.mid(0, 3).join(u'.');
    if (fourPartVersion.endsWith(QLatin1String(".0")))
        return fourPartVersion.left(fourPartVersion.size() - 2).left(16);
    bool ok = false;
    const int d = p.value(3).toInt(&ok);
    QString stage;
    if (!ok)
        stage = QStringLiteral("Test");
    else if (d >= 3)
        stage = QStringLiteral("Alpha");
    else if (d == 2)
        stage = QStringLiteral("Beta");
    else
        stage = QStringLiteral("RC");
    return (abc + QLatin1Char(' ') + stage).left(16);
}

// The mask keeps the low 15 bits and the OR sets bit 8, so the key lies between 256 and 32767 and
// is never 0. A checksum of 5 gives 261.
int DeriveScrambleKey(const QString &userId)
{
    // Any stable integer does; keep it positive and in the 16 bits the scrambler uses.
    return (WeightedChecksum(userId) & 0x7FFF) | 0x0100;
}

namespace
{
const QString Main = QStringLiteral("Hauptfenster");
const QString Options = QStringLiteral("Optionen");

// A start option as stored, or the options' own value while none is stored yet (the very
// first start, before the options were ever saved).
QString startOption(const TMemIniFile &ini, const QString &name)
{
    // A name the catalogue does not know is read under that name itself, with an empty text as
    // default.
    const Catalogue::Setting *row = Catalogue::find(name);
    const QString design = row ? QString::fromLatin1(row->design) : QString();
    return ini.ReadString(Options, row ? row->key() : name, design);
}

bool isTrue(const TMemIniFile &ini, const QString &name)
{
    return daystate::IsTrueText(startOption(ini, name));
}

// The fraction is cut off, not rounded: 7.9 gives 7. A name missing from the catalogue gives 0.
int minutes(const TMemIniFile &ini, const QString &name)
{
    const Catalogue::Setting *row = Catalogue::find(name);
    return row ? int(ini.ReadFloat(Options, row->key(), QString::fromLatin1(row->design).toDouble())) : 0;
}
} // namespace

// Works on the text alone, without a file. The flag only has to exist; its value, even "False",
// does not matter.
bool SettingsLackSavedParts(const QString &iniText)
{
    TMemIniFile ini;
    ini.setText(iniText);
    return !ini.ValueExists(Main, QStringLiteral("FirstStartDone_Checked")) || !ini.SectionExists(Options);
}

bool DataFolderHoldsMonthFiles(const QString &userDir)
{
    static const QRegularExpression year(QStringLiteral("^\\d{4}$"));
    const QDir data(userDir);
    for (const QString &folder : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!year.match(folder).hasMatch())
            continue;
        const QString mask = QStringLiteral("Arbeitszeit_%1??.").arg(folder);
        if (!QDir(data.filePath(folder))
                 .entryList({mask + QStringLiteral("txt"), mask + QStringLiteral("alt")}, QDir::Files)
                 .isEmpty())
            return true;
    }
    return false;
}

SettingsFileCheck CheckSettingsFile(TMemIniFile &ini, const QString &userId, int scrambleKey, TDateTime today,
                                    const QString &dateFormat, bool wizardOpen)
{
    SettingsFileCheck c;
    const QString lastStart = ini.ReadString(Main, QStringLiteral("lblLetzterStart_Caption"), QString());
    const int lastStartDay = ini.ReadInteger(Main, QStringLiteral("lblLetzterStart_Tag"), 0);
    TDateTime lastStartDate = 0;
    // The stored day number wins when there is one, as it does not depend on a date format. Only
    // without it is the text read, and a text that can't be read counts as a first start.
    c.firstStartToday = lastStartDay > 0 ? lastStartDay != int(today)
                                         : !ReadStoredDate(lastStart, dateFormat, lastStartDate) ||
                                               DateOf(lastStartDate) != DateOf(today);
    c.storedDigest = ini.ReadString(Main, QStringLiteral("DO_NOT_DELETE"), QString());
    const QString storedPcId = ini.ReadString(Main, QStringLiteral("PC-ID"), QString());
    c.firstStartDone =
        daystate::IsTrueText(ini.ReadString(Main, QStringLiteral("FirstStartDone_Checked"), QString()));
    // Has to be made with the same key as the stored digest, or the comparison below would report
    // a password where none is set.
    const QString emptyDigest = PasswordDigest(QString(), scrambleKey);
    // A missing digest or another user's PC-ID clears the stored passwords and starts over with an
    // empty one. Writing the digest and the PC-ID together makes the next check with the same user
    // take the other branch.
    if (c.storedDigest.isEmpty() || (!storedPcId.isEmpty() && storedPcId != userId)) {
        for (const char *k : {"edtPubPw_Text", "edtPubPwConfirmed_Text", "edtCCDataPw_Text",
                              "edtCCBackupPw_Text", "edtProxyPw_Text"})
            ini.WriteString(Options, QLatin1String(k), QString());
        for (int i = 1; i <= 5; ++i)
            ini.WriteString(QStringLiteral("FTP-Client"), QStringLiteral("edtFtp%1Pw_Text").arg(i),
                            QString());
        ini.WriteString(QStringLiteral("FTP-Client"), QStringLiteral("edtSocksPw_Text"), QString());
        ini.WriteString(Main, QStringLiteral("DO_NOT_DELETE"), emptyDigest);
        ini.WriteString(Main, QStringLiteral("PC-ID"), userId);
        c.storedDigest = emptyDigest;
        c.wiped = true;
        // A file without a PC-ID, such as a new one, is set up silently; the warning needs an
        // earlier PC-ID and no open wizard.
        c.warnTampered = !storedPcId.isEmpty() && !wizardOpen;
        c.passwordSet = false;
    } else {
        c.passwordSet = c.storedDigest != emptyDigest;
    }
    return c;
}

// The least standstill stays text here; AskAtRestart() parses it and handles an unreadable one.
StartOptions ReadStartOptions(const TMemIniFile &ini)
{
    StartOptions o;
    o.askAtFirstStart = isTrue(ini, QStringLiteral("rbtnStartNachfrage"));
    o.askAtRestart = isTrue(ini, QStringLiteral("rbtnRestartNachfrage"));
    o.onlyAfterStandstill = isTrue(ini, QStringLiteral("cbxRestartStillstand"));
    o.minStandstill = startOption(ini, QStringLiteral("edtRestartStillstand"));
    o.beginAtSystemStart = isTrue(ini, QStringLiteral("rbtnSystemstart"));
    o.systemOffset = minutes(ini, QStringLiteral("edtSysOffset"));
    o.programOffset = minutes(ini, QStringLiteral("edtOffset"));
    return o;
}

// Works with times of day: a start at 08:03 with an offset of 5 minutes proposes 07:58. The lower
// limit of 0 keeps 00:05 less 10 minutes at 00:00 instead of a negative time. The system start is
// proposed only if it was today; on a computer left running overnight the program start is used.
WorkStartProposal ProposeWorkStart(TDateTime now, TDateTime systemStart, const StartOptions &o)
{
    WorkStartProposal p;
    p.system = qMax(0.0, RoundToMinute(TimeOf(systemStart) - MinutesToTime(o.systemOffset)));
    p.program = qMax(0.0, RoundToMinute(TimeOf(now) - MinutesToTime(o.programOffset)));
    p.proposed = o.beginAtSystemStart && DateOf(systemStart) == DateOf(now) ? p.system : p.program;
    return p;
}

bool AskAtRestart(const StartOptions &o, const QString &lastEndText, TDateTime fileTime, TDateTime now,
                  QString &since)
{
    TDateTime minimum = now; // unreadable: the question never comes
    ReadTimeInForm(o.minStandstill, QStringLiteral("hh:nn"), minimum);
    const TDateTime lastEnd = LastProgramEnd(lastEndText, fileTime);
    // Set before the first return, so the caller has the time even when the answer is false.
    since = FormatDateTime(QStringLiteral("hh:nn"), lastEnd);
    if (!o.askAtRestart)
        return false;
    if (!o.onlyAfterStandstill)
        return true;
    // With a last end at 12:00 and a minimum of 00:30, the question comes from 12:30 on.
    return now >= lastEnd + minimum;
}

// Tries the stored form first and the general date reader only if that fails. If neither can read
// the text, or the result is not above 0, the file's time, rounded to the minute, stands in for
// the end.
TDateTime LastProgramEnd(const QString &lastEndText, TDateTime fileTime)
{
    TDateTime lastEnd = 0;
    if ((!ReadActivityBeginText(lastEndText, StoredDateFormat, lastEnd) &&
         !TryStrToDateTime(lastEndText, lastEnd)) ||
        lastEnd <= 0)
        lastEnd = RoundToMinute(fileTime);
    return lastEnd;
}

// Changes something in two cases: the standstill was work but the current activity is an absence,
// or it was an absence that the log does not already end with today. Otherwise the activity stays
// empty and neither settings nor log line are written.
StandstillBooking BookStandstill(TMemIniFile &ini, bool wasWork, bool wasAbsence, TDateTime fileTime,
                                 TDateTime today, const QString &dateFormat, const QStringList &lastLogRecord)
{
    StandstillBooking b;
    const QString current = ini.ReadString(Main, QStringLiteral("lblAktuelleAktivitaet_Caption"), QString());
    const bool away = IsActivityTextEither(current, txtAway);
    // An absence that is the log's last record is lengthened up to the new start anyway;
    // one with records after it (a short run since) is not, and the answer needs its own.
    TDateTime lastDate = 0;
    // value() gives an empty text for a field that is not there, so an empty or short record is
    // simply no match.
    const bool lastIsTodaysAbsence = IsActivityTextEither(lastLogRecord.value(0), txtAway) &&
                                     ReadStoredDate(lastLogRecord.value(1), dateFormat, lastDate) &&
                                     DateOf(lastDate) == DateOf(today);
    if (wasWork && away)
        b.activity = text(txtNotAvailable);
    else if (wasAbsence && (!away || !lastIsTodaysAbsence))
        b.activity = text(txtAway);
    if (b.activity.isEmpty())
        return b;
    b.at = RoundToMinute(
        LastProgramEnd(ini.ReadString(Main, QStringLiteral("lblProgEnde_Caption"), QString()), fileTime));
    // The settings take over the new activity with the same begin as the log line, so that both
    // agree.
    ini.WriteString(Main, QStringLiteral("lblAktBeginn_Caption"), ActivityBeginText(b.at, dateFormat));
    ini.WriteString(Main, QStringLiteral("lblAktuelleAktivitaet_Caption"), b.activity);
    const QString hhnn = FormatStored(QStringLiteral("hh:nn"), b.at);
    // Begin and end are the same minute, so the record starts with no length, as in "12:00" twice.
    // The closing tab leaves an empty last field.
    b.logLine = b.activity + u'\t' + FormatStored(dateFormat, today) + u'\t' + hhnn + u'\t' + hhnn + u'\t';
    return b;
}
