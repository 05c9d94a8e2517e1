#pragma once
// The clock window: the small always-on-top window that shows the working day, and the
// owner of the timers that drive the whole program. The day's logic lives in ClockDay;
// the window holds the controls, the timers and the wiring to the other windows.

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "clock/ClockBehaviour.h"
#include "clock/ClockDay.h"
#include "clock/DisplaySettings.h"
#include "foundation/CommandMessage.h"
#include "foundation/FormStage.h"
#include "foundation/Moon.h"
#include "link/LinkRecords.h"
#include "protocol/MonthStore.h"

class QCheckBox;
class QLabel;
class TActivityMenus;
class TMaskEdit;
class QMenu;
class QAction;
class QTimer;
class QFrame;
class TMemIniFile;
class TFormPlacement;
class TClockLifecycle;
class TClockDesktopTools;
class TAboutBoxDlg;
class TClockPickers;
class OptionsWindow;
class TClockRemote;
class TClockPanel;
class TClockWiring;
enum class LockTarget;
class TClientLink;
class QSystemTrayIcon;
class QToolButton;
namespace tymlink
{
class LinkServer;
}

class EightTimersWindow;
class ClockWindow : public QWidget, public ClockDayHost
{
    Q_OBJECT
public:
    // store: today's month and year, which the day writes into.
    explicit ClockWindow(MonthStore &store, QWidget *parent = nullptr);
    ~ClockWindow() override;

    // "&Info ...": shows the about box, or brings an open one to the front.
    void ShowAboutBox();

    FormStage Stage;
    bool IsReady() const { return Stage.ready(); }

    // Ends the creation: nothing of the day state is saved, the program ends.
    void StopProgram(const QString &message = QString());
    // Saves section "Hauptfenster", the position and "Mini-Timer".
    void SaveDayState();
    // The end of the program or the session: the day is recorded and saved.
    void EndProgram();

    // Handlers that the start-up chain plugs into the other windows' callback slots.
    void ExecuteCommand(QObject *sender, const CommandMessage &message);
    void RunMacro(QObject *sender, const QString &name, const QString &macroText, bool atFront);
    void StartBackupNow(QObject *sender);
    void mnuUpdateClick(QObject *sender);
    void SetAppFont(QObject *sender);
    void NormalizeStayOnTop(QObject *sender);
    void ApplyDisplaySettings(QObject *sender);
    void ApplySettingsFileLocation(QObject *sender);
    void ApplyIdleDetection(QObject *sender);
    void ApplyAppearance(QObject *sender);
    // The settings wizard (ClockWizard.cpp): opened at the first start (firstRun) and by
    // the remote command WIZARD; at each step the clock opens the step's place. Its
    // finish: the options apply and save what it set, as OK does.
    void OpenWizard(bool firstRun);
    void WizardShowStep(QObject *sender, int step);
    // The field the wizard's current step talks about (for the session tests' record).
    QPointer<QWidget> m_wizardField;
    int m_wizardFieldStep = 0;
    void WizardFinished(QObject *sender);
    void TestActivityReminder(QObject *sender);
    void WindowSelectorSelected(QObject *sender, quintptr switchBackWnd, int selectedId, bool hasSelection);
    void StarterShortcutToggled(QObject *sender, bool checked);
    void SplashClosed(QObject *sender);
    // The options' hotkey boxes drive the global hotkeys and their services (before the
    // options load their settings).
    void ConnectOptions(OptionsWindow *options);
    // The language items of the tray menu, and the switch to LanguageOffset as it is now.
    void mnuSpracheClick(QAction *item);
    void SwitchLanguage();
    // Pickers, hotkeys, macros, text output and idle detection.
    TClockDesktopTools *DesktopTools() const { return m_tools; }
    // A later start without parameters: the clock comes out of hiding or the tray and to
    // the front. (A later start's commands stay queued in RemoteCommands() in the order
    // they came, for the remote-control interpreter.)
    void BringToFront();
    // Remote-control commands for the interpreter (RemoteCommands), at the end of the queue
    // or, for a macro, at its front.
    void QueueRemoteCommands(const QStringList &commands, bool atFront);
    TClockRemote *Remote() const { return m_remote; }
    // The clock shows display mode mode (DISPLAY=).
    void SelectDisplayMode(int mode);
    // The display modes the options' tree leaves on (all without the options).
    displaysettings::DisplayModesOn DisplayModesOn() const;
    // The info panel above the clock (up) or below it; the clock keeps its place on screen.
    void GrowUpwards(bool up);
    // Points a window's stored settings at the settings file and reads them again.
    void RepointFormStorage(QWidget *form, TFormPlacement *storage);

