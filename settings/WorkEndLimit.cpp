/*
 * Decides from the settings, the clock and the day's worked time whether the end-of-work action is
 * due. Check looks first at the remembered day and stops there when it is today; otherwise it
 * reads the two limits and compares whole seconds. The memory is only read here, so the caller has
 * to store MemoryText after acting, or a later check of the same day reports Reached again.
 */
#include "settings/WorkEndLimit.h"

#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/FormatSettings.h"
#include "settings/SettingsStore.h"

QString WorkEndLimit::MemoryText(TDateTime day)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), day);
}

bool WorkEndLimit::RanOn(const QString &memory, TDateTime day, const QString &dateFormat)
{
    const QString text = memory.trimmed();
    if (text.isEmpty())
        return false;
    TDateTime stored = 0;
    // The fixed form goes first, so "2024-03-05" reads the same under every dateFormat; text that
    // fits neither counts as not run.
    if (!TryStrToDateFmt(QStringLiteral("yyyy-mm-dd"), text, stored) &&
        !TryStrToDateFmt(dateFormat, text, stored))
        return false;
    return Trunc(stored) == Trunc(day);
}

bool WorkEndLimit::ReadLimit(const QString &text, qint64 &seconds)
{
    QString t = text.trimmed();
    t.replace(FormatSettings.TimeSeparator, QLatin1Char(':'));
    // The masked edit keeps "hh:nn"; a stored "9:30" is read too.
    if (t.size() == 4 && t.at(1) == u':')
        t.prepend(QLatin1Char('0'));
    TDateTime value = 0;
    // Padded, "9:30" passes as "09:30"; "930" fails on its length, and seconds is then left
    // untouched.
    if (t.size() != 5 || !ReadTimeInForm(t, QStringLiteral("hh:nn"), value))
        return false;
    seconds = Round(value * SecsPerDay);
    return true;
}

WorkEndLimit::Result WorkEndLimit::Check(const SettingsStore &settings, TDateTime now, TDateTime netWorked,
                                         const QString &dateFormat)
{
    Result r;
    if (RanOn(settings.textValue(QStringLiteral("lblLetzteErinnerungArbeitszeitende")), now, dateFormat)) {
        r.outcome = Outcome::DoneToday;
        return r;
    }
    auto limit = [&](const char *box, const char *edit, qint64 &seconds) {
        if (!settings.boolValue(QLatin1String(box)))
            return false;
        const auto loaded = m_unreadable.constFind(QLatin1String(edit));
        const QString text =
            loaded != m_unreadable.cend() ? *loaded : settings.textValue(QLatin1String(edit));
        // A text marked unreadable is not even parsed: it counts as off until its mark is cleared.
        if (loaded == m_unreadable.cend() && ReadLimit(text, seconds))
            return true;
        const QString key = QLatin1String(edit) + QLatin1Char('=') + text;
        if (!m_reported.contains(key)) {
            m_reported.insert(key);
            r.newlyUnreadable << QLatin1String(edit);
        }
        return false;
    };
    qint64 maximum = 0, after = 0;
    const bool byMaximum = limit("cbxHoechstArbeitszeit", "edtHoechstArbeitszeit", maximum);
    const bool byTime = limit("cbxNieArbeitNach", "edtNieArbeitNach", after);
    const qint64 worked = Round(netWorked * SecsPerDay);
    const qint64 timeOfDay = Round(TimeOf(now) * SecsPerDay);
    // Both comparisons are strict: with "10:00" (36000 s), 36000 s worked is not yet over the
    // limit, 36001 s is.
    if ((byMaximum && worked > maximum) || (byTime && timeOfDay > after))
        r.outcome = Outcome::Reached;
    return r;
}
