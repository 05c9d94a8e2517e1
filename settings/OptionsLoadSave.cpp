// The options window's loading and saving: the start-up load, the settings file read
// back by Cancel and Reset, and Apply with the files that go with it.

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>

#include "foundation/ColorRef.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/IniFile.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"
#include "foundation/Tools.h"
#include "settings/DateFormats.h"
#include "settings/MenuTrees.h"
#include "settings/OptionsInternal.h"
#include "settings/OptionsWindow.h"
#include "settings/StoredMacro.h"
#include "settings/UpdateBookkeeping.h"

using Catalogue::Group;

namespace
{

constexpr int StartPage = 3; // "Start und Ende"

// The same path on the drive the program runs from.
QString onProgramDrive(const QString &path)
{
    return SetDriveLetter(path, DriveLetter);
}

} // namespace

void OptionsWindow::LoadAtStart()
{
    if (Terminating || !m_pcntOptionen)
        return;
    ++m_loading;
    m_store.setText(QStringLiteral("edtEspeakModify"), QStringLiteral(" -a %1 -s %2 ").arg(100).arg(170));
    restoreCrypt();
    if (!UserDir.isEmpty())
        QDir().mkpath(UserDir);
    restoreOptions();
    LoadKeyFileLists();
    enablePublishButton();
    eSpeakModify();
    fnmEspeakChange();
    btnUserPathResetClick();
    btnIniPlaceResetClick();
    LoadCityList();
    ReloadTexts();
    SelectCategory(StartPage);
    --m_loading;
    Stage.raise(3);
    sunValueChanged(QString());
    enableCityButtons();
    // The stored standby choices stay as loaded: activity recording is not known yet.
    updateStandbyControls();
    for (const char *box : {"cbxAkkuEntladenMelden", "cbxAkkuLadenMelden"})
        noticeBoxChanged(QLatin1String(box));
    edtNieArbeitMakroAnzeigeChange();
}

void OptionsWindow::btnUserPathResetClick()
{
    QString dir = UserDir;
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    if (!UserDir.isEmpty() && !UserDir.endsWith(u'/'))
        UserDir += u'/';
    m_store.setText(QStringLiteral("dirUserPath"), dir);
}

void OptionsWindow::btnIniPlaceResetClick()
{
    m_store.setText(QStringLiteral("fnmIniPlace"),
                    UserIniFile.contains(u' ') ? u'"' + UserIniFile + u'"' : UserIniFile);
}

void OptionsWindow::restoreCrypt()
{
    ++m_loading;
    // The USB page mirrors the [USB] flags.
    const std::pair<const char *, bool> usbBoxes[] = {
        {"cbxUSBstick", UsbMode},
        {"cbxUsbIni", Portable || IniOnUsb},
        {"cbxUsbUserDir", Portable || UserDirOnUsb},
        {"cbxUsbUpdateDir", UpdateDirOnUsb},
        {"cbxUsbBackupDir", BackupDirOnUsb},
        {"cbxUsbEventFiles", EventFilesOnUsb},
        {"cbxUsbSoundDir", SoundOnUsb},
        {"cbxUsbTrueCrypt", TrueCryptOnUsb},
        {"cbxUsbTrueCryptData", DataVolumeOnUsb},
        {"cbxUsbDataKeyfiles", DataKeyfilesOnUsb},
        {"cbxUsbTrueCryptBackup", BackupVolumeOnUsb},
        {"cbxUsbBackupKeyfiles", BackupKeyfilesOnUsb},
        {"cbxUsbEspeak", ESpeakOnUsb},
    };
    for (const auto &[name, on] : usbBoxes)
        m_store.setBool(QString::fromLatin1(name), on);

    const TMemIniFile ini(UserIniFile);
    if (Stage.value() > 2)
        m_store.resetToDesign(Group::Crypt);
    const QStringList bad = m_store.restore(ini, Group::Crypt);
    if (!bad.isEmpty())
        qWarning("Settings kept their defaults for unreadable values: %s",
                 qPrintable(bad.join(QStringLiteral(", "))));

    SettingsStore::UsbPaths usb;
    usb.usbMode = UsbMode;
    usb.sound = SoundOnUsb;
    usb.eventFiles = EventFilesOnUsb;
    usb.backupDir = BackupDirOnUsb;
    usb.updateDir = UpdateDirOnUsb;
    usb.espeak = ESpeakOnUsb;
    usb.cryptProgram = TrueCryptOnUsb;
    usb.dataVolume = DataVolumeOnUsb;
    usb.backupVolume = BackupVolumeOnUsb;
    m_store.afterCryptRestore(usb, onProgramDrive);
    cbxUSBstickClick();
    --m_loading;
}

