#pragma once
// Activity names and the names the system writes itself.
//
// A top-level definition is named by its title; an activity below a group by the group's
// title, the MACRON character (byte 0xAF in the data files) and its own title:
// "1. Projekt¯Interne Besprechung". Titles hold at most 32 characters and never the
// MACRON, so a name has at most 65 characters and splits back unambiguously.

#include <QChar>
#include <QString>

inline constexpr QChar ActivityNameSeparator = QChar(0x00AF);
inline constexpr int MaxActivityTitleLength = 32;
inline constexpr int MaxActivityNameLength = 2 * MaxActivityTitleLength + 1;

// Text ids of the names and notes the system writes itself (English = id + 10000).
enum ActivityText : int {
    txtProgramRun = 301,    // "PROGRAMMLAUFZEIT": a period in which the program ran
    txtNewDay = 302,        // "neuer Tag": note of the rows appended at the change of day
    txtWorkCompleted = 303, // "Arbeit beendet ...": display name after the end of work
    txtAway = 304,          // "Abwesend ...": absence row
    txtBreak = 305,         // "Pause": break row
    txtNotAvailable = 306,  // "NICHT VERFÜGBAR": placeholder until the activity is chosen
    txtNoRecording = 307,   // "keine Aktivitätenaufzeichnung": display while recording is off
    txtWentHomeOld = 308,   // older went-home rows
    txtWentHomeOlder = 309,
};

// The name of the child Child of the group Group; a top-level definition is named by its
// title alone (an empty Group).
QString ActivityName(const QString &Group, const QString &Child);

// Name equals text Id in the current interface language.
bool IsActivityText(const QString &Name, int Id);
// Name equals text Id in German or in English.
bool IsActivityTextEither(const QString &Name, int Id);
// A program-running row: text 301 in either language.
bool IsProgramRun(const QString &Name);
// Any of the texts 301 to 309 in either language.
bool IsReservedActivityText(const QString &Name);

// Name with every TAB, CR and LF replaced by a blank (a CR LF pair by one blank): the
// records and definitions are TAB-separated lines, so these characters never reach a file.
QString WithoutLineBreaks(const QString &Name);

// The name as the records show it in the interface language toGerman / English: "Pause" and
// "Break", "Abwesend ..." and "Away ...", "PROGRAMMLAUFZEIT" and "PROGRAM_DURATION" follow
// the language; every other name stays as it is.
QString TranslatedSpecialName(const QString &Name, bool toGerman);