    ClockDay &day() { return m_day; }
    // The time the clock's tick reads (the wall clock when empty); tests replace it to run
    // the day at another hour.
    static inline std::function<TDateTime()> TickClock;
    TClockPanel *clockPanel() const { return panUhr; }
    QTimer *tim200ms() const { return m_tim200ms; }
    // Starts the 200 ms housekeeping when it sleeps.
    void wakeHousekeeping();
    // The eight timers, made when missing, with the clock's commands, sound and reminders.
    EightTimersWindow *OpenEightTimers();
    // The text the clock panel shows and its hint (the tray hint).
    QString clockText() const;
    QString clockHint() const;
    int DisplayMode = 1;
    int DisplayModeAfterTimer = -1; // the mode to return to when the mini-timer has run out

    // ClockDayHost
    bool optionsReady() const override;
    QString plannedTimeText(int isoWeekday) const override;
    QString fixedPauseText(int isoWeekday) const override;
    BreakRuleKind breakRule() const override;
    FlexibleBreaks flexibleBreaks() const override;
    int programStartOffsetMinutes() const override;
    bool industrialFormat() const override;
    void saveDayState() override { SaveDayState(); }
    void setActivityStart(TDateTime begin) override;
    // Writes the day into the month file once the day state was read; false when that failed.
    void writeDay(TDateTime date) { saveDay(date); }
    bool saveDay(TDateTime date);
    void endActivitiesAt(TDateTime dateTime) override;
    void switchActivity(const QString &name, const QString &note) override;
    void switchActivityAt(TDateTime time, const QString &name) override;

    // The activity menus, recording and the current activity's display.
    TActivityMenus *ActivityMenus = nullptr;

    // Display modes, tray and window behaviour (ClockWindowShell.cpp).
    // The clock button: the next display mode that can be shown, or, after the end of work,
    // the day starts again.
    void btnSwitchClick();
    void SetDisplayMode(int mode, int textId);
    // A display-mode menu item: its mode when it can be shown, else the next one.
    void ChooseDisplayMode(int mode);
    // The display the options choose for the start (cbbAnzeige), before it is checked
    // against what can be shown.
    int startDisplayMode() const;
    DisplayAvailability displayAvailability() const;
    void mnuMinimierenClick();
    void mnuPresentationClick();
    void mnuWiederherstellenClick(bool notifyClient);
    void RestoreFromTray(bool notify) { mnuWiederherstellenClick(notify); }
    void BeNice();
    bool QueueStayOnTop();
    // The hourly download of the colleagues' absence files from the FTP servers.
    void syncAbsenceFilesWhenDue(TDateTime now);
    QSystemTrayIcon *TrayIcon = nullptr;
    // A balloon of the tray icon (information, 10 seconds); the clock's hint where there is
    // no tray.
    void ShowTrayBalloon(const QString &title, const QString &text);
    // The system broadcast a change of the power supply: the battery is read again now and
    // the clock shows it.
    void PowerStatusChanged();
    QToolButton *btnSwitch = nullptr;
    bool MinimizedToTray = false;
    bool HiddenForAWhile = false;
    // Whether a screen saver shows (the desktop's, the X server's or the suite's own), asked
    // once a second: the clock does not put itself over it. SystemSaverRuns asks.
    bool ScreenSaverActive = false;
    std::function<bool()> SystemSaverRuns;
    TDateTime LastRaised = 0; // when the clock last renewed its place on top
    bool ForegroundOnReshow = false;
    int ReshowCountdown = 0; // steps of the 200 ms housekeeping until a hidden clock shows again
    mutable TMoon Moon;      // updated whenever the moon is shown

