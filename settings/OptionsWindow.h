#pragma once
// The options window: the settings dialog and, at the same time, the live settings
// store that every other window reads.
//
// The values live in a SettingsStore (readable by name, also without this window); the
// window builds its pages from the catalogue and binds every control to the store by
// its component name. An edit is visible in the store at once; Apply writes the settings
// file, Cancel and Reset read it back.

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/CommandMessage.h"
#include "foundation/FormStage.h"
#include "foundation/ProgramState.h"
#include "settings/BreakReminders.h"
#include "settings/ClockColours.h"
#include "settings/FlexibleRanges.h"
#include "settings/MenuTrees.h"
#include "settings/RestoreBackup.h"
#include "settings/ScalePreview.h"
#include "settings/SettingsStore.h"
#include "settings/Signals.h"
#include "settings/WorkEndLimit.h"
#include "tools/UserLists.h"

class QLabel;
class QPoint;
class Registry;
class QListWidget;
class QTimer;
class QMenu;
class SoundOutput;
class QPushButton;
class QToolButton;
class QTabWidget;
class TMaskEdit;
class TNotebook;
class TVolumes;
struct VCMountSettings;
class TSwitcherValues;
class TSunTime;
class TOptionsUserLists;
class TUserLists;

class OptionsWindow : public QDialog
{
    Q_OBJECT
public:
    using TRunMacroEvent =
        std::function<void(QObject *sender, const QString &name, const QString &macroText, bool atFront)>;

    explicit OptionsWindow(QWidget *parent = nullptr);
    ~OptionsWindow() override;

    FormStage Stage;
    bool IsReady() const { return Stage.ready(); }

    // The start-up load, once, right after the start-up chain wired the slots.
    void LoadAtStart();
    // The pages' controls are made when the dialog is first shown or one of its settings
    // is opened; until then the values live in the store alone, which is all the rest of
    // the program reads, and the user lists in their models (Lists()). Runs once.
    void BuildPages();
    bool PagesBuilt() const { return m_pagesBuilt; }
    void setVisible(bool visible) override;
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
    // Selects the page of the category list whose sheet has that component name.
    void SelectCategoryOf(const char *sheet);
    // The places the settings wizard opens: each selects its page (and sub-page) and puts
    // the focus on the setting the step is about. The working-time plan (Monday), the
    // break rule (the fixed rule only when focusFixedRule), the start offset and the
    // run-on of the start page, the client start (the dialog comes up too) and the update
    // search.
    void ShowWorkingTimesPage();
    void ShowBreakRulePage(bool focusFixedRule);
    void ShowStartOffsetSetting();
    void ShowEndOffsetSetting();
    void ShowClientStartSetting();
    void ShowUpdatePage();
    // The change event shared by the controls: enables Apply and Reset once the dialog
    // has been activated.
    void OptionHasChanged(QObject *sender);
    // Language change: captions, item texts and the category list in the new language.
    void ReloadTexts();
    // The date-format page: the formats of its choices shown with an example date; applied
    // into DateFormat, DayMonthFormat and DayFormat (a format that does not fit is named).
    void grpDatumFormatClick();
    void ApplyDateFormats();

    // The eight hotkey edits (HotKey1..8): the desktop tools watch their focus through filter
    // (each part of an edit carries its number as the property "hotkeyNumber") and say whether
    // each can be edited. Both are kept here and given to the edits whenever they exist.
    void WatchHotKeyEdits(QObject *filter);
    void SetHotKeyEditEnabled(int n, bool enabled);

    // The marks of the menu and time trees, kept apart from the trees: the clock follows
    // them, and clears their change flags when it has.
    menutrees::Marks &TreeMarks() { return m_treeMarks; }

