#include "platform/X11WindowChanges.h"

#include <QGuiApplication>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

#include <cstddef>
#include <cstdlib>

// xcb last: its names clash with Qt's headers.
#include <xcb/xcb.h>

namespace platform::x11
{

namespace
{
QPointer<WindowChanges> &theWatch()
{
    static QPointer<WindowChanges> watch;
    return watch;
}

template <typename Event>
constexpr bool sameHead = offsetof(Event, event) == offsetof(xcb_configure_notify_event_t, event) &&
                          offsetof(Event, window) == offsetof(xcb_configure_notify_event_t, window);
} // namespace

WindowChanges *WindowChanges::instance()
{
    if (theWatch())
        return theWatch();
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = native ? native->connection() : nullptr;
    if (!c)
        return nullptr;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The root's event mask is per client and Qt keeps its own selection on it: add to it,
    // replace nothing.
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
    if (!attributes)
        return nullptr;
    const uint32_t before = attributes->your_event_mask;
    std::free(attributes);
    const uint32_t mask = before | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const char name[] = "_NET_CLIENT_LIST";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    const xcb_atom_t clientList = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    xcb_flush(c);
    theWatch() = new WindowChanges(root, !(before & XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY), clientList);
    return theWatch();
}

WindowChanges::WindowChanges(quint32 root, bool ownSelection, quint32 clientList)
    : QObject(qGuiApp), m_root(root), m_ownSelection(ownSelection), m_clientList(clientList)
{
    qGuiApp->installNativeEventFilter(this);
}

WindowChanges::~WindowChanges()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowChanges::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & ~0x80;
    if (type == XCB_PROPERTY_NOTIFY) {
        // A window the window manager takes on or lets go.
        const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (m_clientList != XCB_ATOM_NONE && p->window == m_root && p->atom == m_clientList)
            emit changed();
        return false;
    }
    // These events all begin with the window they were reported on (the root, for
    // SubstructureNotify) and the window they are about.
    switch (type) {
    case XCB_CONFIGURE_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_DESTROY_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
        break;
    default:
        return false;
    }
    static_assert(sameHead<xcb_map_notify_event_t> && sameHead<xcb_unmap_notify_event_t> &&
                  sameHead<xcb_destroy_notify_event_t> && sameHead<xcb_reparent_notify_event_t> &&
                  sameHead<xcb_gravity_notify_event_t> && sameHead<xcb_circulate_notify_event_t>);
    const auto *e = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
    if (e->event != m_root || e->window == m_root)
        return false;
    emit changed();
    // Qt takes a configure event reported on the root for a change of the screens and reads
    // them all again; with the children's events that would be at every move of any window.
    return m_ownSelection;
}

} // namespace platform::x11
