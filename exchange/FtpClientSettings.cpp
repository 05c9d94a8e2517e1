// The settings tab of the FTP client window: the five server pages and the proxy page, the
// password buttons, and the message box that ends a server test.

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

#include "exchange/FtpClientWindow.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "protocol/HolidayWindow.h"
#include "settings/PasswordChange.h"

// Builds the server and proxy pages, keeps the passwords behind their buttons and reports a
// finished server test. The constructor calls the two page builders, which store the controls in
// members, the server ones in arrays by index, from where the window reads them when a run starts.
// Captions are not set here: each tag names a text that is filled in later. A password travels
// from the button through askPassword to SetPassword, which puts it scrambled into a read-only
// edit, and Password turns it back into plain text. In these three methods the indices 0 to 4 mean
// the servers and 5 the SOCKS password.
QWidget *FtpClientWindow::buildServerTab(int i)
{
    auto *page = new QWidget(pcntFtpServer);
    page->setObjectName(QStringLiteral("tabServer%1").arg(i + 1));
    setTag(page, 4005 + i);
    // Object names count from 1, the arrays from 0: i = 0 gives "edtFtp1Host". The constructor's
    // list of stored properties uses the same names, so a control renamed here must be renamed
    // there too.
    const QString n = QString::number(i + 1);
    auto check = [&](const QString &name, int tag) {
        auto *c = new QCheckBox(page);
        c->setObjectName(name);
        setTag(c, tag);
        return c;
    };
    // The value is only a start value; the constructor restores the stored settings after all
    // pages are built.
    auto edit = [&](const QString &name, int maxLength, const QString &value) {
        auto *e = new QLineEdit(page);
        e->setObjectName(name);
        e->setMaxLength(maxLength);
        e->setText(value);
        return e;
    };
    cbxAktiv[i] = check(QStringLiteral("cbxFtp%1Aktiv").arg(n), 4110);
    cbxPassive[i] = check(QStringLiteral("cbxFtp%1Passive").arg(n), 4111);
    cbxProxy[i] = check(QStringLiteral("cbxFtp%1Proxy").arg(n), 4112);
    edtHost[i] = edit(QStringLiteral("edtFtp%1Host").arg(n), 255, QString());
    edtPort[i] = edit(QStringLiteral("edtFtp%1Port").arg(n), 5, QStringLiteral("ftp"));
    edtUser[i] = edit(QStringLiteral("edtFtp%1User").arg(n), 64, QString());
    edtPw[i] = edit(QStringLiteral("edtFtp%1Pw").arg(n), 255, QString());
    // The edit holds the scrambled password. Text typed straight into it would be unscrambled by
    // Password() and give a wrong password, so input goes through the dialog alone.
    edtPw[i]->setReadOnly(true);
    edtPw[i]->setEchoMode(QLineEdit::Password);
    edtDir[i] = edit(QStringLiteral("edtFtp%1Dir").arg(n), 255, QStringLiteral("/"));
    btnPw[i] = new QPushButton(page);
    btnPw[i]->setObjectName(QStringLiteral("btnFtp%1Pw").arg(n));
    setTag(btnPw[i], 4116);
    btnTest[i] = new QPushButton(page);
    btnTest[i]->setObjectName(QStringLiteral("btnFtp%1Test").arg(n));
    setTag(btnTest[i], 1104);
    auto *grid = new QGridLayout(page);
    auto label = [&](int tag, QWidget *buddy, int row, int col) {
        auto *l = new QLabel(page);
        setTag(l, tag);
        l->setBuddy(buddy);
        grid->addWidget(l, row, col);
    };
    grid->addWidget(cbxAktiv[i], 0, 0, 1, 2);
    grid->addWidget(cbxPassive[i], 0, 2);
    grid->addWidget(cbxProxy[i], 0, 3);
    label(4113, edtHost[i], 1, 0);
    grid->addWidget(edtHost[i], 1, 1);
    label(4114, edtPort[i], 1, 2);
    grid->addWidget(edtPort[i], 1, 3);
    label(4115, edtUser[i], 2, 0);
    grid->addWidget(edtUser[i], 2, 1);
    grid->addWidget(btnPw[i], 2, 2);
    grid->addWidget(edtPw[i], 2, 3);
    label(4117, edtDir[i], 3, 0);
    grid->addWidget(edtDir[i], 3, 1, 1, 3);
    grid->addWidget(btnTest[i], 4, 3);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    // The index is captured by value, because the lambda runs long after this call has returned.
    connect(btnPw[i], &QPushButton::clicked, this, [this, i] { askPassword(i); });
    connect(btnTest[i], &QPushButton::clicked, this, [this, i] { TestServer(i); });
    return page;
}

