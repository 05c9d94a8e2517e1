/*
 * Counts down to the micro and the rest pause, then measures the pause itself and passes bars,
 * notices, balloons and sounds on to the view and the notice window. UpdateIdleState records
 * activity and idle time, and Tick hands the elapsed time to TickPauseReminder for each reminder
 * that is on. Each kind has its own remaining and taken time; remaining at 0 means the pause is
 * due and stays so until taken reaches the duration. With the idle box ticked, taken grows only
 * through UpdateIdleState, so the clock has to call both. Settings are read at each call, so
 * changes apply without a restart.
 */
#include "settings/BreakReminders.h"

#include "foundation/DateTime.h"
#include "foundation/Format.h"
#include "foundation/Texts.h"
#include "settings/SettingsStore.h"

namespace
{
qint64 wholeSeconds(qint64 ms)
{
    return Round(double(ms) / 1000);
}

// A whole of 0, such as an interval set to 0, gives 0 percent instead of a division by zero.
int percentOf(qint64 part, qint64 whole)
{
    return whole > 0 ? int(Round(double(part) * 100 / double(whole))) : 0;
}
} // namespace

// Negative times show as zero. 3725000 ms are 3725 seconds: "1:02:05" with hours, "62:05" without.
QString PauseClockText(qint64 ms, bool withHours)
{
    const qint64 s = qMax<qint64>(0, wholeSeconds(ms));
    if (withHours)
        return Format(QStringLiteral("%d:%2.2d:%2.2d"), {s / 3600, s / 60 % 60, s % 60});
    return Format(QStringLiteral("%d:%2.2d"), {s / 60, s % 60});
}

BreakReminders::BreakReminders(const SettingsStore &settings, BreakReminderView &view)
    : m_settings(settings), m_view(view)
{
}

bool BreakReminders::on(bool micro) const
{
    return m_settings.boolValue(QLatin1String(name(micro, "cbxMikropause", "cbxRuhepause")));
}

bool BreakReminders::idleBox(bool micro) const
{
    return m_settings.boolValue(QLatin1String(name(micro, "cbxMikropauseUntaetig", "cbxRuhepauseUntaetig")));
}

// The minutes are rounded before the conversion, so 2.6 counts as 3 minutes, 180000 ms.
qint64 BreakReminders::interval(bool micro) const
{
    const double minutes =
        m_settings.floatValue(QLatin1String(name(micro, "edtMikropauseZeit", "edtRuhepauseZeit")));
    return Round(minutes) * 60000;
}

// The micro pause is entered in seconds and the rest pause in minutes: 30 gives 30000 ms for the
// first, and 10 gives 600000 ms for the second.
qint64 BreakReminders::duration(bool micro) const
{
    const double v =
        m_settings.floatValue(QLatin1String(name(micro, "edtMikropauseDauer", "edtRuhepauseDauer")));
    return Round(v) * (micro ? 1000 : 60000);
}

QString BreakReminders::nextCaption(bool micro, qint64 ms) const
{
    return PauseClockText(ms, !micro);
}

// Keeps the percentage it draws, so that other methods can tell an empty bar and skip drawing it
// again.
void BreakReminders::showNext(bool micro, int percent)
{
    Kind &k = kind(micro);
    k.nextPercent = percent;
    m_view.setNextBar(micro, percent, nextCaption(micro, k.remaining));
}

void BreakReminders::showDuration(bool micro, int percent, const QString &caption)
{
    kind(micro).durationPercent = percent;
    m_view.setDurationBar(micro, percent, caption);
}

// Bars already at 0 are not redrawn. The starting value of -1 differs from 0, so the first reset
// does draw them.
qint64 BreakReminders::reset(bool micro)
{
    Kind &k = kind(micro);
    k.remaining = interval(micro);
    if (k.nextPercent != 0)
        showNext(micro, 0);
    if (k.durationPercent != 0) {
        k.taken = 0;
        showDuration(micro, 0, PauseClockText(0));
    }
    return k.remaining;
}

qint64 BreakReminders::ResetMicroPause()
{
    return reset(true);
}

qint64 BreakReminders::ResetRestPause()
{
    return reset(false);
}

// Sets the remaining time to by, whatever it was. With an interval of 50 minutes and 5 minutes
// more, the bar goes back to 90 percent. The pause taken so far is lost.
void BreakReminders::postpone(bool micro, qint64 by)
{
    Kind &k = kind(micro);
    k.remaining = by;
    showNext(micro, percentOf(interval(micro) - k.remaining, interval(micro)));
    k.taken = 0;
    showDuration(micro, 0, PauseClockText(0));
}