void OptionsWindow::restoreOptions()
{
    ++m_loading;
    const TMemIniFile ini(UserIniFile);
    // A reset drops every unapplied change, also of settings the file does not hold yet.
    if (Stage.value() > 2)
        m_store.resetToDesign(Group::Options);
    const QStringList bad = m_store.restore(ini, Group::Options);
    if (!bad.isEmpty())
        qWarning("Settings kept their defaults for unreadable values: %s",
                 qPrintable(bad.join(QStringLiteral(", "))));
    // The limit times as the file holds them: the time edits repair what they show, but
    // a limit that cannot be read must stay off, not become another time.
    m_workEnd.ClearUnreadable();
    for (const char *edit : {"edtHoechstArbeitszeit", "edtNieArbeitNach"}) {
        const QString key = QLatin1String(edit) + QStringLiteral("_Text");
        qint64 seconds = 0;
        if (ini.ValueExists(SettingsStore::optionsSection(), key)) {
            const QString stored = ini.ReadString(SettingsStore::optionsSection(), key, QString());
            if (!WorkEndLimit::ReadLimit(stored, seconds))
                m_workEnd.MarkUnreadable(QLatin1String(edit), stored);
        }
    }
    m_store.afterOptionsRestore();
    m_store.applyDefaultFolders(UserDir, Portable, PortableBase);
    loadTrees();
    ShowUserIdSource();
    ArbeitszeitChange(nullptr);
    showBreakRule();

    lockPortablePlaces();
    if (Stage.value() < 1) {
        Stage.raise(1);
        m_store.setFloat(QStringLiteral("edtScaleZ"), ScaleZ);
        m_store.setFloat(QStringLiteral("edtScaleN"), ScaleN);
        m_store.setBool(QStringLiteral("cbxUsePixelsPerInch"), UsePixelsPerInch);
        m_treeMarks.menuChanged = true;
        m_treeMarks.timesChanged = true;
    }
    // Every restore.
    m_store.setText(QStringLiteral("edtNieArbeitMakroAnzeige"),
                    storedmacro::Unwrap(m_store.textValue(QStringLiteral("edtNieArbeitMakro"))));
    m_clientPresent = QFileInfo::exists(ExeDir + QStringLiteral("tymclient")) ||
                      QFileInfo::exists(ExeDir + QStringLiteral("tymclient.exe"));
    if (!m_clientPresent)
        m_store.setBool(QStringLiteral("cbxClientStart"), false);
    if (auto *client = findChild<QCheckBox *>(QStringLiteral("cbxClientStart")))
        client->setEnabled(m_clientPresent);
    // Without the starter beside the program nothing starts it again after a standby: the
    // choices to do so are off whatever the file says, as the page then shows them.
    if (!QFileInfo(StarterFile()).isFile())
        for (const char *box : {"cbxQorbStarten", "cbxAutostart"})
            m_store.setBool(QLatin1String(box), false);
    options_internal::enableBatteryLog(this, now());
    ApplyDayKindColors();
    loadClockColours();

    if (!m_store.boolValue(QStringLiteral("cbxBackup")))
        m_store.setFloat(QStringLiteral("dtpBackup"), std::floor(now()) + 1);
    m_store.restore(ini, Group::Undo);
    UpdateNextBackupTime();

    if (TDateTime t = 0; updatebook::ReadSearchTime(m_store.textValue(QStringLiteral("lblLetzteSuche")), t)) {
        NextUpdateCheck = t + (m_store.intValue(QStringLiteral("cbbUpdate")) == 1 ? 7 : 1);
    } else {
        NextUpdateCheck = now() + 10.0 / 1440;
    }
    ApplyDateFormats();
    if (OnDisplaySettingsChanged)
        OnDisplaySettingsChanged(this);
    if (OnIdleDetectionChanged)
        OnIdleDetectionChanged(this);
    // The break counters start over with every load.
    m_breaks->ResetMicroPause();
    m_breaks->ResetRestPause();
    Stage.raise(2);
    --m_loading;
}

void OptionsWindow::ApplyDayKindColors()
{
    for (int i = 0; i < 12; ++i)
        DayKindColors[i] = ColorRef::toQColor(
            m_store.intValue(QString::fromLatin1(clockcolours::DayKindPanels[i])), palette());
    if (OnDayKindColorsApplied)
        OnDayKindColorsApplied(this);
}

// ---------------------------------------------------------------------------------------
// Apply, OK, Cancel, Reset

void OptionsWindow::btnAnwendenClick()
{
    m_btnAnwenden->setEnabled(false);
    m_btnReset->setEnabled(false);
    if (OnDisplaySettingsChanged)
        OnDisplaySettingsChanged(this);
    ++m_loading;
    // Plan times set before the dialog was first shown did not update the total.
    ArbeitszeitChange(nullptr);
    storeClockColours();
    --m_loading;
    if (!saveSettings()) {
        // Nothing was written: the edits stay, and so does the way to apply them again.
        m_btnAnwenden->setEnabled(true);
        m_btnReset->setEnabled(true);
        return;
    }
    if (DayColoursChanged) {
        DayColoursChanged = false;
        ApplyDayKindColors();
    }
    ApplyDateFormats();
    UpdateNextBackupTime();
    publishIfPending();
}

