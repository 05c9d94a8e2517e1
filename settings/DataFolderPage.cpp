// The data storage page of the options window: moving the user data folder and the settings
// file, and the [USB] section of the main parameter file.

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <iterator>
#include <tuple>

#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/Locations.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "settings/DataPlaces.h"
#include "settings/OptionsWindow.h"

namespace
{
void enable(QObject *form, const char *name, bool on)
{
    if (auto *b = form->findChild<QAbstractButton *>(QLatin1String(name)))
        b->setEnabled(on);
}
} // namespace

void OptionsWindow::setupDataFolderPage()
{
    const auto onClick = [this](const char *button, auto action) {
        if (auto *b = findChild<QAbstractButton *>(QLatin1String(button)))
            connect(b, &QAbstractButton::clicked, this, action);
    };
    onClick("btnUserPathVerwenden", [this] { btnUserPathVerwendenClick(); });
    onClick("btnUserPathKopieren", [this] { btnUserPathKopierenClick(); });
    onClick("btnIniPlaceVerwenden", [this] { btnIniPlaceVerwendenClick(); });
    onClick("btnIniPlaceKopieren", [this] { btnIniPlaceKopierenClick(); });
}

void OptionsWindow::dirUserPathChange()
{
    const QString chosen = m_store.textValue(QStringLiteral("dirUserPath"));
    const bool differs = !Portable && !chosen.trimmed().isEmpty() && !dataplaces::SameFolder(chosen, UserDir);
    enable(this, "btnUserPathVerwenden", differs);
    enable(this, "btnUserPathKopieren", differs);
}

void OptionsWindow::fnmIniPlaceChange()
{
    const QString chosen = m_store.textValue(QStringLiteral("fnmIniPlace"));
    const bool differs =
        !Portable && !chosen.trimmed().isEmpty() && !dataplaces::SameFile(chosen, UserIniFile);
    enable(this, "btnIniPlaceVerwenden", differs);
    enable(this, "btnIniPlaceKopieren", differs);
}

bool OptionsWindow::WriteUserPathSetting()
{
    if (Portable)
        return false;
    return ::WriteUserPath(m_store.boolValue(QStringLiteral("cbxUSBstick")) &&
                           m_store.boolValue(QStringLiteral("cbxUsbUserDir")));
}

bool OptionsWindow::WriteIniPlaceSetting()
{
    if (Portable)
        return false;
    return ::WriteIniPlace(m_store.boolValue(QStringLiteral("cbxUSBstick")) &&
                           m_store.boolValue(QStringLiteral("cbxUsbIni")));
}

void OptionsWindow::ShowMainIniHint()
{
    showInfo(::text(36));
}

bool OptionsWindow::ask(const QString &question)
{
    if (AskHook)
        return AskHook(question);
    return QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
}

// Takes folder as the data folder: true when the main parameter file holds it; otherwise the
// old folder and the saving of data are back as they were and the user is told.
bool OptionsWindow::switchUserDir(const QString &folder, bool skipSaving)
{
    const QString oldDir = UserDir;
    const bool oldSkip = SkipDataSave;
    bool written = false;
    try {
        if (skipSaving)
            SkipDataSave = true; // nothing more is written into the old folder
        UserDir = folder;
        dirUserPathChange();
        written = WriteUserPathSetting();
    } catch (...) {
        written = false;
    }
    if (written) {
        RestartProgram();
        return true;
    }
    UserDir = oldDir;
    SkipDataSave = oldSkip;
    btnUserPathResetClick();
    dirUserPathChange();
    ShowMainIniHint();
    return false;
}

void OptionsWindow::btnUserPathVerwendenClick()
{
    const QString chosen = m_store.textValue(QStringLiteral("dirUserPath"));
    if (dataplaces::SameFolder(chosen, UserDir) || chosen.trimmed().isEmpty()) {
        enable(this, "btnUserPathVerwenden", false);
        return;
    }
    // The current data first, while they still go into the old folder.
    if (OnSaveDataNow)
        OnSaveDataNow();
    switchUserDir(dataplaces::CanonicalFolder(chosen), true);
}

void OptionsWindow::btnUserPathKopierenClick()
{
    enable(this, "btnUserPathVerwenden", false);
    enable(this, "btnUserPathKopieren", false);
    const QString chosen = m_store.textValue(QStringLiteral("dirUserPath"));
    if (dataplaces::SameFolder(chosen, UserDir) || chosen.trimmed().isEmpty())
        return;
    QString target = dataplaces::CanonicalFolder(chosen);
    // Copying over files of the same names would mix two data sets: only when the user wants.
    if (dataplaces::FolderHoldsFiles(target) && !ask(Format(::text(7928), {target}))) {
        dirUserPathChange();
        return;
    }
    QString source = UserDir;
    if (!CopyDirectoryTree(source, target, QString(), false)) {
        dirUserPathChange();
        return;
    }
    switchUserDir(dataplaces::CanonicalFolder(chosen), false);
}

