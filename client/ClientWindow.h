#pragma once
// The client's window: a borderless bar, always on top, that shows the main program's
// current activity with its running time, a strip whose colour tells which window is
// active, and a list of activities below or above the bar (or in the chooser window) from
// which the user switches the activity through the main program. It holds no data of its
// own: activity, list, colours and language come over the link (TClientSide, TMainLink).
// Its side of the link (requests out, answers and settings in) is in ClientWindowLink.cpp.
//
// Test hook (builds with the tests): TYM_TEST_EVENT_LOG gets "client-caption" with each new
// text of the bar, "client-list" with the number of entries of each list received,
// "client-main" with "running" or "absent" when the main program comes or goes,
// "client-request" with each request delivered, and "link-refused" (TMainLink).

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "client/BarText.h"
#include "client/ClientSide.h"
#include "client/MainLink.h"
#include "foundation/FormStage.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class TAboutBoxDlg;
class TFormStorage;
class ClientActivityChooser;
class SelectorWindow;
class TPickerHub;

class ClientWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ClientWindow(QWidget *parent = nullptr);
    ~ClientWindow() override;

    FormStage Stage;
    bool IsInitialized() const { return Stage.ready(); }

    TClientSide Side;
    TMainLink *Link = nullptr;
    int MinWidth = 76;
    int ListIndex = 0;
    int Status() const { return m_status; }
    // Whether the main program was found listening at the last look; empty before.
    std::optional<bool> MainRunning;

    void ReadLanguage();
    void ApplyLanguage();
    void ApplyFont(const QFont &font);
    void QueueHello();
    void PumpAnswerQueue();
    void HandleInfoItem(const tymlink::TInfoRecord &item);
    void HandleSettings(const tymlink::TClientSettings &settings);
    // A second start of the client: its parameters (may be empty).
    void HandleRestart(const QStringList &parameters);
    void ReloadPlacement();

    void UpdateCaption();
    void AdjustWidth();
    void UpdateStatus(StatusEvent event);
    void OpenList();
    void CloseList();
    void ApplyListPosition();
    bool ListOpen() const;

    void btnSwitchClick();
    void btnOKClick();
    void btnNewAktClick();
    void btnCancelClick();
    void ChooserDone(const QStringList &result);
    void mnuMinimierenClick();
    void mnuWiederherstellenClick(bool fromMenu);
    void mnuListeAlsFensterClick();
    void ShowAbout();

    void HideForAWhile();
    void RequestReshow();
    void EnsureStayOnTop(bool delayed);
    void ShowSwitcher(bool fullMode);
    void FinishSwitcher(bool cancel, bool evenInFullMode);
    void SwitcherClosed(int selectedId, bool hasSelection);
    // The selector of the client, made when missing and wired.
    SelectorWindow *Switcher(bool create);

    // Components, by their names.
    QFrame *panAktivitaet;
    QFrame *shpStatus;
    QPushButton *btnSwitch;
    TBarText *lblMeldung;
    QWidget *panListe;
    QListWidget *lbxAktivitaeten;
    QLabel *lblRemark;
    QLineEdit *edtRemark;
    QPushButton *btnOK;
    QPushButton *btnNewAkt;
    QPushButton *btnCancel;
    QFrame *panLeft;
    QFrame *panRight;
    QFrame *panBottom;
    QCheckBox *cbxShortcutSwitcher;
    QMenu *PopupClient;
    QAction *mnuAutomatischeBreite, *mnuLaufzeitAnzeigen, *mnuListeOben, *mnuListeAlsFenster,
        *mnuMitQORBminimieren, *mnuAktivitaetenDefinieren, *mnuAktivitaetenPlanen, *mnuAktivitaetenliste,
        *mnuAktivitaetenAuswerten, *mnuAktivitaetenhistorie, *mnuLanguageSprache, *mnuDeutsch, *mnuEnglish,
        *mnuInfo, *mnuWiederherstellen, *mnuMinimieren, *mnuBeenden;
    QSystemTrayIcon *TrayIcon;
    QTimer *timRefresh = nullptr;
    QTimer *timDatenSenden = nullptr;
    QPointer<ClientActivityChooser> Chooser;
    // Whether a screen saver shows (asked once a second): the bar is then neither raised nor
    // shown again. Tests put a saver of their own in place.
    std::function<bool()> ScreenSaverActive;
    // Whether that saver is a window (the desktop's or the suite's): the bar then hides, so that
    // it does not stay on top of it. The X server's own saver covers every window by itself
    // (or turns the screen off), and comes on after a while without input, before the bar's
    // first show too: the bar stays shown under it, so that it is there when the saver ends
    // however that end is told.
    std::function<bool()> SaverWindowShown;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // Moves to a new activation status with the selector and stay-on-top steps it asks for.
    void changeStatus(int next);
    void buildControls();
    void buildMenu();
    void restoreStorage();
    void refreshTick();
    // Arms the refresh for its next step: a tenth of a second later while something is under
    // way (a line to send, a hide or re-show, a raise), otherwise just after the next whole
    // second, when the running time moves on.
    void armRefresh();
    // Something was set under way: the refresh comes within a tenth of a second.
    void refreshSoon();
    void secondTick();
    void sent(const tymlink::TRequestRecord &request, TMainLink::Outcome outcome);
    void presence(bool running);
    void setLabel(const QString &text);
    void fillLists();
    void restoreSelection();
    void layOutList();
    int scaled(int v) const;
    int barHeight() const;
    int listBlockHeight() const;
    bool offersOtherWindows() const;
    Foreground foreground() const;
    void queueNow(const QString &line);
    void dragBar(QEvent *e);
    void dragGrip(QObject *grip, QEvent *e);

    std::unique_ptr<TFormStorage> m_storage;
    TAboutBoxDlg *m_about = nullptr;
    TPickerHub *m_hub = nullptr;
    QString m_versionText;
    QString m_shownName;
    QString m_timeText;
    int m_captionLength = 0;
    int m_status = 0;
    int m_hideCountdown = 0;
    bool m_hiddenForAWhile = false;
    bool m_restoreRequested = false;
    bool m_wasActiveAtReshow = false;
    bool m_topMostPending = false;
    bool m_saverRunning = false;
    bool m_hiddenForSaver = false; // shown again when the saver ends
    TDateTime m_lastShown = 0;
    bool m_ending = false;
    bool m_closing = false;
    // Whether the X server reports the session's window changes, and how many seconds are
    // left to look for the main program after the last one (at the start: one look).
    bool m_windowsReported = false;
    int m_looksLeft = 1;
    bool m_inCaption = false;
    bool m_inWidth = false;
    // The width the bar had before its list opened wider, to go back to when it closes.
    int m_widthBeforeList = -1;
    int listEntriesWidth() const;
    bool m_dragging = false;
    bool m_moved = false;
    QPoint m_dragMouse;
    QPoint m_dragWindow;
    QRect m_gripStart;
};

inline QPointer<ClientWindow> clientWindow;

// The ids of the client's entries in its window selector.
inline constexpr int MainProgramEntry = 1000;
inline constexpr int ClientEntry = 1300;
inline constexpr int AboutEntry = 1380;
