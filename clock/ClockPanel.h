#pragma once
// The clock panel: the text of the display mode in large letters, a thin gauge along its
// bottom edge and the small status picture at its left. It paints itself; a new text only
// repaints it (its size is fixed from the widest text it can show), so the per-second update
// never runs a layout pass. A change repaints only its own part of the panel: the control on
// the reserve at the right end (the clock button) is not repainted with every second.

#include <QColor>
#include <QDeadlineTimer>
#include <QFrame>
#include <QList>
#include <QPixmap>
#include <functional>
#include <optional>

#include "foundation/TextWidths.h"

class QPainter;

class TClockPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TClockPanel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColours(const QColor &back, const QColor &font);
    QColor backColour() const { return m_back; }
    QColor fontColour() const { return m_font; }
    // The gauge: hidden, or min..max with the position, in its colour on its background.
    void setGauge(bool visible, int min, int max, int pos, const QColor &colour, const QColor &background);
    bool gaugeVisible() const { return m_gaugeVisible; }
    // The status picture by its number (1..25); 999 hides it.
    void setStatusPicture(int number);
    int statusPicture() const { return m_status; }
    // The panel's hint (its tool tip): made by the source only when it is shown or asked for,
    // not every second. hintMayChange() is called when the source's inputs changed: a hint
    // on the screen then shows the new text. A note (a balloon's text where no tray shows
    // it) stands in for the hint for the given time.
    void setHintSource(std::function<QString()> source);
    void hintMayChange();
    void showNote(const QString &note, int ms);
    QString hint() const;
    // Fixes the size for the widest text the panel shows, in the current font.
    void fitSize();
    // Room kept free at the right end for a control that sits on the panel (the clock button).
    void setRightReserve(int pixels);
    // Further texts the panel shows (the display modes' captions), by text id: the size fits
    // them in both languages.
    void setWideTextIds(const QList<int> &ids);

    // While one lives, the panel's changes are gathered; at its end they are painted at once
    // and put on the screen. The tick's new digits then reach the X server in the tick's own
    // wake-up, not through a posted update request that runs the event loop a second time
    // within the same second.
    class PaintTogether
    {
    public:
        explicit PaintTogether(TClockPanel *panel);
        ~PaintTogether();
        PaintTogether(const PaintTogether &) = delete;
        PaintTogether &operator=(const PaintTogether &) = delete;

    private:
        TClockPanel *m_panel;
    };

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool event(QEvent *e) override;

private:
    QRect textArea() const;
    // Where a text of the given width begins, centred in the text area.
    qreal textLeft(qreal width) const;
    // The text where it meets the part being painted.
    void paintText(QPainter &p, const QRect &part) const;
    // The part of the text area that differs between two texts.
    QRect changedTextRect(const QString &before, const QString &after) const;
    QRegion outsideChildren(const QRect &area) const;
    QRect gaugeArea() const;
    QRect pictureArea() const;
    // A part that changed: repainted later, or gathered while a PaintTogether lives.
    void changed(const QRegion &part);
    int m_together = 0;
    QRegion m_gathered;
    QString m_text;
    int m_rightReserve = 0;
    QList<int> m_wideTextIds;
    QColor m_back{0x20, 0x4A, 0x87}, m_font{Qt::white}, m_gauge{Qt::white}, m_gaugeBack{Qt::white};
    bool m_gaugeVisible = false;
    int m_min = 0, m_max = 1, m_pos = 0, m_status = 999;
    QPixmap m_picture; // drawn once per status, not per paint
    std::optional<TTextWidths> m_widths;
    std::function<QString()> m_hintSource;
    QString m_note;
    QDeadlineTimer m_noteUntil;
    // Where the hint was last shown (while it stays on the screen).
    QPoint m_hintAt;
};

// A status picture drawn at size (the program's own small pictures).
QPixmap StatusPicture(int number, int size);