    // The link with the client and the screen saver (ClockWindowShell.cpp).
    void QueueClientItem(const QString &item);
    // The items waiting for the client (empty before the link runs).
    QStringList ClientItemsWaiting() const;
    void SendNextItem();
    void SendClientSettings();
    void SendTimesRecord();

    // The two pop-up menus as they open (ClockMenus.cpp): the tray menu offers the programs
    // of the suite that are installed and the download pages the settings name; the clock
    // menu names the display items by the closing state and disables what cannot be shown.
    void popupTrayPopup();
    void popupAktPopup();
    // "Client starten" (also CLIENT=START), the stopwatch, the manual, a download page
    // (1..4, also DOWNLOAD=), the problem report mail.
    void mnuClientStartenClick();
    void mnuStoppuhrClick();
    void mnuHandbuchClick();
    void OpenDownloadPage(int number);
    void mnuProblemMeldenClick();
    void LinkRequest(const tymlink::TRequestRecord &request);
    // The client's entry in the window selector.
    static constexpr int ClientSelectorEntry = 1000;
    tymlink::TTimesRecord TimesData;
    bool SwitchFromClient = false;
    bool StartedFromMenu = false;
    // Work goes on without a chosen activity: the next update opens the activity chooser.
    bool AskActivityPending = false;
    // How long a tray balloon stays on screen.
    static constexpr int BalloonMs = 10000;
    // Opens the activity chooser with the names to choose from; it reports the choice with
    // ACTIVITY / UPDATE through ExecuteCommand. Closes it; tells whether it is showing.
    std::function<void(const QStringList &names)> OpenActivityChooser;
    std::function<void()> CloseActivityChooser;
    std::function<bool()> ActivityChooserShowing;
    // The activation status (shpStatus, its colour the options' status colour) by the
    // event that asks (1 program activated, 2 deactivated, 3 clock activated, 4 clock
    // deactivated), and the taskbar button that goes while the tray holds the program.
    void UpdateActivationStatus(int kind);
    int ActivationStatusNow() const { return m_activation; }
    void HideTaskbarButtonWhenDue();
    QFrame *shpStatus = nullptr;
    // The pickers over the options' user lists (ClockConnect.cpp).
    TClockPickers *Pickers() const { return m_pickers; }
    // The program password for the password list, once: it opens the list's sealed entries.
    QString TakeListPassword() { return std::exchange(m_listPassword, QString()); }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // Parts of the end: speech stops and leaves no temporary file; the other windows close
    // in their order, each on its own (a window that fails beeps, the next one closes).
    void stopSpeechAtEnd();
    void closeOtherWindowsAtEnd();
    friend class TClockLifecycle; // backups, standby and the session end (ClockLifecycle.cpp)
    TClockLifecycle *m_life = nullptr;
    TClockDesktopTools *m_tools = nullptr;
    TClockPickers *m_pickers = nullptr;
    QString m_listPassword;
    int m_activation = 0;
    void connectActivation();
    // ClockConnect.cpp
    void connectPickers(OptionsWindow *options);
    void connectChooser();
    friend class TClockRemote; // the effects of remote commands (ClockRemote.cpp)
    TClockRemote *m_remote = nullptr;
    bool m_laterParamsQueued = false;
    bool m_settingsFileBusy = false;
    // How far growing upwards moved the window, and the info panel's height then.
    std::optional<std::pair<int, int>> m_growShift;
    void queueLaterParams();
    void renewPortableUserId();
    friend class TClockWiring;      // commands, the second's display and the minute (ClockWiring.cpp)
    friend class TPlanReminderLink; // planned activities reach the reminders (PlanReminderLink.cpp)
    friend void ShowReminderWindowInFront(ClockWindow &clock);
    std::unique_ptr<TClockWiring> m_wiring;

