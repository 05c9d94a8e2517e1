// The handlers of the backup, update and publish pages that need the dialog: the next
// backup time, "Jetzt" and the two password buttons.

#include "settings/BackupPages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <cmath>

#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"
#include "settings/KeyFiles.h"
#include "settings/LinkClick.h"
#include "settings/OptionsWindow.h"
#include "settings/PasswordChange.h"
#include "settings/SettingsStore.h"
#include "settings/Volumes.h"

namespace backuppage
{

// Adds the time of day as a fraction to the whole day, since a TDateTime counts days. With now at
// 10:00 today, the date today and the text "09:00", the sum is 09:00 today; before the first show
// that becomes 10:10, afterwards it stays 09:00.
TDateTime NextBackupTime(TDateTime date, const QString &timeText, bool beforeFirstShow, TDateTime now,
                         TDateTime previous)
{
    TDateTime time = 0;
    // Only a fraction of one day passes, so the sum below cannot slip to another date. Anything
    // else keeps the last good value instead of clearing the schedule.
    if (!TryStrToTime(timeText.trimmed(), time) || time < 0 || time >= 1)
        return previous;
    TDateTime next = std::floor(date) + time;
    // A day has 1440 minutes, so this adds ten minutes to a time counted in days.
    const TDateTime soon = now + 10.0 / 1440;
    if (beforeFirstShow && soon > next)
        next = soon;
    return next;
}

} // namespace backuppage

namespace
{
// The mount and dismount buttons of both volumes; the backup page has a second pair.
const struct {
    const char *name;
    TVolumes::Volume volume;
    bool mount;
} VolumeButtons[] = {
    {"btnCCDataMount", TVolumes::Data, true},      {"btnCCDataDismount", TVolumes::Data, false},
    {"btnCCBackupMount", TVolumes::Backup, true},  {"btnCCBackupDismount", TVolumes::Backup, false},
    {"btnCCBackupMount2", TVolumes::Backup, true}, {"btnCCBackupDismount2", TVolumes::Backup, false},
};
} // namespace

// The current value goes in as the fallback, so a half-typed time in the field leaves the
// scheduled backup where it was. A stage below 7 stands for "not shown yet" and turns on the
// catching up of a missed time.
void OptionsWindow::UpdateNextBackupTime()
{
    NextBackupTime = backuppage::NextBackupTime(m_store.floatValue(QStringLiteral("dtpBackup")),
                                                m_store.textValue(QStringLiteral("edtBackup")),
                                                Stage.value() < 7, now(), NextBackupTime);
}

// Returns false only when a backup is already running. The flag is set before the callback is
// called, so a second request arriving during the callback is refused.
bool OptionsWindow::BackupNow()
{
    if (m_backupRunning)
        return false;
    SetBackupRunning(true); // the backup's end clears it
    // With no handler there is no backup whose end could clear the flag, so it is taken back here;
    // otherwise the button would stay disabled and later calls would be refused.
    if (OnBackupNow)
        OnBackupNow(this);
    else
        SetBackupRunning(false);
    return true;
}

// The one place where the flag and the button change together. The button may be missing, and the
// flag alone still blocks a second start.
void OptionsWindow::SetBackupRunning(bool running)
{
    m_backupRunning = running;
    if (auto *b = findChild<QPushButton *>(QStringLiteral("btnBackup")))
        b->setEnabled(!running);
}

// Must run before LoadKeyFileLists and the key-file dialog, which use m_volumes without a check.
// TrueCryptChange and MountVolume tolerate its absence. From here on a change reported by the
// volumes refreshes the page's controls.
void OptionsWindow::setupBackupService()
{
    m_volumes = new TVolumes(m_store, this);
    m_volumes->onChanged = [this] { TrueCryptChange(); };
}

