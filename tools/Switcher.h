#pragma once
// The window selector and the pickers: one small borderless popup list, made once per role.
//
// The window selector lists the program's open windows, most recently used first (every
// window registers itself under its Tag, which is also the text id of its title), followed
// by the other programs' windows that the window manager lists. The six pickers (programs,
// macros, text blocks, clipboard history, passwords, recent files) offer the entries of the
// user lists; a picker only reports the choice through its events, what a choice does is up
// to its owner.
//
// Creation and use by the owner:
//     programPicker = new SelectorWindow(SelectorWindow::ProgStarter);
//     programPicker->EnableCloseOnDeactivate();
//     programPicker->OnSelected = ...;
//     FillPickerFromList(programPicker, launcherList);
//     if (programPicker->ShouldShow()) programPicker->Show();

#include <QPointer>
#include <QWidget>
#include <functional>

#include "foundation/CommandMessage.h"
#include "foundation/FormStage.h"
#include "tools/PickerHub.h"

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TUserList;

class SelectorWindow : public QWidget, public TPicker
{
    Q_OBJECT
public:
    // ClientSelector: the window selector of tymclient, which lists the client's own windows
    // and the main program's entry only, and shows already for one entry.
    enum Role {
        Selector,
        ProgStarter,
        MakroStarter,
        Textbausteine,
        Clipboard,
        Passwort,
        Recent,
        ClientSelector
    };
    // The modal results the buttons leave.
    enum Result { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrUser = 4, mrMacro = 5, mrPassword = 6 };

    using TSelectedEvent =
        std::function<void(QObject *sender, quintptr switchBackWnd, int selectedId, bool hasSelection)>;
    using TSelectedModeEvent = std::function<void(QObject *sender, quintptr switchBackWnd, int selectedId,
                                                  bool hasSelection, int mode)>;
    using THiddenEvent = std::function<void(QObject *sender, quintptr switchBackWnd)>;
    using TToggleEvent = std::function<void(QObject *sender, bool checked)>;
    using TItemKeyEvent = std::function<void(QObject *sender, int action)>;
    using TSelectionEvent = std::function<void(QObject *sender, QListWidget *list, int itemIndex)>;
    using TClosedEvent = std::function<void(QObject *sender, int activeList)>;

    explicit SelectorWindow(Role role = Selector, QWidget *parent = nullptr);
    ~SelectorWindow() override;

    Role role() const { return m_role; }
    FormStage Stage;
    bool IsInitialized() const { return Stage.ready(); }

    TSelectedEvent OnSelected;
    TSelectedModeEvent OnSelectedMode;
    TSelectedModeEvent OnSelectedPassword;
    THiddenEvent OnHidden;
    TNotifyEvent OnItemAdded;
    TNotifyEvent OnItemRemoved;
    TNotifyEvent OnShown;
    TNotifyEvent OnOptionsClick;
    TItemKeyEvent OnItemKey;
    TToggleEvent OnShortcutToggle;
    TSelectionEvent OnSelectionChange;
    TClosedEvent OnClosed;

    // ---- life and modes ----
    // The picker hides itself when it loses the focus without a choice.
    void EnableCloseOnDeactivate() { m_closeOnDeactivate = true; }
    bool closesOnDeactivate() const { return m_closeOnDeactivate; }
    // Closes and frees the picker (its global is then null), so that the next use builds it
    // anew from the lists.
    void Discard();
    void SetFullMode(bool on) override;
    void ToggleFullMode() override { SetFullMode(!IsFullMode()); }
    bool IsFullMode() const override;
    void ShowShortcutButtons(bool viaCheckBox);
    void HideShortcutButtons(bool viaCheckBox);
    void SetShortcutsVisible(bool visible);
    void ClickOK() override;
    void ClickCancel() override;
    bool ShouldShow() const override;
    bool IsVisible() const override { return isVisible(); }
    void Show() override;
    void SelectNext() override;
    void SelectItem(QListWidget *list, int index);
    void TranslateTexts();
    // Restores the shortcut box, the selected rows and (text blocks) the list shown from
    // the lines "Name=Value" the clock window keeps.
    void RestoreState(const QStringList &strings);

