// The handlers of the backup, update and publish pages that need the dialog: the next
// backup time, "Jetzt" and the two password buttons.

#include "settings/BackupPages.h"

#include <QPushButton>
#include <cmath>

#include "foundation/DateTimeFormat.h"
#include "foundation/MyMd5.h"
#include "foundation/Var_und_Const.h"
#include "settings/Optionen.h"
#include "settings/PasswordChange.h"
#include "settings/Volumes.h"

namespace backuppage
{

TDateTime NextBackupTime(TDateTime date, const QString &timeText, bool beforeFirstShow, TDateTime now,
                         TDateTime previous)
{
    TDateTime time = 0;
    if (!TryStrToTime(timeText.trimmed(), time) || time < 0 || time >= 1)
        return previous;
    TDateTime next = std::floor(date) + time;
    const TDateTime soon = now + 10.0 / 1440;
    if (beforeFirstShow && soon > next)
        next = soon;
    return next;
}

} // namespace backuppage

void TfrmOptionen::UpdateNextBackupTime()
{
    NextBackupTime = backuppage::NextBackupTime(m_store.floatValue(QStringLiteral("dtpBackup")),
                                                m_store.textValue(QStringLiteral("edtBackup")),
                                                Stage.value() < 7, now(), NextBackupTime);
}

void TfrmOptionen::setupBackupPages()
{
    auto button = [this](const char *name) { return findChild<QPushButton *>(QLatin1String(name)); };
    if (QPushButton *b = button("btnBackup"))
        connect(b, &QPushButton::clicked, this, [this, b] {
            if (!b->isEnabled())
                return;
            b->setEnabled(false); // the backup enables it again when it has ended
            if (OnBackupNow)
                OnBackupNow(this);
            else
                b->setEnabled(true);
        });
    m_volumes = new TVolumes(m_store, this);
    const struct {
        const char *name;
        TVolumes::Volume volume;
        bool mount;
    } volumeButtons[] = {
        {"btnCCDataMount", TVolumes::Data, true},      {"btnCCDataDismount", TVolumes::Data, false},
        {"btnCCBackupMount", TVolumes::Backup, true},  {"btnCCBackupDismount", TVolumes::Backup, false},
        {"btnCCBackupMount2", TVolumes::Backup, true}, {"btnCCBackupDismount2", TVolumes::Backup, false},
    };
    for (const auto &vb : volumeButtons)
        if (QPushButton *b = button(vb.name)) {
            const TVolumes::Volume v = vb.volume;
            const bool mount = vb.mount;
            connect(b, &QPushButton::clicked, this, [this, v, mount] {
                mount ? m_volumes->Mount(v, true, true) : m_volumes->Dismount(v, true, true);
            });
        }
    if (QPushButton *b = button("btnProxyPw"))
        connect(b, &QPushButton::clicked, this,
                [this] { askPassword(QStringLiteral("edtProxyPw"), GetProxyPassword(), false, 0); });
    if (QPushButton *b = button("btnPubPw"))
        connect(b, &QPushButton::clicked, this,
                [this] { askPassword(QStringLiteral("edtPubPw"), GetPublishPassword(), true, 32); });
}

bool TfrmOptionen::askPassword(const QString &field, const QString &current, bool confirm, int maxLength)
{
    if (frmPwChange)
        return false; // one at a time
    frmPwChange = new TfrmPwChange(this);
    QPointer<TfrmPwChange> dlg = frmPwChange;
    if (confirm)
        dlg->InitWithConfirmation(current, maxLength);
    else
        dlg->InitSingleEntry(current, maxLength);
    const bool ok = dlg->exec() == QDialog::Accepted && dlg;
    if (ok) {
        m_store.setText(field, ScrambleToBase64(dlg->password(), ScrambleKey));
        OptionHasChanged(this);
    }
    if (dlg)
        dlg->close();
    return ok;
}