void BreakReminders::PostponeMicroPause()
{
    postpone(true, 60000);
}

void BreakReminders::PostponeRestPause()
{
    postpone(false, 5 * 60000);
    // A micro pause due before the postponed rest pause moves to one second after it: 301000 ms
    // against 300000.
    if (m_micro.remaining < m_rest.remaining)
        m_micro.remaining = 5 * 60000 + 1000;
}

void BreakReminders::Tick(bool inPause, bool away, bool saverRunning, qint64 elapsedMs)
{
    // The rest pause goes first: if it completes, it resets the micro pause before that one is
    // counted, and if both fall due together, its notice is the one that appears.
    if (on(false))
        TickPauseReminder(false, inPause, away, saverRunning, elapsedMs);
    if (on(true))
        TickPauseReminder(true, inPause, away, saverRunning, elapsedMs);
}

void BreakReminders::TickPauseReminder(bool micro, bool inPause, bool away, bool saverRunning,
                                       qint64 elapsedMs)
{
    Kind &k = kind(micro);
    const qint64 I = interval(micro), D = duration(micro);
    const int titleId = micro ? 1490 : 1492;
    const bool idle = idleBox(micro);
    // Without the idle box the count-down runs regardless of user activity.
    const bool active = m_userActive || !idle;

    // An idle spell as long as a pause counts as the pause.
    if (idle && k.remaining > 0) {
        const qint64 seconds = wholeSeconds(k.taken);
        // Here taken is the idle time. With 20 of 30 seconds the bar shows 67 percent; from 30
        // seconds on, the count-down is put back to the full interval at each update, so it starts
        // afresh when the user returns.
        if (seconds * 1000 < D) {
            showDuration(micro, percentOf(seconds * 1000, D), PauseClockText(seconds * 1000));
        } else {
            if (k.durationPercent != 100)
                showDuration(micro, 100, PauseClockText(D));
            k.remaining = I;
            if (k.nextPercent != 0)
                showNext(micro, 0);
        }
    }
    if (k.remaining > 0 && active) {
        // Stops at exactly 0, which the check below takes as due; the pause then begins within
        // this same update.
        k.remaining = qMax<qint64>(0, k.remaining - elapsedMs);
        showNext(micro, percentOf(I - k.remaining, I));
    }
    if (k.remaining > 0)
        return;

    const QString prefix = QLatin1String(micro ? "Mikropause" : "Ruhepause");
    auto flag = [&](const char *suffix) {
        return m_settings.boolValue(QStringLiteral("rbtn%1%2").arg(prefix, QLatin1String(suffix)));
    };
    auto box = [&](const char *suffix) {
        return m_settings.boolValue(QStringLiteral("cbx%1%2").arg(prefix, QLatin1String(suffix)));
    };

    if (wholeSeconds(k.taken) * 1000 >= D) {
        // The pause is complete; a rest pause counts as a micro pause too.
        if (micro) {
            ResetMicroPause();
        } else {
            ResetRestPause();
            if (on(true))
                ResetMicroPause();
        }
        k.taken = 0;
        // Only the notice of this kind is closed. The closing balloon and sound are tied to it, so
        // a pause that never had a notice ends quietly.
        if (m_notice && m_notice->exists() && m_notice->titleId() == titleId) {
            m_notice->close();
            if (flag("AlsBalloon"))
                m_view.showBalloon(::text(micro ? 1498 : 1499));
            if (!flag("Off") && box("SoundEnde"))
                m_view.playSignal(micro ? SignalPlayers::Break::MicroEnd : SignalPlayers::Break::RestEnd);
        }
        return;
    }

    // The pause runs.
    if (!idle)
        k.taken = qMin(D, k.taken + elapsedMs);
    // Progress is counted in whole seconds, matching the completion test above.
    const qint64 seconds = wholeSeconds(k.taken) * 1000;
    const int percent = percentOf(seconds, D);
    const QString caption = PauseClockText(seconds);
    showDuration(micro, percent, caption);
    if (!m_notice)
        return;
    // A rest pause may replace the notice of a micro pause, but not the other way round.
    const bool show = !m_notice->exists() || (!micro && m_notice->titleId() == 1490);
    if (show && !inPause && !away && !saverRunning) {
        m_notice->setNotice(titleId, ::text(micro ? 1491 : 1493), D - seconds, caption);
        if (flag("AlsFenster")) {
            m_notice->showInFront(!saverRunning);
        } else {
            // The hidden window still exists, which keeps the balloon and the sound from repeating
            // at each update.
            m_notice->hide();
            m_view.normalizeStayOnTop();
            if (flag("AlsBalloon"))
                m_view.showBalloon(::text(micro ? 1491 : 1493));
        }
        if (!flag("Off") && box("SoundBeginn"))
            m_view.playSignal(micro ? SignalPlayers::Break::MicroBegin : SignalPlayers::Break::RestBegin);
    } else if (m_notice->exists() && m_notice->titleId() == titleId) {
        m_notice->setProgress(percent, caption, D - seconds);
    }
}

