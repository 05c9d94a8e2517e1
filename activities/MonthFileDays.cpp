#include "activities/MonthFileDays.h"

#include <QDateTime>
#include <QFile>
#include <sys/stat.h>

#include "activities/AnalysisProtocol.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FolderFile.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "protocol/MonthFile.h"

namespace
{

TMonthFileDays::Stamp stampOf(const QString &Path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(Path).constData(), &st) != 0)
        return {};
    const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

QByteArray textOf(const QString &Path)
{
    QByteArray bytes;
    // As the month file's own reader: a month holds a few kilobytes.
    ReadFolderFile(Path, 16 * 1024 * 1024, bytes);
    return bytes;
}

// What a month file's days are read with besides the file: the formats of dates, times and
// durations, and the language of the sum and average lines.
QString formats()
{
    const TFormatSettings &f = FormatSettings;
    return QStringList{QString::number(LanguageOffset), DateFormat, f.DateSeparator, f.TimeSeparator,
                       f.DecimalSeparator, f.ShortDateFormat, f.ShortTimeFormat, f.LongTimeFormat,
                       QString::number(f.TwoDigitYearCenturyWindow)}
        .join(u'\n');
}

// Whether a file of Stamp read now has times that change with every later write: its last
// write or change lies further back than the coarsest tick file systems keep times in (two
// seconds). The change time counts too: a modification time can be set back.
bool settledNow(const TMonthFileDays::Stamp &Stamp)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000000;
    return now - qMax(Stamp.modified, Stamp.changed) > 3'000'000'000;
}

} // namespace

analysis::Protocol::Month TMonthFileDays::Read(int Year, int Month)
{
    const int key = Year * 100 + Month;
    QString path;
    // Finding the file also finishes a write that was cut off, as every reader of months does.
    if (!LocateMonthFile(Year, Month, path)) {
        m_months.remove(key);
        return {};
    }
    // The stamp is taken before the file is read: a write after it leaves a stamp that no
    // longer matches, so the month is read again next time.
    const Stamp stamp = stampOf(path);
    const QString now = formats();
    const auto it = m_months.find(key);
    if (it != m_months.end() && stamp != Stamp{} && it->path == path && it->stamp == stamp && it->formats == now) {
        if (it->settled)
            return it->days;
        if (textOf(path) == it->text) {
            it->settled = settledNow(stamp);
            if (it->settled)
                it->text.clear();
            return it->days;
        }
    }
    Entry e{path, now, stamp, settledNow(stamp), {}, {}};
    if (!e.settled)
        e.text = textOf(path);
    e.days = analysis::ReadMonthFileDays(Year, Month);
    ++m_monthsRead;
    if (!e.days.read || stamp == Stamp{}) {
        m_months.remove(key);
        return e.days;
    }
    m_months.insert(key, e);
    return e.days;
}
