/*
 * Builds the tool objects and joins them by callbacks, so that hub, text output, macro actions and
 * hotkey service need not know each other. A global hotkey runs from the hub through Dispatch, and
 * a picker hotkey comes back from there to the hub. The wiring happens in stages: the constructor
 * sets up what needs no window, ConnectOptions adds the hotkey service once options exist, and
 * SetPickers supplies the pickers. Stop undoes the running parts and is also called by the
 * destructor.
 */
#include "clock/DesktopTools.h"

#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>

#include "foundation/Delay.h"
#include "foundation/DirWatch.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "foundation/RemoteInbox.h"
#include "foundation/Texts.h"
#include "platform/IdleTime.h"
#include "platform/X11Session.h"
#include "settings/HotKeyCode.h"
#include "settings/HotkeyService.h"
#include "settings/OptionsWindow.h"
#include "tools/ClipboardHistory.h"
#include "tools/MacroQueryDialog.h"
#include "tools/PickerHub.h"
#include "tools/Recent.h"
#include "tools/TextOutput.h"
#include "tools/UserLists.h"

TClockDesktopTools::TClockDesktopTools(QObject *parent) : QObject(parent)
{
    m_hub = new TPickerHub(this);
    m_output = new TTextOutput(this);
    m_history = new TClipboardHistory(this);

    m_hub->ShowError = [](const QString &message) { ShowMessage(MessageKind::Warning, message); };
    m_hub->StopPlayback = [this] { m_output->StopPlayback(); };
    m_hub->ClipboardPasteBusy = [this] { return m_output->ClipboardPasteBusy(); };
    // Dispatch sits between the two hub calls: the hub reports the id here, Dispatch handles the
    // clock's own hotkeys, and picker ids return to the hub through Dispatch.Picker.
    m_hub->OnHotkey = [this](int id) { Dispatch.Hotkey(id); };
    Dispatch.Picker = [this](int id) { m_hub->HotkeyPressed(id); };

    m_output->ShowError = [](const QString &message, const QString &caption) {
        ShowMessage(MessageKind::Warning, message, caption);
    };

    Actions.Output = m_output;
    Actions.Queue = [](const QStringList &commands, bool atFront) {
        RemoteCommands().enqueue(commands, atFront);
    };
    Actions.AskQueries = [this](const QString &name, const QString &macroText, quintptr target) {
        auto *dialog = new MacroQueryDialog();
        // The dialog has no parent and nobody keeps its pointer, so closing it is what frees it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->LookupQuery = [](const QString &key) {
            return UserLists().LookupContent(TUserLists::Queries, key,
                                             QStringLiteral("???") + key + QStringLiteral("???"));
        };
        // Looks up Actions.Queue when the macro is sent, so a callback replaced after construction
        // is the one used. The commands join the back of the queue, behind those already waiting.
        dialog->OnSendMacro = [this](QObject *, const QString &, const QStringList &commands) {
            if (Actions.Queue)
                Actions.Queue(commands, false);
        };
        dialog->ShowQueries(name, macroText, target, false);
    };
    Actions.Start = [](const QString &file, const QStringList &args) {
        TStartShellExecute::Create(file, args, QString());
    };
    Actions.SetClipboardText = [](const QString &t) {
        // The clipboard exists only with a GUI application; without one the text is dropped.
        if (qGuiApp)
            QGuiApplication::clipboard()->setText(t);
    };
    Actions.CommandsPending = [] { return !RemoteCommands().pending().isEmpty(); };
    Actions.Wait = [](int ms) { Delay(ms); };
    Actions.RecentRecord = GetRecentFile();
    Actions.ActivateWindow = [](quintptr window) {
        if (window)
            platform::x11::activateWindow(window);
    };
    // The password list holds its entries open in memory; only its file keeps them sealed.
    Actions.RevealPassword = [](const QString &stored) { return stored; };

    Idle.IdleMs = [] { return platform::sessionIdleMs(); };
}

TClockDesktopTools::~TClockDesktopTools()
{
    // The hub, output and hotkey service have this object as their parent, so they still exist
    // here and are deleted later by QObject's destructor.
    Stop();
}

