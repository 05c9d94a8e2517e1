/*
 * Passes message requests from any thread to the main thread's event queue, where an installed
 * presenter or else a non-modal message box takes them. The low four flag bits choose the buttons
 * and the next four the icon. Without a widget application the default path logs the text as a
 * warning.
 */
#include "foundation/QueuedMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QtDebug>
#include <utility>

#include "foundation/ProgramState.h"

namespace
{

QMessageBox::StandardButtons buttonsOf(unsigned flags)
{
    // The low four bits hold one number, not separate switches: 0x24 gives 4, so Yes and No;
    // unknown numbers get Ok alone.
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconOf(unsigned flags)
{
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

void showBox(const QString &text, const QString &caption, unsigned flags)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning().noquote() << caption << ":" << text;
        return;
    }
    auto *box = new QMessageBox(iconOf(flags), caption, text, buttonsOf(flags));
    // Texts may come from files and servers: what looks like markup is shown as written.
    box->setTextFormat(Qt::PlainText);
    // No pointer to the box is kept, so it must delete itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->show();
}

// Read and written on the main thread only.
QueuedMessages::TPresenter presenter;

} // namespace

void QueuedMessages::Create(const QString &Text, const QString &Caption, unsigned Flags)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        qWarning().noquote() << Caption << ":" << Text;
        return;
    }
    // Queued even when the caller is on the main thread, so the strings are captured by value.
    QMetaObject::invokeMethod(
        app,
        [Text, Caption, Flags] {
            // Tested at delivery, so requests queued before the end began are dropped too.
            if (Terminating)
                return;
            if (presenter)
                presenter(Text, Caption, Flags);
            else
                showBox(Text, Caption, Flags);
        },
        Qt::QueuedConnection);
}

QueuedMessages::TPresenter QueuedMessages::SetPresenter(TPresenter presenter_)
{
    return std::exchange(presenter, std::move(presenter_));
}
