#pragma once
// The desktop picture. Desktops that draw their own background are told through their own
// tools (settings of GNOME, Cinnamon and MATE, Plasma's wallpaper tool, PCManFM); under a
// plain window manager the picture becomes the X root window's background, as the usual
// root-setting tools leave it (so compositors and terminals that read _XROOTPMAP_ID see it).

#include <QList>
#include <QString>
#include <QStringList>

namespace platform
{

// One program run with its arguments (never through a shell).
struct DesktopPictureCommand {
    QString program;
    QStringList args;
};

// The runs that give the desktop named by desktop (XDG_CURRENT_DESKTOP, entries joined by
// ":") the picture file (an absolute path); empty when the desktop has no tool of its own.
QList<DesktopPictureCommand> DesktopPictureCommands(const QString &desktop, const QString &file);

// Makes file (an existing picture) the desktop picture; false when neither the desktop's tool
// nor the X root window took it.
bool SetDesktopPicture(const QString &file);

} // namespace platform