    // Values for other windows.
    void GetUserIniFile(QString &path) const { path = UserIniFile; }
    QString GetUserId() const { return UserId; }
    QString GetProxyPassword() const;
    QString GetPublishPassword() const;
    void SetNextUpdateCheck(TDateTime t) { NextUpdateCheck = t; }
    TDateTime GetNextUpdateCheck() const { return NextUpdateCheck; }
    // "Jetzt" of the backup page, also pressed by a remote command: starts a backup through
    // OnBackupNow unless one runs (false then). The backup's run is told by SetBackupRunning;
    // the button follows it.
    bool BackupNow();
    void SetBackupRunning(bool running);
    bool BackupRunning() const { return m_backupRunning; }
    // Writes the backup date (whole day) straight into the settings file; switchedOff (a
    // one-time automatic backup has run) writes the automatic backup's switch-off with it,
    // so that it holds after the next start.
    void SaveBackupDate(bool switchedOff = false);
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
    // The mount and dismount buttons follow each volume: mount while it can be mounted and is
    // not, dismount while it is; neither while an operation of the volume runs.
    void TrueCryptChange();
    // What a mount or dismount button does (volume 1 data, 2 backup), also for a remote
    // command: only while the button would be enabled; false when nothing was started.
    bool MountVolume(int volume, bool mount);
    // "Suchen" beside the volume program: the chosen program (VeraCrypt or TrueCrypt) on the
    // search path or in its installers' folders becomes the program file; when there is
    // none the field stays as it is.
    void btnSearchCryptClick();
    // The VeraCrypt home page through the desktop's opener.
    static void lblVeraCryptHomepageClick();
    // The key files and VeraCrypt mount settings of volume 1 (data) or 2 (backup), through
    // their dialogs (BackupPages.cpp). The Accepted routines take what a dialog's OK gives.
    void btnCCKeyFilesClick(int volume);
    bool KeyFilesAccepted(int volume, const QStringList &rows);
    void btnVCSettingsClick(int volume);
    void VCSettingsAccepted(int volume, const VCMountSettings &values);
    // Reads both key-file lists beside the settings file (the start-up load).
    void LoadKeyFileLists();
    // The publish page (BackupPages.cpp). Publishing is pending (PublishPending() = 1) once
    // "publish absences" was ticked, a publish folder or the password changed after the
    // dialog was first activated; Apply then publishes from the current year on.
    void cbxPublishAbsenceClick(QObject *sender);
    void dirPublishChange(int folder);
    void PasswortChange();
    void btnPublishClick();
    void cbxPublishFtpClick();
    int PublishPending() const;
    // Set by the window that publishes the absence files and the one that holds the FTP
    // client; while unset, nothing is published or opened.
    std::function<void(int fromYear)> PublishAbsenceYears;
    std::function<void()> OpenFtpClient;
    // Set by the window of the team's absence calendar: "Import" opens it at its import
    // page. While unset (and while no web update exists) the page's buttons for them are
    // disabled; enableServiceButtons runs at every show.
    std::function<void()> OpenAbsenceImport;
    bool WebUpdateAvailable = false;
    void enableServiceButtons();
    void btnOpenPublishImportClick();
    void btnFtpClientClick();
    // "Jetzt suchen": the clock's update search (OnSearchUpdate).
    void btnUpdateClick();
    // The folder of a folder field in the file manager: without quotes, created first when
    // create is set (backup, update), else only when it exists (publish folders); a folder
    // that cannot be made or does not exist is named. False when nothing was opened.
    bool OpenFolderOf(const QString &field, bool create);
    // The eSpeak page (SpeechPage.cpp): the modifier text from voice, volume and speed; the
    // synthesizer's presence, which enables the seven spoken signal choices (a chosen one
    // falls back to its sibling when there is none); the three test buttons speak through
    // OnSpeak (options, text), set by the window that holds the speech queue.
    void eSpeakModify();
    void fnmEspeakChange();
    std::function<void(const QStringList &options, const QString &text)> OnSpeak;
    // The three test buttons' texts, also spoken for a remote command.
    enum class SpeechTest { Time, Date, Version };
    void SpeakTest(SpeechTest which);
    // "Suchen": the installed espeak-ng (else espeak) on the search path becomes the
    // program file; when there is none the user is told and nothing changes.
    void btnSarchEspeakClick();
    // The download link: the synthesizer's page (setting edtEspeakDownload, a web address)
    // through the desktop's opener.
    void lblEspeakDownloadClick();
    // The sun page (SunPage.cpp): its calculator follows the place, zenith, zone and date
    // controls, and the results are shown at once.
    TSunTime &SunTime();
    void ShowSunTimes();
    // The system zone at the page's date into the two zone edits.
    void ShowSystemTimeZone();
    // The places of "sunrise.ini" in the user folder: the list, saving and deleting the
    // place named in cbbStadt, and taking a chosen place's coordinates.
    void LoadCityList();
    void btnStadtSpeichernClick();
    void btnStadtLoeschenClick();
    void cbbStadtChange();
    // The year's sun times into the export file, and opening that file.
    void btnSunriseDateiErstellenClick();
    void btnSunrisePathOpenClick();
    // Yes/No questions go here when set (tests), else to a message box.
    static inline std::function<bool(const QString &question)> ConfirmHook;
    // The next automatic backup from the backup page's date and time (BackupPages.cpp).
    void UpdateNextBackupTime();
    // The last time value that an entered time edit held.
    TDateTime LastValidTime = 0;

