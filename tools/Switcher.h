#pragma once
// The window selector (and, later, the pickers): a list of the program's open windows,
// most recently used first, from which the user brings one to the front.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "foundation/CommandMessage.h"
#include "foundation/FormStage.h"

class QListWidget;

class TfrmSwitcher : public QWidget
{
    Q_OBJECT
public:
    using TSelectedEvent =
        std::function<void(QObject *sender, quintptr switchBackWnd, int selectedId, bool hasSelection)>;
    using TToggleEvent = std::function<void(QObject *sender, bool checked)>;

    explicit TfrmSwitcher(QWidget *parent = nullptr);
    ~TfrmSwitcher() override;

    FormStage Stage;
    bool IsInitialized() const { return Stage.ready(); }

    TNotifyEvent OnItemAdded;
    TNotifyEvent OnItemRemoved;
    TSelectedEvent OnSelected;
    TToggleEvent OnShortcutToggle;

    // The selector hides itself when it loses the focus without a pending choice.
    void EnableCloseOnDeactivate() { m_closeOnDeactivate = true; }
    bool closesOnDeactivate() const { return m_closeOnDeactivate; }

    // Adds WindowId at the top of the window list, captioned with its text, or updates it.
    void RegisterWindow(int windowId);
    // Moves the entry of a window that became active to the top; nothing when not listed.
    void MoveWindowToTop(int windowId);
    // Removes the entry; the selector closes when it then holds at most one entry.
    void UnregisterWindow(int windowId);
    // More than one window is listed besides the client's entry 1000.
    bool HasOtherWindows() const;
    // The ids of the listed windows, top first.
    QList<int> windowIds() const;
    void TranslateTexts();

protected:
    bool event(QEvent *e) override;

private:
    int rowOf(int windowId) const;

    QListWidget *m_list = nullptr;
    bool m_closeOnDeactivate = false;
};

inline QPointer<TfrmSwitcher> frmSwitcher;
