#pragma once
// The clock window's side of the desktop tools: the pickers' chords and global hotkeys (one
// key-grab layer for all eight hotkeys), the macro runner, the picker actions with the text
// output, the hotkey services of the options (clipboard history, recent-files watch) and
// the idle detection. The clock window holds one and forwards to it.

#include <QObject>
#include <QPointer>

#include "clock/HotkeyDispatch.h"
#include "tools/PickerActions.h"

class TPicker;
class TPickerHub;
class TTextOutput;
class TClipboardHistory;
class TDirWatchThread;
class THotkeyService;
class OptionsWindow;

class TClockDesktopTools : public QObject
{
    Q_OBJECT
public:
    explicit TClockDesktopTools(QObject *parent = nullptr);
    ~TClockDesktopTools() override;

    TPickerHub *Hub() const { return m_hub; }
    TTextOutput *Output() const { return m_output; }
    TClipboardHistory *ClipboardHistory() const { return m_history; }
    THotkeyService *Hotkeys() const { return m_hotkeys; }
    TPickerActions Actions;
    THotkeyDispatch Dispatch;
    TIdleDetection Idle;

    // The options window's hotkey boxes drive the hotkeys and both services from now on
    // (before its start-up load, which sets the boxes).
    void ConnectOptions(OptionsWindow *options);
    // The recent-files watch on the folder of the desktop's record.
    bool StartRecentWatch();
    void StopRecentWatch();
    bool RecentWatchRunning() const;
    // The record changed: a new scan for the recent-files picker (set by the picker's owner).
    std::function<void()> RescanRecent;
    // The pickers (the selector window's owner): from now on the Ctrl chords of the
    // program's windows open them. Until then the chords pass to the windows.
    void SetPickers(std::function<TPicker *(int kind, bool create)> picker);
    // Program end: hotkeys given up, services and playback stopped.
    void Stop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TPickerHub *m_hub = nullptr;
    TTextOutput *m_output = nullptr;
    TClipboardHistory *m_history = nullptr;
    THotkeyService *m_hotkeys = nullptr;
    QPointer<TDirWatchThread> m_recentWatch;
};