    // The program password page (IdentityPages.cpp): the status of the three fields, and the
    // change of the password together with the password list sealed with it.
    void edtProgPasswortChange();
    void btnProgPasswortSetzenClick();
    // The text id the status shows.
    int PasswordStatusTag() const;

    // The user-ID page (IdentityPages.cpp). The source to save is kept apart from the page
    // (-1: nothing to save). SaveUserId writes the ID into the main parameter file and the
    // settings file and is true when both read back as written.
    void cbxUserIdSourceClick();
    void rbtnUserIdSourceClick();
    void btnNewUserIdClick();
    bool SaveUserId();
    void ShowUserIdSource();
    int CheckedUserIdSource() const;
    // Section [USB] of the main parameter file from the USB page; true when every key read
    // back as written. The globals follow the boxes.
    bool WriteUsbSection();
    void cbxUSBstickClick();

    // The restore page (RestorePage.cpp): the dated backups of the backup folder, restore and
    // undo. A restore or undo of the data ends the program for a restart.
    void btnRefreshRestoreListClick();
    void cbxRestoreClick();
    void cbxUndoClick();
    void btnRestoreClick();
    void btnRestoreUndoClick();
    QStringList RestoreListLines() const;
    // Tells the user and asks the clock window to end; its end starts the program again.
    void RestartProgram();

    // The font page (AppearancePages.cpp): a chosen font or size changes only the sample;
    // "Übernehmen" stores it for this screen and raises OnFontChanged, after which the clock
    // gives every window the font (this one through ApplyFont).
    QFont SampleFont() const;
    void FontComboBoxChange();
    void edtFontSizeChange();
    void btnSchriftartClick();
    void ApplyFont(const QFont &font);
    // The scaling a preview was taken with: stored for this screen; a changed factor ends
    // the program for a restart (true).
    bool ApplyChosenScaling(int z, bool usePixelsPerInch, int n);
    // "Ska&lieren": the fourteen previews; CloseScalePreviews closes the open ones (true when
    // one was open) and runs when the dialog hides.
    void btnSkalierungClick();
    void ScalePreviewCancelled();
    bool CloseScalePreviews();
    QList<ScalePreviewWindow *> ScalePreviews() const;
    // The registry the font and scaling go to (tests set their own).
    static inline Registry *UseRegistry = nullptr;

    // The data storage page (DataFolderPage.cpp): the action buttons are enabled while the
    // field names another folder or file than the one in use (compared as the file system
    // sees them).
    void dirUserPathChange();
    void fnmIniPlaceChange();
    void btnUserPathVerwendenClick();
    void btnUserPathKopierenClick();
    void btnIniPlaceVerwendenClick();
    void btnIniPlaceKopierenClick();
    // The places into the main parameter file ([USB] or the user's section), read back.
    bool WriteUserPathSetting();
    bool WriteIniPlaceSetting();
    void ShowMainIniHint();
    // The web update's bookkeeping, shown on the update page and written into the settings
    // file at once: the time of the last search, the last update found, the version declined.
    bool SaveLastUpdateSearch(TDateTime when);
    bool SaveFoundUpdate(const QString &version);
    bool SaveRejectedVersion(const QString &version);

    // The clock saves the activity log and the current month (before the data folder changes).
    std::function<void()> OnSaveDataNow;
    // Yes/no questions go here when set (tests).
    static inline std::function<bool(const QString &question)> AskHook;

