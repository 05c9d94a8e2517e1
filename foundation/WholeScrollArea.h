#pragma once
// The scroll area of a window whose controls may be higher than a small screen's room.

#include <QScrollArea>

// A scroll area that asks for the whole of its page and, at the window's first show, no
// less than the page needs or the screen holds: on a screen of room it never scrolls, on a
// small one (a large font on 800 x 600, the clock and the client bar above) the window still
// fits and the rest scrolls. Make it after the window's TWindowFrame: it takes its measure
// before the frame places and fits the window.
class WholeScrollArea : public QScrollArea
{
public:
    explicit WholeScrollArea(QWidget *window);
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QWidget *m_window;
};
