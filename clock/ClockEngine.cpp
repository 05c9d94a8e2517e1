/*
 * Turns the day's figures into alerts once a second and runs a fixed set of tasks once a minute,
 * with settings and outside actions reached through the host. The per-second pass keeps the
 * closing time and the allowed end, and the minute tasks read them back through times(), so a
 * minute's alert carries the values of the last second. The checks return an alert kind, and
 * raise() is the common way from there to the host and the dispatcher.
 */
#include "clock/ClockEngine.h"

#include "clock/DayFigures.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"

// The registered steps hold this and the host by reference, so the host must outlive the engine
// and the engine must stay where it was built.
ClockEngine::ClockEngine(ClockEngineHost &host) : Alerts(host), m_host(host)
{
    Tasks.OnStepFailed = [this](const QString &step) { m_host.stepFailed(step); };
    addClockSteps();
}

// Before the first secondPassed the closing time and the allowed end are both 0; the week's end is
// asked of the host at each call.
AlertTimes ClockEngine::times(TDateTime now) const
{
    return {now, m_closingTime, m_allowedUntil, m_host.weekEnd()};
}

// The host hears of the alert before the dispatcher handles it.
void ClockEngine::raise(int kind, const QString &dateText, int parts, const QString &extra,
                        const AlertTimes &t)
{
    m_host.alertRaised(kind, t.now);
    Alerts.ShowAlert(kind, dateText, parts, extra, t);
}

ClosingStateResult ClockEngine::secondPassed(const DisplayDay &day, const AlertTimes &t)
{
    m_closingTime = day.closingTime;
    m_allowedUntil = day.allowedUntil;
    // The alerts below use the caller's t, not the two members just stored, so the caller has to
    // fill t from the same day.
    ClosingStateResult r = States.update(day);
    for (int kind : r.alerts)
        raise(kind, QString(), 0, QString(), t);
    return r;
}

void ClockEngine::minutePassed(TDateTime now, const QString &minute)
{
    Tasks.run({now, minute});
}

