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
    if (m_registered && frmSwitcher)
        frmSwitcher->UnregisterWindow(tagOf(m_window));
}

void TSelectorEntry::Retag(int id)
{
    const int old = tagOf(m_window);
    setTag(m_window, id);
    if (m_registered && old != id && frmSwitcher) {
        frmSwitcher->UnregisterWindow(old);
        frmSwitcher->RegisterWindow(id);
    }
}

bool TSelectorEntry::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_window && frmSwitcher) {
        const int id = tagOf(m_window);
        switch (e->type()) {
        case QEvent::Show:
            frmSwitcher->RegisterWindow(id);
            m_registered = true;
            break;
        case QEvent::Hide:
            // Minimising hides a window spontaneously; it stays listed.
            if (!e->spontaneous()) {
                frmSwitcher->UnregisterWindow(id);
                m_registered = false;
            }
            break;
        case QEvent::WindowActivate:
            frmSwitcher->MoveWindowToTop(id);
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
        QRect r = window->frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        window->move(r.topLeft());
    }
}
