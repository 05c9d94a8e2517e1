#pragma once
// The nine clean-up actions of the records: rows without information go, gaps within a day
// become breaks, equal neighbours are merged, each day's first and last period are lined
// up with the protocol's begin and end of work, and the durations are computed. They work
// on the rows of TActivityLog and "today" and never save; each marks the records.
//
// Actions 1 to 6 leave the last row (the running activity) alone; only action 6 may merge
// it into the row before it.

#include <QList>
#include <QString>

#include "activities/ActivityLog.h"

// What action 7 reads of the protocol: each day's begin and end of work of a month. The
// program answers the current month from the protocol window's model and past months from
// their month files, without switching the window's pages; tests answer from a table.
class TProtocolDays
{
public:
    struct Day {
        QString begin, end; // as the protocol shows them ("8:00", "17:30"); empty when none
        bool operator==(const Day &) const = default;
    };
    virtual ~TProtocolDays() = default;
    // Brings today's row of the current month up to date before the days are read.
    virtual void RefreshToday(TDateTime Today) { (void)Today; }
    // The days of a month, day 1 first; empty when the month has no protocol.
    virtual QList<Day> Month(int Year, int Month) = 0;
};

namespace cleanup
{

// The number of actions in the list, and the text of the first (the others follow it).
inline constexpr int ActionCount = 9;
inline constexpr int FirstActionText = 2840;

// Runs the action of list index Index (0 .. 8; 8 runs actions 4 to 8), then finds the
// current activity's begin again. Nothing for an index outside the list. Protocol may be
// null: action 7 then does nothing.
void RunCleanupAction(TActivityLog &Log, int Index, TDateTime Today, TProtocolDays *Protocol);
// Action Kind + 1 (Kind 0 .. 7) alone, marking the records.
void CleanupRecords(TActivityLog &Log, int Kind, TDateTime Today, TProtocolDays *Protocol);

} // namespace cleanup
