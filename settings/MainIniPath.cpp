/*
 * Moves the main parameter file to another place through a dialog built around one path field. The
 * field's text is the shared state: the handlers read it afresh through FieldFile, and each change
 * of it decides whether the use and copy buttons are enabled. Both buttons end in
 * WriteMainIniLocation, the copy button only after the file has been copied and its final name put
 * into the field. That method stores the registry value first, then changes MainIniFile, and
 * closes the dialog last.
 */
#include "settings/MainIniPath.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "foundation/CommonTools.h"
#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/Locations.h"
#include "foundation/ProgramState.h"
#include "foundation/Registry.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Tools.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "platform/DesktopOpen.h"
#include "tools/Switcher.h"

namespace mainini
{

QString FieldText(const QString &file)
{
    // FieldFile undoes this: /a b/x.ini is shown as "/a b/x.ini" in quotes and read back without
    // them.
    return file.contains(u' ') ? u'"' + file + u'"' : file;
}

QString FieldFile(const QString &field)
{
    return WithoutEnclosingQuotes(field).trimmed();
}

namespace
{
QString canonical(const QString &name)
{
    const QFileInfo fi(name);
    const QString real = fi.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a target still to be made is
    // compared by its cleaned absolute path: /a/../b.ini becomes /b.ini, with symbolic links left
    // unresolved.
    return real.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : real;
}
} // namespace

bool SameFile(const QString &a, const QString &b)
{
    // Two empty names count as the same file, an empty and a filled one never do.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    return canonical(a) == canonical(b);
}

bool WriteLocation(Registry &registry, const QString &file)
{
    return registry.writeString(RegistryHive::CurrentUser, MainIniRegistryKey, QStringLiteral("MainIni"),
                                file);
}

} // namespace mainini

namespace
{
constexpr int IniPathWindowTag = 3080;

QPushButton *iniPathButton(QWidget *parent, const char *name, int tag)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    // 0 leaves the button without a tag, as for the one whose text is the fixed "...".
    if (tag)
        setTag(b, tag);
    return b;
}

// For naming a button inside a message: "&Copy" becomes "Copy".
QString withoutAmpersand(QString s)
{
    return s.remove(u'&');
}
} // namespace

