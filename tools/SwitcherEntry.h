#pragma once
// A window's entry in the window selector, kept by the window's own events: showing it
// registers the entry (its Tag), activating it moves the entry to the top, hiding it
// removes the entry (minimising it does not). Made once in the window's constructor; lives as its child.

#include <QObject>

class QWidget;

class TSwitcherEntry : public QObject
{
    Q_OBJECT
public:
    explicit TSwitcherEntry(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QWidget *m_window;
};
