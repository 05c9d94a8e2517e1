#pragma once
// Global hotkeys: key combinations that reach the program from any window of the X11
// session. Each is a key grab on the root window, taken also with Num Lock and Caps Lock on
// so the lock states do not matter. A combination another program holds cannot be taken:
// registering it fails (and should be reported to the user).

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QObject>

namespace platform::x11
{

class GlobalHotkeys : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit GlobalHotkeys(QObject *parent = nullptr);
    ~GlobalHotkeys() override;

    enum Result { Registered, NoSession, NoSuchKey, Taken };
    // Grabs the virtual key vk with the given modifiers under id (an earlier grab of the id is
    // given up first). NoSession without X11, NoSuchKey for a key the keyboard lacks, Taken
    // when another client holds the combination.
    Result registerHotkey(int id, int vk, bool shift, bool ctrl, bool alt);
    void unregisterHotkey(int id);
    void unregisterAll();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void activated(int id);

private:
    struct Grab {
        unsigned keycode = 0;
        unsigned modifiers = 0;
    };
    void ungrab(const Grab &g);
    QHash<int, Grab> m_grabs;
};

} // namespace platform::x11
