#pragma once
// A label of the options that acts as a link: drawn as one, a left click runs its handler.

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QObject>
#include <QPalette>
#include <functional>

class LinkClick : public QObject
{
public:
    LinkClick(QLabel *label, std::function<void()> run) : QObject(label), m_run(std::move(run))
    {
        label->setCursor(Qt::PointingHandCursor);
        QFont f = label->font();
        f.setUnderline(true);
        label->setFont(f);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::Link));
        label->setPalette(p);
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            m_run();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_run;
};
