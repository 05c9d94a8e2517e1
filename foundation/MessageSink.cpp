#include "foundation/MessageSink.h"

#include <QApplication>
#include <QMessageBox>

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
    sink()(kind, text);
}

MessageSinkFn SetMessageSink(MessageSinkFn s)
{
    MessageSinkFn old = sink();
    sink() = s ? std::move(s) : MessageSinkFn(defaultSink);
    return old;
}
