#pragma once
// Process-wide state of the main program: the running day, the program's life flags,
// the removable-drive flags, identity strings, display formats and name tables.

#include <QColor>
#include <QStringList>
#include <array>
#include <atomic>

#include "foundation/ProgramStateCommon.h"

using TDateTime = double; // days since 1899-12-30; a day is 1.0

// Program life. Terminating and WindowsShuttingDown are read by worker threads between
// their steps, so they are atomics; everything else belongs to the main thread.
inline std::atomic<bool> Terminating{false};
inline std::atomic<bool> WindowsShuttingDown{false};
inline bool SkipDataSave = false;
inline bool GoOnStart = false;
inline bool FirstStartToday = false;
inline bool StandstillWasWork = false;
inline bool StandstillWasAbsence = false;

// Day state flags.
inline bool WorkDayRunning = false;
inline bool ActivityRecording = false;
inline bool ActivityMenusDirty = false;
inline bool ActivityReminderShown = false;
inline bool MessageWindowShown = false;
inline bool PresentationMode = false;

// Today (set at start and at each day change) and the month the protocol shows.
inline quint16 TodayYear = 0, TodayMonth = 0, TodayDay = 0;
inline int ProtocolViewYear = 0, ProtocolViewMonth = 0;

// Time model, as day fractions.
inline TDateTime TickNow = 0, WorkStart = 0, PlannedWorkTime = 0, NetWorked = 0, DayBalance = 0,
                 BreakToday = 0, ClosingTime = 0, AllowedUntil = 0, AwayTotal = 0, AwayNow = 0,
                 WorkEndedAt = 0, MiniTimerEnd = 0, LastUserInput = 0, ActivityBegin = 0, NextBackupTime = 0,
                 NextAbsenceSync = 0;
inline TDateTime TenHours = 0, OneSecond = 0, ThirtySeconds = 0, FifteenMinutes = 0;

// Activity log. When a program-running record is appended right after an absence record of
// the same day, the absence is lengthened up to the program's begin: the time added and
// that record's date (at most 16 characters) are left here for the clock window.
inline TDateTime AbsenceExtension = 0;
inline QString AbsenceExtensionDate;
// The log row that holds the current activity, or the pending "NICHT VERFÜGBAR" row.
inline int CurrentLogRow = 0;

// Removable-drive ([USB]) flags.
inline bool UsbMode = false, IniOnUsb = false, UserDirOnUsb = false, BackupDirOnUsb = false,
            SoundOnUsb = false, EventFilesOnUsb = false, TrueCryptOnUsb = false, DataVolumeOnUsb = false,
            BackupVolumeOnUsb = false, ESpeakOnUsb = false, UpdateDirOnUsb = false, DataKeyfilesOnUsb = false,
            BackupKeyfilesOnUsb = false;

// Identity and system.
inline QString UserId;
inline int UserIdSource = 3;
inline QString ComputerName;
inline QString DriveSerialNumber;
inline QString WindowsDir;
inline QString ProgramTitle;
inline QString ProgramVersion; // at most 16 characters
inline int Wow64Result = 0;
inline bool Wow64Checked = false;

// Keys of scrambled values.
inline int ScrambleKey = 0;
inline int ProgramPasswordKey = 0;

// Display formats (at most 16 characters each).
inline QString DateFormat = QStringLiteral("DD.MM.YYYY");
inline QString DayMonthFormat = QStringLiteral("DD.MM.");
inline QString DayFormat = QStringLiteral("DD.");

// Day-kind colours: no day, Saturday, Sunday, today, holiday, vacation, day off,
// business trip, work at home, training, sick, other.
inline std::array<QColor, 12> DayKindColors{};

// Others.
inline QString ClipboardIgnoreFormat;
inline QStringList ActivityNames;

// Name tables, index 1-based as in the texts (slot 0 unused); reloaded from the text
// table by LoadNameTables().
inline std::array<QString, 13> MonthNames{};
inline std::array<QString, 13> ShortMonthNames{};
inline std::array<QString, 8> DayNames{}; // Monday first
inline std::array<QString, 8> ShortDayNames{};

// Fills the name tables from the text table in the current language.
void LoadNameTables();
