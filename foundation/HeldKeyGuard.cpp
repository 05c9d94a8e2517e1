/*
 * Filters the key events of a window and its child widgets so that a key whose press the window
 * did not see has no effect there. eventFilter sends presses and releases to swallow, which tracks
 * the keys in m_down and the moments of their releases; showing the window again starts afresh.
 */
#include "foundation/HeldKeyGuard.h"

#include <QKeyEvent>
#include <QWidget>

namespace
{
bool answers(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Space;
}
} // namespace

THeldKeyGuard::THeldKeyGuard(QWidget *window, bool afterRelease)
    : QObject(window), m_window(window), m_afterRelease(afterRelease)
{
    watchAll();
}

// Reaches only the widgets that exist now, so eventFilter calls it again when the window is shown.
void THeldKeyGuard::watchAll()
{
    m_window->installEventFilter(this);
    for (QWidget *w : m_window->findChildren<QWidget *>()) {
        w->removeEventFilter(this); // once each
        w->installEventFilter(this);
    }
}

void THeldKeyGuard::Reset()
{
    m_down.clear();
    m_releasedAt.clear();
    m_armed = false;
    m_lastEvent = nullptr;
}

bool THeldKeyGuard::eventFilter(QObject *watched, QEvent *event)
{
    // Spontaneous show events come from the window system, such as a restored window, and keep the
    // state.
    if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous()) {
        Reset();
        watchAll();
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
               event->type() == QEvent::ShortcutOverride) {
        const auto *k = static_cast<const QKeyEvent *>(event);
        // Qt passes an ignored key event on to the parent widget, which is watched too. The first
        // verdict must hold: a second look at a release would no longer find its key in m_down.
        // The other fields are compared because a later event can have the same address.
        if (event == m_lastEvent && event->type() == m_lastType && k->key() == m_lastKey &&
            k->timestamp() == m_lastMoment && k->isAutoRepeat() == m_lastRepeat)
            return m_lastVerdict;
        // A shortcut of the window (a mnemonic) is asked for with an event of its own before
        // the press: a held key's is taken here, so that its press comes and is swallowed.
        if (event->type() == QEvent::ShortcutOverride) {
            const bool held = (k->isAutoRepeat() && !m_down.contains(k->key())) || splitRepeat(k);
            if (held)
                event->accept();
            return held;
        }
        m_lastEvent = event;
        m_lastType = event->type();
        m_lastKey = k->key();
        m_lastMoment = k->timestamp();
        m_lastRepeat = k->isAutoRepeat();
        m_lastVerdict = swallow(k);
        return m_lastVerdict;
    }
    return QObject::eventFilter(watched, event);
}

bool THeldKeyGuard::splitRepeat(const QKeyEvent *k) const
{
    // A release and a press of the same moment: the session's repeat of a held key.
    return !k->isAutoRepeat() && k->timestamp() != 0 && m_releasedAt.value(k->key(), 0) == k->timestamp();
}

bool THeldKeyGuard::swallow(const QKeyEvent *k)
{
    const int key = k->key();
    const quint64 at = k->timestamp();
    if (k->type() == QEvent::KeyRelease) {
        if (k->isAutoRepeat())
            return !m_down.contains(key);
        if (at != 0)
            m_releasedAt.insert(key, at);
        m_armed = true;
        // A release is let through only if its press was.
        return !m_down.remove(key);
    }
    // Must come before the insert below, or the repeat would count as a fresh press.
    if (splitRepeat(k))
        return true;
    // Other keys may repeat if pressed here; Return, Enter, Escape and Space act once per press.
    if (k->isAutoRepeat())
        return !m_down.contains(key) || answers(key);
    // Any real key release arms the guard, and one answering press uses that up.
    if (m_afterRelease && answers(key)) {
        if (!m_armed)
            return true;
        m_armed = false;
    }
    m_down.insert(key);
    return false;
}