void TClockDesktopTools::ConnectOptions(OptionsWindow *options)
{
    // Connects once: a null window or a second call changes nothing, and the first window's
    // settings stay in use.
    if (!options || m_hotkeys)
        return;
    m_hotkeys = new THotkeyService(options->Settings(), this);
    m_hotkeys->Register = [this](int id, int code) {
        // The code carries the key in its low byte and the modifiers as flags above it. The hub
        // gets them taken apart, plus the readable form of the combination.
        const QString keys = HotKeyCode::toKeySequence(code).toString(QKeySequence::NativeText);
        return m_hub->RegisterHotkey(id, code & 0xFF, code & HotKeyCode::Shift, code & HotKeyCode::Ctrl,
                                     code & HotKeyCode::Alt, keys);
    };
    m_hotkeys->Unregister = [this](int id) { m_hub->UnregisterHotkey(id); };
    m_hotkeys->ClipboardHistory = [this](bool on) { m_history->SetActive(on); };
    // The result tells the service whether the switch worked. Switching off reports success;
    // switching on can fail when the record's folder is missing.
    m_hotkeys->RecentWatch = [this](bool on) {
        if (!on) {
            StopRecentWatch();
            return true;
        }
        return StartRecentWatch();
    };
    // Entering and leaving a hotkey edit: the combination gets its modifiers when left.
    options->WatchHotKeyEdits(this);
    // The service belongs to this object and can outlive the options window, so the callback holds
    // a guarded pointer that turns null when the window is deleted.
    QPointer<OptionsWindow> o = options;
    m_hotkeys->SetEditEnabled = [o](int n, bool enabled) {
        if (o)
            o->SetHotKeyEditEnabled(n, enabled);
    };
}

void TClockDesktopTools::SetPickers(std::function<TPicker *(int kind, bool create)> picker)
{
    // Has to be read before the assignment below, which makes Picker non-empty. A later call swaps
    // the pickers without installing the hub on the application a second time.
    const bool first = !m_hub->Picker;
    m_hub->Picker = [picker](TPickerHub::Kind kind, bool create) { return picker(int(kind), create); };
    if (first)
        m_hub->InstallOnApplication();
}

bool TClockDesktopTools::eventFilter(QObject *watched, QEvent *event)
{
    // A widget without this property yields 0, which marks it as no hotkey edit.
    const int n = watched->property("hotkeyNumber").toInt();
    if (m_hotkeys && n && event->type() == QEvent::FocusIn)
        m_hotkeys->HotKeyEnter(n);
    else if (m_hotkeys && n && event->type() == QEvent::FocusOut)
        m_hotkeys->HotKeyExit(n);
    // The event is passed on in each case, so the edit still handles its own focus change.
    return QObject::eventFilter(watched, event);
}

bool TClockDesktopTools::StartRecentWatch()
{
    if (RecentWatchRunning())
        return true;
    const QString folder = QFileInfo(GetRecentFile()).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        ShowMessage(MessageKind::Information, Format(text(97), {folder}));
        return false;
    }
    auto *watch = new TDirWatchThread(
        folder, false,
        [this](TDirWatchThread *) {
            if (RescanRecent)
                RescanRecent();
        },
        this);
    // A watch that cannot be set up still returns true, unlike a missing folder, so the option
    // stays on after the warning.
    if (watch->Failed()) {
        // Without a watch the picker still reads the record whenever it opens.
        delete watch;
        ShowMessage(MessageKind::Warning, Format(text(7710), {folder}));
        return true;
    }
    m_recentWatch = watch;
    // Scans once right away, since the watch reports just the changes made from now on.
    if (RescanRecent)
        RescanRecent();
    return true;
}

void TClockDesktopTools::StopRecentWatch()
{
    if (m_recentWatch) {
        m_recentWatch->Stop();
        // Deletion waits for the event loop; the QPointer clears itself then, and until that
        // moment RecentWatchRunning goes by Finished().
        m_recentWatch->deleteLater();
    }
}

bool TClockDesktopTools::RecentWatchRunning() const
{
    return m_recentWatch && !m_recentWatch->Finished();
}

void TClockDesktopTools::Stop()
{
    // The service is null until ConnectOptions has run, so ending the program earlier skips it.
    if (m_hotkeys)
        m_hotkeys->StopAll();
    StopRecentWatch();
    if (m_output)
        m_output->StopPlayback();
}