    // The six user lists (ListPages.cpp). The options keep them loaded for the whole run;
    // the desktop tools read and change them through Lists(), and the panels on the list
    // pages show them once the pages are made (nullptr before).
    TSwitcherValues *valPasswort = nullptr, *valProgStarter = nullptr, *valMakro = nullptr,
                    *valAbfrage = nullptr, *valTextbaustein = nullptr, *valClipboard = nullptr;
    TOptionsUserLists *Lists() const;
    // Loads the lists from the user folder; the password list only with the program
    // password, which opens its sealed entries.
    void LoadUserLists(const QString &programPassword);
    // A list was read again or saved: its picker is to be built anew.
    std::function<void(TUserLists::List list)> OnUserListReloaded;
    // The battery, standby and work-end pages (PowerPages.cpp). The standby choices follow
    // the starter beside the program and whether activities are recorded; sender set: a
    // user's change.
    void HibernateClick(QObject *sender);
    void btnShowStarterClick();
    void btnNieArbeitMakroClick();
    void edtNieArbeitMakroAnzeigeChange();
    // The starter program beside this one.
    static QString StarterFile();
    // Starts the starter (tests answer it); false when it did not start.
    static inline std::function<bool(const QString &program)> StartStarterHook;
    // A recent-files setting changed: the two delete options follow cbxRecentDelete, and
    // the recent-files picker is to be rebuilt (RecentListChanged, until a reset).
    void RecentHasChange();
    bool RecentListChanged() const { return m_recentChanged; }
    // Durations in decimal hours or not: the protocol follows at once (through
    // OnDurationFormatChanged), and a restart is offered once per run.
    void cbxArbeitszeitImIndustrieformatClick();
    TNotifyEvent OnDurationFormatChanged;
    static inline bool RestartOffered = false;
    // The entry dialogs of New, Change and Copy run modally here; tests fill the dialog and
    // answer OK (true) or Cancel.
    static inline std::function<bool(QDialog *editor)> ExecEditorHook;
    // Starts row index of the program list with its parameters (the test button too).
    void RunProgramStarterEntry(int index);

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

    // Signals, break reminders, the end-of-work limit, the gong (SignalPages.cpp).
    // The outputs the signals play through; until they are set no signal sounds.
    void SetSignalOutputs(SoundOutput *sound, SignalPlayers::SpeakFunction speak);
    SignalPlayers *Signals() const { return m_signals.get(); }
    BreakReminders &Breaks() { return *m_breaks; }
    // The per-second update of the break reminders. The clock calls it while it runs;
    // nothing happens in presentation mode or while the current activity is a pause or
    // an absence.
    void TickBreaks(const QString &currentActivity, bool saverRunning, TDateTime now);
    // The idle report of the clock's housekeeping.
    void UpdateIdleState(bool userActive, TDateTime idleTime);
    // The once-a-minute check of the daily end-of-work limit.
    void CheckWorkEndLimits(TDateTime now, TDateTime netWorked);
    // The quarter-hour gong and the ship's bell; minute as two digits.
    void PlayQuarterHourGong(const QString &minute, TDateTime now);
    // What the clock runs at every new minute besides its own steps: the end-of-work limit
    // (the gong is the clock's minute step, PlayQuarterHourGong).
    void MinuteTasks(TDateTime now, TDateTime netWorked);
    // The end-of-work action as its test button runs it.
    void btnTestNieArbeitMakroClick();
    // Sends a notice test [command, part] to the clock window.
    void TestNotice(const QString &command, const QString &part);
    // The pause notice window and the end-of-work prompt, plugged in by the program.
    void SetPauseNotice(PauseNotice *notice) { m_breaks->setNotice(notice); }
    std::function<void(const QString &title, const QString &macroText, const QString &waitTime)>
        ShowWorkEndPrompt;
    // The tray balloon of the break notices.
    std::function<void(const QString &title, const QString &text)> ShowBalloon;

    // Colours (ColourPages.cpp): the 200 ms tick of the previews on the "Aussehen" page,
    // the scheme buttons and the day-kind fields.
    void TickColorPreview();
    // The clock's background and text colour, normal or after closing time.
    std::pair<QColor, QColor> ClockColours(bool afterClosing) const;
    // The panel and text colour of the clock in its alarm state.
    std::pair<QColor, QColor> AlarmColours() const;
    void btnSchemaClick(int scheme);
    // Runs the colour chooser of a clock panel (1 normal, 2 after closing, 3 alarm) for
    // its background or text.
    void ChooseClockColour(int panel, bool background);
    // Runs the chooser of a day-kind or status field.
    void ChooseFieldColour(const QString &panel);
    void btnDefaultColorsClick();
    // A day-kind or status field took or lost the focus: raised while focused, and the
    // "Ändern" button of its group acts on it meanwhile.
    void FarbeEnter(QWidget *panel);
    void FarbeExit(QWidget *panel);
    void btnChangeColorsClick();
    void btnStatusColorsClick();
    // The day-kind colours reached the shared DayKindColors: windows that paint them
    // repaint.
    TNotifyEvent OnDayKindColorsApplied;
    // The colour chooser (tests answer it): false when cancelled.
    static inline std::function<bool(const QString &title, const QColor &initial, QColor &chosen)>
        ChooseColourHook;
    // Information messages go here when set (tests).
    static inline std::function<void(const QString &text)> ShowInfoHook;