// Connects the controls of the pages to their handlers. Each control is looked up by its object
// name and skipped when it is not found, so a renamed control loses its function without an error.
void OptionsWindow::setupBackupPages()
{
    auto button = [this](const char *name) { return findChild<QPushButton *>(QLatin1String(name)); };
    if (QPushButton *b = button("btnBackup"))
        connect(b, &QPushButton::clicked, this, [this] { BackupNow(); });
    showCryptProgramControls();
    for (const auto &vb : VolumeButtons)
        if (QPushButton *b = button(vb.name)) {
            // Plain copies for the lambda, which runs long after this loop's variables are gone.
            const TVolumes::Volume v = vb.volume;
            const bool mount = vb.mount;
            connect(b, &QPushButton::clicked, this, [this, v, mount] { MountVolume(v, mount); });
        }
    // Gives the mount buttons their first state; later calls come from onChanged and MountVolume.
    TrueCryptChange();
    if (QPushButton *b = button("btnSearchCrypt"))
        connect(b, &QPushButton::clicked, this, [this] { btnSearchCryptClick(); });
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblVeraCryptHomepage")))
        new LinkClick(l, [] { lblVeraCryptHomepageClick(); });
    // The object names differ only in the volume's word, so one pass serves both: for the data
    // volume "btnCC%1Passwort" becomes "btnCCDataPasswort" and its field "edtCCDataPw".
    for (const TVolumes::Volume v : {TVolumes::Data, TVolumes::Backup}) {
        const QString w = v == TVolumes::Data ? QStringLiteral("Data") : QStringLiteral("Backup");
        if (auto *b = findChild<QPushButton *>(QStringLiteral("btnCC%1Passwort").arg(w)))
            connect(b, &QPushButton::clicked, this, [this, w] {
                // The field is read at the click, not at the setup, so the dialog starts with the
                // password stored at that moment.
                const QString field = QStringLiteral("edtCC%1Pw").arg(w);
                askPassword(field, UnscrambleFromBase64(m_store.textValue(field), ScrambleKey), false, 0);
            });
        if (auto *b = findChild<QPushButton *>(QStringLiteral("btnCC%1KeyFiles").arg(w)))
            connect(b, &QPushButton::clicked, this, [this, v] { btnCCKeyFilesClick(v); });
        if (auto *b = findChild<QPushButton *>(QStringLiteral("btnVC%1Settings").arg(w)))
            connect(b, &QPushButton::clicked, this, [this, v] { btnVCSettingsClick(v); });
    }
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("cbxPublishAbsence")))
        connect(b, &QAbstractButton::clicked, this, [this, b] { cbxPublishAbsenceClick(b); });
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("cbxPublishFtp")))
        connect(b, &QAbstractButton::clicked, this, [this] { cbxPublishFtpClick(); });
    if (QPushButton *b = button("btnPublish"))
        connect(b, &QPushButton::clicked, this, [this] { btnPublishClick(); });
    if (QPushButton *b = button("btnFtpClient"))
        connect(b, &QPushButton::clicked, this, [this] { btnFtpClientClick(); });
    if (QPushButton *b = button("btnOpenPublishImport"))
        connect(b, &QPushButton::clicked, this, [this] { btnOpenPublishImportClick(); });
    if (QPushButton *b = button("btnUpdate"))
        connect(b, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    // Each folder field gets a button that shows the folder in the file manager, beside the
    // one that chooses it.
    const struct {
        const char *field, *button;
        // Whether a missing folder is created on opening. The backup and update folders are; a
        // publish folder has to exist already, and OpenFolderOf reports it when it does not.
        bool create;
    } openButtons[] = {
        {"dirBackup", "btnBackupOpen", true},      {"dirUpdate", "btnUpdateOpen", true},
        {"dirPublish1", "btnPublish1Open", false}, {"dirPublish2", "btnPublish2Open", false},
        {"dirPublish3", "btnPublish3Open", false},
    };
    // A field whose chooser button cannot be found in a row layout gets no open button, and
    // nothing is connected for it.
    for (const auto &ob : openButtons)
        if (QToolButton *b = addOpenFolderButton(QLatin1String(ob.field), QLatin1String(ob.button))) {
            const QString field = QLatin1String(ob.field);
            const bool create = ob.create;
            connect(b, &QToolButton::clicked, this, [this, field, create] { OpenFolderOf(field, create); });
        }
    // Looks at the callbacks as they are now, so one that is set later needs another call before
    // its button is enabled.
    enableServiceButtons();
    if (QPushButton *b = button("btnProxyPw"))
        connect(b, &QPushButton::clicked, this,
                [this] { askPassword(QStringLiteral("edtProxyPw"), GetProxyPassword(), false, 0); });
    if (QPushButton *b = button("btnPubPw"))
        connect(b, &QPushButton::clicked, this, [this] {
            // Only OK leads on to PasswortChange; after a cancel the pending publish state stays
            // as it was.
            if (askPassword(QStringLiteral("edtPubPw"), GetPublishPassword(), true, 32))
                PasswortChange();
        });
}

