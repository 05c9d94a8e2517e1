/*
 * Turns an alert number into a sound, a program start, a wallpaper change and a notice, carried
 * out through m_host, which also supplies the options, read afresh on each call. ShowAlert looks
 * up the option names of a kind and runs those effects in that order, with wording from the text
 * builders in a spoken or a written form. With parts 0 the options decide; for kinds with an
 * option row, parts 1, 2 or 4 runs just the notice, program or wallpaper, past their check boxes.
 * CheckActivityReminder is a separate path with its own choice of balloon, window or speech.
 */
#include "clock/Alerts.h"

#include "clock/DayFigures.h"
#include "clock/MinuteChecks.h"
#include "foundation/CommonTools.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/SpeechTexts.h"
#include "foundation/Texts.h"

namespace
{
// The rows below fill these option names by position, so a swapped pair still compiles but asks
// the wrong option. ShowAlert picks the sound from a word inside the names in first and second, so
// renaming a button there can change what is played.
struct KindSettings {
    const char *enable, *textEdit, *first, *second, *noticeBox, *progBox, *progFile, *deskBox, *deskFile;
};

// Kinds 1..4, 12, 14: their options.
const KindSettings *settingsOf(int kind)
{
    static const KindSettings k1{"cbxAnkuendigung",
                                 "edtAnkuendigungText",
                                 "rbtnAnkuendigungErinnerungSound",
                                 "rbtnAnkuendigungFeierabendSound",
                                 "cbxAnkuendigungText",
                                 "cbxAnkuendigungProg",
                                 "fnmAnkuendigungProg",
                                 "cbxAnkuendigungDesk",
                                 "fnmAnkuendigungDesk"};
    static const KindSettings k2{"cbxFeierabend",
                                 "edtFeierabendText",
                                 "rbtnFeierabendErinnerungSound",
                                 "rbtnFeierabendFeierabendSound",
                                 "cbxFeierabendText",
                                 "cbxFeierabendProg",
                                 "fnmFeierabendProg",
                                 "cbxFeierabendDesk",
                                 "fnmFeierabendDesk"};
    static const KindSettings k3{"cbxVorwarnung",
                                 "edtVorwarnungText",
                                 "rbtnVorwarnungErinnerungSound",
                                 "rbtnVorwarnungWarnungSound",
                                 "cbxVorwarnungText",
                                 "cbxVorwarnungProg",
                                 "fnmVorwarnungProg",
                                 "cbxVorwarnungDesk",
                                 "fnmVorwarnungDesk"};
    static const KindSettings k4{"cbxWarnung",
                                 "edtWarnungText",
                                 "rbtnWarnungErinnerungSound",
                                 "rbtnWarnungWarnungSound",
                                 "cbxWarnungText",
                                 "cbxWarnungProg",
                                 "fnmWarnungProg",
                                 "cbxWarnungDesk",
                                 "fnmWarnungDesk"};
    static const KindSettings k12{"cbxMaxZeit",
                                  "edtMaxArbeitText",
                                  "rbtnMaxArbeitFeierabendSound",
                                  "rbtnMaxArbeitWarnungSound",
                                  "cbxMaxArbeitText",
                                  "cbxMaxArbeitProg",
                                  "fnmMaxArbeitProg",
                                  "cbxMaxArbeitDesk",
                                  "fnmMaxArbeitDesk"};
    // Kind 14 has no wallpaper options; its two null names are why ShowAlert tests deskBox before
    // using it.
    static const KindSettings k14{"cbxWochenStunden",      "edtWocheText", "rbtnWocheFeierabendSound",
                                  "rbtnWocheWarnungSound", "cbxWocheText", "cbxWocheProg",
                                  "fnmWocheProg",          nullptr,        nullptr};
    switch (kind) {
    case 1:
        return &k1;
    case 2:
        return &k2;
    case 3:
        return &k3;
    case 4:
        return &k4;
    case 12:
        return &k12;
    case 14:
        return &k14;
    // Null sends ShowAlert on to its branches for the kinds without a row: 5 to 10, 11 and 13.
    default:
        return nullptr;
    }
}

struct NoticeStyle {
    int title, style, reminderKind;
};

NoticeStyle styleOf(int kind)
{
    // Indexed by kind, so the order of the rows matters: kind 12 yields title 1418, style 5 and
    // reminderKind 9. A new kind needs a row here and a wider bound in the check below, which
    // otherwise hands back the values of row 0.
    static const NoticeStyle table[] = {{0, 2, 14},    {1416, 2, 14}, {1417, 0, 5},  {1416, 3, 8},
                                        {1418, 5, 7},  {1421, 2, 14}, {1422, 2, 14}, {1423, 2, 14},
                                        {1424, 2, 14}, {1425, 2, 14}, {1426, 2, 14}, {1416, 3, 8},
                                        {1418, 5, 9},  {1416, 2, 10}, {1417, 0, 11}};
    return kind >= 0 && kind <= 14 ? table[kind] : NoticeStyle{0, 2, 14};
}

QString uhr(TDateTime t)
{
    return FormatDateTime(QStringLiteral("h:nn"), t) + text(1441);
}

QLatin1String name(const char *n)
{
    // QLatin1String keeps the pointer and copies nothing, so n must outlive the result; the
    // literals in the option rows do.
    return QLatin1String(n);
}
} // namespace