void BreakReminders::UpdateIdleState(bool userActive, qint64 idleMs)
{
    m_userActive = userActive;
    m_view.setIdleIndicators(!IsIdleStopActive() ? White : userActive ? Green : Red);
    for (bool micro : {true, false}) {
        Kind &k = kind(micro);
        // A reminder that is off collects nothing. With the idle box, taken follows the idle time
        // and input sets it back to 0, even during a due pause. Without the box it stays 0 until
        // the pause is due, and then TickPauseReminder counts it up.
        if (!on(micro))
            k.taken = 0;
        else if (idleBox(micro))
            k.taken = userActive ? 0 : idleMs;
        else if (k.remaining > 0)
            k.taken = 0;
    }
}

void BreakReminders::ReminderSwitched(bool micro)
{
    Kind &k = kind(micro);
    if (on(micro))
        k.remaining = interval(micro);
    k.taken = 0;
    k.nextPercent = 0;
    k.durationPercent = 0;
    // Draws the caption from the full interval, not from remaining, which keeps its old value when
    // the reminder is switched off.
    m_view.setNextBar(micro, 0, nextCaption(micro, interval(micro)));
    m_view.setDurationBar(micro, 0, PauseClockText(0));
}

void BreakReminders::IntervalChanged(bool micro)
{
    Kind &k = kind(micro);
    // A shorter interval applies at once, a longer one from the next reset: with 4 minutes left, a
    // new interval of 3 gives 3, while 10 leaves 4.
    k.remaining = qMin(k.remaining, interval(micro));
    if (!on(micro)) {
        k.nextPercent = 0;
        m_view.setNextBar(micro, 0, nextCaption(micro, interval(micro)));
    }
}

void BreakReminders::IdleBoxSwitched(bool micro)
{
    // The box changes what taken means, idle time or counted pause, so the old value cannot be
    // carried over.
    kind(micro).taken = 0;
    showDuration(micro, 0, PauseClockText(0));
}

bool BreakReminders::IsIdleStopActive() const
{
    // An idle box counts only if its own reminder is on.
    return (on(true) && idleBox(true)) || (on(false) && idleBox(false));
}

bool BreakReminders::UsesIdleTimeDetection() const
{
    return m_settings.boolValue(QStringLiteral("rbtnMikropauseIdleTime")) ||
           m_settings.boolValue(QStringLiteral("rbtnRuhepauseIdleTime"));
}

bool BreakReminders::UsesHookDetection() const
{
    return m_settings.boolValue(QStringLiteral("rbtnMikropauseHook")) ||
           m_settings.boolValue(QStringLiteral("rbtnRuhepauseHook"));
}

void PauseNoticeButton(PauseOptions &options, int captionId, bool postpone)
{
    BreakReminders &b = options.Breaks();
    const bool rest = captionId == 1492;
    if (postpone) {
        // The micro pause must come first: it is set to 60000 ms, and PostponeRestPause then finds
        // it before the rest pause and moves it to 301000. In reverse order it would fall due
        // after one minute.
        b.PostponeMicroPause();
        if (rest)
            b.PostponeRestPause();
    } else {
        b.SkipMicroPause();
        if (rest)
            b.SkipRestPause();
    }
}

void PauseNoticeSwitchedOff(PauseOptions &options, int captionId)
{
    // Read before the setting changes, since only then does it show whether the user's own changes
    // were already waiting.
    const bool wasEnabled = options.ApplyEnabled();
    options.Settings().setBool(
        QLatin1String(captionId == 1490 ? "rbtnMikropauseAlsBalloon" : "rbtnRuhepauseAlsBalloon"), true);
    if (!wasEnabled && options.ApplyEnabled())
        options.PressApply();
}
