#pragma once
// The clock window: the small always-on-top window that shows the working day, and the
// owner of the timers that drive the whole program.

#include <QPointer>
#include <QWidget>

#include "foundation/CommandMessage.h"
#include "foundation/FormStage.h"

class QLabel;
class TActivityMenus;
class QTimer;

class TfrmUhr : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmUhr(QWidget *parent = nullptr);
    ~TfrmUhr() override;

    FormStage Stage;
    bool IsReady() const { return Stage.ready(); }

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
    void TestActivityReminder(QObject *sender);
    void WindowSelectorSelected(QObject *sender, quintptr switchBackWnd, int selectedId, bool hasSelection);
    void StarterShortcutToggled(QObject *sender, bool checked);
    void SplashClosed(QObject *sender);

    QTimer *tim200ms() const { return m_tim200ms; }

    // The activity menus, recording and the current activity's display.
    TActivityMenus *ActivityMenus = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void on200ms();
    void showTime();

    QLabel *m_lblUhr = nullptr;
    QTimer *m_tim200ms = nullptr;
};

inline QPointer<TfrmUhr> frmUhr;
