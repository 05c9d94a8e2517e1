#!/usr/bin/env python3
"""Give the remaining German file, class, global-pointer and test-suite names English ones.

One folder at a time, bottom up:

    python3 scripts/rename-english.py --folder foundation [--dry-run] [--commit]
    python3 scripts/rename-english.py --all [--dry-run] [--commit]

For each row of the tables below that belongs to the folder it
  * moves the unit's .h and .cpp (whichever exist) and its test files with `git mv`;
  * rewrites `#include "folder/Old.h"`, a folder-local `#include "Old.h"` and `#include "Old.moc"`;
  * replaces class, pointer and suite names as whole words in code and comments, never inside
    a string or character literal (raw strings included): what sits in a literal is stored data
    (objectNames, ini sections and keys, link constants) and keeps its name;
  * rewrites `folder/Old.h|.cpp` paths and suite names in CMake files and scripts (filter lists).

It refuses a folder, changing nothing, when a row's new file already exists next to the old one,
when a new class, pointer or suite name is already taken in the code, and when an old class or
pointer name appears inside a string literal that is not one of the stored names listed in
STORED_LITERALS: each of those needs a person to decide. A row already carried out (old name gone,
new name present) is skipped, so a second run on a merged tree changes nothing. With --commit the
folder gets two commits: the moves alone (so `git log --follow` sees plain renames), then the edits.
Only the standard library is used.
"""

import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys

ORDER = ["foundation", "tools", "settings", "protocol", "activities", "reminders", "exchange", "clock",
         "client", "companions"]

# Units: (folder, old path stem, new path stem, [(old test stem, new test stem), ...]).
# The .h and the .cpp of a stem move together; split-off files already carry English names.
FILES = [
    ("foundation", "foundation/Akku", "foundation/Battery", [("tests/foundation/AkkuTest", "tests/foundation/BatteryTest")]),
    ("foundation", "foundation/Meldung", "foundation/QueuedMessages",
     [("tests/foundation/MeldungTest", "tests/foundation/QueuedMessagesTest")]),
    ("foundation", "foundation/Mond", "foundation/Moon", [("tests/foundation/MondTest", "tests/foundation/MoonTest")]),
    ("foundation", "foundation/Var_und_Const", "foundation/ProgramState", []),
    ("foundation", "foundation/Var_und_Const_Common", "foundation/ProgramStateCommon", []),
    ("foundation", "foundation/Tools_Common", "foundation/CommonTools", []),
    ("foundation", "foundation/Tools_ListView", "foundation/ListViewTools",
     [("tests/foundation/Tools_ListViewTest", "tests/foundation/ListViewToolsTest")]),
    ("foundation", "foundation/Tools_ListViewTree", "foundation/ListViewTreeTools", []),

    ("tools", "tools/Variablen", "tools/MacroQueryDialog", [("tests/tools/VariablenTest", "tests/tools/MacroQueryDialogTest")]),
    ("tools", "tools/MakroErstellen", "tools/MacroEditor", []),
    ("tools", "tools/ProgAuswahl", "tools/ProgramEntryDialog", []),
    ("tools", "tools/Zeitrechner", "tools/CalculatorWindow", []),

    ("settings", "settings/Optionen", "settings/OptionsWindow", [("tests/settings/OptionenTest", "tests/settings/OptionsWindowTest")]),
    ("settings", "settings/Pflege", "settings/PositionFilesWindow",
     [("tests/settings/PflegeTest", "tests/settings/PositionFilesWindowTest")]),

    ("protocol", "protocol/Protokoll", "protocol/ProtocolWindow", [("tests/protocol/ProtokollTest", "tests/protocol/ProtocolWindowTest")]),
    ("protocol", "protocol/ProtokollPages", "protocol/ProtocolPages", []),
    ("protocol", "protocol/ProtokollListen", "protocol/ProtocolAccountsPage", []),
    ("protocol", "protocol/ProtokollVormonate", "protocol/ProtocolPreviousMonthsPage", []),
    ("protocol", "protocol/ProtokollJahre", "protocol/ProtocolOverviewPage", []),
    ("protocol", "protocol/Abwesenheiten", "protocol/AbsenceWindow", []),
    ("protocol", "protocol/Datumsformat", "protocol/DateFormatDialog",
     [("tests/protocol/DatumsformatTest", "tests/protocol/DateFormatDialogTest")]),
    ("protocol", "protocol/Feiertage", "protocol/HolidayRules", [("tests/protocol/FeiertageTest", "tests/protocol/HolidayRulesTest")]),
    ("protocol", "protocol/JahresGrid", "protocol/YearGrid", [("tests/protocol/JahresGridTest", "tests/protocol/YearGridTest")]),
    ("protocol", "protocol/Quotierung", "protocol/HolidayWindow", [("tests/protocol/QuotierungTest", "tests/protocol/HolidayWindowTest")]),

    ("activities", "activities/Aktiv_Plan", "activities/PlanDialog", []),
    ("activities", "activities/Aktiv_PlanLoeschen", "activities/PlanDeleteDialog", []),
    ("activities", "activities/Aktivitaeten", "activities/ActivitiesWindow",
     [("tests/activities/AktivitaetenTest", "tests/activities/ActivitiesWindowTest")]),
    ("activities", "activities/AktivitaetenAufzeichnungen", "activities/ActivitiesRecordsPage", []),
    ("activities", "activities/AktivitaetenAuswertung", "activities/ActivitiesAnalysisPage", []),
    ("activities", "activities/AktivitaetenDefinitionen", "activities/ActivitiesDefinitionsPage", []),
    ("activities", "activities/AktivitaetenPlanung", "activities/ActivitiesPlanningPage", []),
    ("activities", "activities/ChangeAkt", "activities/ReplaceActivityDialog", []),
    ("activities", "activities/FragAkt", "activities/ActivityChooser", []),
    ("activities", "activities/ZeitenAnpassen", "activities/AdjustTimesDialog", []),

    ("reminders", "reminders/Aktiv_Erinnern", "reminders/ReminderWindow", []),
    ("reminders", "reminders/Arbeitsende", "reminders/WorkEndPrompt", []),
    ("reminders", "reminders/Aufgaben_Plan", "reminders/TaskPlanDialog", []),
    ("reminders", "reminders/CountDown_Plan", "reminders/CountDownPlanDialog", []),
    ("reminders", "reminders/Meldung", "reminders/NoticeDialog", []),
    # PauseNotice is taken: the break reminders' interface that the dialog serves.
    ("reminders", "reminders/PausenMeldung", "reminders/PauseNoticeDialog", []),
    ("reminders", "reminders/RoterRahmen", "reminders/RedFrame", []),
    # WeekOverview moves first: its name is free before the window takes a name next to it.
    ("reminders", "reminders/WeekOverview", "reminders/WeekTable", []),
    ("reminders", "reminders/Wochenuebersicht", "reminders/WeekOverviewWindow", []),

    ("exchange", "exchange/Exportieren", "exchange/ExportWindow", []),
    ("exchange", "exchange/Trans", "exchange/TransformDialog", []),
    ("exchange", "exchange/FTP_QOR", "exchange/FtpClientWindow", []),

    ("clock", "clock/Assistent", "clock/SetupWizard", []),
    ("clock", "clock/Beenden", "clock/ClosingNotice", []),
    ("clock", "clock/Main_Werkuhr", "clock/ClockWindow", []),
    ("clock", "clock/Starten", "clock/StartDialog", []),

    ("client", "client/Client_Werkuhr", "client/ClientWindow", []),
    ("client", "client/FragAktClient", "client/ClientActivityChooser", []),

    ("companions", "companions/stopwatch/Main_uhr", "companions/stopwatch/StopwatchWindow", []),
]