    bool formCreate();
    // Mounts the volumes the settings ask for at the start, before the data folder is made
    // or read; false (the program stops) when the data folder's volume could not be mounted.
    bool mountVolumesAtStart();
    // The data folder can be written, else another one is asked for (the documents folder
    // when none is given); false (the program stops) when not even that can be made.
    bool ensureDataFolder();
    bool ensureSettingsFile();
    void setAsideDamagedSettings();
    void ensureReminders();
    void bookStandstill(TMemIniFile &ini, TDateTime now);
    bool runStartDialog(int mode, const QString &since, TDateTime systemProposal, TDateTime programProposal);
    void buildWindow();
    void firstShow();
    void timUhrzeitTimer();
    void on200ms();
    void perSecondDisplay();
    void armClock();
    void applyLock(LockTarget target, const QString &cell);
    void syncEditsFromDay();
    // Opens the activity chooser when work went on without a chosen activity.
    void askForActivityWhenPending();
    // The signal of the program's start, once at the first show.
    void playStartSignal();
    void updateProtocolOptions();
    void cbxNachHauseClick(bool checked);
    void toggleInfos(QAction *action, QWidget *panel);
    // ClockWindowShell.cpp
    void buildShell();
    void buildToolItems();
    void hookAboutBox(TAboutBoxDlg &about);
    void startLink();
    void stopLink();
    void firstShowShell();
    void shellHousekeeping();
    void shellPerSecond();
    void followScreenSaver();
    // Once a second: the automatic search for a newer version.
    void automaticUpdateSearch(TDateTime now);
    bool clockPanelMouse(QEvent *e);
    void buildTimesRecord();
    void answerHello(quint32 handle);
    void linkRunning();

    MonthStore &m_store;
    ClockDay m_day{*this, m_store};
    QFrame *panContainer = nullptr;
    TClockPanel *panUhr = nullptr;
    QWidget *panInfos = nullptr, *panSwitch = nullptr, *panZeiten = nullptr;
    QCheckBox *cbxNachHause = nullptr;
    TMaskEdit *edtArbeitsbeginn = nullptr, *edtPause = nullptr, *edtPlanArbeitszeit = nullptr;
    QMenu *popupTray = nullptr, *mnuLanguage = nullptr, *mnuDownloadSeite = nullptr;
    QAction *mnuZeiten = nullptr, *mnuAbwesenheit = nullptr;
    QTimer *timUhrzeit = nullptr, *m_tim200ms = nullptr;
    std::unique_ptr<TFormPlacement> m_placement;
    std::unique_ptr<TClientLink> m_link;
    tymlink::LinkServer *m_linkServer = nullptr;
    QTimer *timDatenSenden = nullptr;
    std::optional<quint32> m_pendingHello; // a client's hello that came before the first show
    QMenu *popupModes = nullptr;
    bool m_dragging = false, m_dragMoved = false;
    QPoint m_dragStart;
    QRect m_dragStartRect;
    bool m_passwordSet = false;
    bool m_settingsUnreadable = false; // the settings file exists but could not be read
    bool m_settingsDamaged = false;    // it was cut off or far too large: set aside, and told
    bool m_settingsMadeNow = false;    // there was none: this start made it, empty
    bool m_firstRunPending = false;
    bool m_ended = false;
    bool m_showingFirst = false; // the first show reads and books the day
    bool m_endPending = false;   // the end was asked for meanwhile: it follows the first show
    bool m_syncing = false;
    // Per edit of the times: the day's value it was last given and the text it showed then.
    // The masked text differs in form from the value, so the texts alone cannot tell that
    // nothing changed (setting them anew each second lays out and repaints the edits).
    std::array<std::pair<QString, QString>, 3> m_syncedEdits;
};

inline QPointer<ClockWindow> clockWindow;
