#pragma once
// The style every program of the suite draws its windows in: the platform's own, but for a
// caption with an underlined letter (a label's, a button's, a check box's), which is drawn
// in one piece with the line under the letter added. Qt lays out the underlined letter apart
// from its neighbours, so a pair kerned across it ("To", "Ye") came out wider than the
// caption measures, and a control sized to the caption lost the edge of its last letter.
//
// A window Qt makes for the program (a message box, a question, an input box) has no window
// frame to give it the interface font: the style gives it the font when it is first shown,
// so that it does not speak in the desktop's small font beside windows at a large one.
//
// Call UseInterfaceStyle() once, right after the QApplication is made.

#include <QProxyStyle>

class TInterfaceStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
                      const QString &text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    using QProxyStyle::polish;
    void polish(QWidget *widget) override;
};

void UseInterfaceStyle();