# Classes: (folder, old, new). A window is named for what it is and loses the Tfrm prefix;
# English classes that carry the T prefix keep it.
CLASSES = [
    ("foundation", "TMeldung", "QueuedMessages"),
    ("foundation", "TfrmIcons", "IconsWindow"),

    ("tools", "TfrmSwitcher", "SelectorWindow"),
    ("tools", "TfrmVariablen", "MacroQueryDialog"),
    ("tools", "TfrmMakro", "MacroEditor"),
    ("tools", "TfrmText", "TextBlockEditor"),
    ("tools", "TfrmProgrammauswahl", "ProgramEntryDialog"),
    ("tools", "TfrmPasswortauswahl", "PasswordEntryDialog"),
    ("tools", "TfrmZeitenrechner", "CalculatorWindow"),

    ("settings", "TfrmOptionen", "OptionsWindow"),
    ("settings", "TfrmKeyFiles", "KeyFilesDialog"),
    ("settings", "TfrmVCSettings", "VeraCryptDialog"),
    ("settings", "TfrmPwChange", "PasswordDialog"),
    ("settings", "TfrmMainIni", "MainIniDialog"),
    ("settings", "TfrmPflege", "PositionFilesWindow"),
    ("settings", "TfrmScaleBy", "ScalePreviewWindow"),

    ("protocol", "TfrmProtokoll", "ProtocolWindow"),
    ("protocol", "TfrmAbwesenheiten", "AbsenceWindow"),
    ("protocol", "TfrmImportAwh", "AbsenceImportDialog"),
    ("protocol", "TfrmDatumsformat", "DateFormatDialog"),
    ("protocol", "TfrmQuotierung", "HolidayWindow"),

    ("activities", "TfrmAktivitaeten", "ActivitiesWindow"),
    ("activities", "TfrmAktChange", "ReplaceActivityDialog"),
    ("activities", "TfrmAktivitaetenauswahl", "ActivityChooser"),
    ("activities", "TfrmZeiten", "AdjustTimesDialog"),
    ("activities", "TfrmPlanung", "PlanDialog"),
    ("activities", "TfrmPlanLoeschen", "PlanDeleteDialog"),
    ("activities", "TfrmAbfrage", "ActivityQueryDialog"),

    ("reminders", "TfrmPlanErinnerung", "ReminderWindow"),
    ("reminders", "TfrmArbeitsende", "WorkEndPrompt"),
    ("reminders", "TfrmUnveraendert", "UnchangedDayNotice"),
    ("reminders", "TfrmAufgabenPlan", "TaskPlanDialog"),
    ("reminders", "TfrmCountDownPlan", "CountDownPlanDialog"),
    ("reminders", "TfrmMeldung", "NoticeDialog"),
    ("reminders", "TfrmPause", "PauseNoticeDialog"),
    ("reminders", "TfrmRahmen", "RedFrame"),
    ("reminders", "TfrmWoche", "WeekOverviewWindow"),
    ("reminders", "TfrmTimer", "MiniTimerWindow"),
    ("reminders", "TfrmNochmal", "RepeatTimerDialog"),
    ("reminders", "TfrmTimers", "EightTimersWindow"),
    ("reminders", "TfrmEspeak", "SpeechWindow"),

    ("exchange", "TfrmExport", "ExportWindow"),
    ("exchange", "TfrmTrans", "TransformDialog"),
    ("exchange", "TfrmDebugInfo", "DebugInfoWindow"),
    ("exchange", "TfrmFtpClient", "FtpClientWindow"),
    ("exchange", "TfrmGetInfoFile", "InfoFileWindow"),
    ("exchange", "TfrmUpdate", "UpdateWindow"),

    ("clock", "TfrmUhr", "ClockWindow"),
    ("clock", "TfrmStart", "StartDialog"),
    ("clock", "TfrmAssistent", "SetupWizard"),
    ("clock", "TfrmBeenden", "ClosingNotice"),
    ("clock", "TfrmResume", "ResumeDialog"),

    ("client", "TfrmQorClient", "ClientWindow"),
    ("client", "TfrmFragAktClient", "ClientActivityChooser"),

    ("companions", "TfrmKVXStop", "StopwatchWindow"),
    ("companions", "TfrmLanguage", "StopwatchLanguageDialog"),
    ("companions", "TfrmCfg", "SaverSettingsDialog"),
    ("companions", "TfrmScrn", "SaverWindow"),
    ("companions", "TfrmQorbStarter", "StarterWindow"),
]