// Runs the dialog modally and stores the result under field. Returns true only after OK; a cancel,
// or a password dialog that is already open, leaves the store untouched.
bool OptionsWindow::askPassword(const QString &field, const QString &current, bool confirm, int maxLength)
{
    if (passwordDialog)
        return false; // one at a time
    passwordDialog = new PasswordDialog(this);
    // A guarded pointer, because the dialog can be gone once exec() has returned; the check before
    // close() relies on it turning null.
    QPointer<PasswordDialog> dlg = passwordDialog;
    if (confirm)
        dlg->InitWithConfirmation(current, maxLength);
    else
        dlg->InitSingleEntry(current, maxLength);
    // The dialog deletes itself when exec() returns: the password is taken at OK.
    bool ok = false;
    QString typed;
    // Capturing ok and typed by reference works because exec() blocks until the dialog has
    // finished, while both are still in scope.
    connect(dlg, &QDialog::accepted, this, [&ok, &typed, dlg] {
        ok = true;
        typed = dlg->password();
    });
    dlg->exec();
    if (ok) {
        // Stored in scrambled form with the same key that the volume password buttons use to read
        // it back. The two sides must change together, or stored passwords no longer open.
        m_store.setText(field, ScrambleToBase64(typed, ScrambleKey));
        OptionHasChanged(this);
    }
    if (dlg)
        dlg->close();
    return ok;
}

namespace
{
// Gives the word that goes into the object and setting names. Any value other than Backup yields
// "Data", so a caller that writes settings has to check the number first, as VCSettingsAccepted
// does.
QString volumeWord(int volume)
{
    return volume == TVolumes::Backup ? QStringLiteral("Backup") : QStringLiteral("Data");
}
} // namespace

// The key-file and mount-settings dialogs serve one volume at a time: while one is open,
// the other volume's button is disabled, and closing the dialog enables both again.
void OptionsWindow::lockOtherVolumeButton(const QString &pattern, int volume, QDialog *dialog)
{
    // The button of the volume being edited stays enabled: pressing it again brings the open
    // dialog to the front.
    auto *other = findChild<QPushButton *>(pattern.arg(volumeWord(volume == 1 ? 2 : 1)));
    if (other)
        other->setEnabled(false);
    // The buttons are held, not looked up: the dialog also goes while the options window
    // itself is being torn down, when it can no longer be searched.
    QList<QPointer<QPushButton>> buttons;
    // Filled in the order 1, 2, so the entry for volume v is found at v - 1 below. A button that
    // is not found leaves a null entry, which the handler skips.
    for (int v : {1, 2})
        buttons << findChild<QPushButton *>(pattern.arg(volumeWord(v)));
    // A key-file button stays off while its volume's operation runs.
    const bool keyFiles = pattern.contains(QLatin1String("KeyFiles"));
    // The destroyed signal covers OK, cancel and teardown alike, so no way of ending the dialog
    // leaves the other button locked.
    connect(dialog, &QObject::destroyed, this, [buttons, keyFiles] {
        for (int v : {1, 2})
            if (const QPointer<QPushButton> &b = buttons[v - 1])
                b->setEnabled(!(keyFiles && TVolumes::BusyInProgram(TVolumes::Volume(v))));
    });
}

// Fills m_volumes->KeyFiles for both volumes, volume v at index v - 1, from list files whose names
// derive from the user's ini file. setupBackupService must have run before.
void OptionsWindow::LoadKeyFileLists()
{
    for (const int v : {1, 2}) {
        ListFileResult r;
        m_volumes->KeyFiles[v - 1] = keyfiles::Load(keyfiles::ListFileName(UserIniFile, v), &r);
        // Only a volume mounted at the start with its key files needs to hear of it now.
        const QString w = volumeWord(v);
        // A list file that does not exist is no error here. Other failures are reported only if
        // the volume has both settings ticked, mounting and using key files.
        if (!r.ok() && r.error != ListFileError::Missing &&
            m_store.boolValue(QStringLiteral("cbxTC%1Mount").arg(w)) &&
            m_store.boolValue(QStringLiteral("cbxTC%1UseKeyFiles").arg(w)))
            showError(r.message);
    }
}

