#include "platform/XTestKeys.h"
#include "platform/X11KeySym.h"

#include <QGuiApplication>
#include <QSet>
#include <QThread>
#include <QVector>
#include <QtGui/qguiapplication_platform.h>

// Xlib last: its macros (None, Bool, Status ...) clash with Qt's headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace platform::x11
{

QByteArray applicationDisplayName()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *d = native ? native->display() : nullptr;
    return d ? QByteArray(DisplayString(d)) : QByteArray();
}

namespace
{

// The keysym that types a character; NoSymbol for control characters without a key.
KeySym keysymOfChar(QChar ch)
{
    const ushort u = ch.unicode();
    switch (u) {
    case '\r':
    case '\n':
        return XK_Return;
    case '\t':
        return XK_Tab;
    case '\b':
        return XK_BackSpace;
    case 27:
        return XK_Escape;
    default:
        break;
    }
    if (u < 0x20 || (u >= 0x7F && u < 0xA0) || ch.isSurrogate())
        return NoSymbol;
    if (u < 0x100)
        return KeySym(u); // Latin-1 keysyms are the code points
    return KeySym(0x01000000 + u);
}

} // namespace

struct KeyInjector::Impl {
    Display *dpy = nullptr;
    int minKc = 8, maxKc = 255;
    QSet<KeyCode> down;    // keycodes this injector pressed and has not released
    QVector<KeyCode> lent; // spare keycodes given a keysym, until the injector ends

    ~Impl()
    {
        if (!dpy)
            return;
        for (KeyCode kc : std::as_const(down))
            XTestFakeKeyEvent(dpy, kc, False, CurrentTime);
        XSync(dpy, False);
        if (!lent.isEmpty())
            giveBack();
        XCloseDisplay(dpy);
    }

    // Restores the lent keycodes to "no symbol". A client reads the whole map afresh when it
    // handles the change notice, so keys typed with a lent keycode must have been handled
    // before it goes: the pause gives slow targets that time. Lent keycodes therefore stay
    // for the whole playback rather than per text.
    void giveBack()
    {
        XSync(dpy, False);
        QThread::msleep(1000);
        for (KeyCode kc : std::as_const(lent))
            mapKeycode(kc, NoSymbol);
        XSync(dpy, False);
        lent.clear();
        loadMap();
    }

    void send(KeyCode kc, bool press)
    {
        XTestFakeKeyEvent(dpy, kc, press ? True : False, CurrentTime);
        if (press)
            down.insert(kc);
        else
            down.remove(kc);
    }

    KeyCode codeOf(KeySym sym) const { return sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym); }

    // The server's keyboard map, read afresh (the connection handles no events, so Xlib's
    // own copy would not see the lent keycodes come and go).
    QVector<KeySym> map;
    int per = 0;

    void loadMap()
    {
        map.clear();
        per = 0;
        KeySym *m = XGetKeyboardMapping(dpy, KeyCode(minKc), maxKc - minKc + 1, &per);
        if (!m)
            return;
        map = QVector<KeySym>(m, m + (maxKc - minKc + 1) * per);
        XFree(m);
    }

    KeySym symAt(int k, int index) const { return index < per ? map[(k - minKc) * per + index] : NoSymbol; }

    // The keycode and shift level (0 plain, 1 Shift, 2 AltGr, 3 Shift+AltGr) that type sym in
    // the current layout; false when none. The core map lists a key's symbols as group 1
    // levels 1-2, group 2 levels 1-2, then group 1 levels 3-4.
    bool find(KeySym sym, KeyCode &kc, int &level)
    {
        const int group = currentGroup() ? 1 : 0;
        const int order[4][2] = {{0, group * 2}, {1, group * 2 + 1}, {2, 4}, {3, 5}};
        for (const auto &o : order) {
            if (group && o[0] >= 2)
                break;
            for (int k = minKc; k <= maxKc; ++k) {
                if (symAt(k, o[1]) == sym) {
                    kc = KeyCode(k);
                    level = o[0];
                    return true;
                }
            }
        }
        return false;
    }

    int currentGroup()
    {
        XkbStateRec st{};
        return XkbGetState(dpy, XkbUseCoreKbd, &st) == Success ? st.group : 0;
    }

    // Keycodes with no keysym at all: free to lend.
    QVector<KeyCode> spareKeycodes()
    {
        QVector<KeyCode> spare;
        for (int k = minKc; k < maxKc; ++k) { // keep away from 255: some servers treat it specially
            bool empty = true;
            for (int i = 0; i < per && empty; ++i)
                empty = symAt(k, i) == NoSymbol;
            if (empty)
                spare.append(KeyCode(k));
        }
        return spare;
    }

    void mapKeycode(KeyCode kc, KeySym sym)
    {
        KeySym syms[2] = {sym, sym};
        XChangeKeyboardMapping(dpy, kc, 2, syms, 1);
    }

    void typeAt(KeyCode kc, int level)
    {
        const KeyCode shift = codeOf(XK_Shift_L);
        const KeyCode level3 = codeOf(XK_ISO_Level3_Shift);
        QVector<KeyCode> mods;
        if ((level & 1) && shift && !down.contains(shift) && !down.contains(codeOf(XK_Shift_R)))
            mods.append(shift);
        if ((level & 2) && level3)
            mods.append(level3);
        for (KeyCode m : mods)
            send(m, true);
        send(kc, true);
        send(kc, false);
        for (auto it = mods.crbegin(); it != mods.crend(); ++it)
            send(*it, false);
        XFlush(dpy);
    }
};

