/*
 * Converts the list of planned activities between file bytes and rows of text cells, and answers
 * what callers ask about those rows: their sort order, whether a typed cell may stand, which
 * reminders are due and which rows a deletion takes. Cells stay text throughout; dates and times
 * are read afresh by ReadPlanDate and ReadPlanTime, with the date format passed in. No list is
 * kept between calls, so the caller owns the rows and applies the returned indices itself.
 * DuePlanRows relies on the date order that PlanSortOrder yields.
 */
#include "activities/PlanList.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "foundation/Codec1252.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FolderFile.h"
#include "foundation/SafeFile.h"

QString PlanFileName(const QString &userDir)
{
    return userDir + QStringLiteral("Aktivitäten.pln");
}

QString OldPlanFileName(const QString &userDir)
{
    return userDir + QStringLiteral("Aktivitäten.plan");
}

bool RenameOldPlanFile(const QString &userDir)
{
    const QString oldName = OldPlanFileName(userDir);
    const QString newName = PlanFileName(userDir);
    // QFileInfo::exists follows links and is false for a dangling one, so the link test makes such
    // a name count as taken too.
    if (!QFileInfo::exists(oldName) || QFileInfo::exists(newName) || QFileInfo(newName).isSymLink())
        return false;
    // QFile::rename never replaces an existing file, so a ".pln" made meanwhile is kept.
    return QFile::rename(oldName, newName);
}

QString PlanCell(const PlanRow &row, int col)
{
    // Any column outside the row reads as empty, so callers may pass short rows or a negative
    // column without checking first.
    return col >= 0 && col < row.size() ? row.at(col) : QString();
}

bool IsEmptyPlanRow(const PlanRow &row)
{
    return std::all_of(row.begin(), row.end(), [](const QString &c) { return c.isEmpty(); });
}

namespace
{
// A field holds no TAB and no line break: they would shift the columns or split the row.
QString fieldText(QString text)
{
    // Each character is replaced singly, so the length stays the same and a CR LF becomes two
    // spaces.
    for (QChar &c : text)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return text;
}
} // namespace

QByteArray PlanFileBytes(const QList<PlanRow> &rows)
{
    QList<PlanRow> lines = rows;
    // A header alone gains one blank row; with no rows at all, the header line comes out blank as
    // well.
    while (lines.size() < 2)
        lines.append(PlanRow(plan::Columns));
    QByteArray bytes;
    for (const PlanRow &row : lines) {
        QStringList cells;
        for (const QString &c : row)
            cells << fieldText(c);
        // Only short rows are filled up; cells beyond the seventh are written too.
        while (cells.size() < plan::Columns)
            cells << QString();
        bytes += cp1252::encode(cells.join(u'\t'));
        bytes += "\r\n";
    }
    return bytes;
}

QList<PlanRow> ParsePlanFile(const QByteArray &bytes)
{
    QList<PlanRow> rows;
    QString textAll = cp1252::decode(bytes);
    // Unifying the line ends first lets files with bare LF load as well; a stray CR left inside a
    // line is removed from its cell below.
    textAll.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = textAll.split(u'\n');
    // The break after the last line leaves one empty piece, which would otherwise become an extra
    // blank row. Empty input ends up with no rows this way.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString &line : lines) {
        PlanRow row = line.split(u'\t');
        for (QString &c : row)
            c.remove(u'\r');
        while (row.size() < plan::Columns)
            row << QString();
        rows << row;
    }
    return rows;
}

std::optional<QList<PlanRow>> ReadPlanFile(const QString &fileName, QString *why)
{
    // An unreadable file gives nullopt, whereas an empty one gives an empty list, so callers can
    // tell the two apart.
    QByteArray bytes;
    // Plans of a few years take some kilobytes.
    if (ReadFolderFile(fileName, 16 * 1024 * 1024, bytes, why) != FolderFileRead::Read)
        return std::nullopt;
    return ParsePlanFile(bytes);
}

bool WritePlanFile(const QString &fileName, const QList<PlanRow> &rows, QString *error)
{
    return WriteFileSafely(fileName, PlanFileBytes(rows), error);
}

bool ReadPlanDate(const QString &text, const QString &dateFormat, TDateTime &date)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && TryStrToDateFmt(dateFormat, t, date);
}