// While the dialog is open, a further call only brings it to the front and ignores its volume
// argument; the volume stays the one the dialog was created for.
void OptionsWindow::btnCCKeyFilesClick(int volume)
{
    if (!keyFilesDialog) {
        keyFilesDialog = new KeyFilesDialog(this);
        // The volume travels with the dialog. The accepted handler reads it to know where the rows
        // belong, and TrueCryptChange reads it to see whose list is open.
        keyFilesDialog->setProperty("volume", volume);
        keyFilesDialog->setRows(m_volumes->KeyFiles[volume - 1]);
        lockOtherVolumeButton(QStringLiteral("btnCC%1KeyFiles"), volume, keyFilesDialog);
        connect(keyFilesDialog, &QDialog::accepted, this, [this] {
            KeyFilesAccepted(keyFilesDialog->property("volume").toInt(), keyFilesDialog->rows());
        });
    }
    keyFilesDialog->show();
    keyFilesDialog->raise();
    keyFilesDialog->activateWindow();
}

// Takes the rows into memory first and then writes the list file. If writing fails, the new rows
// still apply in the running program, the error is shown and the result is false.
bool OptionsWindow::KeyFilesAccepted(int volume, const QStringList &rows)
{
    bool saved = true;
    // KeyFiles is indexed with volume - 1, so only 1 and 2 may get through.
    if (volume == 1 || volume == 2) {
        m_volumes->KeyFiles[volume - 1] = rows;
        const ListFileResult r = keyfiles::Save(keyfiles::ListFileName(UserIniFile, volume), rows);
        saved = r.ok();
        if (!saved)
            showError(r.message);
    }
    OptionHasChanged(this);
    return saved;
}

// Works like the key-file dialog: one dialog at a time, tied to its volume by a property. The
// values are read from the store only on creation, so calling it again does not overwrite what the
// user has typed.
void OptionsWindow::btnVCSettingsClick(int volume)
{
    if (!veraCryptDialog) {
        const QString w = volumeWord(volume);
        veraCryptDialog = new VeraCryptDialog(this);
        veraCryptDialog->setProperty("volume", volume);
        VCMountSettings v;
        v.hash = m_store.intValue(QStringLiteral("cbbVC%1HashPRF").arg(w));
        v.trueCryptMode = m_store.boolValue(QStringLiteral("cbxVC%1TrueCryptModus").arg(w));
        v.usePim = m_store.boolValue(QStringLiteral("cbxVC%1PIM").arg(w));
        // The PIM is kept scrambled like the passwords; VCSettingsAccepted writes it back with the
        // same key.
        v.pim = UnscrambleFromBase64(m_store.textValue(QStringLiteral("edtVC%1PIM").arg(w)), ScrambleKey);
        v.removable = m_store.boolValue(QStringLiteral("cbxVC%1Wechselmedium").arg(w));
        v.headerBackup = m_store.boolValue(QStringLiteral("cbxVC%1HeaderSicherung").arg(w));
        veraCryptDialog->setValues(v);
        lockOtherVolumeButton(QStringLiteral("btnVC%1Settings"), volume, veraCryptDialog);
        connect(veraCryptDialog, &QDialog::accepted, this, [this] {
            VCSettingsAccepted(veraCryptDialog->property("volume").toInt(), veraCryptDialog->values());
        });
    }
    veraCryptDialog->show();
    veraCryptDialog->raise();
    veraCryptDialog->activateWindow();
}

// The counterpart of btnVCSettingsClick: both use the same six setting names, so a field added to
// one has to be added to the other.
void OptionsWindow::VCSettingsAccepted(int volume, const VCMountSettings &v)
{
    // Without this check volumeWord would turn a wrong number into "Data" and the data volume's
    // settings would be overwritten.
    if (volume != 1 && volume != 2)
        return;
    const QString w = volumeWord(volume);
    m_store.setInt(QStringLiteral("cbbVC%1HashPRF").arg(w), v.hash);
    m_store.setBool(QStringLiteral("cbxVC%1TrueCryptModus").arg(w), v.trueCryptMode);
    m_store.setBool(QStringLiteral("cbxVC%1PIM").arg(w), v.usePim);
    m_store.setText(QStringLiteral("edtVC%1PIM").arg(w), ScrambleToBase64(v.pim, ScrambleKey));
    m_store.setBool(QStringLiteral("cbxVC%1Wechselmedium").arg(w), v.removable);
    m_store.setBool(QStringLiteral("cbxVC%1HeaderSicherung").arg(w), v.headerBackup);
    OptionHasChanged(this);
}

