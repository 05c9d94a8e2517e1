/*
 * Keeps the window selector's list in step with a window by watching its events, and centres
 * windows on their screen. The selector knows a window by its tag, so each change of the tag has
 * to go through Retag while the window is listed.
 */
#include "reminders/NoticeWindows.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include "foundation/Tag.h"
#include "tools/Switcher.h"

TSelectorEntry::TSelectorEntry(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

TSelectorEntry::~TSelectorEntry()
{
    // A window destroyed while still listed gets no further chance to leave the list.
    if (m_registered && selectorWindow)
        selectorWindow->UnregisterWindow(tagOf(m_window));
}

void TSelectorEntry::Retag(int id)
{
    // The old tag must be read before it is overwritten, or its entry could not be removed.
    const int old = tagOf(m_window);
    setTag(m_window, id);
    if (m_registered && old != id && selectorWindow) {
        selectorWindow->UnregisterWindow(old);
        selectorWindow->RegisterWindow(id);
    }
}

bool TSelectorEntry::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_window && selectorWindow) {
        const int id = tagOf(m_window);
        switch (e->type()) {
        case QEvent::Show:
            selectorWindow->RegisterWindow(id);
            m_registered = true;
            break;
        case QEvent::Hide:
            // Minimising hides a window spontaneously; it stays listed.
            if (!e->spontaneous()) {
                selectorWindow->UnregisterWindow(id);
                m_registered = false;
            }
            break;
        case QEvent::WindowActivate:
            selectorWindow->MoveWindowToTop(id);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, e);
}

void CentreOnScreen(QWidget *window)
{
    if (const QScreen *s = window->screen()) {
        // The frame is included, as move() places the frame too: 300 x 140 on a free area of 1920
        // x 1040 at 0,0 goes to 810,450.
        QRect r = window->frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        window->move(r.topLeft());
    }
}
