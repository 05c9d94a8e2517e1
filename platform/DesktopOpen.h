#pragma once
// Hands documents, folders and web addresses to the program the desktop associates with
// them. Behind an interface so that tests can see what would be opened without a desktop.

#include <QString>

namespace platform
{

class DesktopOpener
{
public:
    virtual ~DesktopOpener() = default;

    // Opens target (an absolute path or a URL) with the desktop's handler for it; dir is the
    // working folder of that handler (empty: the current one). False when no handler could
    // be started. Safe to call from any thread.
    virtual bool open(const QString &target, const QString &dir) = 0;
    // Whether the desktop names a program for addresses of scheme ("mailto"): a handler
    // that is missing only shows when the started opener fails, out of the caller's sight.
    // True where the desktop cannot be asked.
    virtual bool hasHandlerFor(const QString &scheme) = 0;
};

// The opener in use: xdg-open with the target as its one argument, or, where that is not
// installed, Qt's own desktop services on the main thread.
DesktopOpener &desktopOpener();

// Puts opener in place of the real one (nullptr restores it). For tests; the caller keeps
// ownership and must restore before the opener dies.
void setDesktopOpener(DesktopOpener *opener);

} // namespace platform