void OptionsWindow::grpDatumFormatClick()
{
    // Shown values, not settings: showing them changes nothing to apply.
    const TDateFormats f = PageDateFormats(m_store);
    ++m_loading;
    m_store.setText(QStringLiteral("edtDatumFormat"), f.date);
    m_store.setText(QStringLiteral("edtBeipieldatum"), FormatDateTime(f.date, now()));
    --m_loading;
}

void OptionsWindow::ApplyDateFormats()
{
    grpDatumFormatClick();
    for (const TRefusedDateFormat &r : ::ApplyDateFormats(PageDateFormats(m_store)))
        showError(Format(text(7711), {r.refused, r.kept}));
}

bool OptionsWindow::saveSettings()
{
    if (UserIniFile.isEmpty())
        return false;
    // The file holds secrets: it is created readable by its owner only, and a save keeps
    // the permissions of the file it replaces.
    if (!QFileInfo::exists(UserIniFile)) {
        QDir().mkpath(QFileInfo(UserIniFile).path());
        WriteFileSafely(UserIniFile, QByteArray());
    }
    QFile::setPermissions(UserIniFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    TMemIniFile ini(UserIniFile);
    if (!ini.errorString().isEmpty()) {
        // Writing now would lose the sections other windows keep in the same file.
        showError(::text(101).replace(QLatin1String("%s"), UserIniFile));
        return false;
    }
    m_store.save(ini, Group::Options);
    m_store.save(ini, Group::Crypt);
    if (!ini.UpdateFile()) {
        showError(::text(101).replace(QLatin1String("%s"), UserIniFile));
        return false;
    }
    // The main parameter file's part: the [USB] section and the user ID. Their read-back
    // results do not stop the save; a user ID that did not stick is offered again next time.
    WriteUsbSection();
    SaveUserId();
    QFile::setPermissions(UserIniFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The trees' files go with every save; one that cannot be written is named, and the
    // settings themselves stay saved.
    struct TreeFile {
        QString file;
        bool (*save)(const menutrees::Marks &, const QString &);
    };
    const TreeFile trees[] = {{menutrees::MenuTreeFile(UserIniFile), menutrees::SaveMenuMarks},
                              {menutrees::TimesTreeFile(UserIniFile), menutrees::SaveTimesMarks}};
    for (const TreeFile &t : trees)
        if (!t.save(m_treeMarks, t.file))
            showError(::text(101).replace(QLatin1String("%s"), t.file));
    return true;
}

void OptionsWindow::loadTrees()
{
    if (UserIniFile.isEmpty())
        return;
    menutrees::LoadMarks(m_treeMarks, menutrees::MenuTreeFile(UserIniFile),
                         menutrees::TimesTreeFile(UserIniFile));
    showTreeMarks();
}

void OptionsWindow::showTreeMarks()
{
    auto *menu = findChild<QTreeWidget *>(QStringLiteral("tvwMenu"));
    auto *times = findChild<QTreeWidget *>(QStringLiteral("tvwZeiten"));
    // Marks shown are no change of the user's.
    const QSignalBlocker blockMenu(menu), blockTimes(times);
    menutrees::ShowMarks(m_treeMarks, menu, times);
}

bool OptionsWindow::SaveUndoFlags()
{
    TMemIniFile ini(UserIniFile);
    if (!ini.errorString().isEmpty())
        return false;
    m_store.save(ini, Group::Undo);
    return ini.UpdateFile();
}

void OptionsWindow::SaveBackupDate(bool switchedOff)
{
    TMemIniFile ini(UserIniFile);
    if (!ini.errorString().isEmpty())
        return;
    const double day = std::floor(m_store.floatValue(QStringLiteral("dtpBackup")));
    ini.WriteString(SettingsStore::optionsSection(), QStringLiteral("dtpBackup_Date"),
                    SettingsStore::formatFloat(day));
    if (switchedOff)
        ini.WriteString(SettingsStore::optionsSection(), QStringLiteral("cbxBackup_Checked"),
                        QStringLiteral("False"));
    if (!ini.UpdateFile())
        showError(::text(101).replace(QLatin1String("%s"), UserIniFile));
}

void OptionsWindow::btnOKClick()
{
    ApplyOnHide = ApplyEnabled();
    if (isVisible())
        hide();
    else
        FormHide();
}

void OptionsWindow::btnAbbrechenClick()
{
    ApplyOnHide = false;
    if (isVisible())
        hide();
    else
        FormHide();
}

void OptionsWindow::btnResetClick()
{
    if (ApplyEnabled()) {
        ResetInProgress = true;
        restoreCrypt();
        restoreOptions();
        m_treeMarks.menuChanged = false;
        m_treeMarks.timesChanged = false;
        m_recentChanged = false;
        ResetInProgress = false;
        m_btnAnwenden->setEnabled(false);
    }
    showFontInUse();
    m_btnReset->setEnabled(false);
}

void OptionsWindow::ReloadSettings()
{
    m_btnAnwenden->setEnabled(true);
    m_btnReset->setEnabled(true);
    btnResetClick();
}
