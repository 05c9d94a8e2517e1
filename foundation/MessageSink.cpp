#include "foundation/MessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "foundation/Var_und_Const_Common.h"

namespace
{

void defaultSink(MessageKind kind, const QString &text)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("%s", qPrintable(text));
        return;
    }
    const QString title = QApplication::applicationName();
    switch (kind) {
    case MessageKind::Information:
        QMessageBox::information(nullptr, title, text);
        break;
    case MessageKind::Warning:
        QMessageBox::warning(nullptr, title, text);
        break;
    case MessageKind::Error:
        QMessageBox::critical(nullptr, title, text);
        break;
    }
}

MessageSinkFn &sink()
{
    static MessageSinkFn s = defaultSink;
    return s;
}

} // namespace

void ShowMessage(MessageKind kind, const QString &text)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // A window built on a worker thread crashes under X11 and hangs elsewhere: the
        // message goes to the main thread, which shows it when it next handles events. The
        // worker does not wait for it (the main thread may itself be waiting for the worker).
        QMetaObject::invokeMethod(
            app, [kind, text] { sink()(kind, text); }, Qt::QueuedConnection);
        return;
    }
    sink()(kind, text);
}

MessageSinkFn SetMessageSink(MessageSinkFn s)
{
    MessageSinkFn old = sink();
    sink() = s ? std::move(s) : MessageSinkFn(defaultSink);
    return old;
}