void ClockEngine::addClockSteps()
{
    // h names the host itself, so the [&h] captures stay valid after this function returns; a true
    // local captured that way would not.
    ClockEngineHost &h = m_host;
    // The monthly archiving waits for a running clock: in the tick of the first show it held
    // the clock's appearance for as long as a long log took to clean up and move.
    Tasks.add(minutestep::ActivityArchive, [&h](const MinuteContext &c) {
        if (h.clockRunning())
            h.archiveActivities(c.now);
    });
    Tasks.add(minutestep::QuarterHourSignal, [&h](const MinuteContext &c) {
        if (h.clockRunning())
            h.playQuarterHourGong(c.minute, c.now);
    });
    Tasks.add(minutestep::StayOnTop, [&h](const MinuteContext &c) {
        // The limit is 1,800,000 ms and must be exceeded: last raised at 10:00:00.000, a call at
        // 10:30:00.000 does nothing yet and the next minute renews. While the screen saver runs
        // the renewal is put off, not dropped.
        if (ToMs(c.now) - ToMs(h.lastRaised()) > 30 * 60000 && h.clockRunning() && !h.saverRunning())
            h.renewStayOnTop(c.now);
    });
    Tasks.add(minutestep::FullHour, [&h](const MinuteContext &c) {
        // The full hour is passed on even when the clock is not yet running; stage checks are left
        // to the host.
        if (c.minute == QLatin1String("00"))
            h.fullHour(c.now);
        else
            h.minuteWeekFigure(c.now);
    });
    Tasks.add(minutestep::ActivityReminder, [this, &h](const MinuteContext &c) {
        if (h.activityReminderShown())
            return;
        // The else branch covers a clock that is not running and an ended work day as well as the
        // switched-off option.
        if (h.clockRunning() && h.option(QStringLiteral("cbxAktRemind")) && h.workDayRunning())
            Alerts.CheckActivityReminder(false, c.now, h.activityBegin(), h.currentActivity());
        else
            h.confirmUnchangedWindow();
    });
    Tasks.add(minutestep::LatestTime, [this, &h](const MinuteContext &c) {
        QString rewrite;
        const int kind = Latest.update(h.option(QStringLiteral("cbxMaxZeit")), h.workDayRunning(),
                                       h.textOption(QStringLiteral("edtMaxArbeit")), h.tickNow(), &rewrite);
        // The corrected text goes back into the option even when no alert follows.
        if (!rewrite.isEmpty())
            h.setTextOption(QStringLiteral("edtMaxArbeit"), rewrite);
        // Here 0 means that there is nothing to raise.
        if (kind)
            raise(kind, QString(), 0, QString(), times(c.now));
    });
    Tasks.add(minutestep::WeeklyTime, [this, &h](const MinuteContext &c) {
        const int kind = Week.update(h.workDayRunning(), h.weekOverPlan(), c.now, h.weekEnd(),
                                     h.intOption(QStringLiteral("edtWochenstdVorher")),
                                     h.option(QStringLiteral("cbxWochenStunden")),
                                     h.option(QStringLiteral("cbxWocheInVoraus")));
        if (kind)
            raise(kind, QString(), 0, QString(), times(c.now));
    });
    Tasks.add(minutestep::DayKindPreview, [this, &h](const MinuteContext &c) {
        PreviewOptions o;
        o.holidays = h.option(QStringLiteral("cbxFeiertage"));
        o.vacation = h.option(QStringLiteral("cbxUrlaub"));
        o.dayOff = h.option(QStringLiteral("cbxFreierTag"));
        o.trip = h.option(QStringLiteral("cbxReisen"));
        o.home = h.option(QStringLiteral("cbxHeimarbeit"));
        o.training = h.option(QStringLiteral("cbxSchulung"));
        // Keeps the look-ahead within a week: 0 becomes 1 and 12 becomes 7.
        o.daysAhead = qBound(1, h.intOption(QStringLiteral("edtErinnern")), 7);
        o.fridayToo = h.option(QStringLiteral("cbxSchonFreitag"));
        // Leaves before the day is marked as done, so a kind ticked later today still gets its
        // preview.
        if (!o.any())
            return;
        TDateTime previewTime = EncodeTime(11, 0, 0);
        const QString edit = h.textOption(QStringLiteral("edtErinnerungszeit"));
        TDateTime t = 0;
        // A text that is no time is replaced in the settings by the default "11:00", so the next
        // minute reads a valid time.
        if (TryStrToTime(edit.trimmed(), t))
            previewTime = t;
        else
            h.setTextOption(QStringLiteral("edtErinnerungszeit"),
                            FormatDateTime(QStringLiteral("hh:nn"), previewTime));
        const QString today = h.dateText(DateOf(c.now));
        // Runs at the first minute at or after the preview time: with 11:00, a program started at
        // 14:20 still shows it, and the stored date then blocks the rest of the day.
        if (ToMs(TimeOf(c.now)) < ToMs(previewTime) || h.previewDoneDate() == today)
            return;
        // Marked before the search, so a day without a result is not searched again each minute.
        h.setPreviewDoneDate(today);
        const auto alert = DayKindPreview(
            DateOf(c.now), YearOf(c.now), o, [&h](TDateTime d) { return h.dayKind(d); },
            [&h](TDateTime d) { return h.holidayName(d); });
        if (alert)
            raise(alert->kind, alert->dateText, 0, alert->text, times(c.now));
    });
    Tasks.add(minutestep::Backup, [&h](const MinuteContext &c) {
        if (!h.terminating() && h.clockRunning() && h.splashGone())
            h.backupWhenDue(c.now);
    });
    Tasks.add(minutestep::AbsenceFiles, [&h](const MinuteContext &c) {
        // True at minutes 01, 06, 11 and so on to 56, which is every five minutes and never on the
        // full hour.
        if ((c.minute.endsWith(u'1') || c.minute.endsWith(u'6')) && h.clockRunning())
            h.refreshAbsenceFiles();
    });
    Tasks.add(minutestep::AbsenceFtp, [&h](const MinuteContext &c) {
        if (h.clockRunning() && h.option(QStringLiteral("cbxPublishAbsence")) &&
            h.option(QStringLiteral("cbxPublishFtp")))
            h.absenceExchangeWhenDue(c.now);
    });
    Tasks.add(minutestep::Battery, [this, &h](const MinuteContext &c) {
        if (h.terminating() || !h.batteryPresent(c.now))
            return;
        BatteryOptions o;
        o.lowNotice = h.option(QStringLiteral("cbxAkkuEntladenMelden"));
        o.lowPercent = h.intOption(QStringLiteral("edtAkkuEntladenMelden"));
        o.lowMacro = h.option(QStringLiteral("cbxAkkuEntladenMakro"));
        o.lowMacroText = h.textOption(QStringLiteral("edtAkkuEntladenMakro"));
        o.fullNotice = h.option(QStringLiteral("cbxAkkuLadenMelden"));
        o.fullPercent = h.intOption(QStringLiteral("edtAkkuLadenMelden"));
        o.fullMacro = h.option(QStringLiteral("cbxAkkuLadenMakro"));
        o.fullMacroText = h.textOption(QStringLiteral("edtAkkuLadenMakro"));
        // Readiness is handed to the check instead of ending the step, so the battery marks see
        // the level while the program is still starting.
        const bool ready = h.clockRunning() && h.splashGone();
        for (const BatteryNotice &n :
             BatteryMarks.update(ready, h.batteryPercent(c.now), h.onMains(c.now), o)) {
            h.addBatteryNotice(n, c.now);
            // Kind 21 selects the low battery name and any other kind the full one; the notice is
            // listed before its macro runs.
            if (n.runMacro)
                h.runMacro(n.kind == 21 ? QStringLiteral("low battery") : QStringLiteral("full battery"),
                           n.macro, false);
        }
    });
}