# Global window pointers: (folder, old, new); they follow their class.
POINTERS = [
    ("foundation", "frmIcons", "iconsWindow"),

    ("tools", "frmSwitcher", "selectorWindow"),
    ("tools", "frmProgStarter", "programPicker"),
    ("tools", "frmMakroStarter", "macroPicker"),
    ("tools", "frmTextbausteine", "textBlockPicker"),
    ("tools", "frmClipboard", "clipboardPicker"),
    ("tools", "frmPasswort", "passwordPicker"),
    ("tools", "frmRecent", "recentPicker"),
    ("tools", "frmVariablen", "macroQueryDialog"),
    ("tools", "frmMakro", "macroEditor"),
    ("tools", "frmText", "textBlockEditor"),
    ("tools", "frmProgrammauswahl", "programEntryDialog"),
    ("tools", "frmPasswortauswahl", "passwordEntryDialog"),
    ("tools", "frmZeitenrechner", "calculatorWindow"),

    ("settings", "frmOptionen", "optionsWindow"),
    ("settings", "frmKeyFiles", "keyFilesDialog"),
    ("settings", "frmVCSettings", "veraCryptDialog"),
    ("settings", "frmPwChange", "passwordDialog"),
    ("settings", "frmMainIni", "mainIniDialog"),
    ("settings", "frmPflege", "positionFilesWindow"),

    ("protocol", "frmProtokoll", "protocolWindow"),
    ("protocol", "frmAbwesenheiten", "absenceWindow"),
    ("protocol", "frmImportAwh", "absenceImportDialog"),
    ("protocol", "frmDatumsformat", "dateFormatDialog"),
    ("protocol", "frmQuotierung", "holidayWindow"),

    ("activities", "frmAktivitaeten", "activitiesWindow"),
    ("activities", "frmAktChange", "replaceActivityDialog"),
    ("activities", "frmAktivitaetenauswahl", "activityChooser"),
    ("activities", "frmZeiten", "adjustTimesDialog"),
    ("activities", "frmPlanung", "planDialog"),
    ("activities", "frmPlanLoeschen", "planDeleteDialog"),
    ("activities", "frmAbfrage", "activityQueryDialog"),

    ("reminders", "frmPlanErinnerung", "reminderWindow"),
    ("reminders", "frmArbeitsende", "workEndPrompt"),
    ("reminders", "frmUnveraendert", "unchangedDayNotice"),
    ("reminders", "frmAufgabenPlan", "taskPlanDialog"),
    ("reminders", "frmCountDownPlan", "countDownPlanDialog"),
    ("reminders", "frmMeldung", "noticeDialog"),
    ("reminders", "frmPause", "pauseNoticeDialog"),
    ("reminders", "frmRahmen", "redFrame"),
    ("reminders", "frmWoche", "weekOverviewWindow"),
    ("reminders", "frmTimer", "miniTimerWindow"),
    ("reminders", "frmNochmal", "repeatTimerDialog"),
    ("reminders", "frmTimers", "eightTimersWindow"),
    ("reminders", "frmEspeak", "speechWindow"),

    ("exchange", "frmExport", "exportWindow"),
    ("exchange", "frmTrans", "transformDialog"),
    ("exchange", "frmDebugInfo", "debugInfoWindow"),
    ("exchange", "frmFtpClient", "ftpClientWindow"),
    ("exchange", "frmGetInfoFile", "infoFileWindow"),
    ("exchange", "frmUpdate", "updateWindow"),

    ("clock", "frmUhr", "clockWindow"),
    ("clock", "frmStart", "startDialog"),
    ("clock", "frmAssistent", "setupWizard"),
    ("clock", "frmBeenden", "closingNotice"),
    ("clock", "frmResume", "resumeDialog"),

    ("client", "frmQorClient", "clientWindow"),
    ("client", "frmFragAktClient", "clientActivityChooser"),
]