// Brings the controls in line with the state of both volumes. It runs at setup, after each
// accepted mount or dismount request and whenever the volumes report a change, and it derives
// everything afresh, so calling it too often does no harm.
void OptionsWindow::TrueCryptChange()
{
    if (!m_volumes)
        return;
    bool usable[2], mounted[2];
    for (const TVolumes::Volume v : {TVolumes::Data, TVolumes::Backup}) {
        // A busy volume counts as not usable, and its mounted state is then not asked for; it
        // reads as not mounted.
        usable[v - 1] = !m_volumes->busy(v) && m_volumes->ready(v);
        mounted[v - 1] = usable[v - 1] && m_volumes->mounted(v);
    }
    // Of each pair only the button that would change something is enabled. With the data volume
    // mounted, the mount button compares true with true and goes off, while the dismount button
    // compares true with false and goes on.
    for (const auto &b : VolumeButtons)
        if (auto *w = findChild<QPushButton *>(QLatin1String(b.name)))
            w->setEnabled(usable[b.volume - 1] && mounted[b.volume - 1] != b.mount);
    // What a running operation works with stays as it is until the operation has ended: the
    // program for either volume, the volume's own container, drive and key files.
    const auto enable = [this](const QString &name, bool on) {
        if (auto *w = findChild<QWidget *>(name))
            w->setEnabled(on);
    };
    // Both volumes share one program path, so an operation on either of them locks it.
    const bool anyBusy = m_volumes->busy(TVolumes::Data) || m_volumes->busy(TVolumes::Backup);
    for (const char *name : {"fnmCryptProgram", "fnmCryptProgramButton", "btnSearchCrypt"})
        enable(QLatin1String(name), !anyBusy);
    for (const TVolumes::Volume v : {TVolumes::Data, TVolumes::Backup}) {
        const QString w = volumeWord(v);
        const bool idle = !m_volumes->busy(v);
        QStringList fields = {
            QStringLiteral("fnmTC%1Volume").arg(w), QStringLiteral("fnmTC%1VolumeButton").arg(w),
            QStringLiteral("cbeTC%1Drive").arg(w), QStringLiteral("cbxTC%1UseKeyFiles").arg(w)};
        // This setting exists for the backup volume's file, so it is locked along with that volume
        // only.
        if (v == TVolumes::Backup)
            fields << QStringLiteral("cbxBackupTimestamp");
        for (const QString &name : fields)
            enable(name, idle);
        // The key-file button also waits while the other volume's key files are open.
        const bool otherListOpen = keyFilesDialog && keyFilesDialog->property("volume").toInt() != v;
        // Without the second condition, an operation that ends while a key-file dialog is open
        // would enable the button that lockOtherVolumeButton has switched off.
        enable(QStringLiteral("btnCC%1KeyFiles").arg(w), idle && !otherListOpen);
    }
}

// Looks for the program that the radio button selects and puts its path into the field.
void OptionsWindow::btnSearchCryptClick()
{
    if (Terminating)
        return;
    const bool vera = m_store.boolValue(QStringLiteral("rbnVeraCrypt"));
    const QString found =
        TVolumes::FindProgram(vera ? QStringLiteral("veracrypt") : QStringLiteral("truecrypt"));
    if (found.isEmpty()) {
        QApplication::beep(); // the field keeps what the user had
        return;
    }
    // The path may be stored in quotes, which is why readers of this field, such as
    // cryptProgramChosen, pass it through unquote first.
    m_store.setText(QStringLiteral("fnmCryptProgram"), SettingsStore::quoteIfBlank(found));
}

void OptionsWindow::lblVeraCryptHomepageClick()
{
    if (!platform::desktopOpener().open(QStringLiteral("https://www.veracrypt.fr/"), QString()))
        QApplication::beep();
}