QString AlertDispatcher::ClosingText(int kind, bool spoken, const AlertTimes &t)
{
    // Minutes are compared as whole numbers after rounding both times, so seconds don't keep kind
    // 2 from matching the closing minute. TimeOf drops the date of now, so closingTime has to be a
    // plain time of day too.
    const qint64 nowMin = ToMs(RoundToMinute(TimeOf(t.now))) / 60000,
                 closeMin = ToMs(RoundToMinute(t.closingTime)) / 60000;
    if (kind == 2 && nowMin == closeMin)
        return text(1435);
    // Unlike the minute test above, this uses unrounded times: with closing at 17:00:00, 16:59:59
    // takes text 1432 and 17:00:00 takes 1433.
    const bool since = ToMs(TimeOf(t.now)) >= ToMs(t.closingTime);
    return Format(text(1434), {text(since ? 1433 : 1432).trimmed(),
                               spoken ? TimeToSpeechText(t.closingTime) : uhr(t.closingTime)});
}

// The kind is ignored, so kinds 3 and 4 share one wording; reaching allowedUntil exactly already
// counts as reached.
QString AlertDispatcher::MaxWorkText(int, bool spoken, const AlertTimes &t)
{
    const bool reached = ToMs(TimeOf(t.now)) >= ToMs(t.allowedUntil);
    return Format(text(1438), {spoken ? TimeToSpeechText(t.allowedUntil) : uhr(t.allowedUntil),
                               text(reached ? 1437 : 1436)});
}

QString AlertDispatcher::LatestTimeText(const QString &latest, bool spoken, const AlertTimes &t)
{
    TDateTime l = 0;
    const bool read = TryStrToTime(latest.trimmed(), l);
    // A latest time that can't be read counts as not reached, and is then quoted as typed even in
    // the spoken form, since there is no time value to put into words.
    const bool reached = read && ToMs(TimeOf(t.now)) >= ToMs(l);
    const QString time = spoken && read ? TimeToSpeechText(l) : latest.trimmed() + text(1441);
    return Format(text(1440), {time, text(reached ? 1437 : 1436)});
}

// Returns the path without its quotes, for file checks and program starts. It may also write to
// the option: a path with a blank that is stored bare is saved back in quotes, while one already
// quoted is left alone.
QString AlertDispatcher::quotedPath(const QString &edit)
{
    QString path = m_host.textOption(edit);
    const QString bare = WithoutEnclosingQuotes(path);
    // A path with a blank is kept in its edit in double quotes.
    if (bare.contains(u' ') && path != u'"' + bare + u'"')
        m_host.setTextOption(edit, u'"' + bare + u'"');
    return bare;
}

