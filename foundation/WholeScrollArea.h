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
    // Across: Scroll keeps room for the vertical scroll bar in the least width, and a page
    // wider than the screen scrolls sideways. Squeeze is for a window that scrolls only where
    // it had to make room: the page always takes the view's width, as it would without the
    // scroll area (the window's least width stays what the page needs; on a narrower screen,
    // or beside the scroll bar, its layout squeezes it).
    enum class Across { Scroll, Squeeze };
    explicit WholeScrollArea(QWidget *window, Across across = Across::Scroll);
    QSize sizeHint() const override;

    // The least size of window where its whole-window scroll areas may scroll down to their
    // smallest: a window that has to make room (for the wizard, the clock) can get that low
    // and its page scrolls instead of being cut.
    static QSize SqueezableSize(const QWidget *window);
    // Lets the window's scroll areas scroll where window is to get lower than its least
    // height: their own least heights give way by the difference, down to their smallest.
    static void GiveWay(QWidget *window, int height);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    static QList<WholeScrollArea *> ofWindow(const QWidget *window);

    QWidget *m_window;
    Across m_across;
};
