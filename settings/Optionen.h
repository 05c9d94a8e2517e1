#pragma once
// The options window: the settings dialog and, at the same time, the live settings
// store that every other window reads.

#include <QDialog>
#include <QPointer>
#include <functional>

#include "foundation/CommandMessage.h"
#include "foundation/FormStage.h"

class TfrmOptionen : public QDialog
{
    Q_OBJECT
public:
    using TRunMacroEvent =
        std::function<void(QObject *sender, const QString &name, const QString &macroText, bool atFront)>;

    explicit TfrmOptionen(QWidget *parent = nullptr);

    FormStage Stage;
    bool IsReady() const { return Stage.ready(); }

    // Loads the stored settings once, right after the start-up chain wired the slots.
    void LoadAtStart();

    // The eleven callback slots, filled by the start-up chain in this order.
    TCommandEvent OnSendCommand;
    TRunMacroEvent OnRunMacro;
    TNotifyEvent OnBackupNow;
    TNotifyEvent OnSearchUpdate;
    TNotifyEvent OnFontChanged;
    TNotifyEvent OnNormalizeStayOnTop;
    TNotifyEvent OnDisplaySettingsChanged;
    TNotifyEvent OnSettingsFileChanged;
    TNotifyEvent OnIdleDetectionChanged;
    TNotifyEvent OnAppearanceChanged;
    TNotifyEvent OnTestActivityReminder;
};

inline QPointer<TfrmOptionen> frmOptionen;