    // ---- reading ----
    QListWidget *ActiveList() const;
    int ActiveTextList() const;
    QListWidget *ListFor(int listNo) const;
    int ItemCount() const;
    bool HasSelection() const;
    int GetItemId(int index) const;
    QString GetItemCaption(int index) const;
    int GetItemImage(int index) const;
    bool GetItemFlagA(int index) const;
    bool GetItemFlagB(int index) const;
    QString GetSelectedCaption() const;
    int GetSelectedId() const;
    QString GetSelectedTarget() const;
    QString GetSelectedProgram() const;
    quintptr GetSwitchBackWindow() const;
    // More than one window is listed besides the client's entry 1000.
    bool HasOtherWindows() const;
    // The ids of the listed program windows, top first.
    QList<int> windowIds() const;
    int ModalResult() const { return m_modalResult; }

    // ---- filling ----
    void AddOrUpdateItem(int listNo, int id, int image, const QString &caption, bool flagA, bool flagB,
                         bool atTop);
    bool RemoveItemAt(int listNo, int index);
    void SetClipboardItems(const QStringList &list);
    struct RecentItem {
        QString caption;
        int kind = 0; // 0 unresolved link, 1 file, 2 folder
        QString target;
        QString program;
    };
    void SetRecentItems(const QList<RecentItem> &items, int maxCount);
    void Clear(int listNo);

    // ---- the window entries ----
    void RegisterWindow(int windowId);
    void MoveWindowToTop(int windowId);
    void MoveWindowToTopByCaption(const QString &caption);
    void ChangeWindowId(int oldId, int newId);
    void UnregisterWindow(int windowId);
    // Replaces the other programs' windows at the end of the window list by those the window
    // manager lists now; false (and none listed) when it offers no list.
    bool RefreshOtherWindows();
    // The X window of an entry of another program (0 for the program's own windows).
    quintptr GetItemWindow(int index) const;
    // Supplies the other programs' windows (the window manager's list by default; tests put
    // a fixed list here).
    struct OtherWindow {
        quintptr id;
        QString title;
    };
    std::function<std::optional<QList<OtherWindow>>()> OtherWindows;

    // Controls by their given names.
    QFrame *panContent, *panInfo, *panUnten, *panInhalt, *panShortcut, *panButton;
    QLabel *imgStatus, *lblInfo, *lblDebug1, *lblDebug2, *lblAuswahl;
    QPushButton *btnOptionen, *btnOK, *btnCancel, *btnMacro, *btnUser, *btnPw;
    QCheckBox *cbxShortcut;
    QListWidget *lstEins, *lstZwei = nullptr, *lstDrei = nullptr;
    QList<QPushButton *> btnShortcut; // digit buttons 1..9, 0 (Tag 0..9 = row)

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    // Row r of the window list is a program window (not a window of another program).
    bool isProgramWindow(int r) const;
    QListWidget *makeList(const char *name);
    QListWidgetItem *itemAt(int index) const;
    int rowOf(QListWidget *list, int id) const;
    void AdjustHeight();
    void updateDigitButtons();
    void makeCurrent(QPushButton *b);
    void chooseTextList(int listNo);
    void selectionChanged(QListWidget *list);
    void finish(int result, bool switchBack);
    void takeKeyboard();
    void extraButtonClicked(QPushButton *b);
    QPushButton *defaultExtraButton() const;
    void moveItemToTop(QListWidget *list, int index);
    bool windowSelector() const { return m_role == Selector || m_role == ClientSelector; }
    bool threeButtonRole() const { return m_role == Passwort || m_role == Recent || m_role == Textbausteine; }

    Role m_role;
    int m_modalResult = mrNone;
    quintptr m_switchBack = 0;
    bool m_closeOnDeactivate = false;
    bool m_clientEntryPresent = false;
    bool m_reportSelection = false;
    bool m_positioned = false;
    bool m_closing = false;
    bool m_takeKeyboardWhenExposed = false;
    int m_rowHeight = 16;
};

// The pickers, one global per role; null while a role's picker does not exist.
inline QPointer<SelectorWindow> selectorWindow;
inline QPointer<SelectorWindow> programPicker;
inline QPointer<SelectorWindow> macroPicker;
inline QPointer<SelectorWindow> textBlockPicker;
inline QPointer<SelectorWindow> clipboardPicker;
inline QPointer<SelectorWindow> passwordPicker;
inline QPointer<SelectorWindow> recentPicker;

// Fills a picker with the checked rows of a user list (Id = row index): the text-block
// picker sorts them into its duty, private and extra lists by their kind letters ("D", "P",
// "E"; none = duty), the password picker marks rows with a macro (FlagA) or a user name
// (FlagB) and shows their insert mode as image.
void FillPickerFromList(SelectorWindow *picker, const TUserList &list);