bool ReadPlanTime(const QString &text, int &minutes)
{
    // Both parts need two digits: "08:30" gives 510, "8:30" is refused. On failure minutes keeps
    // its former value.
    static const QRegularExpression form(QStringLiteral("^([0-9]{2}):([0-9]{2})$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const int h = m.captured(1).toInt(), n = m.captured(2).toInt();
    if (h > 23 || n > 59)
        return false;
    minutes = h * 60 + n;
    return true;
}

QString PlanTimeText(int minutes)
{
    // Hours are not wrapped, so the caller keeps minutes within 0..1439: 510 gives "08:30", but
    // 1500 would give "25:00".
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QChar(u'0'))
        .arg(minutes % 60, 2, 10, QChar(u'0'));
}

QList<int> PlanSortOrder(const QList<PlanRow> &rows, const QString &dateFormat)
{
    // The dates are parsed once per row here, not again in every comparison of the sort.
    struct Key {
        TDateTime date;
        QString start, end;
    };
    QList<Key> keys;
    keys.reserve(rows.size());
    for (const PlanRow &r : rows) {
        TDateTime d = 0;
        if (!ReadPlanDate(PlanCell(r, plan::colDate), dateFormat, d))
            d = 0;
        keys.append({Int(d), PlanCell(r, plan::colStart), PlanCell(r, plan::colEnd)});
    }
    QList<int> order(rows.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indices are sorted, not rows: order[0] is the index of the row that comes first. Comparing
    // times as text works because of the leading zeros ("09:00" before "10:00"); an empty start
    // precedes any other.
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        const Key &x = keys.at(a), &y = keys.at(b);
        if (x.date != y.date)
            return x.date < y.date;
        if (x.start != y.start)
            return x.start < y.start;
        return x.end < y.end;
    });
    return order;
}

int CheckPlanCell(int col, const QString &text, const QString &dateFormat)
{
    switch (col) {
    case plan::colDate: {
        TDateTime d = 0;
        return ReadPlanDate(text, dateFormat, d) ? 0 : 8130;
    }
    case plan::colStart:
    case plan::colEnd:
    case plan::colDuration: {
        int m = 0;
        return ReadPlanTime(text, m) ? 0 : 8131;
    }
    case plan::colReminder: {
        const QString t = text.trimmed();
        if (t.isEmpty() || t == plan::Reminded)
            return 0;
        // The pattern keeps out signs and inner blanks before the number is compared: "120"
        // passes, "121" and "-5" give 8132.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
        return digits.match(t).hasMatch() && t.toInt() <= 120 ? 0 : 8132;
    }
    default:
        return 0;
    }
}

QList<int> DuePlanRows(const QList<PlanRow> &rows, TDateTime now, const QString &dateFormat)
{
    QList<int> due;
    // Whole milliseconds are compared, since a time of day held as a fraction of a day could miss
    // the exact minute by rounding.
    const qint64 nowMs = Round(now * double(MSecsPerDay));
    const qint64 tomorrow = qint64(Int(now)) + 1;
    for (int r = 0; r < rows.size(); ++r) {
        const PlanRow &row = rows.at(r);
        const QString lead = PlanCell(row, plan::colReminder).trimmed();
        if (lead.isEmpty() || lead == plan::Reminded)
            continue;
        TDateTime date = 0;
        int start = 0;
        if (!ReadPlanDate(PlanCell(row, plan::colDate), dateFormat, date) ||
            !ReadPlanTime(PlanCell(row, plan::colStart), start))
            continue;
        bool ok = false;
        const uint minutes = lead.toUInt(&ok);
        const qint64 day = qint64(Int(date));
        if (ok && minutes < uint(MinsPerDay)) {
            // The lead may exceed the start and reach into the day before: start 00:10 with lead
            // 30 gives -20 minutes, which is 23:40 of the previous day.
            const qint64 dueMs = day * MSecsPerDay + (qint64(start) - qint64(minutes)) * 60000;
            if (nowMs >= dueMs) {
                due << r;
                continue;
            }
        }
        // Leads stay below 24 hours, so an entry after tomorrow cannot be due yet, nor can later
        // ones in a date-ordered list. In an unsorted list, due rows behind this one would be
        // missed.
        if (day > tomorrow)
            break;
    }
    return due;
}

bool PlanRowMatches(const PlanDeleteFilter &filter, const PlanRow &row, TDateTime today,
                    const QString &dateFormat)
{
    TDateTime date = 0;
    // This comes before the range is looked at, so even AllDates leaves out a row whose date does
    // not read.
    if (!ReadPlanDate(PlanCell(row, plan::colDate), dateFormat, date))
        return false;
    // Times of day are cut off so that whole days are compared; otherwise today's rows would count
    // as past.
    date = Int(date);
    today = Int(today);
    bool dateOk = false;
    switch (filter.range) {
    case PlanDeleteFilter::AllDates:
        dateOk = true;
        break;
    case PlanDeleteFilter::FixedPeriod:
        // The three flags add up: past and today together take everything up to today, and with
        // none set no row matches.
        dateOk = (filter.past && today > date) || (filter.today && today == date) ||
                 (filter.future && today < date);
        break;
    case PlanDeleteFilter::FlexiblePeriod:
        dateOk = Int(filter.from) <= date && date <= Int(filter.to);
        break;
    }
    if (!dateOk)
        return false;
    switch (filter.data) {
    case PlanDeleteFilter::AllRows:
        return true;
    case PlanDeleteFilter::Reminded:
        return PlanCell(row, plan::colReminder) == plan::Reminded;
    case PlanDeleteFilter::WithActivity:
        return PlanCell(row, plan::colActivity) == filter.activity;
    }
    return false;
}
