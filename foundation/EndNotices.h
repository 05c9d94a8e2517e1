#pragma once
// What the program's end could not do, told at the next start. Nobody waits for a box at
// the end (the session logs out, a signal ends the program): a box there holds the end,
// and the session kills the program before its other saves ran. So during the end what
// would have been shown is collected, the end goes on, and the texts are kept for the
// next start with the same data folder.

#include <QString>
#include <QStringList>
#include <utility>

#include "foundation/MessageSink.h"

// While it exists, ShowMessage collects the texts instead of showing them.
class HeldMessages
{
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages &) = delete;
    HeldMessages &operator=(const HeldMessages &) = delete;
    QStringList texts() const { return m_texts; }
    // The texts collected so far, which are then no longer held.
    QStringList takeTexts() { return std::exchange(m_texts, {}); }

private:
    QStringList m_texts;
    MessageSinkFn m_previous;
};

// From the program's end on, until the process exits, ShowMessage shows no box (windows
// that close after the end still save): the texts are kept for the next start with the data
// folder userDir, at each KeepHeldForNextStart and when the application object goes.
void HoldMessagesUntilExit(const QString &userDir);
void KeepHeldForNextStart();
// A start after an end in the same process: what was held is kept for this start to tell,
// and messages are shown again.
void EndHoldingMessages();

// Keeps texts for the next start with the data folder userDir: in the file EndNotSaved.txt
// of userDir, or, when that cannot be written (the disk that made the saves fail), in the
// user's own data folder (XDG_DATA_HOME). Texts kept before and not yet told stay. False
// when they could be kept nowhere.
bool KeepForNextStart(const QString &userDir, const QStringList &texts);

// The texts an earlier end kept for userDir, in order; both places are emptied.
QStringList TakeKeptFromLastEnd(const QString &userDir);
