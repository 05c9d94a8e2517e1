#pragma once
// The decisions the clock window takes at its creation, before any other window exists:
// the version text, the user identity, whether the settings file belongs to this PC,
// whether to ask at the start, and the proposed begin of work.

#include <QString>
#include <QStringList>

#include "foundation/MyMd5.h"
#include "settings/ProgramPassword.h"

class TMemIniFile;
using TDateTime = double;

// "7.2.1.0" -> "7.2.1"; "7.2.1.2" -> "7.2.1 Beta"; d >= 3 "Alpha", d <= 1 "RC"; a fourth
// part that is no number gives "Test". At most 16 characters.
QString ProgramVersionText(const QString &fourPartVersion);

// The value stored for "no start password" ("DO_NOT_DELETE"); real passwords are checked
// through progpassword::Verify.
using progpassword::PasswordDigest;

// The integer key of scrambled values, derived from the user ID (the same everywhere).
int DeriveScrambleKey(const QString &userId);

struct SettingsFileCheck {
    bool firstStartToday = false;
    bool firstStartDone = false;
    bool passwordSet = false;
    bool wiped = false;        // passwords and key-file lists were cleared
    bool warnTampered = false; // the file came from another PC: tell the user (text 33)
    QString storedDigest;
};

// Checks section "Hauptfenster" of the settings file. When the file has no digest, or
// carries another PC's ID, every stored password is cleared in ini and the check values
// rewritten (the caller saves ini and empties the key-file lists when wiped is set).
SettingsFileCheck CheckSettingsFile(TMemIniFile &ini, const QString &userId, int scrambleKey, TDateTime today,
                                    const QString &dateFormat, bool wizardOpen);

// Whether the text of a settings file lacks what every saved one holds: the section
// "Hauptfenster" with "FirstStartDone_Checked" (written at the first show of the clock) and
// the section "Optionen" (written at the first check). An empty file lacks both.
bool SettingsLackSavedParts(const QString &iniText);

// Whether the data folder userDir holds a month file ("<year>/Arbeitszeit_<year><month>.txt"
// or its ".alt"): the clock has run with it.
bool DataFolderHoldsMonthFiles(const QString &userDir);

// The start options, read straight from section "Optionen".
struct StartOptions {
    bool askAtFirstStart = false;     // rbtnStartNachfrage
    bool askAtRestart = false;        // rbtnRestartNachfrage
    bool onlyAfterStandstill = false; // cbxRestartStillstand
    QString minStandstill;            // edtRestartStillstand ("hh:nn"); "" = the current time
    bool beginAtSystemStart = false;  // rbtnSystemstart
    int systemOffset = 0;             // edtSysOffset (minutes)
    int programOffset = 0;            // edtOffset (minutes)
};
StartOptions ReadStartOptions(const TMemIniFile &ini);

struct WorkStartProposal {
    TDateTime system = 0;   // time of day
    TDateTime program = 0;  // time of day
    TDateTime proposed = 0; // the one to use
};
WorkStartProposal ProposeWorkStart(TDateTime now, TDateTime systemStart, const StartOptions &o);

// Whether to ask at a later start; since gets the last program end "hh:nn".
// lastEndText is "lblProgEnde_Caption"; fileTime the settings file's modification time.
bool AskAtRestart(const StartOptions &o, const QString &lastEndText, TDateTime fileTime, TDateTime now,
                  QString &since);

// The last program end ("lblProgEnde_Caption"); the settings file's time, to the minute,
// when that is empty, unreadable or 0.
TDateTime LastProgramEnd(const QString &lastEndText, TDateTime fileTime);

// The answer of the restart question books the time the program stood still: as work,
// when the stored current activity is an absence, a "NICHT VERFÜGBAR" record begins at the
// last program end; as absence, an absence record begins there, unless the log's last
// record (lastLogRecord, its cells) is an absence of today, which the program's new start
// lengthens up to now anyway. An absence still the current activity with other records
// after it (a short run of the program since) is booked again, so that the answer counts.
// The record becomes the current activity of section "Hauptfenster" in ini and one line of
// the activity log (activity, today, begin, end, each followed by a TAB), which the log
// lengthens when the program's own record follows it. activity is empty when nothing is
// to be booked.
struct StandstillBooking {
    QString activity;
    TDateTime at = 0;
    QString logLine; // without the line end
};
StandstillBooking BookStandstill(TMemIniFile &ini, bool wasWork, bool wasAbsence, TDateTime fileTime,
                                 TDateTime today, const QString &dateFormat,
                                 const QStringList &lastLogRecord);
