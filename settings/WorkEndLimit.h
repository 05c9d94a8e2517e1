#pragma once
// The daily end-of-work limit: once a day, when the worked time passes the daily maximum
// or the clock passes the time after which no work is done, the end-of-work action runs.
//
// The memory of the last run is a date ("yyyy-mm-dd"), so a change of the user's date
// format never lets the action run twice on one day; a memory in the older form (the date
// in the date format of the time) is still read. Times are compared in whole seconds.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "foundation/DateTime.h"

class SettingsStore;

class WorkEndLimit
{
public:
    enum class Outcome { NotReached, DoneToday, Reached };
    struct Result {
        Outcome outcome = Outcome::NotReached;
        // Settings whose time could not be read and that count as off; each is named once
        // until its text changes.
        QStringList newlyUnreadable;
    };

    // The check of one minute: netWorked is the day's worked time, dateFormat the user's
    // date format (for a memory in the older form).
    Result Check(const SettingsStore &settings, TDateTime now, TDateTime netWorked,
                 const QString &dateFormat);

    // The memory text of a day, and whether memory names day.
    static QString MemoryText(TDateTime day);
    static bool RanOn(const QString &memory, TDateTime day, const QString &dateFormat);
    // A limit time "hh:nn" (with the regional time separator or ":") in whole seconds;
    // false when it cannot be read.
    static bool ReadLimit(const QString &text, qint64 &seconds);

    // A limit whose stored text could not be read (edit, the text as stored) counts as off
    // until the user types a new time into it.
    void MarkUnreadable(const QString &edit, const QString &storedText)
    {
        m_unreadable.insert(edit, storedText);
    }
    void ClearUnreadable(const QString &edit) { m_unreadable.remove(edit); }
    void ClearUnreadable() { m_unreadable.clear(); }
    // The text an unreadable limit was loaded with, else current.
    QString UnreadableText(const QString &edit, const QString &current) const
    {
        return m_unreadable.value(edit, current);
    }

private:
    QSet<QString> m_reported;             // "name=text" of unreadable values already named
    QHash<QString, QString> m_unreadable; // edit -> the unreadable text it was loaded with
};
