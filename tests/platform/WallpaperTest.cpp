// Which tool each desktop is given the desktop picture with; plain window managers get none
// and take the picture as the X root window's background.

#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "platform/Wallpaper.h"

namespace
{

TEST(DesktopPicture, EachDesktopGetsThePictureThroughItsOwnTool)
{
    // Both name the same picture; in the URI the blank becomes %20. The settings of GNOME and
    // Cinnamon take the URI, while MATE and the wallpaper programs take the plain path.
    const QString file = "/home/anna/Bilder/Feier abend.png";
    const QString uri = "file:///home/anna/Bilder/Feier%20abend.png";
    struct Case {
        const char *desktop;
        QStringList programs;
        QStringList firstArgs;
    };
    // A desktop may come as a list with colons, as in ubuntu:GNOME, where the one known name
    // decides. GNOME needs two commands, of which firstArgs covers only the first. An empty or
    // unknown name gives no command at all.
    const Case cases[] = {
        {"GNOME", {"gsettings", "gsettings"}, {"set", "org.gnome.desktop.background", "picture-uri", uri}},
        {"ubuntu:GNOME",
         {"gsettings", "gsettings"},
         {"set", "org.gnome.desktop.background", "picture-uri", uri}},
        {"X-Cinnamon", {"gsettings"}, {"set", "org.cinnamon.desktop.background", "picture-uri", uri}},
        {"MATE", {"gsettings"}, {"set", "org.mate.background", "picture-filename", file}},
        {"KDE", {"plasma-apply-wallpaperimage"}, {file}},
        {"LXQt", {"pcmanfm-qt"}, {"--set-wallpaper", file}},
        {"LXDE", {"pcmanfm"}, {"--set-wallpaper", file}},
        {"", {}, {}},
        {"Openbox", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desktop);
        const QList<platform::DesktopPictureCommand> runs = platform::DesktopPictureCommands(c.desktop, file);
        QStringList programs;
        for (const auto &r : runs)
            programs << r.program;
        // Compared first, so that for a desktop without a tool the empty list is itself the check
        // and no first command is touched.
        EXPECT_EQ(programs, c.programs);
        if (!runs.isEmpty())
            EXPECT_EQ(runs.first().args, c.firstArgs);
    }
    // GNOME keeps a second picture for its dark style.
    EXPECT_EQ(platform::DesktopPictureCommands("GNOME", file).last().args,
              (QStringList{"set", "org.gnome.desktop.background", "picture-uri-dark", uri}));
    // The picture does not exist, so the call has to report failure.
    EXPECT_FALSE(platform::SetDesktopPicture("/nonexistent/picture.png"));
}

} // namespace
