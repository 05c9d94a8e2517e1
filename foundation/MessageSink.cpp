#include "foundation/MessageSink.h"

#include <QApplication>
#include <QMessageBox>

#include "foundation/Var_und_Const_Common.h"

QWidget *DialogOwner()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint) && !w->isMinimized())
            return w;
    return nullptr;
}

namespace
{

void defaultSink(MessageKind kind, const QString &text)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("%s", qPrintable(text));
        return;
    }
    const QMessageBox::Icon icon = kind == MessageKind::Information ? QMessageBox::Information
                                   : kind == MessageKind::Warning   ? QMessageBox::Warning
                                                                    : QMessageBox::Critical;
    QWidget *owner = DialogOwner();
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, owner);
    // Above an owner that stays on top, the box must stay on top as well.
    if (owner && (owner->windowFlags() & Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

MessageSinkFn &sink()
{
    static MessageSinkFn s = defaultSink;
    return s;
}

} // namespace

void ShowMessage(MessageKind kind, const QString &text)
{
    sink()(kind, text);
}

MessageSinkFn SetMessageSink(MessageSinkFn s)
{
    MessageSinkFn old = sink();
    sink() = s ? std::move(s) : MessageSinkFn(defaultSink);
    return old;
}
