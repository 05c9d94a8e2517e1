#pragma once
// The mini-timer's rules without its window: the list of recent messages, the completion
// of a typed message from that list, the start and stop report to the clock window, and
// the per-second decision of the running count-down.
//
// The count-down itself lives in the clock window (MiniTimerEnd); the mini-timer window
// is only its control panel and may be closed while the count-down runs.

#include <QString>
#include <QStringList>
#include <optional>

#include "foundation/CommandMessage.h"
#include "foundation/DateTime.h"

inline constexpr int MiniTimerMessageLength = 50;
inline constexpr int MiniTimerRecentMessages = 20;

// A message given at the start: trimmed, it moves to the top of items (an item equal to it
// ignoring case is moved, keeping the others' order; else it is put in front), the list
// is cut to 20, and the text to show becomes the message as typed now. An empty message
// leaves the list alone.
struct RecentMessages {
    QStringList items;
    QString text;
};
RecentMessages TakeRecentMessage(const QStringList &items, const QString &typed);

// The completion of a typed text: the first item whose beginning equals the text ignoring
// case. It replaces the text, with the caret after the typed characters and the rest
// selected.
struct MessageCompletion {
    QString text;
    int caret = 0;     // after the typed characters
    int selection = 0; // the completed tail
};
std::optional<MessageCompletion> CompleteMessage(const QStringList &items, const QString &typed);

// The end of a count-down started at now: now plus the "hh:mm:ss" text. Nothing when the
// text is no duration (then the count-down does not start).
std::optional<TDateTime> MiniTimerEndOf(const QString &countDown, TDateTime now);

// "TIMER_RUN", the end "dd.mm.yyyy hh:nn:ss" (the zero moment when stopped), the message,
// "Started" or "Stopped".
CommandMessage TimerRunMessage(TDateTime end, const QString &message, bool running);

// One second of a running mini-timer (end above 0), decided by the clock window. While
// the splash shows or in presentation mode nothing happens; while time is left the panel
// shows it; at the end the message (text 5012 when none was given) is announced and the
// count-down ends.
struct MiniTimerSecond {
    enum Action { Nothing, Remaining, Expired } action = Nothing;
    QString remaining; // "hh:nn:ss"
    QString message;
};
MiniTimerSecond MiniTimerTick(TDateTime end, TDateTime now, bool splashShowing, bool presentation,
                              const QString &lastMessage);

// What the mini-timer window keeps in section "Mini-Timer" of the settings file: the reset
// value, the message text and the recent messages (in the section "Mini-Timer.cbbMeldung_Items",
// "Count" and "Item0".."ItemN"). The clock window keeps its own two keys in the same
// section; each side writes only its own.
class TMemIniFile;
struct MiniTimerStored {
    QString timer = QStringLiteral("00:10:00");
    QString text;
    QStringList items;
};
MiniTimerStored LoadMiniTimerStored(const TMemIniFile &ini);
void SaveMiniTimerStored(TMemIniFile &ini, const MiniTimerStored &stored);
