#pragma once
// Tells when a top-level window of the X session is mapped, unmapped, moved or resized, in
// any program: the root window's SubstructureNotify events on the application's own
// connection. A program that must follow the other programs' windows waits for these
// instead of asking the server at intervals, so it costs nothing while nothing changes.

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace platform::x11
{

class WindowChanges : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // The application's one watch, made at the first call; null without an X11 display (the
    // offscreen and Wayland platforms).
    static WindowChanges *instance();
    ~WindowChanges() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    // A window of the session changed; several changes in a row may each send it.
    void changed();

private:
    WindowChanges(quint32 root, bool ownSelection, quint32 clientList);

    quint32 m_root;
    // The root's child events arrive only because this watch asked for them: nothing else
    // in the program expects them.
    bool m_ownSelection;
    quint32 m_clientList;
};

} // namespace platform::x11