# GoogleTest suites (and their fixture classes): (folder, old, new). German suites follow their
# file; an English suite that carries the name a window class is about to take moves aside.
SUITES = [
    ("foundation", "MeldungTest", "QueuedMessagesTest"),
    ("foundation", "Mond", "MoonPhases"),

    ("tools", "CalculatorWindow", "CalculatorWindowTest"),

    ("settings", "OptionenTest", "OptionsWindowTest"),
    ("settings", "PflegeWindow", "PositionFilesWindowTest"),
    ("settings", "MainIniDialog", "MainIniDialogTest"),
    ("settings", "PasswordDialog", "PasswordDialogTest"),

    ("protocol", "ProtokollTest", "ProtocolWindowTest"),
    ("protocol", "ProtokollWindowTest", "ProtocolWindowShownTest"),
    ("protocol", "DatumsformatTest", "DateFormatDialogTest"),
    ("protocol", "FeiertageTest", "HolidayRulesTest"),
    ("protocol", "JahresGridTest", "YearGridTest"),
    ("protocol", "QuotierungTest", "HolidayWindowTest"),

    ("activities", "AktivitaetenWindow", "ActivitiesWindowTest"),

    ("reminders", "ReminderWindow", "ReminderWindowTest"),
    ("reminders", "RedFrame", "RedFrameTest"),
    ("reminders", "MiniTimerWindow", "MiniTimerWindowTest"),
    ("reminders", "EightTimersWindow", "EightTimersWindowTest"),

    ("exchange", "ExportWindow", "ExportWindowTest"),
    ("exchange", "DebugInfoWindow", "DebugInfoWindowTest"),
    ("exchange", "FtpClientWindow", "FtpClientWindowTest"),
    ("exchange", "UpdateWindow", "UpdateWindowTest"),

    ("clock", "StartDialog", "StartDialogTest"),

    ("client", "ClientWindow", "ClientWindowTest"),

    ("companions", "StopwatchWindow", "StopwatchWindowTest"),
    ("companions", "SaverWindow", "SaverWindowTest"),
    ("companions", "StarterWindow", "StarterWindowTest"),
]

# String literals that hold an old name on purpose: they are stored or exchanged, and must
# read the same after the rename. Whole literal contents, exactly.
STORED_LITERALS = {
    # objectNames: settings keys, positions and translations are found by them.
    "frmIcons", "frmSwitcher", "frmProgStarter", "frmMakroStarter", "frmTextbausteine", "frmClipboard",
    "frmPasswort", "frmRecent", "frmVariablen", "frmMakro", "frmText", "frmProgrammauswahl",
    "frmPasswortauswahl", "frmZeitenrechner",
    "frmOptionen", "frmKeyFiles", "frmVCSettings", "frmPwChange", "frmMainIni", "frmPflege",
    "frmProtokoll", "frmAbwesenheiten", "frmImportAwh", "frmDatumsformat", "frmQuotierung",
    "frmAktivitaeten", "frmAktChange", "frmAktivitaetenauswahl", "frmZeiten", "frmPlanung",
    "frmPlanLoeschen", "frmAbfrage",
    "frmPlanErinnerung", "frmArbeitsende", "frmUnveraendert", "frmAufgabenPlan", "frmCountDownPlan",
    "frmMeldung", "frmPause", "frmRahmen", "frmWoche", "frmTimer", "frmNochmal", "frmTimers", "frmEspeak",
    "frmExport", "frmTrans", "frmDebugInfo", "frmFtpClient", "frmGetInfoFile", "frmUpdate",
    "frmUhr", "frmStart", "frmAssistent", "frmBeenden", "frmResume", "frmQorClient", "frmFragAktClient",
    # Settings written under an objectName (the picker's list and visibility, stored properties),
    # as the tests spell them in their ini fixtures.
    "frmTextbausteine_lstEins=1", "frmTextbausteine_Active=2", "frmOptionen.Lines", "frmAktivitaeten:2:visible",
    # The link's class constants (peers find each other by them) and text id 0.
    "TfrmUhr", "TfrmQorClient", "TfrmScrn",
    # The clock's link endpoint on disk, named after its class constant.
    "/TfrmUhr-%1.link",
}
# Stored only where the line says so: the ini sections of windows whose section carries the
# old class name. Elsewhere (an assertion's label, a test's list) the same text is a class
# name that a person renames or keeps.
STORED_IN_CONTEXT = {
    "TfrmStart": r"\bTWindowFrame\b", "TfrmOptionen": r"\bTWindowFrame\b", "TfrmPwChange": r"\bTWindowFrame\b",
}

SOURCE_SUFFIXES = (".h", ".cpp")
SCOPED_ENUM_RE = re.compile(r"\benum\s+(?:class|struct)\s+\w+\s*(?::\s*[\w:]+\s*)?\{[^}]*\}")
# Non-C++ files whose paths and test filters follow a rename.
BUILD_FILE_RE = re.compile(r"(^|/)(CMakeLists\.txt|[^/]+\.cmake|[^/]+\.sh|run)$")
TEST_MACRO_RE = r"\b(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P|TYPED_TEST_SUITE|TYPED_TEST_SUITE_P|INSTANTIATE_TEST_SUITE_P)\s*\(\s*"


def fail(msg):
    print(msg, file=sys.stderr)
    sys.exit(2)


def git(*args, check=True, capture=False):
    res = subprocess.run(["git", *args], check=check, text=True,
                         stdout=subprocess.PIPE if capture else None)
    return res.stdout if capture else None


def tree_files():
    out = git("ls-files", "--cached", "--others", "--exclude-standard", "-z", capture=True)
    return sorted(p for p in out.split("\0") if p and os.path.isfile(p) and not p.startswith("build"))


