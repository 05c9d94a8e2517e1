#pragma once
// A window that comes up by itself must not be answered by a key the user was holding down
// for another window as it came: an Enter held in the clock would press the prompt's
// focused button within the key's first repeat.
//
// The guard watches the window and every widget in it. A key that was down before the
// window showed presses nothing in it: its repeats, and its release, whose press the window
// never saw, are swallowed. The X server delivers a repeat as a release and a press of the
// same moment, which Qt marks as repeats only when both are at hand together; such a press
// is a repeat too. Where asked, a key that answers (Enter, Return, Escape, Space) acts only
// after some key has been released in the window since it showed or since the last key that
// acted, so that a held key whose first repeat comes as a plain press presses nothing either.

#include <QHash>
#include <QObject>
#include <QSet>

class QKeyEvent;
class QWidget;

class THeldKeyGuard : public QObject
{
    Q_OBJECT
public:
    // Watches window and the widgets in it (those made later are taken at its next show).
    // afterRelease: an answering key acts only after a release (see above).
    explicit THeldKeyGuard(QWidget *window, bool afterRelease = false);

    // A key has been released in the window since it showed or since the last key that
    // acted: the next answering key acts.
    bool Armed() const { return m_armed; }
    // Every key counts as held from before again (the window shows).
    void Reset();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool swallow(const QKeyEvent *k);
    bool splitRepeat(const QKeyEvent *k) const;
    void watchAll();

    QWidget *m_window;
    QSet<int> m_down;                 // keys whose press the window saw, until their release
    QHash<int, quint64> m_releasedAt; // the moment of each key's last release
    bool m_afterRelease;
    bool m_armed = false;
    // A key event goes on to the parent when a widget ignores it: it is judged once.
    const QEvent *m_lastEvent = nullptr;
    int m_lastType = 0, m_lastKey = 0;
    quint64 m_lastMoment = 0;
    bool m_lastRepeat = false;
    bool m_lastVerdict = false;
};