// Clears the program path when it does not fit the newly chosen program. The radio that is not
// selected reads false and ends the call, so only the chosen one has an effect.
void OptionsWindow::cryptProgramChosen(const QString &radio)
{
    // Only the user's switch, once the window was shown: not the values a load or a reset
    // brings.
    if (m_loading > 0 || ResetInProgress || Stage.value() <= 7 || !m_store.boolValue(radio))
        return;
    const QString name =
        radio == QLatin1String("rbnVeraCrypt") ? QStringLiteral("veracrypt") : QStringLiteral("truecrypt");
    // The name is searched in the whole path, ignoring case. After a switch to VeraCrypt,
    // "/usr/bin/truecrypt" is cleared while "/opt/VeraCrypt/run" stays; a path that names neither
    // program is cleared too.
    const QString program = SettingsStore::unquote(m_store.textValue(QStringLiteral("fnmCryptProgram")));
    // The other program's path would be started with this one's command line.
    if (!program.isEmpty() && !program.contains(name, Qt::CaseInsensitive))
        m_store.setText(QStringLiteral("fnmCryptProgram"), QString());
}

// Returns true when the request was passed on, which says nothing about its success. A request is
// refused while the volume is busy or not ready, or when it is already in the wanted state.
bool OptionsWindow::MountVolume(int volume, bool mount)
{
    const auto v = TVolumes::Volume(volume);
    // The number is checked before the volume is asked anything, since the cast accepts any
    // integer.
    if (!m_volumes || (v != TVolumes::Data && v != TVolumes::Backup) || m_volumes->busy(v) ||
        !m_volumes->ready(v) || m_volumes->mounted(v) == mount)
        return false;
    mount ? m_volumes->Mount(v, true, true) : m_volumes->Dismount(v, true, true);
    // Refreshes the controls right away instead of waiting for the volumes to report a change.
    TrueCryptChange();
    return true;
}

// The two groups are alternatives: the options on the page itself show for TrueCrypt, the buttons
// that open the settings dialog show for VeraCrypt.
void OptionsWindow::showCryptProgramControls()
{
    const bool vera = m_store.boolValue(QStringLiteral("rbnVeraCrypt"));
    for (const char *name : {"cbxWechselmedium", "cbxDataTimestamp", "cbxBackupTimestamp"})
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            w->setVisible(!vera);
    for (const char *name : {"btnVCDataSettings", "btnVCBackupSettings"})
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            w->setVisible(vera);
}

// ---- publish page ----------------------------------------------------------------------

int OptionsWindow::PublishPending() const
{
    return m_publishPending;
}

// 1 means that changed data still has to be published, 0 that nothing is waiting; publishIfPending
// acts only on 1.
void OptionsWindow::setPublishPending(int flag)
{
    m_publishPending = flag;
}

// The button follows the stored setting, not the state of a running publish, so btnPublishClick
// can use it to restore the button afterwards.
void OptionsWindow::enablePublishButton()
{
    if (auto *b = findChild<QPushButton *>(QStringLiteral("btnPublish")))
        b->setEnabled(m_store.boolValue(QStringLiteral("cbxPublishAbsence")));
}

// Also called without a sender by dirPublishChange and PasswortChange. Null then means: update the
// pending flag and the button, but report no changed option.
void OptionsWindow::cbxPublishAbsenceClick(QObject *sender)
{
    if (ResetInProgress)
        return;
    // Up to stage 7 the flag is left alone, so values set during the start do not cause a publish.
    // Later, ticking the box marks one as due and clearing it takes that back.
    if (Stage.value() > 7)
        setPublishPending(m_store.boolValue(QStringLiteral("cbxPublishAbsence")) ? 1 : 0);
    enablePublishButton();
    if (sender)
        OptionHasChanged(sender);
}

// A change to a folder also activates it: for folder 2 the setting "cbxPublish2Aktiv" is switched
// on. If publishing is on, a publish becomes due.
void OptionsWindow::dirPublishChange(int folder)
{
    m_store.setBool(QStringLiteral("cbxPublish%1Aktiv").arg(folder), true);
    cbxPublishAbsenceClick(nullptr);
}

void OptionsWindow::PasswortChange()
{
    enablePublishButton();
    OptionHasChanged(this);
    // The change has just been reported, so the null sender avoids a second report; what remains
    // is marking a publish as due.
    cbxPublishAbsenceClick(nullptr);
}

