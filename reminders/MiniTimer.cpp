/*
 * Decides what the mini-timer does with its texts and times, while the callers hold the state. The
 * message functions take the recent list and return a new list or a completion; the timer
 * functions turn a typed duration into an end moment and compare that end with now at every tick.
 * Loading and saving carry the reset value, the text and the list to and from the settings.
 */
#include "reminders/MiniTimer.h"

#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/IniFile.h"
#include "foundation/Texts.h"

RecentMessages TakeRecentMessage(const QStringList &items, const QString &typed)
{
    RecentMessages r{items, typed};
    const QString message = typed.trimmed();
    // Here the text stays exactly as typed, blanks included.
    if (message.isEmpty())
        return r;
    qsizetype at = -1;
    for (qsizetype i = 0; i < r.items.size() && at < 0; ++i)
        if (r.items[i].compare(message, Qt::CaseInsensitive) == 0)
            at = i;
    if (at >= 0)
        r.items.move(at, 0);
    else
        r.items.prepend(message);
    // The new spelling replaces the old one: "Tea", "Call" with " call " typed becomes "call",
    // "Tea".
    r.items[0] = message;
    while (r.items.size() > MiniTimerRecentMessages)
        r.items.removeLast();
    r.text = message;
    return r;
}

std::optional<MessageCompletion> CompleteMessage(const QStringList &items, const QString &typed)
{
    // Every item starts with an empty text, so without this check the first item would always be
    // offered.
    if (typed.isEmpty())
        return std::nullopt;
    for (const QString &item : items) {
        if (item.size() >= typed.size() && item.startsWith(typed, Qt::CaseInsensitive)) {
            MessageCompletion c;
            c.text = item;
            // For "te" and the item "Tea time" the text becomes "Tea time", with the caret at 2
            // and 6 characters selected.
            c.caret = int(typed.size());
            c.selection = int(item.size() - typed.size());
            return c;
        }
    }
    return std::nullopt;
}

std::optional<TDateTime> MiniTimerEndOf(const QString &countDown, TDateTime now)
{
    QString t = countDown;
    // Underscores count as blanks, so a trailing one is trimmed away before the check.
    t.replace(u'_', u' ');
    if (!IsValidDurationText(t.trimmed()))
        return std::nullopt;
    return now + StrToDuration(t.trimmed());
}

CommandMessage TimerRunMessage(TDateTime end, const QString &message, bool running)
{
    return {QStringLiteral("TIMER_RUN"), FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), end), message,
            running ? QStringLiteral("Started") : QStringLiteral("Stopped")};
}

MiniTimerSecond MiniTimerTick(TDateTime end, TDateTime now, bool splashShowing, bool presentation,
                              const QString &lastMessage)
{
    MiniTimerSecond s;
    // The end stays fixed meanwhile: a count-down that runs out during the splash expires at the
    // first tick after it.
    if (end <= 0 || splashShowing || presentation)
        return s;
    const TDateTime left = end - now;
    // Whole seconds: a rest below one second is over, so the panel never shows "00:00:00"
    // for a second before the message comes.
    if (RoundToSecond(left) > 0) {
        s.action = MiniTimerSecond::Remaining;
        s.remaining = FormatDuration(QStringLiteral("hh:nn:ss"), RoundToSecond(left));
        return s;
    }
    // Nothing is remembered here, so the caller has to clear the end; the same end would expire
    // again at the next tick.
    s.action = MiniTimerSecond::Expired;
    s.message = lastMessage.isEmpty() ? text(5012) : lastMessage;
    return s;
}

namespace
{
const QString MiniTimerSection = QStringLiteral("Mini-Timer");
const QString ItemsSection = QStringLiteral("Mini-Timer.cbbMeldung_Items");
} // namespace

MiniTimerStored LoadMiniTimerStored(const TMemIniFile &ini)
{
    MiniTimerStored s;
    s.timer = ini.ReadString(MiniTimerSection, QStringLiteral("edtTimer_Text"), s.timer);
    s.text =
        ini.ReadString(MiniTimerSection, QStringLiteral("cbbMeldung_Text"), QString()).left(MiniTimerMessageLength);
    // The limit keeps a wrong count in the file harmless to the loop: 500 reads Item0 to Item19, a
    // negative one reads nothing.
    const int count =
        qBound(0, ini.ReadInteger(ItemsSection, QStringLiteral("Count"), 0), MiniTimerRecentMessages);
    for (int i = 0; i < count; ++i) {
        const QString item =
            ini.ReadString(ItemsSection, QStringLiteral("Item%1").arg(i), QString()).trimmed();
        if (!item.isEmpty())
            s.items << item.left(MiniTimerMessageLength);
    }
    return s;
}

void SaveMiniTimerStored(TMemIniFile &ini, const MiniTimerStored &s)
{
    ini.WriteString(MiniTimerSection, QStringLiteral("edtTimer_Text"), s.timer);
    ini.WriteString(MiniTimerSection, QStringLiteral("cbbMeldung_Text"), s.text);
    // Without erasing, a list shortened from 5 to 3 would leave Item3 and Item4 behind. The main
    // section is not erased, because it also holds keys of the clock window.
    ini.EraseSection(ItemsSection);
    ini.WriteInteger(ItemsSection, QStringLiteral("Count"), int(s.items.size()));
    for (int i = 0; i < s.items.size(); ++i)
        ini.WriteString(ItemsSection, QStringLiteral("Item%1").arg(i), s.items[i]);
}
