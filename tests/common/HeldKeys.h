#pragma once
// A key the user was holding down for another window as a window came up, delivered to a
// widget of that window the ways an X session delivers it: its repeats (each a release and
// a press of the same moment, which Qt marks as repeats, or not when the press was not yet
// at hand), then its release.

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

struct HeldKeyWay {
    const char *name;
    bool markedAsRepeat; // Qt saw the repeat's release and press together
};

inline const QList<HeldKeyWay> &heldKeyWays()
{
    static const QList<HeldKeyWay> ways{{"repeats marked by Qt", true}, {"repeats Qt did not mark", false}};
    return ways;
}

struct HeldKey {
    Qt::Key key;
    const char *text;
};

inline const QList<HeldKey> &answeringKeys()
{
    static const QList<HeldKey> keys{
        {Qt::Key_Return, "\r"}, {Qt::Key_Enter, "\r"}, {Qt::Key_Space, " "}, {Qt::Key_Escape, "\x1b"}};
    return keys;
}

// Delivers the repeats and the release of key, held since before target's window showed, to
// target. moment counts the session's time on (milliseconds); the widget may go meanwhile.
inline void deliverHeldKey(QWidget *target, const HeldKey &key, const HeldKeyWay &way, quint64 &moment,
                           int repeats = 5)
{
    const QString text = QString::fromLatin1(key.text);
    QPointer<QWidget> to(target);
    for (int r = 0; r < repeats && to; ++r) {
        moment += 33;
        QKeyEvent release(QEvent::KeyRelease, key.key, Qt::NoModifier, text, way.markedAsRepeat);
        release.setTimestamp(moment);
        QApplication::sendEvent(to, &release);
        if (!to)
            break;
        QKeyEvent press(QEvent::KeyPress, key.key, Qt::NoModifier, text, way.markedAsRepeat);
        press.setTimestamp(moment);
        QApplication::sendEvent(to, &press);
    }
    if (!to)
        return;
    moment += 120;
    QKeyEvent release(QEvent::KeyRelease, key.key, Qt::NoModifier, text, false);
    release.setTimestamp(moment);
    QApplication::sendEvent(to, &release);
}

// Focuses each button of the shown window in turn and delivers every answering key, held
// since before the window showed, in every way to it. What that pressed: one line per
// button, key and way that clicked a button or hid the window; empty when nothing.
inline QStringList pressedByHeldKeys(QWidget *window, quint64 &moment)
{
    QStringList pressed;
    QPointer<QWidget> w(window);
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!w || !w->isVisible())
            return pressed << QStringLiteral("the window went");
        if (!button->isVisible() || !button->isEnabled())
            continue;
        for (const HeldKey &key : answeringKeys())
            for (const HeldKeyWay &way : heldKeyWays()) {
                if (!w || !w->isVisible())
                    return pressed << QStringLiteral("the window went");
                int clicks = 0;
                const QMetaObject::Connection c =
                    QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
                button->setFocus();
                deliverHeldKey(button, key, way, moment);
                QObject::disconnect(c);
                if (clicks || !w || !w->isVisible())
                    pressed << QStringLiteral("%1 by %2, %3")
                                   .arg(button->objectName(), QKeySequence(key.key).toString(),
                                        QLatin1String(way.name));
            }
    }
    return pressed;
}
