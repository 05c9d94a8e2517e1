// The options window's signals, break reminders, end-of-work limit and gong: the test
// buttons of the sound, gong, break and notice pages, the bars and indicators of the two
// break pages, and the entry points the clock calls every second and every minute.

#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <map>
#include <optional>

#include "foundation/ColorRef.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/IniFile.h"
#include "foundation/QueuedMessages.h"
#include "foundation/Texts.h"
#include "foundation/Tools.h"
#include "settings/OptionsWindow.h"

namespace
{

// The break pages' bars and indicators, the signals and the tray as the reminders see them.
class OptionsBreakView : public BreakReminderView
{
public:
    explicit OptionsBreakView(OptionsWindow &options) : m_options(options) {}
    void setNextBar(bool micro, int percent, const QString &caption) override
    {
        // Both setters come down to setBar, which records the report first and then looks for the
        // bar, so a report made before the pages exist is kept for showAgain.
        setBar(micro ? "pctNaechsteMikropause" : "pctNaechsteRuhepause", percent, caption);
    }
    void setDurationBar(bool micro, int percent, const QString &caption) override
    {
        setBar(micro ? "pctMikropausendauer" : "pctRuhepausendauer", percent, caption);
    }
    void setIdleIndicators(int colour) override
    {
        // Remembered whether or not the indicators can be found, so that showAgain can colour them
        // once they are there.
        m_idleColour = colour;
        for (const char *name : {"shpMikropause", "shpRuhepause"}) {
            if (auto *w = m_options.findChild<QWidget *>(QLatin1String(name))) {
                QPalette pal = w->palette();
                pal.setColor(QPalette::Window, ColorRef::toQColor(colour, pal));
                w->setPalette(pal);
            }
        }
    }
    void playSignal(SignalPlayers::Break signal) override
    {
        // The players exist only after SetSignalOutputs, and a signal before that is dropped. The
        // false marks a real signal, which plays with the priority of its row and not with the 0
        // of a test button.
        if (m_options.Signals())
            m_options.Signals()->PlayBreak(signal, false);
    }
    void showBalloon(const QString &text) override
    {
        if (m_options.ShowBalloon)
            m_options.ShowBalloon(ProgramTitle, text);
    }
    void normalizeStayOnTop() override
    {
        if (m_options.OnNormalizeStayOnTop)
            m_options.OnNormalizeStayOnTop(&m_options);
    }
    // What was reported before the pages were made.
    void showAgain()
    {
        // Each call writes back the entry it was read from and adds none, so the map can be walked
        // while setBar stores into it.
        for (const auto &[name, bar] : m_bars)
            setBar(name, bar.first, bar.second);
        if (m_idleColour)
            setIdleIndicators(*m_idleColour);
    }

private:
    void setBar(const char *name, int percent, const QString &caption)
    {
        // Only the latest report for each bar is kept; an earlier one is overwritten.
        m_bars[name] = {percent, caption};
        if (auto *bar = m_options.findChild<QProgressBar *>(QLatin1String(name))) {
            bar->setValue(percent);
            bar->setFormat(caption);
        }
    }
    OptionsWindow &m_options;
    // Keyed by the address of the name, not by its characters. This works because each name is a
    // literal written at one place in the setters above; the same name passed from elsewhere could
    // become a second entry.
    std::map<const char *, std::pair<int, QString>> m_bars;
    // Empty until the first report, so showAgain leaves the indicators alone when no colour has
    // been set yet.
    std::optional<int> m_idleColour;
};

// One row for each notice test button: a click sends the command with the part as its parameter,
// so btnTestWarnungProg sends SHOW_WARNUNG with "2". A row whose button is not found is skipped by
// setupSignalPages.
struct NoticeTest {
    const char *button;
    const char *command;
    const char *part;
};
const NoticeTest NoticeTests[] = {
    {"btnTestAnkuendigungText", "SHOW_ANKUENDIGUNG", "1"},
    {"btnTestAnkuendigungProg", "SHOW_ANKUENDIGUNG", "2"},
    {"btnTestAnkuendigungDesk", "SHOW_ANKUENDIGUNG", "4"},
    {"btnTestFeierabendText", "SHOW_FEIERABEND", "1"},
    {"btnTestFeierabendProg", "SHOW_FEIERABEND", "2"},
    {"btnTestFeierabendDesk", "SHOW_FEIERABEND", "4"},
    {"btnTestVorwarnungText", "SHOW_VORWARNUNG", "1"},
    {"btnTestVorwarnungProg", "SHOW_VORWARNUNG", "2"},
    {"btnTestVorwarnungDesk", "SHOW_VORWARNUNG", "4"},
    {"btnTestWarnungText", "SHOW_WARNUNG", "1"},
    {"btnTestWarnungProg", "SHOW_WARNUNG", "2"},
    {"btnTestWarnungDesk", "SHOW_WARNUNG", "4"},
    {"btnTestMaxArbeitText", "SHOW_MAXARBEIT", "1"},
    {"btnTestMaxArbeitProg", "SHOW_MAXARBEIT", "2"},
    {"btnTestMaxArbeitDesk", "SHOW_MAXARBEIT", "4"},
    {"btnTestWocheText", "SHOW_WEEKWARN", "1"},
    {"btnTestWocheProg", "SHOW_WEEKWARN", "2"},
    {"btnTestNormalDesk", "SHOW_NORMAL", "4"},
};

struct EventTest {
    const char *button;
    SignalPlayers::Event event;
};
const EventTest EventTests[] = {
    {"btnTestProgrammStart", SignalPlayers::Event::ProgramStart},
    {"btnTestFeierabend", SignalPlayers::Event::EndOfWork},
    {"btnTestGehNachHause", SignalPlayers::Event::GoHome},
    {"btnTestErinnerung", SignalPlayers::Event::Reminder},
    {"btnTestNeueErinnerung", SignalPlayers::Event::NewReminder},
    {"btnTestRepeat", SignalPlayers::Event::Repeat},
};

struct BreakTest {
    const char *button;
    SignalPlayers::Break signal;
};
const BreakTest BreakTests[] = {
    {"btnTestMikropauseBeginn", SignalPlayers::Break::MicroBegin},
    {"btnTestMikropauseEnde", SignalPlayers::Break::MicroEnd},
    {"btnTestRuhepauseBeginn", SignalPlayers::Break::RestBegin},
    {"btnTestRuhepauseEnde", SignalPlayers::Break::RestEnd},
};

// Serves two callers: setupSignalPages uses the button and the gong, PlayQuarterHourGong the
// minute and the box. The minute is compared as text, so the full hour must arrive as "00" and not
// as "0".
struct GongTest {
    const char *button;
    const char *box;
    const char *minute;
    SignalPlayers::Gong gong;
};
const GongTest GongTests[] = {
    {"btnTestVolleStunde", "cbxVolleStunde", "00", SignalPlayers::Gong::FullHour},
    {"btnTestViertelNach", "cbxViertelNach", "15", SignalPlayers::Gong::QuarterPast},
    {"btnTestHalbeStunde", "cbxHalbeStunde", "30", SignalPlayers::Gong::HalfHour},
    {"btnTestViertelVor", "cbxViertelVor", "45", SignalPlayers::Gong::QuarterTo},
};

// Takes its own copy because remove changes the string in place. A menu or button text such as
// "&Datei" becomes "Datei", fit for a title or a message.
QString signalCaption(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

} // namespace

// Must run when the pages' widgets exist, since a button that is not found stays unconnected. The
// outputs may come later: the handlers test m_signals and m_shipsBell at the click, not here.
void OptionsWindow::setupSignalPages()
{
    auto button = [this](const char *name) { return findChild<QAbstractButton *>(QLatin1String(name)); };

    for (const EventTest &t : EventTests)
        if (QAbstractButton *b = button(t.button))
            connect(b, &QAbstractButton::clicked, this, [this, e = t.event] {
                if (m_signals)
                    m_signals->PlayEvent(e, ::text(SignalPlayers::EventTextId(e)), true);
            });
    for (const BreakTest &t : BreakTests)
        if (QAbstractButton *b = button(t.button))
            connect(b, &QAbstractButton::clicked, this, [this, s = t.signal] {
                if (m_signals)
                    m_signals->PlayBreak(s, true);
            });
    for (const GongTest &t : GongTests)
        if (QAbstractButton *b = button(t.button))
            connect(b, &QAbstractButton::clicked, this, [this, g = t.gong] {
                // The button fixes the quarter while the hour comes from the clock: quarter past,
                // pressed at 14:50, speaks with the hour 2.
                if (m_signals)
                    m_signals->PlayGong(g, now());
            });
    for (const NoticeTest &t : NoticeTests)
        if (QAbstractButton *b = button(t.button))
            connect(b, &QAbstractButton::clicked, this,
                    [this, t] { TestNotice(QLatin1String(t.command), QLatin1String(t.part)); });
    // btnGlasen strikes the current time, the numbered buttons the bells of a watch.
    if (QAbstractButton *b = button("btnGlasen"))
        connect(b, &QAbstractButton::clicked, this, [this] {
            if (m_shipsBell)
                m_shipsBell->Strike(now());
        });
    // Connects btn1Glasen to btn8Glasen. Each handler keeps its own copy of n, which TestTime
    // turns into a time with that many strokes: 3 becomes 1:30, one pair and a single stroke.
    for (int n = 1; n <= 8; ++n)
        if (QAbstractButton *b = button(QStringLiteral("btn%1Glasen").arg(n).toLatin1().constData()))
            connect(b, &QAbstractButton::clicked, this, [this, n] {
                if (m_shipsBell)
                    m_shipsBell->Strike(ShipsBell::TestTime(n));
            });
    if (QAbstractButton *b = button("btnTestNieArbeitMakro")) {
        b->setEnabled(true);
        // The same handler that CheckWorkEndLimits runs when the limit is reached. A test does not
        // write the day's memory, so it does not use up the action for today.
        connect(b, &QAbstractButton::clicked, this, [this] { btnTestNieArbeitMakroClick(); });
    }
    // Sets the buttons' first state; later changes reach them through the second listener in
    // setupSignalService.
    enableIdleDetectionButtons();
}

// Has to run before TickBreaks and UpdateIdleState, which use m_breaks without a test. The view is
// made first because the reminders are given a reference to it.
void OptionsWindow::setupSignalService()
{
    m_breakView = std::make_unique<OptionsBreakView>(*this);
    m_breaks = std::make_unique<BreakReminders>(m_store, *m_breakView);
    connect(&m_store, &SettingsStore::valueChanged, this, [this](const QString &name) {
        // While settings are being loaded or the program is still starting, changes are not taken
        // as the user's: no reminder is switched and no partner option is set.
        if (m_loading > 0 || Stage.value() < 2)
            return;
        if (name == QLatin1String("edtHoechstArbeitszeit") || name == QLatin1String("edtNieArbeitNach"))
            m_workEnd.ClearUnreadable(name);
        // Only meaningful in the branches that pass it on. Their names contain either Mikropause
        // or Ruhepause, so false there means the rest break.
        const bool micro = name.contains(QLatin1String("Mikropause"));
        // Gong and ship's bell are never on together.
        if ((name == QLatin1String("rbtnStundengongOn") || name == QLatin1String("rbtnStundengongEspeak")) &&
            m_store.boolValue(name))
            m_store.setBool(QStringLiteral("rbtnGlasenOff"), true);
        else if (name == QLatin1String("rbtnGlasenOn") && m_store.boolValue(name))
            m_store.setBool(QStringLiteral("rbtnStundengongOff"), true);
        else if (name == QLatin1String("cbxMikropause") || name == QLatin1String("cbxRuhepause")) {
            m_breaks->ReminderSwitched(micro);
            if (OnIdleDetectionChanged)
                OnIdleDetectionChanged(this);
        } else if (name == QLatin1String("edtMikropauseZeit") || name == QLatin1String("edtRuhepauseZeit")) {
            // A new interval concerns the reminders alone; the idle detection hook is not called
            // for it.
            m_breaks->IntervalChanged(micro);
        } else if (name == QLatin1String("cbxMikropauseUntaetig") ||
                   name == QLatin1String("cbxRuhepauseUntaetig")) {
            m_breaks->IdleBoxSwitched(micro);
            if (OnIdleDetectionChanged)
                OnIdleDetectionChanged(this);
            // With no idle stop active after the switch, the last known activity is reported again
            // with an idle time of 0, so that no earlier idle time enters this report.
            if (!m_breaks->IsIdleStopActive())
                m_breaks->UpdateIdleState(m_breaks->userActive(), 0);
        } else if (name == QLatin1String("edtRuhepauseDauer") ||
                   name == QLatin1String("rbtnRuhepauseIdleTime") ||
                   name == QLatin1String("rbtnRuhepauseHook")) {
            // These settings affect how idleness is detected, so only the hook is told and the
            // reminders are not.
            if (OnIdleDetectionChanged)
                OnIdleDetectionChanged(this);
        }
        // The idle detection kind is shared by both pages.
        static const char *const twins[][2] = {{"rbtnMikropauseIdleTime", "rbtnRuhepauseIdleTime"},
                                               {"rbtnMikropauseHook", "rbtnRuhepauseHook"}};
        // Works in both directions, t[1 - i] being the other name of the pair: switching on
        // rbtnMikropauseHook also switches on rbtnRuhepauseHook, and the reverse. Switching one
        // off does nothing here. The test that the twin is still off keeps the two from setting
        // each other in turn.
        for (const auto &t : twins)
            for (int i = 0; i < 2; ++i)
                if (name == QLatin1String(t[i]) && m_store.boolValue(name) &&
                    !m_store.boolValue(QLatin1String(t[1 - i])))
                    m_store.setBool(QLatin1String(t[1 - i]), true);
    });
    // A listener of its own because it must not stop at the loading test above: the buttons have
    // to follow the idle boxes while settings are loaded, too.
    connect(&m_store, &SettingsStore::valueChanged, this, [this](const QString &name) {
        if (name.endsWith(QLatin1String("Untaetig")))
            enableIdleDetectionButtons();
    });
}

void OptionsWindow::showBreakState()
{
    // The cast holds because setupSignalService stores an OptionsBreakView here. Before that call
    // there is nothing to show.
    if (m_breakView)
        static_cast<OptionsBreakView *>(m_breakView.get())->showAgain();
}

// The detection buttons only matter while the idle box is on.
void OptionsWindow::enableIdleDetectionButtons()
{
    // Each page's box governs its own two buttons: cbxMikropauseUntaetig enables or disables
    // rbtnMikropauseIdleTime and rbtnMikropauseHook.
    for (const char *kind : {"Mikropause", "Ruhepause"}) {
        const bool on = m_store.boolValue(QStringLiteral("cbx%1Untaetig").arg(QLatin1String(kind)));
        for (const char *b : {"IdleTime", "Hook"})
            if (QWidget *w = findChild<QWidget *>(
                    QStringLiteral("rbtn%1%2").arg(QLatin1String(kind), QLatin1String(b))))
                w->setEnabled(on);
    }
}

void OptionsWindow::SetSignalOutputs(SoundOutput *sound, SignalPlayers::SpeakFunction speak)
{
    m_signals = std::make_unique<SignalPlayers>(&m_store, sound, std::move(speak));
    // Asked at each signal rather than copied once, because fnmEspeakChange can alter
    // EspeakAvailable at any time.
    m_signals->speechAvailable = [this] { return EspeakAvailable; };
    // The players call this for the program-start sound only, and never with an empty path. Both
    // boxes must be on for the drive letter to be replaced.
    m_signals->onProgramDrive = [this](const QString &file) {
        const bool usbSounds = m_store.boolValue(QStringLiteral("cbxUSBstick")) &&
                               m_store.boolValue(QStringLiteral("cbxUsbSoundDir"));
        return usbSounds ? SetDriveLetter(file, DriveLetter) : file;
    };
    // The old bell may still be ringing. Its end callback holds a QPointer and finds the object
    // gone, so deleting it here is no problem for that callback.
    delete m_shipsBell;
    m_shipsBell = new ShipsBell(sound, this);
}

void OptionsWindow::TickBreaks(const QString &currentActivity, bool saverRunning, TDateTime at)
{
    // Times count in days, so the difference is scaled to milliseconds: one second, 1/86400 of a
    // day, gives 1000. The first call yields 0 because there is no earlier tick, and a clock set
    // back yields 0 instead of a negative span.
    const qint64 elapsed =
        m_lastBreakTick > 0 ? qMax<qint64>(0, Round((at - m_lastBreakTick) * MSecsPerDay)) : 0;
    // Stored before the return below, so that time spent in a state without reminders is not
    // counted afterwards. After a presentation of 30 minutes, the next tick adds only the time
    // since the last call.
    m_lastBreakTick = at;
    if (Terminating || PresentationMode || currentActivity == ::text(305) || currentActivity == ::text(304))
        return;
    m_breaks->Tick(false, false, saverRunning, elapsed);
}

void OptionsWindow::UpdateIdleState(bool userActive, TDateTime idleTime)
{
    // The idle time also arrives in days: five minutes, 5/1440, become 300000 milliseconds.
    m_breaks->UpdateIdleState(userActive, Round(idleTime * MSecsPerDay));
}

void OptionsWindow::CheckWorkEndLimits(TDateTime at, TDateTime netWorked)
{
    const WorkEndLimit::Result r = m_workEnd.Check(m_store, at, netWorked, DateFormat);
    // One message for each field newly found unreadable, naming its text and caption. The check
    // goes on afterwards, so an unreadable field does not keep a reached limit from acting.
    for (const QString &edit : r.newlyUnreadable)
        QueuedMessages::Create(
            Format(::text(7779),
                   {m_workEnd.UnreadableText(edit, m_store.textValue(edit)),
                    signalCaption(::text(edit == QLatin1String("edtNieArbeitNach") ? 1972 : 7288))}),
            windowTitle(), MB_OK | MB_ICONWARNING);
    if (r.outcome != WorkEndLimit::Outcome::Reached)
        return;
    // Remembered first and at once, so that the action runs at most once a day, also
    // across a restart.
    const QString memory = WorkEndLimit::MemoryText(at);
    m_store.setText(QStringLiteral("lblLetzteErinnerungArbeitszeitende"), memory);
    // The day is also written straight to the user's file, where the key carries the suffix
    // _Caption that the store's name lacks. If the file reports an error it is not written, and
    // the memory stands in the store alone.
    if (!UserIniFile.isEmpty()) {
        TMemIniFile ini(UserIniFile);
        if (ini.errorString().isEmpty()) {
            ini.WriteString(SettingsStore::optionsSection(),
                            QStringLiteral("lblLetzteErinnerungArbeitszeitende_Caption"), memory);
            ini.UpdateFile();
        }
    }
    btnTestNieArbeitMakroClick();
}

void OptionsWindow::btnTestNieArbeitMakroClick()
{
    const QString title = signalCaption(::text(1505)) + QStringLiteral(" - ") + signalCaption(::text(7128)) +
                          QStringLiteral(" - ") + signalCaption(::text(7291));
    const QString macro = m_store.textValue(QStringLiteral("edtNieArbeitMakroAnzeige"));
    // Two ways to act: run the macro at once, or show the prompt with the macro and the waiting
    // time. The return inside this branch holds even if the macro is blank or no hook is set, so
    // the prompt never replaces a direct run.
    if (m_store.boolValue(QStringLiteral("rbtnNieArbeitAusfuehren"))) {
        if (OnRunMacro && !macro.trimmed().isEmpty())
            OnRunMacro(this, title, macro, false);
        return;
    }
    if (ShowWorkEndPrompt)
        ShowWorkEndPrompt(title, macro, m_store.textValue(QStringLiteral("edtNieArbeitWarten")));
}

void OptionsWindow::PlayQuarterHourGong(const QString &minute, TDateTime at)
{
    if (PresentationMode)
        return;
    // The gong comes first: unless it is switched off, the ship's bell is not considered, even
    // when the box for this quarter is not ticked.
    if (!m_store.boolValue(QStringLiteral("rbtnStundengongOff"))) {
        // The minutes in the table differ, so at most one row matches: "15" sounds only if
        // cbxViertelNach is ticked.
        for (const GongTest &g : GongTests)
            if (minute == QLatin1String(g.minute) && m_store.boolValue(QLatin1String(g.box)) && m_signals)
                m_signals->PlayGong(g.gong, at);
        return;
    }
    // The bell counts half hours, so the quarters "15" and "45" leave it silent.
    if (!m_store.boolValue(QStringLiteral("rbtnGlasenOff")) &&
        (minute == QLatin1String("00") || minute == QLatin1String("30")) && m_shipsBell)
        m_shipsBell->Strike(at);
}

void OptionsWindow::MinuteTasks(TDateTime at, TDateTime netWorked)
{
    // The gong is not sounded here: the clock's minute runs it as a step of its own.
    CheckWorkEndLimits(at, netWorked);
}

void OptionsWindow::TestNotice(const QString &command, const QString &part)
{
    if (OnSendCommand)
        OnSendCommand(this, CommandMessage{command, part});
}
