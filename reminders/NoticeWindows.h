#pragma once
// What the notice windows of the reminders share: their entry in the window selector,
// registered while the window shows and raised when it is activated, under the window's
// Tag (which is also its caption's text id).

#include <QObject>

class QWidget;

class TSelectorEntry : public QObject
{
    Q_OBJECT
public:
    explicit TSelectorEntry(QWidget *window);
    ~TSelectorEntry() override;
    // The caption id changes while the window shows: the entry moves with it.
    void Retag(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QWidget *m_window;
    bool m_registered = false;
};

// Puts window in the middle of the work area of its screen.
void CentreOnScreen(QWidget *window);
