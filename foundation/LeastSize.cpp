#include "foundation/LeastSize.h"

#include <QEvent>
#include <QLayout>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "foundation/ScreenFit.h"
#include "platform/Desktop.h"

namespace
{
class LeastSizeKeeper : public QObject
{
public:
    LeastSizeKeeper(QWidget *window, const QSize &floor) : QObject(window), m_window(window), m_floor(floor)
    {
        window->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_window && (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show))
            apply();
        return QObject::eventFilter(watched, e);
    }

private:
    void apply()
    {
        QSize least = m_floor;
        if (const QLayout *layout = m_window->layout())
            least = least.expandedTo(layout->totalMinimumSize());
        // Never more than the screen holds with the window's frame: a window fitted into a
        // smaller screen keeps the size it was given there.
        const QRect area = platform::screenArea(m_window);
        if (area.isValid())
            least = least.boundedTo(area.size().shrunkBy(AssumedFrame));
        // Only ever raised: a least size the window was given besides (as wide as its caption)
        // stays. A window larger than the least size keeps its size; a smaller one grows to it.
        least = least.expandedTo(m_window->minimumSize());
        if (least != m_window->minimumSize())
            m_window->setMinimumSize(least);
    }

    QWidget *m_window;
    QSize m_floor;
};
} // namespace

void SetLeastSize(QWidget *window, const QSize &floor)
{
    new LeastSizeKeeper(window, floor);
}

namespace
{
class WidthForText : public QObject
{
public:
    WidthForText(QWidget *control, const QString &sample, int extra, TextWidth kind)
        : QObject(control), m_control(control), m_sample(sample), m_extra(extra), m_kind(kind)
    {
        control->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_control && e->type() == QEvent::FontChange)
            apply();
        return QObject::eventFilter(watched, e);
    }

private:
    void apply()
    {
        const int width = m_control->fontMetrics().horizontalAdvance(m_sample) + m_extra;
        switch (m_kind) {
        case TextWidth::Fixed:
            m_control->setFixedWidth(width);
            break;
        case TextWidth::Maximum:
            m_control->setMaximumWidth(width);
            break;
        case TextWidth::Minimum:
            m_control->setMinimumWidth(width);
            break;
        }
    }

    QWidget *m_control;
    QString m_sample;
    int m_extra;
    TextWidth m_kind;
};
} // namespace

void SetWidthForText(QWidget *control, const QString &sample, int extra, TextWidth kind)
{
    new WidthForText(control, sample, extra, kind);
}