// Takes file as the settings file; the old one stays in use when the main parameter file
// cannot hold the new place.
void OptionsWindow::useIniFile(const QString &file)
{
    const QString oldFile = UserIniFile;
    UserIniFile = file;
    fnmIniPlaceChange();
    if (WriteIniPlaceSetting()) {
        if (OnSettingsFileChanged)
            OnSettingsFileChanged(this);
        return;
    }
    UserIniFile = oldFile;
    btnIniPlaceResetClick();
    fnmIniPlaceChange();
    ShowMainIniHint();
}

void OptionsWindow::btnIniPlaceVerwendenClick()
{
    const QString chosen = m_store.textValue(QStringLiteral("fnmIniPlace"));
    if (dataplaces::SameFile(chosen, UserIniFile) || chosen.trimmed().isEmpty()) {
        enable(this, "btnIniPlaceVerwenden", false);
        return;
    }
    const QString file = dataplaces::CanonicalFile(chosen);
    if (QFileInfo(file).isFile()) {
        useIniFile(file);
        return;
    }
    const QString title = ::text(1227);
    const QString message = Format(::text(1812), {QString(::text(1597)).remove(u'&')});
    if (ShowErrorHook)
        ShowErrorHook(title, message);
    else
        QMessageBox::warning(this, title, message);
}

void OptionsWindow::btnIniPlaceKopierenClick()
{
    enable(this, "btnIniPlaceVerwenden", false);
    enable(this, "btnIniPlaceKopieren", false);
    const QString chosen = m_store.textValue(QStringLiteral("fnmIniPlace"));
    if (dataplaces::SameFile(chosen, UserIniFile) || chosen.trimmed().isEmpty())
        return;
    QString file = dataplaces::CanonicalFile(chosen);
    if (QFileInfo(file).suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".ini");
    m_store.setText(QStringLiteral("fnmIniPlace"), file.contains(u' ') ? u'"' + file + u'"' : file);
    // The copy holds the same private settings: owner-only like the original.
    if (CopyFile(UserIniFile, file, nullptr, 0600) && QFileInfo(file).isFile()) {
        useIniFile(file);
        return;
    }
    // Nothing changed: the settings file in use stays, and the field keeps the place
    // chosen, so that it can be corrected.
    fnmIniPlaceChange();
    showError(Format(::text(9050), {QDir::toNativeSeparators(file)}));
}

namespace
{
// The USB page's boxes in the order of the [USB] keys.
const char *const UsbBoxes[] = {
    "cbxUSBstick",         "cbxUsbIni",          "cbxUsbUserDir",         "cbxUsbUpdateDir",
    "cbxUsbBackupDir",     "cbxUsbEventFiles",   "cbxUsbSoundDir",        "cbxUsbTrueCrypt",
    "cbxUsbTrueCryptData", "cbxUsbDataKeyfiles", "cbxUsbTrueCryptBackup", "cbxUsbBackupKeyfiles",
    "cbxUsbEspeak"};
static_assert(std::size(UsbBoxes) == std::tuple_size_v<decltype(UsbKeys)>);
} // namespace

bool OptionsWindow::WriteUsbSection()
{
    if (MainIniFile.isEmpty())
        return false;
    if (m_store.boolValue(QStringLiteral("cbxUSBstick"))) {
        WriteUserPathSetting();
        WriteIniPlaceSetting();
    }
    bool ok = true;
    const QString section = QStringLiteral("USB");
    for (size_t i = 0; i < UsbKeys.size(); ++i) {
        const bool on = m_store.boolValue(QLatin1String(UsbBoxes[i]));
        const QString key = QLatin1String(UsbKeys[i].key);
        MainParameterFile main = OpenMainIni();
        const bool written =
            main.WriteBool(section, key, on) && OpenMainIni().ReadBool(section, key, !on) == on;
        ok = written && ok;
    }
    for (size_t i = 0; i < UsbKeys.size(); ++i)
        *UsbKeys[i].global = m_store.boolValue(QLatin1String(UsbBoxes[i]));
    return ok;
}

void OptionsWindow::cbxUSBstickClick()
{
    const bool on = m_store.boolValue(QStringLiteral("cbxUSBstick"));
    for (const char *name : UsbBoxes) {
        if (qstrcmp(name, "cbxUSBstick") == 0)
            continue;
        auto *b = findChild<QAbstractButton *>(QLatin1String(name));
        const bool placeBox = qstrcmp(name, "cbxUsbIni") == 0 || qstrcmp(name, "cbxUsbUserDir") == 0;
        // A portable installation keeps both beside the program, whether the page is made yet
        // or not.
        if (Portable && placeBox)
            m_store.setBool(QLatin1String(name), true);
        if (b)
            b->setEnabled(on && !(Portable && placeBox));
    }
    OptionHasChanged(this);
}
