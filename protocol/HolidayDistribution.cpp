/*
 * Counts on which weekdays and in which months the active holidays fall, and turns the counts into
 * clipboard text or an HTML page. The constructor lays down the labelled rows, and Compute widens
 * them by one column a year and appends a row for each active holiday. The counts live as text in
 * the cells themselves: increment reads a cell back, adds one and writes it again, and the sums
 * are read from the same cells. WriteDistributionPage takes a computed table, since the page's
 * title and file name use the years stored in it.
 */
#include "protocol/HolidayDistribution.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"

namespace
{

QString groupLabel(int id)
{
    return u'[' + text(id) + u']';
}

QString htmlEscape(const QString &s)
{
    return s.toHtmlEscaped();
}

} // namespace

DistributionTable::DistributionTable()
{
    // Starts as 24 empty strings; row 0 stays unlabelled because it holds the column headings.
    QStringList labels(FixedRows);
    labels[RowWeekdays] = groupLabel(4164);
    for (int d = 1; d <= 5; ++d)
        labels[1 + d] = DayNames[d];
    labels[RowWeekend] = groupLabel(4165);
    labels[8] = DayNames[6];
    labels[9] = DayNames[7];
    labels[RowMonths] = groupLabel(4166);
    for (int m = 1; m <= 12; ++m)
        labels[RowMonths + m] = MonthNames[m];
    labels[RowHolidays] = groupLabel(4167);
    for (const QString &label : labels)
        m_cells.append({label, QString(), QString()});
    // Compute inserts the year columns at index 1, which pushes these two headings to the right
    // end of the row.
    m_cells[0][1] = text(2628);
    m_cells[0][2] = text(2629);
}

void DistributionTable::increment(int row, int column)
{
    bool ok = false;
    // An empty cell does not parse and counts as 0, so the first hit writes "1".
    const int v = cell(row, column).toInt(&ok);
    setCell(row, column, QString::number((ok ? v : 0) + 1));
}

// Starts again from a fresh table, so a second call does not add to old counts. With end before
// start only the labels and the stored years remain.
void DistributionTable::Compute(const HolidaySelection &s, int start, int end)
{
    *this = DistributionTable();
    startYear = start;
    endYear = end;
    if (end < start)
        return;
    const int years = end - start + 1;
    // Every row must grow alike: columnCount() looks at the first row only, and sumColumn() is
    // derived from it. 1965 to 2008 gives 44 year columns, 47 in all, with the sum at index 45.
    for (QStringList &row : m_cells)
        for (int i = 0; i < years; ++i)
            row.insert(1 + i, QString());
    for (int i = 0; i < years; ++i) {
        const int y = start + i;
        setCell(0, 1 + i, QString::number(y));
        if (IsLeapYear(y))
            setCell(RowHolidays, 1 + i, text(4169));
    }
    const int country = s.country;
    for (int n = 0; n <= HolidayCount(country); ++n) {
        if (!IsHolidayActive(s, country, n))
            continue;
        QStringList row(columnCount());
        row[0] = HolidayName(s, country, n);
        m_cells.append(row);
        const int r = rowCount() - 1;
        for (int i = 0; i < years; ++i) {
            const int y = start + i, column = 1 + i;
            // Years outside 1800 to 2199 keep empty cells but still count in the divisor of the
            // average.
            if (y < 1800 || y >= 2200)
                continue;
            bool inYear = false;
            const HolidayDate d = HolidayDateOf(s, country, y, n, &inYear);
            if (!d || (country == CountryUSA && !inYear))
                continue;
            const QString shown = FormatHolidayDate(*d);
            setCell(r, column, shown);
            bool duplicate = false;
            // Two holidays on the same date both show it, but the day is counted once, for the
            // earlier row.
            for (int earlier = FixedRows; earlier < r && !duplicate; ++earlier)
                duplicate = cell(earlier, column) == shown;
            if (duplicate)
                continue;
            const int wd = DayOfWeekIso(*d);
            increment(wd <= 5 ? 1 + wd : wd + 2,
                      column); // Monday row 2 .. Friday row 6, Saturday 8, Sunday 9
            // The group rows carry subtotals: weekdays plus weekend equals the months row in each
            // year's column.
            increment(wd <= 5 ? RowWeekdays : RowWeekend, column);
            increment(RowMonths + MonthOf(*d), column);
            increment(RowMonths, column);
        }
    }
    // Stops before the holidays row, whose cells hold leap year marks instead of counts. Rows
    // without a hit keep sum and average empty.
    for (int r = 1; r < RowHolidays; ++r) {
        int sum = 0;
        for (int i = 0; i < years; ++i)
            sum += cell(r, 1 + i).toInt();
        if (sum < 1)
            continue;
        setCell(r, sumColumn(), QString::number(sum));
        // The cast avoids integer division: 3 days over 2 years average 1.5, not 1.
        setCell(r, sumColumn() + 1, Format(QStringLiteral("%3.2f"), {double(sum) / years}));
    }
}

