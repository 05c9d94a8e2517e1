#include "foundation/InterfaceStyle.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include "foundation/ProgramStateCommon.h"
#include "foundation/ScreenFit.h"
#include "foundation/WindowFrame.h"
#include "platform/Desktop.h"

namespace
{
// The caption as shown ("&&" is one "&"), and where its underlined letter stands in it (-1:
// none).
QString shownCaption(const QString &text, qsizetype *underlined)
{
    QString shown;
    *underlined = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&' && *underlined < 0)
                *underlined = shown.size();
        }
        shown += text[i];
    }
    return shown;
}

// A dialog Qt makes has no window frame to keep it on the screen: a file dialog opens at the
// size it had last, wherever that was, and on a small screen at a large font it ran past the
// screen's edges with its OK and Cancel out of reach, its title bar under the clock. As it
// shows, it is fitted into the screen's work area and clear of the windows that stay in view,
// as the program's own windows are.
class FitOnShow : public QObject
{
public:
    explicit FitOnShow(QWidget *dialog) : QObject(dialog), m_dialog(dialog)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_dialog && e->type() == QEvent::Show) {
            const QRect area = platform::screenArea(m_dialog);
            const QRect now = m_dialog->geometry();
            if (!area.isEmpty()) {
                const QSize smallest = m_dialog->minimumSizeHint().expandedTo(m_dialog->minimumSize());
                const QRect place =
                    FirstPlacement(now, AssumedFrame, area, TWindowFrame::InViewRects(m_dialog), smallest,
                                   Squeeze::BelowSmallest);
                if (place != now)
                    SetGeometryBelowLeast(m_dialog, place);
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget *m_dialog;
};
} // namespace

void TInterfaceStyle::drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette,
                                   bool enabled, const QString &text, QPalette::ColorRole textRole) const
{
    // Captions on more than one line, and right-to-left ones, keep Qt's own way.
    if (!(flags & Qt::TextShowMnemonic) || !text.contains(u'&') || (flags & Qt::TextWordWrap) ||
        text.contains(u'\n') || painter->layoutDirection() == Qt::RightToLeft) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    const int whole = (flags & ~Qt::TextShowMnemonic) | Qt::TextHideMnemonic;
    QProxyStyle::drawItemText(painter, rect, whole, palette, enabled, text, textRole);
    qsizetype underlined = -1;
    const QString shown = shownCaption(text, &underlined);
    if (underlined < 0 || shown.at(underlined).isSpace())
        return;
    const QFontMetricsF fm(painter->font());
    const QRectF drawn = painter->boundingRect(QRectF(rect), whole, text);
    const qreal x = drawn.left() + fm.horizontalAdvance(shown.left(underlined));
    const qreal width =
        fm.horizontalAdvance(shown.left(underlined + 1)) - fm.horizontalAdvance(shown.left(underlined));
    const qreal y = drawn.top() + fm.ascent() + fm.underlinePos();
    const QColor color = textRole == QPalette::NoRole ? painter->pen().color() : palette.color(textRole);
    painter->fillRect(QRectF(x, y, width, qMax<qreal>(1.0, fm.lineWidth())), color);
}

void TInterfaceStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // A dialog of the program's own has its window frame, or a font chosen for it.
    if (!widget->isWindow() || !qobject_cast<QDialog *>(widget) || TWindowFrame::of(widget))
        return;
    if (!widget->testAttribute(Qt::WA_SetFont))
        widget->setFont(AppFont);
    if (!widget->property("tymFitsOnShow").toBool()) {
        widget->setProperty("tymFitsOnShow", true);
        new FitOnShow(widget);
    }
}

void UseInterfaceStyle()
{
    QApplication::setStyle(new TInterfaceStyle);
}