void AlertDispatcher::ShowAlert(int kind, const QString &dateText, int parts, const QString &extra,
                                const AlertTimes &times)
{
    // Stops every effect, not just the notice, and applies to runs with parts other than 0 as
    // well.
    if (m_host.terminating() || m_host.presentationMode())
        return;
    QString notice = parts == 1 ? text(1431) : QString();
    bool wanted = true, keepOpen = false;
    const bool soundOff = m_host.option(QStringLiteral("rbtnSoundOff"));
    const bool speech = m_host.option(QStringLiteral("rbtnSoundEspeak"));
    Q_UNUSED(dateText);

    if (kind == 0) {
        // Kind 0 only sets the normal wallpaper and never reaches the notice.
        if ((parts == 0 && m_host.option(QStringLiteral("cbxNormalDesk"))) || parts == 4) {
            const QString file = quotedPath(QStringLiteral("fnmNormalDesk"));
            if (!file.isEmpty() && m_host.fileExists(file))
                m_host.setWallpaper(file, true);
        }
        return;
    }
    if (const KindSettings *k = settingsOf(kind)) {
        // The kind's own switch counts only for parts 0; a single effect can be run while the kind
        // is off.
        if (!m_host.option(name(k->enable)) && parts == 0)
            return;
        const auto defaultText = [&](bool spoken) {
            if (kind == 1 || kind == 2)
                return ClosingText(kind, spoken, times);
            if (kind == 3 || kind == 4)
                return MaxWorkText(kind, spoken, times);
            if (kind == 12)
                return LatestTimeText(m_host.textOption(QStringLiteral("edtMaxArbeit")), spoken, times);
            return text(1443);
        };
        // The user's own text replaces the default in both the notice and the speech; the default
        // is built only when this is empty.
        const QString own = m_host.textOption(name(k->textEdit));
        if (parts == 0 && !soundOff) {
            const QString spoken = speech ? (own.isEmpty() ? defaultText(true) : own) : QString();
            // Once a reminder button is chosen, this branch is final: with cbxSoundErinnerung off
            // nothing is played, and no other sound steps in.
            if (m_host.option(name(k->first)) && QByteArray(k->first).contains("Erinnerung")) {
                if (m_host.option(QStringLiteral("cbxSoundErinnerung")))
                    m_host.playSound(AlertHost::Sound::Reminder, spoken);
            } else if ((m_host.option(name(k->first)) && QByteArray(k->first).contains("Feierabend")) ||
                       (m_host.option(name(k->second)) && QByteArray(k->second).contains("Feierabend"))) {
                // Kind 2 passes here whenever it got this far, because cbxFeierabend is also its
                // enabling switch; kinds 12 and 14 depend on cbxSoundFeierabend.
                const bool allowed = (kind == 1 || kind == 2)
                                         ? m_host.option(QStringLiteral("cbxFeierabend"))
                                         : m_host.option(QStringLiteral("cbxSoundFeierabend"));
                if (allowed)
                    m_host.playSound(AlertHost::Sound::EndOfWork, spoken);
            } else if (m_host.option(QStringLiteral("cbxSoundGehNachHause"))) {
                // Reached when a "Warnung" button is chosen, or when neither button of the row is
                // on.
                m_host.playSound(AlertHost::Sound::GoHome, spoken);
            }
        }
        if ((parts == 0 && m_host.option(name(k->noticeBox))) || parts == 1)
            notice += own.isEmpty() ? defaultText(false) : own;
        else
            wanted = false;
        if ((parts == 0 && m_host.option(name(k->progBox))) || parts == 2) {
            const QString file = quotedPath(name(k->progFile));
            // With parts 2 the program is started without asking fileExists; only an empty path
            // prevents it.
            if (!file.isEmpty() && (parts == 2 || m_host.fileExists(file)))
                m_host.startProgram(file);
        }
        if (k->deskBox && ((parts == 0 && m_host.option(name(k->deskBox))) || parts == 4)) {
            const QString file = quotedPath(name(k->deskFile));
            if (!file.isEmpty() && m_host.fileExists(file))
                m_host.setWallpaper(file, false);
        }
        keepOpen = kind == 12 || kind == 14;
    } else if (kind >= 5 && kind <= 10) {
        // These kinds take their text from the caller and check neither a switch of their own nor
        // parts, so the notice comes for any value of parts.
        notice += extra;
        keepOpen = true;
        if (!soundOff && m_host.option(QStringLiteral("cbxSoundErinnerung")))
            m_host.playSound(AlertHost::Sound::Reminder, extra);
    } else if (kind == 11) {
        // Shares its switch and notice box with kind 12 but uses the not-yet-reached text 1436
        // without comparing times, and plays no sound.
        if (!m_host.option(QStringLiteral("cbxMaxZeit")) && parts == 0)
            return;
        if ((parts == 0 && m_host.option(QStringLiteral("cbxMaxArbeitText"))) || parts == 1)
            notice +=
                Format(text(1440), {m_host.textOption(QStringLiteral("edtMaxArbeit")).trimmed() + text(1441),
                                    text(1436)});
        else
            wanted = false;
        keepOpen = true;
    } else if (kind == 13) {
        if (!m_host.option(QStringLiteral("cbxWocheInVoraus")) && parts == 0)
            return;
        // "hh" pads the hour, so a week end at 9:05 reads 09:05, where uhr would give 9:05.
        if (parts == 0 || parts == 1)
            notice += Format(text(1442), {FormatDateTime(QStringLiteral("hh:nn"), times.weekEnd) + text(1441),
                                          text(1436)});
        else
            wanted = false;
        keepOpen = true;
    } else {
        return;
    }
    // Only the notice is dropped here; sound, program and wallpaper have already run.
    if (!wanted)
        return;
    const NoticeStyle s = styleOf(kind);
    m_host.showNotice(s.title, notice, keepOpen || parts != 0, kind, s.style, s.reminderKind);
}

void AlertDispatcher::CheckActivityReminder(bool test, TDateTime now, TDateTime activityBegin,
                                            const QString &activity)
{
    // Presentation mode is not tested here because it holds back only the window further down;
    // balloon and speech still go out.
    if (m_host.terminating())
        return;
    const bool due =
        ActivityReminderDue(m_host.textOption(QStringLiteral("edtAktRemind")), now, activityBegin);
    if (!due && !test) {
        m_host.confirmUnchangedWindow();
        return;
    }
    // Rounding both ends before subtracting gives whole minutes: from 8:15 to 10:00 the text shows
    // 1:45.
    const TDateTime duration = RoundToMinute(now) - RoundToMinute(activityBegin);
    const QString written = Format(text(1405), {FormatDuration(QStringLiteral("h:nn"), duration), activity});
    if (m_host.option(QStringLiteral("rbtnBalloon"))) {
        m_host.balloon(written);
    } else if (!m_host.option(QStringLiteral("rbtnFenster"))) {
        // Speech is the fallback when neither the balloon nor the window button is on. Text 1406
        // takes the activity first and then the duration, the reverse of text 1405.
        m_host.speak(Format(text(1406), {activity, ActivityDurationWords(duration)}));
    } else if (!m_host.presentationMode()) {
        m_host.showUnchangedWindow(written);
    }
}