// Without a registry the shared instance is used. Only a reference is kept, so a registry passed
// in must outlive the dialog.
MainIniDialog::MainIniDialog(QWidget *parent, Registry *registry)
    : QDialog(parent), m_registry(registry ? *registry : Registry::instance())
{
    setObjectName(QStringLiteral("frmMainIni"));
    new TWindowFrame(this, QStringLiteral("MainIni"), QSize(520, 190));
    setTag(this, IniPathWindowTag);

    auto *grid = new QGridLayout(this);
    auto *info = new QLabel(this);
    info->setObjectName(QStringLiteral("lblInfo"));
    info->setWordWrap(true);
    setTag(info, 3081);
    grid->addWidget(info, 0, 0, 1, 4);
    auto *caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("lblIniPlace"));
    setTag(caption, 1593);
    grid->addWidget(caption, 1, 0, 1, 4);
    fnmIniPlace = new QLineEdit(this);
    fnmIniPlace->setObjectName(QStringLiteral("fnmIniPlace"));
    fnmIniPlace->setMinimumWidth(320);
    caption->setBuddy(fnmIniPlace);
    grid->addWidget(fnmIniPlace, 2, 0, 1, 2);
    btnIniPlaceBrowse = new QPushButton(this);
    btnIniPlaceBrowse->setObjectName(QStringLiteral("fnmIniPlaceButton"));
    btnIniPlaceBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    grid->addWidget(btnIniPlaceBrowse, 2, 2);
    btnIniPlaceOpen = iniPathButton(this, "btnIniPlaceOpen", 0);
    btnIniPlaceOpen->setText(QStringLiteral("..."));
    grid->addWidget(btnIniPlaceOpen, 2, 3);
    auto *row = new QHBoxLayout;
    btnIniPlaceReset = iniPathButton(this, "btnIniPlaceReset", 1595);
    btnIniPlaceVerwenden = iniPathButton(this, "btnIniPlaceVerwenden", 1596);
    btnIniPlaceKopieren = iniPathButton(this, "btnIniPlaceKopieren", 1597);
    btnAbbrechen = iniPathButton(this, "btnAbbrechen", 1102);
    row->addWidget(btnIniPlaceReset);
    row->addStretch(1);
    row->addWidget(btnIniPlaceVerwenden);
    row->addWidget(btnIniPlaceKopieren);
    row->addWidget(btnAbbrechen);
    grid->addLayout(row, 3, 0, 1, 4);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(4, 1);

    connect(fnmIniPlace, &QLineEdit::textChanged, this, [this] { fnmIniPlaceChange(); });
    connect(btnIniPlaceReset, &QPushButton::clicked, this, [this] { btnIniPlaceResetClick(); });
    connect(btnIniPlaceOpen, &QPushButton::clicked, this, [this] { btnIniPlaceOpenClick(); });
    connect(btnIniPlaceVerwenden, &QPushButton::clicked, this, [this] { btnIniPlaceVerwendenClick(); });
    connect(btnIniPlaceKopieren, &QPushButton::clicked, this, [this] { btnIniPlaceKopierenClick(); });
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnIniPlaceBrowse, &QPushButton::clicked, this, [this] {
        const QString start = mainini::FieldFile(fnmIniPlace->text());
        // A save dialog, because the target need not exist yet. It asks nothing about overwriting,
        // since picking an existing file is a normal choice and nothing is written here.
        const QString chosen = QFileDialog::getSaveFileName(this, text(IniPathWindowTag), start,
                                                            QStringLiteral("qor_main.ini (qor_main.ini)"),
                                                            nullptr, QFileDialog::DontConfirmOverwrite);
        if (!chosen.isEmpty())
            fnmIniPlace->setText(mainini::FieldText(chosen));
    });

    // Comes after the buttons are made, because filling the field runs fnmIniPlaceChange, which
    // uses two of them.
    btnIniPlaceResetClick();
    TranslateForm(this);
}

