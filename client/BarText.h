#pragma once
// The text of the client's bar: the activity and its running time, painted as a label paints
// its plain text (left, centred in height). A new text repaints only where it differs from
// the last one when both are as wide (the seconds of the running time), and never asks the
// layout for a new size: the bar gives it its width.

#include <QColor>
#include <QWidget>
#include <optional>

#include "foundation/TextWidths.h"

class TBarText : public QWidget
{
    Q_OBJECT
public:
    explicit TBarText(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // The text's width as QFontMetrics::horizontalAdvance gives it, from the kept advances
    // where they measure it.
    int textWidth() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    const TTextWidths &widths() const;
    void changed(const QRect &part);
    void followBackground();

    QString m_text;
    // The bar's colour where the text paints its own background (invalid where it does not).
    QColor m_fill;
    mutable std::optional<TTextWidths> m_widths;
};
