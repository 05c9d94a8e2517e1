#pragma once
// What the clock's two pop-up menus need beyond their windows: the captions of the display
// items by the closing state, the programs of the suite beside tymclock (client,
// stopwatch, manual), the download pages and the support address, which are settings of
// the main parameter file:
//
//     [Links]
//     Support=help@example.org        the problem report's mail address
//     Page1Caption=Example            up to four download pages, each with its caption
//     Page1Address=https://example.org/tymclock
//
// Plain code: the clock window reads these when a menu pops up.

#include <QList>
#include <QString>
#include <QStringList>

class MainParameterFile;

namespace toolmenus
{

// Text ids of the daily rest, weekly rest and closing-time items of the clock menu; after
// the closing time they read overtime and "allowed until".
struct ModeCaptions {
    int day, week, closing;
};
ModeCaptions CaptionsByClosing(bool pastClosing);

// The programs of the suite that may sit in the program folder; empty when missing.
QString ClientProgram(const QString &exeDir);
QString StopwatchProgram(const QString &exeDir);
QString ManualFile(const QString &exeDir);
// "/u=<data folder>" and "/i=<settings file>": the client works on the clock's files.
QStringList ClientArguments(const QString &userDir, const QString &iniFile);
// "-PortableApp" when the program runs portable.
QStringList StopwatchArguments(bool portable);

struct DownloadPage {
    int number; // 1..4, as DOWNLOAD= counts them
    QString caption, address;
};
// The pages with a caption and a web address (http or https); others are left out, so no
// setting can make the menu start a program or open a local file.
QList<DownloadPage> DownloadPages(const MainParameterFile &main);
bool IsWebAddress(const QString &address);
QString SupportAddress(const MainParameterFile &main);

} // namespace toolmenus
