#pragma once
// Past months' files as the analysis and the clean-up read them, each read once. A run over
// years reads a month file for each of its months, and the next run the same ones again;
// what a file gave is kept and handed out again while the file is the one read: a month is
// read again once another file stands in its place or it was written since (its device,
// inode, size or times differ), or the date and number formats changed. A file written in
// the last seconds may be written again within the same tick of the file system's clock,
// which leaves its times as they were: its text is kept and compared instead.

#include <QByteArray>
#include <QHash>
#include <QString>

#include "activities/Analysis.h"

class TMonthFileDays
{
public:
    // The days of the month's file as analysis::ReadMonthFileDays reads them. Not read when
    // the month has no file or it cannot be opened (text 103 is shown for each such read).
    // Shows messages: called on the window thread.
    analysis::Protocol::Month Read(int Year, int Month);
    // Months read from their file's text so far (not handed out again).
    int MonthsRead() const { return m_monthsRead; }

    // The identity of a file on disk; all zero when it cannot be asked for.
    struct Stamp {
        qint64 device = 0, inode = 0, size = 0, modified = 0, changed = 0; // times in ns
        bool operator==(const Stamp &) const = default;
    };

private:
    struct Entry {
        QString path, formats;
        Stamp stamp;
        // Written long enough before it was read for its stamp to tell every later write;
        // until then the text read is kept to be compared.
        bool settled = false;
        QByteArray text;
        analysis::Protocol::Month days;
    };
    QHash<int, Entry> m_months;
    int m_monthsRead = 0;
};
