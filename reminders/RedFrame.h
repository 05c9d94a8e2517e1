#pragma once
// The red frame: a borderless red window placed 10 pixels around another window to point
// at it. It blinks yellow and red on each tick and closes itself after the eighth; a click
// closes it at once.

#include <QPointer>
#include <QWidget>

class RedFrame : public QWidget
{
    Q_OBJECT
public:
    explicit RedFrame(QWidget *parent = nullptr);

    // Restores and shows target, lays the frame around it and keeps target above the frame.
    void PlaceAround(QWidget *target);
    // One tick (every 200 ms while visible): odd counts yellow, even red; the eighth closes.
    void Blink();
    int BlinkCount() const { return m_blinkCount; }
    QColor color() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setColor(const QColor &c);
    int m_blinkCount = 0;
};

inline QPointer<RedFrame> redFrame;
