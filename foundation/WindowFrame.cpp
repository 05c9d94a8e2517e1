#include "foundation/WindowFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QWidget>

#include "foundation/AppFont.h"
#include "foundation/FormStorage.h"
#include "platform/Desktop.h"

namespace
{
const char *const FrameProperty = "tymWindowFrame";

// A title bar and borders the window manager has not reported yet (before the first map).
const QMargins AssumedFrame(8, 32, 8, 8);
} // namespace

QRect FitIntoArea(const QRect &client, const QMargins &frame, const QRect &area)
{
    if (area.isEmpty())
        return client;
    const int maxWidth = area.width() - frame.left() - frame.right();
    const int maxHeight = area.height() - frame.top() - frame.bottom();
    QRect r = client;
    r.setWidth(std::max(1, std::min(r.width(), maxWidth)));
    r.setHeight(std::max(1, std::min(r.height(), maxHeight)));
    const int minLeft = area.left() + frame.left(), minTop = area.top() + frame.top();
    const int maxLeft = area.right() + 1 - frame.right() - r.width();
    const int maxTop = area.bottom() + 1 - frame.bottom() - r.height();
    r.moveLeft(std::max(minLeft, std::min(r.left(), maxLeft)));
    r.moveTop(std::max(minTop, std::min(r.top(), maxTop)));
    return r;
}

TWindowFrame::TWindowFrame(QWidget *window, const QString &section, const QSize &designClientSize,
                           Placement placement)
    : QObject(window), m_window(window), m_design(designClientSize), m_mode(placement),
      m_placement(new TFormPlacement(window))
{
    setObjectName(QStringLiteral("WindowFrame"));
    m_placement->IniSection = section;
    window->setProperty(FrameProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    ApplyAppFont(window);
    window->installEventFilter(this);
    if (m_mode == Placement::Stored)
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            if (m_window->isVisible())
                savePosition();
        });
}

TWindowFrame *TWindowFrame::of(const QWidget *window)
{
    return window ? qobject_cast<TWindowFrame *>(window->property(FrameProperty).value<QObject *>())
                  : nullptr;
}

bool TWindowFrame::savePosition()
{
    return m_shown && SaveFormPlacementToPosFile(m_placement);
}

void TWindowFrame::firstShow()
{
    m_shown = true;
    ScaleForm(m_window, m_design);
    if (m_mode == Placement::ByWindow)
        return;
    RestoreFormPlacementFromPosFile(m_placement);
    // The smallest size the layout allows may still exceed a small screen; the pages of
    // the larger windows scroll, so the window can take the work area.
    const QRect area = platform::screenArea(m_window);
    const QRect fitted = FitIntoArea(m_window->geometry(), AssumedFrame, area);
    if (fitted != m_window->geometry()) {
        if (fitted.height() < m_window->minimumHeight() || fitted.width() < m_window->minimumWidth())
            m_window->setMinimumSize(std::min(m_window->minimumWidth(), fitted.width()),
                                     std::min(m_window->minimumHeight(), fitted.height()));
        m_window->setGeometry(fitted);
    }
}

bool TWindowFrame::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_window) {
        if (e->type() == QEvent::Show && !m_shown)
            firstShow();
        else if (e->type() == QEvent::Hide && !e->spontaneous() && m_mode == Placement::Stored)
            savePosition();
    }
    return QObject::eventFilter(watched, e);
}

void FitWidthToCaption(QWidget *window)
{
    QFont bold = window->font();
    bold.setBold(true);
    const int room = QFontMetrics(bold).horizontalAdvance(window->windowTitle()) * 6 / 5 + 110;
    window->setMinimumWidth(std::max(window->minimumWidth(), room));
}