KeyInjector::KeyInjector(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

KeyInjector::~KeyInjector() = default;

std::unique_ptr<KeyInjector> KeyInjector::open(const QByteArray &displayName)
{
    if (displayName.isEmpty())
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->dpy = XOpenDisplay(displayName.constData());
    if (!impl->dpy)
        return nullptr;
    int ev = 0, err = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(impl->dpy, &ev, &err, &major, &minor))
        return nullptr; // Impl closes the display
    int xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    int op = 0;
    if (!XkbQueryExtension(impl->dpy, &op, &ev, &err, &xkbMajor, &xkbMinor))
        return nullptr;
    XDisplayKeycodes(impl->dpy, &impl->minKc, &impl->maxKc);
    return std::unique_ptr<KeyInjector>(new KeyInjector(std::move(impl)));
}

bool KeyInjector::keyEvent(int vk, bool down, bool sync)
{
    const KeyCode kc = d->codeOf(KeySym(keysymOfVirtualKey(vk)));
    if (!kc)
        return false;
    d->send(kc, down);
    if (sync)
        XSync(d->dpy, False);
    else
        XFlush(d->dpy);
    return true;
}

void KeyInjector::flipLock(int vk)
{
    const KeySym sym = vk == 20 ? XK_Caps_Lock : XK_Num_Lock;
    unsigned int mask = vk == 20 ? LockMask : XkbKeysymToModifiers(d->dpy, sym);
    if (!mask)
        return;
    XkbStateRec st{};
    if (XkbGetState(d->dpy, XkbUseCoreKbd, &st) != Success)
        return;
    XkbLockModifiers(d->dpy, XkbUseCoreKbd, mask, (st.locked_mods & mask) ? 0 : mask);
    XSync(d->dpy, False);
}

void KeyInjector::nextLayout()
{
    XkbDescPtr desc = XkbGetMap(d->dpy, 0, XkbUseCoreKbd);
    if (!desc)
        return;
    int groups = 1;
    if (XkbGetControls(d->dpy, XkbGroupsWrapMask, desc) == Success && desc->ctrls)
        groups = qMax(1, int(desc->ctrls->num_groups));
    XkbFreeKeyboard(desc, 0, True);
    XkbLockGroup(d->dpy, XkbUseCoreKbd, (d->currentGroup() + 1) % groups);
    XSync(d->dpy, False);
}

void KeyInjector::typeText(const QString &text, const std::function<void(QChar)> &untypable)
{
    d->loadMap();
    int i = 0;
    while (i < text.size()) {
        KeyCode kc = 0;
        int level = 0;
        const KeySym sym = keysymOfChar(text[i]);
        if (sym == NoSymbol) {
            if (untypable)
                untypable(text[i]);
            ++i;
            continue;
        }
        if (d->find(sym, kc, level)) {
            d->typeAt(kc, level);
            ++i;
            continue;
        }
        // Lend spare keycodes to every character of the rest of the text that the map lacks,
        // in one batch.
        QVector<KeySym> missing;
        for (int j = i; j < text.size(); ++j) {
            const KeySym s = keysymOfChar(text[j]);
            KeyCode k = 0;
            int lv = 0;
            if (s != NoSymbol && !missing.contains(s) && !d->find(s, k, lv))
                missing << s;
        }
        QVector<KeyCode> spare = d->spareKeycodes();
        if (spare.isEmpty() && !d->lent.isEmpty()) {
            d->giveBack();
            spare = d->spareKeycodes();
        }
        if (spare.isEmpty()) {
            if (untypable)
                untypable(text[i]);
            ++i;
            continue;
        }
        for (int k = 0; k < missing.size() && k < spare.size(); ++k) {
            d->mapKeycode(spare[k], missing[k]);
            d->lent << spare[k];
        }
        XSync(d->dpy, False);
        d->loadMap();
        QThread::msleep(50); // let the clients read the new map before the keys arrive
    }
    XFlush(d->dpy);
}

} // namespace platform::x11