    TDateTime NextUpdateCheck = 0;
    bool ApplyOnHide = false;
    bool DayColoursChanged = false;
    bool ResetInProgress = false;
    bool EspeakAvailable = false;
    bool RestartNeeded = false;

    // Error messages go here when set (tests), else to a message box.
    static inline std::function<void(const QString &title, const QString &text)> ShowErrorHook;
    // The time the dialog goes by when set (tests), else the system clock.
    static inline std::function<TDateTime()> NowHook;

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
    void buildSheets();
    void buildPageContents();
    // What the pages' controls show beyond their values (enabled, visible, lists, colours),
    // from the store and the window's state: run when the pages are made.
    void showControlStates();
    // Binds the pages' controls to the store.
    void bindControls();
    void syncControl(const QString &name);
    // The pages' controls show their values.
    void syncControls();
    void lockPortablePlaces();
    void storeChanged(const QString &name);
    void fillItems();
    void fillCategoryList();
    void reloadPickerTexts(const QString &program);
    void showVolumeProgramName();
    void showSection();
    // Selects the page of sheet and, when subPage >= 0, that sub-page; focuses control.
    void showSettingPage(const char *sheet, int subPage, const char *control);

    void restoreCrypt();
    void restoreOptions();
    // The menu and time trees' marks from their files beside the settings file.
    void loadTrees();
    // The trees show the marks kept for them.
    void showTreeMarks();
    bool saveSettings();
    void storeClockColours();
    void loadClockColours();
    void showError(const QString &text);
    static TDateTime now();

