#pragma once
// The options window: the settings dialog and, at the same time, the live settings
// store that every other window reads.
//
// The values live in a SettingsStore (readable by name, also without this window); the
// window builds its pages from the catalogue and binds every control to the store by
// its component name. An edit is visible in the store at once; Apply writes the settings
// file, Cancel and Reset read it back.

#include <QDialog>
#include <QPointer>
#include <functional>

#include "foundation/CommandMessage.h"
#include "foundation/FormStage.h"
#include "foundation/Var_und_Const.h"
#include "settings/FlexibleRanges.h"
#include "settings/SettingsStore.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class TMaskEdit;
class TNotebook;
class TVolumes;

class TfrmOptionen : public QDialog
{
    Q_OBJECT
public:
    using TRunMacroEvent =
        std::function<void(QObject *sender, const QString &name, const QString &macroText, bool atFront)>;

    explicit TfrmOptionen(QWidget *parent = nullptr);
    ~TfrmOptionen() override;

    FormStage Stage;
    bool IsReady() const { return Stage.ready(); }

    // The start-up load, once, right after the start-up chain wired the slots.
    void LoadAtStart();
    void Initialize() { LoadAtStart(); }

    // The data-storage page's fields take the user folder and the settings file the
    // program runs with (the start-up load presses both).
    void btnUserPathResetClick();
    void btnIniPlaceResetClick();

    // The live values by component name.
    SettingsStore &Settings() { return m_store; }
    const SettingsStore &Settings() const { return m_store; }

    // The four buttons; other windows press them too.
    void btnOKClick();
    void btnAbbrechenClick();
    void btnAnwendenClick();
    void btnResetClick();
    bool ApplyEnabled() const;
    // Enables Apply and Reset and presses Reset (OPTIONS=RESET).
    void ReloadSettings();
    // Selects page index of the category list (OPTIONS=GROUP:n).
    void SelectCategory(int index);
    // Selects sub-page index in every notebook of the current page (OPTIONS=TAB:n).
    void SelectSubPage(int index);
    int CurrentCategory() const;
    // The change event shared by the controls: enables Apply and Reset once the dialog
    // has been activated.
    void OptionHasChanged(QObject *sender);
    // Language change: captions, item texts and the category list in the new language.
    void ReloadTexts();
    // The date-format page: the formats of its choices shown with an example date; applied
    // into DateFormat, DayMonthFormat and DayFormat (a format that does not fit is named).
    void grpDatumFormatClick();
    void ApplyDateFormats();

    // Values for other windows.
    void GetUserIniFile(QString &path) const { path = UserIniFile; }
    QString GetUserId() const { return UserId; }
    QString GetProxyPassword() const;
    QString GetPublishPassword() const;
    void SetNextUpdateCheck(TDateTime t) { NextUpdateCheck = t; }
    TDateTime GetNextUpdateCheck() const { return NextUpdateCheck; }
    // Writes the backup date (whole day) straight into the settings file.
    void SaveBackupDate();
    // Writes the Undo group into the settings file.
    bool SaveUndoFlags();
    // The day-kind colours into the shared DayKindColors.
    void ApplyDayKindColors();

    // Window events, public so that the clock window and tests can run them.
    void FormShow();
    void FormHide();
    void FormActivate();

    // Working-time plan: the change event of the seven plan edits; with no sender (a load)
    // it only recomputes the weekly total edtWoche.
    void ArbeitszeitChange(QObject *sender);
    // The break rule buttons: shows the fixed breaks, the legal rule in words or the
    // flexible ranges.
    void rbtnRegelungClick(QObject *sender);
    // Entering a time edit keeps the last valid time and selects the first character;
    // a key release keeps the last valid time (an impossible time goes back to it).
    void edtTagEnter(QObject *sender);
    void edtTagKeyUp(QObject *sender);
    void edtBackupEnter(QObject *sender);
    // The data and backup volumes (BackupPages.cpp).
    TVolumes *Volumes() const { return m_volumes; }
    // The next automatic backup from the backup page's date and time (BackupPages.cpp).
    void UpdateNextBackupTime();
    // The last time value that an entered time edit held.
    TDateTime LastValidTime = 0;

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

    TDateTime NextUpdateCheck = 0;
    TDateTime RestRemaining = 0, RestPauseTaken = 0, MicroRemaining = 0, MicroPauseTaken = 0;
    bool ApplyOnHide = false;
    bool DayColoursChanged = false;
    bool ResetInProgress = false;
    bool UserActive = false;
    bool EspeakAvailable = false;
    bool RestartNeeded = false;

    // Error messages go here when set (tests), else to a message box.
    static inline std::function<void(const QString &title, const QString &text)> ShowErrorHook;

signals:
    // The weekly total changed after the start-up load; the protocol window recomputes its
    // week figures.
    void weekTotalChanged();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildWindow();
    void buildPages();
    void bindControls();
    void syncControl(const QString &name);
    void storeChanged(const QString &name);
    void fillItems();
    void fillCategoryList();
    void showSection();

    void restoreCrypt();
    void restoreOptions();
    bool saveSettings();
    void storeClockColours();
    void loadClockColours();
    void showError(const QString &text);
    static TDateTime now();

    // Time edits, plan and break pages.
    void setupTimeEdits();
    void setupBreakPage();
    void setupBackupPages();
    TVolumes *m_volumes = nullptr;
    // The password dialog for a scrambled field; false when cancelled or already open.
    bool askPassword(const QString &field, const QString &current, bool confirm, int maxLength);
    void timeEditChanged(const QString &name);
    void repairTimeText(const QString &name, const QString &pattern);
    void keepLastValidTime(TMaskEdit *edit);
    void showBreakRule();

    SettingsStore m_store;
    int m_loading = 0;      // > 0 while values come from the settings file
    bool m_syncing = false; // a control is being set from the store
    QListWidget *m_lstKategorie = nullptr;
    QTabWidget *m_pcntOptionen = nullptr;
    QLabel *m_panSection = nullptr;
    QPushButton *m_btnAnwenden = nullptr;
    QPushButton *m_btnReset = nullptr;
    FlexibleRanges m_ranges;
};

inline QPointer<TfrmOptionen> frmOptionen;
