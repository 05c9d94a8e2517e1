#include "foundation/MessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

#include "foundation/ProgramStateCommon.h"
#include "foundation/TestRecord.h"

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

void defaultBox(MessageKind kind, const QString &text, const QString &caption)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("%s", qPrintable(text));
        return;
    }
    const QMessageBox::Icon icon = kind == MessageKind::Information ? QMessageBox::Information
                                   : kind == MessageKind::Warning   ? QMessageBox::Warning
                                                                    : QMessageBox::Critical;
    QWidget *owner = DialogOwner();
    // The owner may be freed while the box waits (the splash closes itself after its
    // count-down): the box lives on the heap and is deleted here only if it still exists.
    QPointer<QMessageBox> box = new QMessageBox(
        icon, caption.isEmpty() ? QApplication::applicationName() : caption, text, QMessageBox::Ok, owner);
    // Above an owner that stays on top, the box must stay on top as well.
    if (owner && (owner->windowFlags() & Qt::WindowStaysOnTopHint))
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    // Whole-program tests learn that a box waits for its click.
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("message box"), text);
    box->exec();
    delete box.data();
}

void defaultSink(MessageKind kind, const QString &text)
{
    defaultBox(kind, text, QString());
}

MessageSinkFn &sink()
{
    static MessageSinkFn s = defaultSink;
    return s;
}

} // namespace

void ShowMessage(MessageKind kind, const QString &text, const QString &caption)
{
    using Plain = void (*)(MessageKind, const QString &);
    const Plain *installed = sink().target<Plain>();
    if (caption.isEmpty() || !installed || *installed != &defaultSink) {
        ShowMessage(kind, text);
        return;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [kind, text, caption] { defaultBox(kind, text, caption); }, Qt::QueuedConnection);
        return;
    }
    defaultBox(kind, text, caption);
}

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