# ---- C++ lexing: code, comments and literals ------------------------------------------------------

CODE, COMMENT, LITERAL, INCLUDE = range(4)
RAW_PREFIX_RE = re.compile(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(')
INCLUDE_RE = re.compile(r'#[ \t]*include[ \t]*"[^"\n]*"')


def lex(text):
    """Split C++ text into (kind, piece) segments; joining the pieces gives the text back."""
    out = []
    i, n, start = 0, len(text), 0
    line_start = True

    def flush(upto, kind=CODE):
        nonlocal start
        if upto > start:
            out.append((kind, text[start:upto]))
        start = upto

    while i < n:
        c = text[i]
        if c == "\n":
            line_start = True
            i += 1
            continue
        if line_start and c in " \t":
            i += 1
            continue
        if line_start and c == "#":
            m = INCLUDE_RE.match(text, i)
            line_start = False
            if m:
                flush(i)
                i = m.end()
                flush(i, INCLUDE)
                continue
        line_start = False
        if text.startswith("//", i):
            flush(i)
            j = i
            while True:  # a line comment ends at a newline that no backslash continues
                k = text.find("\n", j)
                if k < 0:
                    k = n
                    break
                if text[k - 1] == "\\":
                    j = k + 1
                    continue
                break
            i = k
            flush(i, COMMENT)
            continue
        if text.startswith("/*", i):
            flush(i)
            k = text.find("*/", i + 2)
            i = n if k < 0 else k + 2
            flush(i, COMMENT)
            continue
        if c in "uULR":
            m = RAW_PREFIX_RE.match(text, i)
            if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
                flush(i)
                end = ")" + m.group(1) + '"'
                k = text.find(end, m.end())
                i = n if k < 0 else k + len(end)
                flush(i, LITERAL)
                continue
        if c == '"' or c == "'":
            if c == "'" and i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_"):
                # A digit separator (1'000) or the end of a prefix such as u8'x'/L'x'.
                j = i - 1
                while j >= 0 and (text[j].isalnum() or text[j] in "_'."):
                    j -= 1
                word = text[j + 1:i]
                if word and word[0].isdigit():
                    i += 1
                    continue
            # The literal starts at its prefix (L, u, U, u8), which stays with the code.
            flush(i)
            k = i + 1
            while k < n and text[k] != c and text[k] != "\n":
                k += 2 if text[k] == "\\" else 1
            i = min(k + 1, n)
            flush(i, LITERAL)
            continue
        i += 1
    flush(n)
    return out


def word_re(names):
    alts = "|".join(re.escape(x) for x in sorted(names, key=len, reverse=True))
    return re.compile(r"(?<![A-Za-z0-9_])(?:" + alts + r")(?![A-Za-z0-9_])")


# ---- the plan for one folder --------------------------------------------------------------------

class Plan:
    file_rows = FILES

    def __init__(self, folder, files, texts):
        self.folder = folder
        self.moves = []          # (old path, new path)
        self.stem_map = {}       # old stem -> new stem (sources and tests)
        self.names = {}          # old identifier -> new, everywhere
        self.suites = {}         # old suite -> new, in test files that declare it
        self.suite_files = {}    # old suite -> test files where its name is replaced
        self.refusals = []
        self.notes = []
        self.files = files
        self.texts = texts
        existing = set(files)

        for fol, old, new, tests in FILES:
            if fol != folder:
                continue
            for o, nw in [(old, new)] + list(tests):
                olds = [o + s for s in SOURCE_SUFFIXES if o + s in existing]
                news = [nw + s for s in SOURCE_SUFFIXES if nw + s in existing]
                if olds and news:
                    self.refusals.append(f"file {o}: {', '.join(news)} exists already")
                elif olds:
                    self.stem_map[o] = nw
                    self.moves += [(p, nw + p[len(o):]) for p in olds]
                elif news:
                    self.notes.append(f"file {o} -> {nw}: done")
                else:
                    self.notes.append(f"file {o}: neither old nor new exists, row skipped")

        code_words = {}   # identifier -> files where it occurs in code or comments
        taken = {}        # identifier -> files where code declares or uses it unqualified
        suite_names = {}  # suite or fixture name -> test files that declare it
        suite_re = re.compile(TEST_MACRO_RE + r"(\w+)\s*,|\b(?:class|struct)\s+(\w+)\b\s*(?:final\s*)?[:{]")
        for p in self.sources():
            code = []
            for kind, piece in lex(self.texts[p]):
                if kind in (CODE, COMMENT):
                    for w in re.findall(r"[A-Za-z_][A-Za-z0-9_]*", piece):
                        code_words.setdefault(w, set()).add(p)
                code.append(piece if kind == CODE else " ")
            # A scoped enumerator or a member of another class is no clash: the new
            # class name stays distinct from Foreground::SelectorWindow or x.Moon.
            text = SCOPED_ENUM_RE.sub(" ", "".join(code))
            for m in re.finditer(r"(::|\.|->)?\s*\b([A-Za-z_][A-Za-z0-9_]*)", text):
                if not m.group(1):
                    taken.setdefault(m.group(2), set()).add(p)
            if p.startswith("tests/"):
                for m in suite_re.finditer(text):
                    suite_names.setdefault(m.group(1) or m.group(2), set()).add(p)

        for table, label in ((CLASSES, "class"), (POINTERS, "pointer")):
            for fol, old, new in table:
                if fol != folder:
                    continue
                if old in code_words:
                    self.names[old] = new
                elif new in code_words:
                    self.notes.append(f"{label} {old} -> {new}: done")
                else:
                    self.notes.append(f"{label} {old}: not in the code, row skipped")

        suite_decl = {}
        for fol, old, new in SUITES:
            if fol != folder:
                continue
            uses = [p for p in self.sources()
                    if p.startswith("tests/") and re.search(TEST_MACRO_RE + re.escape(old) + r"\s*,", self.texts[p])]
            if uses:
                self.suites[old] = new
                suite_decl[old] = self.suite_scope(old, suite_names.get(old, set()))
            else:
                self.notes.append(f"suite {old} -> {new}: done or gone")

        self.suite_files = suite_decl

        # A new name must be free, apart from places where the same run moves it away.
        def clashes(new, where):
            if new in self.names:
                return []
            return sorted(p for p in where.get(new, ()) if not (new in self.suites and p in suite_decl[new]))

        for old, new in self.names.items():
            found = clashes(new, taken)
            if found:
                self.refusals.append(f"name {old} -> {new}: {new} is already used in {', '.join(found[:4])}")
        for old, new in self.suites.items():
            found = clashes(new, suite_names)
            if found:
                self.refusals.append(f"suite {old} -> {new}: {new} is already a suite or class in {', '.join(found[:4])}")

        # Old class and pointer names inside literals: stored data, or a slip for a person.
        if self.names:
            pat = word_re(self.names)
            for p in self.sources():
                if not pat.search(self.texts[p]):
                    continue
                line = 1
                for kind, piece in lex(self.texts[p]):
                    if kind == LITERAL and pat.search(piece):
                        body = re.sub(r'^(?:u8|u|U|L)?R?"', "", piece)
                        body = re.sub(r'^\'|\'$|"$', "", body)
                        raw = RAW_PREFIX_RE.match(piece)
                        if raw:
                            body = piece[raw.end():len(piece) - len(raw.group(1)) - 2]
                        context = STORED_IN_CONTEXT.get(body)
                        stored = body in STORED_LITERALS or (
                            context and re.search(context, self.texts[p].splitlines()[line - 1]))
                        if not stored:
                            self.refusals.append(f"literal {p}:{line}: {piece}")
                    line += piece.count("\n")

    def suite_scope(self, suite, declared):
        """Test files that declare the suite or its fixture, and those that include such a header."""
        scope = set(declared)
        headers = [os.path.basename(p) for p in declared if p.endswith(".h")]
        if headers:
            inc = re.compile(r'#\s*include\s*"(?:[^"]*/)?(' + "|".join(map(re.escape, headers)) + r')"')
            for p in self.sources():
                if p.startswith("tests/") and inc.search(self.texts[p]):
                    scope.add(p)
        return scope

    def sources(self):
        return [p for p in self.files if p.endswith(SOURCE_SUFFIXES)]

    def empty(self):
        return not (self.moves or self.names or self.suites)

    # -- content edits, on the tree after the moves --
    def edit_source(self, source_path, path, text):
        """The edited text of `source_path`, which lies at `path` once the moves are done."""
        folder_of = os.path.dirname(path)
        own_stem = os.path.splitext(path)[0]
        names = dict(self.names)
        for old, new in self.suites.items():
            if source_path in self.suite_files[old]:
                names[old] = new
        pat = word_re(names) if names else None
        path_pat = self.path_re()
        bare_pat = self.bare_re()

        def fix_include(piece):
            m = re.match(r'(#[ \t]*include[ \t]*")([^"]*)(")', piece)
            inc = m.group(2)
            stem, ext = os.path.splitext(inc)
            if ext == ".moc":
                # The moc file of a moved .cpp takes the new name of that .cpp.
                for old, new in self.stem_map.items():
                    if own_stem == new and stem == os.path.basename(old):
                        return m.group(1) + os.path.basename(new) + ext + m.group(3)
                return piece
            for old, new in self.stem_map.items():
                if stem == old or stem.endswith("/" + old):
                    return m.group(1) + stem[: len(stem) - len(old)] + new + ext + m.group(3)
                if "/" not in stem and os.path.dirname(old) == folder_of and stem == os.path.basename(old):
                    return m.group(1) + os.path.basename(new) + ext + m.group(3)
            return piece

        out = []
        for kind, piece in lex(text):
            if kind == INCLUDE:
                piece = fix_include(piece)
            elif kind in (CODE, COMMENT):
                if pat:
                    piece = pat.sub(lambda m: names[m.group(0)], piece)
                if path_pat:
                    piece = path_pat.sub(self.path_sub, piece)
                if bare_pat:
                    piece = bare_pat.sub(lambda m: self.bare_map()[m.group(1)] + m.group(2), piece)
            out.append(piece)
        return "".join(out)

    def path_re(self):
        if not self.stem_map:
            return None
        alts = "|".join(re.escape(o) for o in sorted(self.stem_map, key=len, reverse=True))
        return re.compile(r"(?<![A-Za-z0-9_])(" + alts + r")(\.h|\.cpp)\b")

    def bare_map(self):
        """Moved files a comment may name without their folder: those whose name is unique."""
        every = [os.path.basename(o) for _, o, _, tests in self.file_rows for o in [o] + [t for t, _ in tests]]
        return {os.path.basename(o): os.path.basename(n) for o, n in self.stem_map.items()
                if every.count(os.path.basename(o)) == 1}

    def bare_re(self):
        names = self.bare_map()
        if not names:
            return None
        alts = "|".join(re.escape(o) for o in sorted(names, key=len, reverse=True))
        return re.compile(r"(?<![A-Za-z0-9_/.])(" + alts + r")(\.h|\.cpp)\b")

    def path_sub(self, m):
        return self.stem_map[m.group(1)] + m.group(2)

    def edit_build_file(self, path, text):
        # Suites first: a suite may carry the name a moved file takes (CalculatorWindow).
        if self.suites:
            alts = "|".join(re.escape(x) for x in sorted(self.suites, key=len, reverse=True))
            suite = re.compile(r"(?<![A-Za-z0-9_])(" + alts + r")(?![A-Za-z0-9_]|\.(?:h|cpp)\b)")
            text = suite.sub(lambda m: self.suites[m.group(1)], text)
        path_pat = self.path_re()
        if path_pat:
            text = path_pat.sub(self.path_sub, text)
        # A CMake list names the files of its own folder without the folder.
        here = {os.path.basename(o): os.path.basename(n) for o, n in self.stem_map.items()
                if os.path.dirname(o) == os.path.dirname(path)}
        if here:
            bare = re.compile(r"(?<![A-Za-z0-9_/.])(" + "|".join(map(re.escape, here)) + r")(\.h|\.cpp)\b")
            text = bare.sub(lambda m: here[m.group(1)] + m.group(2), text)
        return text


def report(plan):
    print(f"== {plan.folder}")
    for note in plan.notes:
        print(f"   {note}")
    for o, n in plan.moves:
        print(f"   move {o} -> {n}")
    for o, n in plan.names.items():
        print(f"   name {o} -> {n}")
    for o, n in plan.suites.items():
        print(f"   suite {o} -> {n}")
    for r in plan.refusals:
        print(f"   REFUSED {r}")


def run_folder(folder, dry_run, commit, fmt):
    files = tree_files()
    texts = {}
    for p in files:
        if p.endswith(SOURCE_SUFFIXES) or BUILD_FILE_RE.search(p):
            with open(p, encoding="utf-8", errors="surrogateescape") as f:
                texts[p] = f.read()
    plan = Plan(folder, files, texts)
    report(plan)
    if plan.refusals:
        print(f"   {folder}: refused, nothing changed", file=sys.stderr)
        return False
    if plan.empty():
        print(f"   {folder}: nothing to do")
        return True

    # What the edits would change, counted before anything moves.
    moved = dict(plan.moves)
    changes = {}
    for p, text in texts.items():
        target = moved.get(p, p)
        new_text = plan.edit_source(p, target, text) if p.endswith(SOURCE_SUFFIXES) else plan.edit_build_file(p, text)
        if new_text != text:
            changes[target] = new_text
    print(f"   edits in {len(changes)} files")
    if dry_run:
        return True

    if commit and git("status", "--porcelain", "--untracked-files=no", capture=True).strip():
        fail("the work tree has uncommitted changes; commit or stash them before --commit")
    for o, n in plan.moves:
        git("mv", o, n)
    if commit and plan.moves:
        git("commit", "-q", "-m", f"{folder}: move the German-named files to their English names",
            "-m", "Moves only, so that history follows each file; the references follow in the next commit.")
    for p, text in changes.items():
        with open(p, "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write(text)
    if fmt:
        # Only the changed lines: a longer name may need a new wrap, a renamed include a new
        # place in its block; the rest of the file stays as its author left it.
        for p, text in changes.items():
            if not p.endswith(SOURCE_SUFFIXES):
                continue
            old = texts[next((o for o, n in plan.moves if n == p), p)].splitlines()
            ranges = []
            for tag, _, _, j1, j2 in difflib.SequenceMatcher(None, old, text.splitlines(), autojunk=False).get_opcodes():
                if tag != "equal" and j2 > j1:
                    ranges.append(f"--lines={j1 + 1}:{j2}")
            if ranges:
                subprocess.run([fmt, "-i", "--style=file", *ranges, p], check=True)
    if commit:
        git("add", "-u", "--", *changes.keys())
        summary = ", ".join(f"{o} -> {n}" for o, n in list(plan.names.items())[:6])
        more = " …" if len(plan.names) > 6 else ""
        git("commit", "-q", "-m", f"{folder}: English names in the code that uses its files and classes",
            "-m", "Includes, class, pointer and test suite names follow the moved files"
                  + (f" ({summary}{more})" if summary else "") + "."
                  " Stored names in string literals (objectNames, sections, link constants) stay.")
    return True


def self_test():
    """The lexer and the edits on the texts where a simple search and replace goes wrong."""
    plan = Plan.__new__(Plan)
    plan.stem_map = {"lib/Alt": "lib/New", "tests/lib/AltTest": "tests/lib/NewTest", "lib/AltB": "lib/NewB"}
    plan.file_rows = [("lib", "lib/Alt", "lib/New", [("tests/lib/AltTest", "tests/lib/NewTest")]),
                      ("lib", "lib/AltB", "lib/NewB", []), ("other", "other/AltB", "other/NewerB", [])]
    plan.names = {"TfrmAlt": "NewWindow", "frmAlt": "newWindow"}
    plan.suites = {"AltSuite": "NewSuite", "New": "NewTest"}
    plan.suite_files = {"AltSuite": {"tests/lib/AltTest.cpp"}, "New": set()}
    cases = [
        # (what, file after the moves, source text, expected text)
        ("code and comment follow, the literal keeps the stored name", "lib/Use.cpp",
         'TfrmAlt *w = frmAlt; // frmAlt\nw->setObjectName("frmAlt");',
         'NewWindow *w = newWindow; // newWindow\nw->setObjectName("frmAlt");'),
        ("an apostrophe in a comment opens no character literal", "lib/Use.cpp",
         '// the window\'s name\nf("TfrmAlt", TfrmAlt::x);\n// it\'s\n',
         '// the window\'s name\nf("TfrmAlt", NewWindow::x);\n// it\'s\n'),
        ("raw string with quotes and a delimiter", "lib/Use.cpp",
         'auto t = R"x(" frmAlt ")" TfrmAlt)x"; TfrmAlt a;',
         'auto t = R"x(" frmAlt ")" TfrmAlt)x"; NewWindow a;'),
        ("escaped quote and character literals", "lib/Use.cpp",
         'f("a \\" frmAlt", \'"\', frmAlt, u8\'x\', L"TfrmAlt");',
         'f("a \\" frmAlt", \'"\', newWindow, u8\'x\', L"TfrmAlt");'),
        ("digit separators are no quotes", "lib/Use.cpp",
         "int n = 1'000; frmAlt->n = 0x1'F;", "int n = 1'000; newWindow->n = 0x1'F;"),
        ("longer names and other members stay", "lib/Use.cpp",
         "TfrmAlter x; frmAlt2 y; MyTfrmAlt z;", "TfrmAlter x; frmAlt2 y; MyTfrmAlt z;"),
        ("a backslash continues a line comment over a quote", "lib/Use.cpp",
         '// see \\\n"frmAlt" frmAlt\nfrmAlt;', '// see \\\n"newWindow" newWindow\nnewWindow;'),
        ("includes by folder path, by folder-local name, paths in comments", "lib/Use.cpp",
         '#include "lib/Alt.h"\n#include "Alt.h"\n#  include "../lib/Alt.h"\n// lib/Alt.cpp:12\n',
         '#include "lib/New.h"\n#include "New.h"\n#  include "../lib/New.h"\n// lib/New.cpp:12\n'),
        ("a comment names a moved file without its folder", "other/Use.cpp",
         "// as in Alt.cpp, not in MyAlt.cpp, x/Alt.cpp or AltB.h (two of them)\n",
         "// as in New.cpp, not in MyAlt.cpp, x/Alt.cpp or AltB.h (two of them)\n"),
        ("a bare include from another folder names another file", "other/Use.cpp",
         '#include "Alt.h"\n#include "lib/AltOther.h"\n', '#include "Alt.h"\n#include "lib/AltOther.h"\n'),
        ("the moved test file: its moc file and its suite", "tests/lib/NewTest.cpp",
         'TEST_F(AltSuite, Works) {}\nclass AltSuite {};\n#include "AltTest.moc"\n',
         'TEST_F(NewSuite, Works) {}\nclass NewSuite {};\n#include "NewTest.moc"\n'),
        ("a suite name elsewhere is somebody else's", "tests/lib/OtherTest.cpp",
         "TEST(AltSuite, X) {}", "TEST(AltSuite, X) {}"),
    ]
    failed = 0
    for what, path, text, expected in cases:
        if "".join(piece for _, piece in lex(text)) != text:
            print(f"FAIL {what}: the lexer loses text")
            failed += 1
        source = "tests/lib/AltTest.cpp" if path == "tests/lib/NewTest.cpp" else path
        got = plan.edit_source(source, path, text)
        if got != expected:
            print(f"FAIL {what}:\n  got      {got!r}\n  expected {expected!r}")
            failed += 1
    build = plan.edit_build_file(
        "lib/CMakeLists.txt",
        "set(_a Alt.cpp Alt.h AltBx.cpp)\ntarget_sources(x PRIVATE ${SRC}/lib/Alt.cpp)\nctest -R '^(AltSuite|New)\\.'\n")
    if build != "set(_a New.cpp New.h AltBx.cpp)\ntarget_sources(x PRIVATE ${SRC}/lib/New.cpp)\nctest -R '^(NewSuite|NewTest)\\.'\n":
        print(f"FAIL build files: {build!r}")
        failed += 1
    print(f"{len(cases) + 1 - failed} of {len(cases) + 1} cases pass")
    return failed == 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    which = ap.add_mutually_exclusive_group(required=True)
    which.add_argument("--self-test", action="store_true", help="check the lexer and the edits, touch nothing")
    which.add_argument("--folder", choices=ORDER)
    which.add_argument("--all", action="store_true", help="every folder, in order")
    ap.add_argument("--dry-run", action="store_true", help="report what would happen, change nothing")
    ap.add_argument("--commit", action="store_true", help="two commits per folder: moves, then edits")
    ap.add_argument("--no-format", action="store_true", help="leave the touched files unformatted")
    args = ap.parse_args()
    if args.self_test:
        sys.exit(0 if self_test() else 1)

    top = git("rev-parse", "--show-toplevel", capture=True).strip()
    os.chdir(top)
    fmt = None if args.no_format else shutil.which("clang-format")
    if not args.dry_run and not args.no_format and not fmt:
        fail("clang-format is missing (or pass --no-format)")

    ok = True
    for folder in (ORDER if args.all else [args.folder]):
        if not run_folder(folder, args.dry_run, args.commit, fmt):
            ok = False
            if not args.dry_run:
                break
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