    // What lives for the whole run beside the pages: the volumes, the break reminders, the
    // colour menu, the sun calculator and the reactions to changed settings.
    void setupBackupService();
    void setupSignalService();
    void setupColourMenu();
    void setupSunService();
    void setupPowerReactions();
    void setupUserIdValues();
    void enableIdleDetectionButtons();
    // The break reminders' bars and idle indicators as last reported, on pages made later.
    void showBreakState();
    void popupColours(int panel, const QPoint &global);
    // Time edits, plan and break pages.
    void setupTimeEdits();
    void setupBreakPage();
    void setupBackupPages();
    void setupSpeechPage();
    void setupSignalPages();
    void setupColourPages();
    // The identity, data storage, restore and appearance pages.
    void setupPasswordPage();
    void setupRestorePage();
    void setupDataFolderPage();
    void setupFontPage();
    void showFontInUse();
    Registry &registry();
    void showRegistryError(int captionId);
    void setupUserIdPage();
    void setUserIdEditable(bool editable);
    QString shownLabelText(const QString &name) const;
    bool writeUpdateLabel(const QString &name, const QString &value);
    bool ask(const QString &question);
    bool switchUserDir(const QString &folder, bool skipSaving);
    void useIniFile(const QString &file);
    restorebackup::Places restorePlaces() const;
    void showRestoreOutcome(const restorebackup::Outcome &o);
    void setUndoFlag(const char *name, bool enabled);
    void showPasswordStatus(int tag, bool good);
    QListWidget *m_lbxRestore = nullptr;
    std::array<QPointer<ScalePreviewWindow>, scalepreview::Count> m_previews;
    void placeScalePreviews();
    void showInfo(const QString &text);
    bool chooseColour(const QString &title, const QColor &initial, QColor &chosen);
    void applyFrames();
    // A colour field or preview in its background and text colour.
    static void paintPanel(QWidget *w, const QColor &back, const QColor &fore);
    TVolumes *m_volumes = nullptr;
    // The password dialog for a scrambled field; false when cancelled or already open.
    bool askPassword(const QString &field, const QString &current, bool confirm, int maxLength);
    void lockOtherVolumeButton(const QString &pattern, int volume, QDialog *dialog);
    // TrueCrypt's switches for TrueCrypt, the mount-settings buttons for VeraCrypt.
    void showCryptProgramControls();
    // The user chose the volume program of radio: a program path that names the other one
    // is cleared.
    void cryptProgramChosen(const QString &radio);
    QToolButton *addOpenFolderButton(const QString &field, const QString &name);
    void setPublishPending(int flag);
    // The absence files are to be published again at Apply (1); kept here, not on a
    // control of the publish page, so that it holds without the page.
    int m_publishPending = 0;
    bool m_recentChanged = false;
    int m_userIdSourceToSave = -1;
    // The client program lies beside this one: only then can it be started with the clock.
    bool m_clientPresent = true;
    // The hotkey edits' focus watcher and enabled states (index 1 to 8).
    QPointer<QObject> m_hotKeyFilter;
    std::array<bool, 9> m_hotKeyEditEnabled{true, true, true, true, true, true, true, true, true};
    void connectHotKeyEdits();
    void enablePublishButton();
    void publishIfPending();
    void timeEditChanged(const QString &name);
    void repairTimeText(const QString &name, const QString &pattern);
    void keepLastValidTime(TMaskEdit *edit);
    void showBreakRule();
    void setupUserLists();
    void setupListPages();
    void wireListEditors();
    void setupPowerPages();
    void noticeBoxChanged(const QString &box);
    // Which standby choices can be made now; the stored choices stay as they are.
    void updateStandbyControls();
    void batteryMacroClick(const QString &field, int group);
    // Edits macro in the macro editor under title (name fixed); false when cancelled or
    // unchanged.
    bool editMacro(const QString &title, QString &macro);
    bool m_hibernateBusy = false;
    // Absence was offered on the standby page when its choices were last set: activities
    // were recorded then. Kept here, since the page may not be made yet.
    bool m_absenceOffered = true;
    QString m_focusedColour;
    bool runEditor(QDialog *editor);
    QStringList queryNames() const;
    void setupSunPage();
    void sunValueChanged(const QString &name);
    void enableZoneEdits();
    void applySunPlace();
    void enableCityButtons();
    // A Yes/No question; the caption is the window's title unless one is given.
    bool confirm(const QString &question, const QString &caption = QString());
    std::unique_ptr<TSunTime> m_sunTime;
    bool m_sunSyncing = false;
    // The sun date that shows today moves on at midnight.
    QTimer *m_sunDayTimer = nullptr;
    TDateTime m_sunToday = 0;
    void scheduleSunDayChange();
    void sunDayChange();
    void translateListColumns();
    void StartProgramEntry(const QString &path, const QString &parameter);
    std::unique_ptr<TOptionsUserLists> m_userLists;

    SettingsStore m_store;
    // The clock's colours of each state as last read, with the change count of the settings
    // and the palette they were read with: the clock asks for them every second.
    struct KeptColours {
        quint64 changes = ~quint64(0);
        qint64 palette = 0;
        std::pair<QColor, QColor> colours;
    };
    mutable std::array<KeptColours, 3> m_keptColours;
    std::pair<QColor, QColor> keptColours(clockcolours::State state) const;
    menutrees::Marks m_treeMarks;
    bool m_backupRunning = false;
    int m_loading = 0;      // > 0 while values come from the settings file
    bool m_syncing = false; // a control is being set from the store
    QListWidget *m_lstKategorie = nullptr;
    QTabWidget *m_pcntOptionen = nullptr;
    // Per page of the category list, the widgets its content goes into (the sheet, or each
    // sub-page of its notebook).
    std::vector<std::vector<QWidget *>> m_pageHolders;
    bool m_pagesBuilt = false;
    QLabel *m_panSection = nullptr;
    QPushButton *m_btnAnwenden = nullptr;
    QPushButton *m_btnReset = nullptr;
    FlexibleRanges m_ranges;
    std::unique_ptr<BreakReminderView> m_breakView;
    std::unique_ptr<BreakReminders> m_breaks;
    std::unique_ptr<SignalPlayers> m_signals;
    ShipsBell *m_shipsBell = nullptr;
    WorkEndLimit m_workEnd;
    TDateTime m_lastBreakTick = 0;
    QMenu *m_popupFarben = nullptr;
    clockcolours::PreviewBlink m_previewBlink;
};

inline QPointer<OptionsWindow> optionsWindow;
