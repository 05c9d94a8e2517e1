/*
 * Gives the desktop a new background picture by two routes tried in order. SetDesktopPicture()
 * hands the XDG_CURRENT_DESKTOP text to DesktopPictureCommands(), which just picks programs and
 * arguments, and then runs what comes back. With no command to run, or after one has failed,
 * SetRootPicture() paints the picture into a pixmap and hangs it on the X root window over a
 * second connection. Nothing is remembered in the program between calls: what a later call needs
 * to free the old pixmap stands in two root window properties.
 */
#include "platform/Wallpaper.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QtGui/qguiapplication_platform.h>

// Xlib last: its macros (None, Bool, Status ...) clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform
{

QList<DesktopPictureCommand> DesktopPictureCommands(const QString &desktop, const QString &file)
{
    // Lower case and whole entries, so "ubuntu:GNOME" gives "ubuntu" and "gnome". The tests below
    // run in order and the first match wins, whatever the order of the entries.
    const QStringList names = desktop.toLower().split(u':', Qt::SkipEmptyParts);
    const auto is = [&names](std::initializer_list<const char *> any) {
        for (const char *n : any)
            if (names.contains(QLatin1String(n)))
                return true;
        return false;
    };
    const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    const QString gsettings = QStringLiteral("gsettings"), set = QStringLiteral("set");
    if (is({"cinnamon", "x-cinnamon"}))
        return {
            {gsettings,
             {set, QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri"), uri}}};
    if (is({"mate"}))
        return {{gsettings,
                 {set, QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"), file}}};
    // Light and dark style have separate keys, so there are two runs, and SetDesktopPicture()
    // counts success only when both exit with 0.
    if (is({"gnome", "unity", "budgie", "pantheon", "gnome-flashback"}))
        return {
            {gsettings,
             {set, QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"), uri}},
            {gsettings,
             {set, QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri-dark"), uri}}};
    if (is({"kde"}))
        return {{QStringLiteral("plasma-apply-wallpaperimage"), {file}}};
    if (is({"lxqt"}))
        return {{QStringLiteral("pcmanfm-qt"), {QStringLiteral("--set-wallpaper"), file}}};
    if (is({"lxde"}))
        return {{QStringLiteral("pcmanfm"), {QStringLiteral("--set-wallpaper"), file}}};
    return {};
}

namespace
{

// The pixmap a root-setting tool left in the property name, 0 when none.
Pixmap RootPixmapOf(Display *d, Window root, const char *name)
{
    // True asks for an existing atom without creating one; no atom means that no client can have
    // set the property.
    const Atom atom = XInternAtom(d, name, True);
    if (atom == 0)
        return 0;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, rest = 0;
    unsigned char *data = nullptr;
    Pixmap p = 0;
    // Xlib hands format 32 items over as longs, the size of a Pixmap, hence the cast. The buffer
    // may be allocated even when the type does not match, so it is freed apart from this test.
    if (XGetWindowProperty(d, root, atom, 0, 1, False, XA_PIXMAP, &type, &format, &count, &rest, &data) ==
            Success &&
        type == XA_PIXMAP && format == 32 && count == 1 && data)
        p = *reinterpret_cast<Pixmap *>(data);
    if (data)
        XFree(data);
    return p;
}

// The picture scaled to cover the screen, as the root window's background pixmap, kept
// after this connection closes and announced as the root pixmap.
bool SetRootPicture(const QString &file)
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    QImage image(file);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (image.isNull() || !screen)
        return false;
    auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *own = native ? native->display() : nullptr;
    if (!own)
        return false;
    // A connection of its own, closed with RetainPermanent, so the pixmap outlives it.
    Display *d = XOpenDisplay(DisplayString(own));
    if (!d)
        return false;
    const int scr = DefaultScreen(d);
    const Window root = RootWindow(d, scr);
    const int w = DisplayWidth(d, scr), h = DisplayHeight(d, scr);
    const int depth = DefaultDepth(d, scr);
    // The canvas has 32 bits per pixel, which suits these two depths. With another depth the root
    // window stays untouched and the result is false.
    bool ok = depth == 24 || depth == 32;
    if (ok) {
        QImage canvas(w, h, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        {
            QPainter p(&canvas);
            // Scaled to cover, then centred, so the overhang is cut evenly: a 1000x1000 picture on
            // a 1920x1080 screen becomes 1920x1920 and is drawn at y = (1080 - 1920) / 2 = -420.
            const QImage scaled =
                image.scaled(w, h, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            p.drawImage((w - scaled.width()) / 2, (h - scaled.height()) / 2, scaled);
        }
        const Pixmap pixmap = XCreatePixmap(d, root, unsigned(w), unsigned(h), unsigned(depth));
        XImage *xi = XCreateImage(d, DefaultVisual(d, scr), unsigned(depth), ZPixmap, 0,
                                  reinterpret_cast<char *>(canvas.bits()), unsigned(w), unsigned(h), 32,
                                  int(canvas.bytesPerLine()));
        ok = xi != nullptr;
        if (ok) {
            const GC gc = XCreateGC(d, pixmap, 0, nullptr);
            XPutImage(d, pixmap, gc, xi, 0, 0, 0, 0, unsigned(w), unsigned(h));
            XFreeGC(d, gc);
            // XDestroyImage() would otherwise free the pixel memory too, and the canvas would free
            // it again.
            xi->data = nullptr; // the canvas owns the bits
            XDestroyImage(xi);
            // The picture set before (by this program or another root setter) is freed.
            const Pixmap old = RootPixmapOf(d, root, "ESETROOT_PMAP_ID");
            // Must come before the properties are rewritten, or the new pixmap's own client would
            // be named here. Only when both properties agree is the id taken for a root setter's
            // pixmap; killing its client releases what that client left behind.
            if (old != 0 && old == RootPixmapOf(d, root, "_XROOTPMAP_ID"))
                XKillClient(d, old);
            for (const char *name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
                const Atom atom = XInternAtom(d, name, False);
                XChangeProperty(d, root, atom, XA_PIXMAP, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(&pixmap), 1);
            }
            XSetWindowBackgroundPixmap(d, root, pixmap);
            // A new background pixmap does not repaint the window by itself; clearing it does.
            XClearWindow(d, root);
            // Set on success alone: after a failure the default mode lets the server drop
            // everything this connection created.
            XSetCloseDownMode(d, RetainPermanent);
        } else {
            XFreePixmap(d, pixmap);
        }
    }
    XCloseDisplay(d);
    return ok;
}

} // namespace

bool SetDesktopPicture(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return false;
    const QString path = QFileInfo(file).absoluteFilePath();
    const QList<DesktopPictureCommand> runs =
        DesktopPictureCommands(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), path);
    // An empty list starts as false and so leads straight to the root window. One failed run is
    // enough for that too, though the remaining runs still take place.
    bool done = !runs.isEmpty();
    for (const DesktopPictureCommand &run : runs) {
        const QString program = QStandardPaths::findExecutable(run.program);
        // execute() waits for the program to end and gives a negative number when it crashes or
        // cannot start, so those cases count as failures as well.
        if (program.isEmpty() || QProcess::execute(program, run.args) != 0)
            done = false;
    }
    return done || SetRootPicture(path);
}

} // namespace platform