QString DistributionTable::CopyText() const
{
    QString out;
    for (const QStringList &row : m_cells)
        out += row.join(u'\t') + QStringLiteral("\r\n");
    return out;
}

QString DistributionTable::Html(const QString &title) const
{
    QString out = QStringLiteral("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" "
                                 "content=\"text/html; charset=windows-1252\">\r\n<title>") +
                  htmlEscape(title) + QStringLiteral("</title>\r\n</head>\r\n<body>\r\n") +
                  QStringLiteral("<table border=\"1\" cellpadding=\"1\">\r\n<caption>") +
                  htmlEscape(text(4168)) + QStringLiteral("</caption>\r\n");
    for (int r = 0; r < rowCount(); ++r) {
        const bool group = IsGroupRow(r);
        out += group ? QStringLiteral("<tr bgcolor=\"#A0A0A0\">") : QStringLiteral("<tr>");
        for (int c = 0; c < columnCount(); ++c) {
            // Escaped before the placeholder and the bold tags go in, so that this markup itself
            // is not escaped.
            QString v = htmlEscape(cell(r, c));
            if (v.isEmpty())
                v = QStringLiteral("&nbsp;");
            else if (group || r == 0 || c == sumColumn())
                v = QStringLiteral("<b>") + v + QStringLiteral("</b>");
            out += QStringLiteral("<td>") + v + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\r\n");
    }
    out += QStringLiteral("</table>\r\n<p>") +
           htmlEscape(Format(text(1217), {ProgramTitle, ProgramVersion})) +
           QStringLiteral("</p>\r\n</body>\r\n</html>\r\n");
    return out;
}

QString DistributionTitle(const HolidaySelection &s, int startYear, int endYear)
{
    return Format(text(4250), {text(4221 + s.country), HolidayRegionText(s), QString::number(startYear),
                               QString::number(endYear)});
}

QString DistributionFileName(const HolidaySelection &s, int startYear, int endYear)
{
    // Hungary gets a fixed code and does not consult the region list.
    const QString region =
        s.country == CountryHU ? QStringLiteral("xy") : RegionCodes(s.country).value(s.region[s.country]);
    return UserDir +
           Format(QStringLiteral("HTML/%s_%s-%s_%d-%d.html"),
                  {QString(text(4167)).remove(u' '), CountryCode(s.country), region, startYear, endYear});
}

bool WriteDistributionPage(const DistributionTable &table, const HolidaySelection &s)
{
    const QString fileName = DistributionFileName(s, table.startYear, table.endYear);
    const QString dir = QFileInfo(fileName).absolutePath();
    // The encoding must match the windows-1252 charset that Html declares in the page head.
    const QByteArray bytes = cp1252::encode(table.Html(DistributionTitle(s, table.startYear, table.endYear)));
    // No write is attempted when the folder cannot be made.
    const bool ok = MakeOwnerOnlyPath(dir) && WriteFileSafely(fileName, bytes);
    if (!ok) {
        ShowMessage(MessageKind::Error, Format(text(107), {fileName}));
        return false;
    }
    // The result of opening the page is not checked; true means the file was written.
    RunProgram(fileName, {}, dir, false);
    return true;
}
