#pragma once
// Process-wide state shared by every program of the suite (tymclock, tymclient, tymstart).
// Plain globals on purpose: every window reads them directly. All live for the whole run.

#include <QFont>
#include <QString>

inline constexpr int LanguageGerman = 0;
inline constexpr int LanguageEnglish = 10000;

inline int LanguageOffset = LanguageGerman; // 0 German, 10000 English
inline int ScaleZ = 96;                     // user scale factor: numerator
inline int ScaleN = 96;                     // user scale factor: denominator
inline int FontSize = 9;                    // interface font size, 6..18
inline bool UsePixelsPerInch = false;       // scale by the screen's PPI instead of ScaleZ/ScaleN
inline bool CmdLineD = false;               // command-line switch "/D"
inline bool Portable = false;               // marker file "portable.ini" beside the program
inline QString DriveLetter;                 // mount root of the program folder (Linux: see Locations)
inline QString UserSection;                 // section of the main parameter file for this user
inline QString ExeDir;                      // folder of the program file, with trailing "/"
inline QString MainIniFile;                 // path of the main parameter file
inline QString UserDir;                     // user data folder, with trailing "/"
inline QString UserIniFile;                 // path of the settings file
inline QString FontName;                    // name of the interface font
inline QString PortableBase;                // base folder of a portable installation
inline QString DataSettingsDir;             // PortableBase + "Data/Settings/"
inline QFont AppFont;                       // the shared interface font
inline const QString CRLF = QStringLiteral("\r\n");
