/*
 * Turns a message, a list of words, into calls on the host. ExecuteCommand hands it to run, which
 * picks the branch by the first word and passes ACTIVITY on to a method of its own. A false result
 * or an exception on the way ends in one beep and a false return.
 */
#include "clock/CommandChannel.h"

#include <exception>

// The kind is the index into the table, so a new kind needs both an entry and a higher bound.
// Kinds 11 and 12 share one option.
QString OptionOfNoticeKind(int kind)
{
    static const char *const options[] = {
        nullptr,         "cbxAnkuendigungText", "cbxFeierabendText", "cbxVorwarnungText", "cbxWarnungText",
        "cbxUrlaub",     "cbxFeiertage",        "cbxFreierTag",      "cbxSchulung",       "cbxReisen",
        "cbxHeimarbeit", "cbxMaxArbeitText",    "cbxMaxArbeitText",  "cbxWocheInVoraus",  "cbxWochenStunden"};
    if (kind < 1 || kind > 14)
        return {};
    return QLatin1String(options[kind]);
}

bool CommandChannel::ExecuteCommand(const CommandMessage &message)
{
    bool done = false;
    // An exception from a host call counts as a refused command, but the host calls made before it
    // are not undone.
    try {
        done = run(message);
    } catch (const std::exception &) {
        done = false;
    } catch (...) {
        done = false;
    }
    if (!done)
        m_host.beep();
    return done;
}

bool CommandChannel::run(const CommandMessage &m)
{
    if (m.isEmpty())
        return false;
    const QString &word = m[0];
    // Past this block m[1] exists. RETIMER or AKT_DEF with further words matches nothing below and
    // is refused.
    if (m.size() == 1) {
        if (word == u"RETIMER")
            m_host.openMiniTimer();
        else if (word == u"AKT_DEF")
            m_host.openActivityDefinitions();
        else
            return false;
        return true;
    }
    if (const LockTarget target = LockTargetOf(word); target != LockTarget::None) {
        m_host.applyLock(target, m[1]);
        return true;
    }
    if (word == u"TIMER_RUN") {
        m_host.setTimerEnd(m[1]);
        // The message is taken only from four words on; with three, the third is ignored.
        if (m.size() >= 4)
            m_host.setTimerMessage(m[2]);
        const int mode = m_host.displayMode();
        if (mode >= 0 && mode <= 8)
            m_host.showMiniTimerMode();
        m_host.saveMiniTimer();
        return true;
    }
    if (word == u"MELDER_CLOSED") {
        if (m.size() >= 3) {
            bool ok = false;
            const int kind = m[2].trimmed().toInt(&ok);
            // Text that is no number becomes kind 0, which has no option: nothing is switched off,
            // yet the command still succeeds.
            const QString option = OptionOfNoticeKind(ok ? kind : 0);
            if (!option.isEmpty()) {
                m_host.switchOptionOff(option);
                m_host.applyOptionsWhenPending();
            }
        }
        if (!m_host.saverRunning())
            m_host.bringToTopmostAfterWait();
        return true;
    }
    static const struct {
        const char16_t *word;
        int kind;
    } shows[] = {{u"SHOW_NORMAL", 0},     {u"SHOW_ANKUENDIGUNG", 1}, {u"SHOW_FEIERABEND", 2},
                 {u"SHOW_VORWARNUNG", 3}, {u"SHOW_WARNUNG", 4},      {u"SHOW_MAXARBEIT", 12},
                 {u"SHOW_WEEKWARN", 14}};
    for (const auto &s : shows) {
        if (word != s.word)
            continue;
        bool ok = false;
        const int parts = m[1].trimmed().toInt(&ok);
        if (!ok || parts < 0 || parts > 65535)
            return false; // not a number: refused, the beep says so
        // Only SHOW_VORWARNUNG, kind 3, brings a text along.
        m_host.showAlert(s.kind, s.kind == 3 ? m_host.allowedUntilText() : QString(), parts);
        return true;
    }
    if (word == u"ACTIVITY")
        return activity(m);
    return false;
}

bool CommandChannel::activity(const CommandMessage &m)
{
    if (m.size() == 3 && m[1] == u"Pause.Text") {
        m_host.setPauseText(m[2]);
        return true;
    }
    if (m.size() == 3 && m[1] == u"Abwesend.Text") {
        m_host.setAwayText(m[2]);
        return true;
    }
    if (m.size() < 4)
        return false;
    // These two calls come before the sub-word is looked at, so they run for every message of four
    // or more words.
    m_host.ensureRecordingOn();
    m_host.closeChooserWhenNotAvailable();
    const QString &sub = m[1];
    if (sub == u"UPDATE")
        m_host.updateCurrentActivity(m[2], m[3]);
    else if (sub == u"NEU")
        m_host.newActivity(m[2], m[3]);
    else if (sub == u"NEU_MIT_BEGINN" && m.size() >= 5)
        m_host.newActivityAt(m[2], m[3], m[4]);
    return true;
}
