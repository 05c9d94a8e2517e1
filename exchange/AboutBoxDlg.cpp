/*
 * Gathers the facts of the program and the computer, builds a TAboutBox from them and steers it
 * afterwards. The component keeps no pointer of its own: position, focus and closing go through
 * the global AboutBox, and while that is null these calls do nothing or return 0. Execute does not
 * look for an existing box, so callers ask IsShowing first.
 */
#include "exchange/AboutBoxDlg.h"

#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "exchange/AboutBox.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"
#include "platform/IdentityFacts.h"
#include "platform/Session.h"
#include "platform/SystemFacts.h"

TAboutBoxDlg::TAboutBoxDlg(QObject *parent) : QObject(parent) {}

TAboutFacts TAboutBoxDlg::SystemFacts()
{
    TAboutFacts f;
    f.systemName = platform::GetWindowsName();
    f.userName = platform::identityFacts().userName();
    f.computerName = platform::identityFacts().computerName();
    f.programDir = QCoreApplication::applicationDirPath();
    f.dataDir = UserDir;
    // size() is in logical pixels: 1280 x 720 at a ratio of 1.5 gives 1920 x 1080. Without a
    // screen the size stays invalid and its row empty.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        f.screen = s->size() * s->devicePixelRatio();
    f.uptimeMs = platform::uptimeMs();
    return f;
}

bool TAboutBoxDlg::Execute(bool modal)
{
    auto *box = new TAboutBox();
    box->Facts = SystemFacts();
    // The uptime grows with the clock: each fill reads it anew.
    auto clock = [box] {
        box->Facts.uptimeMs = platform::uptimeMs();
        return FromQDateTime(QDateTime::currentDateTime());
    };
    box->Clock = clock;
    box->SetLanguage(Language == lnEnglish);
    box->ProductName->setText(ProductName);
    box->Version->setText(Version);
    box->Copyright->setText(Copyright);
    box->Kommentar->setText(Comments);
    box->setWindowTitle(Title.isEmpty() ? text(7919) : Title);
    // The three callbacks are looked up when the event comes, so they may be set after Execute.
    // The lambdas hold this component, which must therefore outlive a non-modal box.
    box->OnShowDlg = [this](QObject *s) {
        if (OnShow)
            OnShow(s);
    };
    box->OnActivateDlg = [this](QObject *s) {
        if (OnActivate)
            OnActivate(s);
    };
    box->OnHideDlg = [this](QObject *s) {
        if (OnHide)
            OnHide(s);
    };
    box->SetMailLink(E_Mail, ProductName + u' ' + Version);
    // Because of WA_DeleteOnClose, exec deletes the box after taking its result; box must not be
    // touched after this call.
    if (modal)
        return box->exec() == QDialog::Accepted;
    box->show();
    return true;
}

bool TAboutBoxDlg::IsShowing() const
{
    return !AboutBox.isNull();
}

void TAboutBoxDlg::BringToFront()
{
    if (!AboutBox)
        return;
    AboutBox->show();
    AboutBox->raise();
    AboutBox->activateWindow();
}

void TAboutBoxDlg::Close()
{
    if (AboutBox)
        AboutBox->close();
}

int TAboutBoxDlg::Top() const
{
    return AboutBox ? AboutBox->y() : 0;
}

int TAboutBoxDlg::Left() const
{
    return AboutBox ? AboutBox->x() : 0;
}

void TAboutBoxDlg::SetTop(int top)
{
    if (AboutBox)
        AboutBox->move(AboutBox->x(), top);
}

void TAboutBoxDlg::SetLeft(int left)
{
    if (AboutBox)
        AboutBox->move(left, AboutBox->y());
}