// Publishes at once. The button is off during the callback, and the pending flag is cleared first
// so that publishIfPending does not repeat the same work later.
void OptionsWindow::btnPublishClick()
{
    if (auto *b = findChild<QPushButton *>(QStringLiteral("btnPublish")))
        b->setEnabled(false);
    setPublishPending(0);
    if (PublishAbsenceYears)
        PublishAbsenceYears(TodayYear);
    enablePublishButton();
}

// Ignored while the window is hidden or from stage 12 on, so only a click in the open window has
// an effect.
void OptionsWindow::cbxPublishFtpClick()
{
    if (!isVisible() || Stage.value() >= 12)
        return;
    OptionHasChanged(this);
    // Ticking the box goes on to the FTP client through its button. Qt's click() does nothing on a
    // disabled button, so nothing opens when enableServiceButtons has switched it off.
    if (m_store.boolValue(QStringLiteral("cbxPublishFtp")))
        if (auto *b = findChild<QPushButton *>(QStringLiteral("btnFtpClient")))
            b->click();
}

// Carries out a publish that earlier changes have marked as due. The flag is cleared before the
// callback, so a nested call finds nothing left to do.
void OptionsWindow::publishIfPending()
{
    if (m_store.boolValue(QStringLiteral("cbxPublishAbsence")) && PublishPending() == 1) {
        setPublishPending(0);
        if (PublishAbsenceYears)
            PublishAbsenceYears(TodayYear);
    }
}

// ---- folders, update and services that live in other windows ---------------------------

QToolButton *OptionsWindow::addOpenFolderButton(const QString &field, const QString &name)
{
    // The chooser is expected under the field's name plus "Button": for "dirBackup" that is
    // "dirBackupButton".
    QWidget *picker = findChild<QWidget *>(field + QStringLiteral("Button"));
    if (!picker || !picker->parentWidget())
        return nullptr;
    // A widget does not know the layout it sits in, so the row layouts below its parent are tried
    // until one contains the chooser. indexOf gives -1 when a layout does not hold it directly.
    for (QHBoxLayout *line : picker->parentWidget()->findChildren<QHBoxLayout *>()) {
        const int at = line->indexOf(picker);
        if (at < 0)
            continue;
        auto *b = new QToolButton(picker->parentWidget());
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        b->setToolTip(text(8357)); // again in ReloadTexts
        // The position after the chooser puts the new button directly beside it and moves later
        // items along.
        line->insertWidget(at + 1, b);
        return b;
    }
    return nullptr;
}

// Opens the folder stored under field. An empty field returns false without a message, while a
// folder that cannot be created or found is reported to the user.
bool OptionsWindow::OpenFolderOf(const QString &field, bool create)
{
    QString dir = SettingsStore::unquote(m_store.textValue(field)).trimmed();
    if (dir.isEmpty())
        return false;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    // mkpath also creates missing parent folders. It is tried only if the folder is not there yet
    // and the caller allows it.
    if (create && !QFileInfo(dir).isDir() && !QDir().mkpath(dir)) {
        showError(Format(text(8358), {dir}));
        return false;
    }
    // Reached with a missing folder mainly when create is false, as for the publish folders.
    if (!QFileInfo(dir).isDir()) {
        showError(Format(text(8359), {dir}));
        return false;
    }
    TStartShellExecute::Create(dir, {}, QString());
    return true;
}

void OptionsWindow::btnUpdateClick()
{
    // The same two conditions decide in enableServiceButtons whether the button is enabled; they
    // have to stay in step.
    if (OnSearchUpdate && WebUpdateAvailable)
        OnSearchUpdate(this);
}

void OptionsWindow::btnOpenPublishImportClick()
{
    if (OpenAbsenceImport)
        OpenAbsenceImport();
}

void OptionsWindow::btnFtpClientClick()
{
    if (OpenFtpClient)
        OpenFtpClient();
}

// A button whose window is not there is disabled rather than doing nothing.
void OptionsWindow::enableServiceButtons()
{
    // Each entry pairs a button with the test its click handler makes. The callbacks are only
    // checked for being set here, not called.
    const std::pair<const char *, bool> buttons[] = {
        {"btnUpdate", WebUpdateAvailable && bool(OnSearchUpdate)},
        {"btnOpenPublishImport", bool(OpenAbsenceImport)},
        {"btnFtpClient", bool(OpenFtpClient)},
    };
    for (const auto &[name, on] : buttons)
        if (auto *b = findChild<QPushButton *>(QLatin1String(name)))
            b->setEnabled(on);
}