void MainIniDialog::Open()
{
    // The QPointer turns null when the closed dialog is deleted, so a later call makes a new one,
    // while a call during its life only brings it forward.
    if (!mainIniDialog) {
        mainIniDialog = new MainIniDialog;
        mainIniDialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    mainIniDialog->show();
    mainIniDialog->raise();
    mainIniDialog->activateWindow();
}

void MainIniDialog::message(const QString &msg)
{
    if (ShowMessageHook)
        ShowMessageHook(msg);
    else
        QMessageBox::information(this, text(IniPathWindowTag), msg);
}

void MainIniDialog::btnIniPlaceResetClick()
{
    fnmIniPlace->setText(mainini::FieldText(MainIniFile));
    // setText emits textChanged only when the text differs; the direct call updates the buttons in
    // the other case too.
    fnmIniPlaceChange();
}

void MainIniDialog::fnmIniPlaceChange()
{
    const QString file = mainini::FieldFile(fnmIniPlace->text());
    const bool other = !file.isEmpty() && !mainini::SameFile(file, MainIniFile);
    btnIniPlaceVerwenden->setEnabled(other);
    btnIniPlaceKopieren->setEnabled(other);
}

void MainIniDialog::btnIniPlaceOpenClick()
{
    const QString file = mainini::FieldFile(fnmIniPlace->text());
    if (!file.isEmpty())
        platform::desktopOpener().open(file, QString());
}

void MainIniDialog::btnIniPlaceVerwendenClick()
{
    const QString file = mainini::FieldFile(fnmIniPlace->text());
    // Checked again because the method can be called directly and what a name resolves to may have
    // changed since the last edit.
    if (mainini::SameFile(file, MainIniFile)) {
        btnIniPlaceVerwenden->setEnabled(false);
        return;
    }
    // Only an existing file can be used as it stands; otherwise the message names the copy button
    // and the dialog stays open.
    if (QFileInfo(file).isFile())
        WriteMainIniLocation();
    else
        message(Format(text(1812), {withoutAmpersand(text(1597))}));
}

void MainIniDialog::btnIniPlaceKopierenClick()
{
    QString file = mainini::FieldFile(fnmIniPlace->text());
    if (mainini::SameFile(file, MainIniFile)) {
        btnIniPlaceVerwenden->setEnabled(false);
        btnIniPlaceKopieren->setEnabled(false);
        return;
    }
    // Off until the copy has ended. The target then gets its final name: /x/my and /x/my.conf both
    // become /x/my.ini.
    btnIniPlaceVerwenden->setEnabled(false);
    btnIniPlaceKopieren->setEnabled(false);
    // A folder as target takes the file under its own name.
    if (QFileInfo(file).isDir() || file.endsWith(u'/'))
        file = QDir(file).filePath(QFileInfo(MainIniFile).fileName());
    else
        file = QFileInfo(file).path() + u'/' + QFileInfo(file).completeBaseName() + QStringLiteral(".ini");
    // With signals on, the new text would run fnmIniPlaceChange and enable the buttons again
    // before the copy. The field must hold the final name, because WriteMainIniLocation reads it
    // from there.
    fnmIniPlace->blockSignals(true);
    fnmIniPlace->setText(mainini::FieldText(file));
    fnmIniPlace->blockSignals(false);
    QString error;
    if (CopyFile(MainIniFile, file, &error) && QFileInfo(file).isFile()) {
        WriteMainIniLocation();
        return;
    }
    // A copy that failed leaves the place as it was; the user learns why.
    message(error.isEmpty() ? text(111) : error);
    // Enables the buttons again for another try if the field still names another file.
    fnmIniPlaceChange();
}

void MainIniDialog::WriteMainIniLocation()
{
    const QString file = mainini::FieldFile(fnmIniPlace->text());
    // Stored first, so that a failure leaves MainIniFile unchanged.
    if (!mainini::WriteLocation(m_registry, file)) {
        message(text(3082));
        return;
    }
    MainIniFile = file;
    // The field now names the current file, so this disables both buttons.
    fnmIniPlaceChange();
    close();
}

void MainIniDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, such as restoring a minimised window; only
    // the program's own showing and hiding changes the registration.
    if (selectorWindow && !e->spontaneous())
        selectorWindow->RegisterWindow(IniPathWindowTag);
}

void MainIniDialog::hideEvent(QHideEvent *e)
{
    if (selectorWindow && !e->spontaneous())
        selectorWindow->UnregisterWindow(IniPathWindowTag);
    QDialog::hideEvent(e);
}

void MainIniDialog::fitHeight()
{
    // A window's layout asks for the height of the explanation's lines at no particular
    // width: at the width the window has, a larger font or the other language needs more.
    QLayout *l = layout();
    if (!l || !l->hasHeightForWidth())
        return;
    const int needed = l->totalHeightForWidth(width());
    // The minimum follows the width both ways, but the window itself only grows: with 230 needed,
    // a height of 190 becomes 230 and 300 stays. The resize calls this method again, which ends
    // there because the height then suffices.
    setMinimumHeight(needed);
    if (height() < needed)
        resize(width(), needed);
}

void MainIniDialog::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    fitHeight();
}

void MainIniDialog::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Put off until control returns to the event loop, so the height is measured after the change
    // has been handled; the call is dropped if the dialog is gone by then.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::LanguageChange)
        QTimer::singleShot(0, this, [this] { fitHeight(); });
    // ActivationChange also arrives when the window loses the focus; only becoming active goes on
    // from here.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || Terminating)
        return;
    // A portable installation keeps the file beside the program.
    fnmIniPlace->setEnabled(!Portable);
    btnIniPlaceReset->setEnabled(!Portable);
    btnIniPlaceBrowse->setEnabled(!Portable);
    if (!Portable)
        fnmIniPlaceChange();
    if (selectorWindow)
        selectorWindow->MoveWindowToTop(IniPathWindowTag);
}