// The constructor adds this page after the five server pages, so it has index 5, which
// ShowServerTab(5) and Alt+O rely on.
QWidget *FtpClientWindow::buildProxyTab()
{
    auto *page = new QWidget(pcntFtpServer);
    page->setObjectName(QStringLiteral("tabProxy"));
    setTag(page, 4010);
    auto *h = new QHBoxLayout(page);
    // Four empty entries hold the places until ReloadTexts names them. They must exist already,
    // since the start index and the stored "grpType.ItemIndex" are set before that.
    grpType = new TRadioGroup(page, QStringLiteral("grpType"), QStringList(4, QString()));
    setTag(grpType, 4118);
    grpType->setItemIndex(0);
    h->addWidget(grpType);
    auto *form = new QFormLayout;
    // The pointer is passed by reference, so the new edit lands in the member itself.
    auto edit = [&](QLineEdit *&e, const char *name, int maxLength) {
        e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
    };
    edit(edtProxyServer, "edtProxyServer", 255);
    edit(edtProxyPort, "edtProxyPort", 5);
    edit(edtSocksServer, "edtSocksServer", 255);
    edit(edtSocksPort, "edtSocksPort", 5);
    edit(edtSocksUser, "edtSocksUser", 64);
    edit(edtSocksPw, "edtSocksPw", 255);
    edtSocksPw->setReadOnly(true);
    edtSocksPw->setEchoMode(QLineEdit::Password);
    btnSocksPw = new QPushButton(page);
    btnSocksPw->setObjectName(QStringLiteral("btnSocksPw"));
    setTag(btnSocksPw, 4116);
    connect(btnSocksPw, &QPushButton::clicked, this, [this] { askPassword(5); });
    form->addRow(QStringLiteral("Proxy"), edtProxyServer);
    form->addRow(QStringLiteral("Proxy Port"), edtProxyPort);
    form->addRow(QStringLiteral("Socks"), edtSocksServer);
    form->addRow(QStringLiteral("Socks Port"), edtSocksPort);
    form->addRow(QStringLiteral("Socks User"), edtSocksUser);
    form->addRow(btnSocksPw, edtSocksPw);
    h->addLayout(form, 1);
    return page;
}

QString FtpClientWindow::Password(int index) const
{
    const QLineEdit *e = index < 5 ? edtPw[index] : edtSocksPw;
    return UnscrambleFromBase64(e->text(), ScrambleKey);
}

// An empty password is stored as an empty text and not as scrambled nothing, so a cleared password
// leaves an empty edit.
void FtpClientWindow::SetPassword(int index, const QString &plain)
{
    QLineEdit *e = index < 5 ? edtPw[index] : edtSocksPw;
    e->setText(plain.isEmpty() ? QString() : ScrambleToBase64(plain, ScrambleKey));
}

void FtpClientWindow::askPassword(int index)
{
    if (m_pwDialog)
        return;
    // The dialog frees itself when it closes: it lives on the heap, and the password is
    // taken when OK is pressed.
    QPointer<FtpClientWindow> self(this);
    // Guarded pointers, because exec() runs its own event loop, in which the dialog and even this
    // window can be deleted. Both are tested again before they are used after it.
    QPointer<PasswordDialog> dialog = new PasswordDialog(this);
    m_pwDialog = dialog;
    dialog->InitSingleEntry(Password(index), 0);
    bool ok = false;
    QString typed;
    // The password is read while the dialog certainly still exists. The two locals may be captured
    // by reference, as exec() below keeps this call alive until the dialog ends.
    connect(dialog, &QDialog::accepted, this, [&ok, &typed, dialog] {
        ok = true;
        typed = dialog->password();
    });
    dialog->exec();
    if (dialog)
        dialog->close();
    if (self && ok)
        SetPassword(index, typed);
}

void FtpClientWindow::showTestResult(bool passed, const QString &host)
{
    QMessageBox box(passed ? QMessageBox::Information : QMessageBox::Critical, windowTitle(),
                    host + text(passed ? 4066 : 4067), QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("TestResultBox"));
    // Both buttons take the same role: every platform's button order then keeps the order
    // they are added in, "Log anzeigen" left of OK.
    QPushButton *showLog = box.addButton(text(4068), QMessageBox::ActionRole);
    QPushButton *ok = box.addButton(text(4069), QMessageBox::ActionRole);
    showLog->setObjectName(QStringLiteral("btnShowLog"));
    ok->setObjectName(QStringLiteral("btnOK"));
    box.setDefaultButton(ok);
    // Neither button has a reject role, so Qt could not tell by itself which one Esc and the close
    // button stand for.
    box.setEscapeButton(ok);
    // One and a half times the width a button of the box would have, both alike.
    int normal = 0;
    for (QPushButton *b : {showLog, ok}) {
        // Polishing applies the style and font first; before that the size hint could be too
        // small.
        b->ensurePolished();
        normal = qMax(normal, b->sizeHint().width());
    }
    // Hints of 90 and 60 give normal = 90, and both buttons become 135 wide.
    for (QPushButton *b : {showLog, ok})
        b->setFixedWidth(normal * 3 / 2);
    box.exec();
    if (box.clickedButton() == showLog) {
        // A tab change in a minimized window would not be seen.
        if (isMinimized())
            showNormal();
        ShowTab(TabLog);
    }
}
