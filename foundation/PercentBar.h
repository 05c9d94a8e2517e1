#pragma once
// TPERCENT: a sunken bar that shows a percentage (battery charge, progress of timers and
// copies), filled from the left when it is wider than high, else from the bottom, with the
// percentage or a caption centred on it. TEllipsLabel: a label that shortens a text that does
// not fit with "…" at its end, or in the middle of a path so that the file name stays.

#include <QColor>
#include <QLabel>
#include <QWidget>

class TPERCENT : public QWidget
{
public:
    explicit TPERCENT(QWidget *parent = nullptr);

    int PercentShaded() const { return m_percent; }
    void setPercentShaded(int percent); // clamped to 0..100
    bool IsHorizontal() const { return width() >= height(); }
    QColor PercentColor() const { return m_fill; }
    void setPercentColor(const QColor &c);
    QColor BackColor() const { return m_back; }
    void setBackColor(const QColor &c);
    bool ShowPercent() const { return m_showPercent; }
    void setShowPercent(bool on);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // The text on the bar: "42%" or the caption.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int m_percent = 0;
    QColor m_fill{Qt::red}, m_back{Qt::white};
    bool m_showPercent = true;
    QString m_caption;
};

// The filled part of a bar of w x h at percent, inside its two-pixel frame.
QRect PercentFillRect(int w, int h, int percent);

enum class TEllipsType { etNone, etEndEllips, etPathEllips };

// The text shortened to width: at its end, or a path in its middle (first folder and file
// name kept).
QString EllipsText(const QString &text, const QFontMetrics &metrics, int width, TEllipsType type);

class TEllipsLabel : public QLabel
{
public:
    explicit TEllipsLabel(QWidget *parent = nullptr);
    TEllipsType EllipsType() const { return m_type; }
    void setEllipsType(TEllipsType type);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    TEllipsType m_type = TEllipsType::etNone;
};
