/*
 * Watches one window's events and mirrors them into the window selector under the Tag the window
 * has at that moment, doing nothing while no selector exists.
 */
#include "tools/SwitcherEntry.h"

#include <QEvent>
#include <QWidget>

#include "foundation/Tag.h"
#include "tools/Switcher.h"

TSwitcherEntry::TSwitcherEntry(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool TSwitcherEntry::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_window && selectorWindow) {
        switch (e->type()) {
        case QEvent::Show:
            selectorWindow->RegisterWindow(tagOf(m_window));
            break;
        case QEvent::Hide:
            // Minimising hides a window spontaneously; it stays listed.
            if (!e->spontaneous())
                selectorWindow->UnregisterWindow(tagOf(m_window));
            break;
        case QEvent::WindowActivate:
            selectorWindow->MoveWindowToTop(tagOf(m_window));
            break;
        default:
            break;
        }
    }
    // The base class returns false, so the window itself still receives the event after the
    // selector was told.
    return QObject::eventFilter(watched, e);
}
