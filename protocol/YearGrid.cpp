/*
 * Builds, fills, stores and prints a year as a table with months as columns and weekday slots as
 * rows, beside a kinds model that holds a letter for each day. Filling lays down the plain
 * weekdays first; the year file then adds the stored kinds and the month files the worked times,
 * and this order matters because reading relies on the backgrounds already set. Holiday names live
 * solely in the second line of a cell's hint, from where saving takes them back. Further functions
 * count the kinds, recolour the cells and mark the headings of a selected cell.
 */
#include "protocol/YearGrid.h"
#include "protocol/AbsencePublish.h"
#include "protocol/HtmlPage.h"

#include <QFileInfo>

#include "foundation/Calendar.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/FileCopy.h"
#include "foundation/FolderFile.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"
#include "protocol/DayRows.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthGrid.h"

namespace
{

// Positions in DayKindColors: from ciFirstKind on the colours follow the order of KindLetters.
enum ColorIndex { ciNoDay, ciSaturday, ciSunday, ciToday, ciFirstKind };

bool isNoDay(QChar kind)
{
    return kind.isNull() || kind == QChar(13);
}

// The weekday rule of a day slot: Saturday and Sunday colours, the working day plain.
void weekdayLook(YearGrid::Cell &cell, int slot, QChar &kind)
{
    cell.fontColor = QColor();
    // Slot 1 is a Monday, so 6, 13, 20, 27 and 34 are Saturdays and the multiples of 7 Sundays.
    if (slot % 7 == 6) {
        cell.background = DayKindColors[ciSaturday];
        kind = u'+';
    } else if (slot % 7 == 0) {
        cell.background = DayKindColors[ciSunday];
        cell.fontColor = QColor(Qt::black);
        kind = u'*';
    } else {
        cell.background = QColor();
        kind = u'-';
    }
}

QString dayCellText(const YearGridOptions &options, int slot, TDateTime date)
{
    // The week number wins over the date on Mondays; the other days still get their date if option
    // 10 is set.
    if (options[9] && slot % 7 == 1)
        return Format(text(2656), {WeekOfYear(date)});
    if (options[10])
        return FormatDateTime(DayFormat, date);
    return QString();
}

bool isZeroText(const QString &w)
{
    return w == u"00:00" || w == u"0:00" || w == u"0,00" || w == u"0.00";
}

// The worked times of the month files into column m and its sum row.
void readMonthTimes(YearGrid &grid, int year, int month, bool decimalHours)
{
    MonthGrid monthGrid(MonthGrid::Role::PreviousMonths);
    BuildMonthGrid(monthGrid, year, month);
    const MonthReadOutcome read = ReadPreviousMonthFile(monthGrid, year, month, decimalHours, false);
    if (read.status != MonthReadStatus::Read)
        return;
    // A day's time and the month's total in the display form; the total in "hh:nn", as
    // the month files write theirs.
    const auto converted = [&](const QString &w, bool sum = false) {
        qint64 seconds = 0;
        // A file already in the wanted form needs no conversion.
        if (read.decimalFile == decimalHours || !ReadDurationCell(w, read.decimalFile, seconds))
            return w; // a text that does not convert stays as read
        if (sum && !decimalHours)
            return FormatDuration(QStringLiteral("hh:nn"), double(seconds) / SecsPerDay);
        return DurationCellText(seconds, decimalHours);
    };
    // The slot of day 0, so that adding the day gives its row: in a month starting on a Wednesday
    // it is 2 and day 1 goes to row 3.
    const int offset = DaySlot(year, month, 0);
    for (int d = 1; d <= monthGrid.dayCount(); ++d) {
        const QString w = monthGrid.cell(d, MonthGrid::colWorked).trimmed();
        // Days without worked time keep the text the grid already shows.
        if (w.isEmpty() || isZeroText(w))
            continue;
        grid.setText(month, offset + d, converted(w));
    }
    // The stored sums come in the order pause, absence, worked, planned, overtime.
    if (read.storedSums.size() > 2)
        grid.setText(month, YearGrid::SumRow, converted(read.storedSums[2].trimmed(), true));
}

// The counterpart of readYearFile: "#" for no day, "H-" and the name for a holiday, the letter for
// another stored kind and "-" for the rest. Tabs and line breaks in a name would split the field
// or the line, so they become spaces.
QString field(const DayKindYear &kinds, const YearGrid &grid, int month, int slot)
{
    const QChar kind = kinds[month][slot];
    if (isNoDay(kind))
        return QStringLiteral("#");
    if (kind == u'H') {
        QString name = HolidayNameOfCell(grid, month, slot);
        for (QChar &c : name)
            if (c == u'\t' || c == u'\r' || c == u'\n')
                c = u' ';
        return QStringLiteral("H-") + name;
    }
    if (IsStoredDayKind(kind))
        return QString(kind);
    return QStringLiteral("-");
}

} // namespace

static void readYearFile(YearGrid &grid, DayKindYear &kinds, int year, const YearGridOptions &options);

// The result serves two purposes: it is the index of the kind's switch in the options and, less
// one, its offset from ciFirstKind in the colours. 0 means the kind has neither.
int KindFlagIndex(QChar kind)
{
    for (int i = 0; i < 8; ++i)
        if (kind == QChar(KindLetters[i]))
            return i + 1;
    return 0;
}

// An invalid colour means the cell has no background of its own, as on a plain working day.
QColor DayKindColor(QChar kind)
{
    if (isNoDay(kind))
        return DayKindColors[ciNoDay];
    if (kind == u'+')
        return DayKindColors[ciSaturday];
    if (kind == u'*')
        return DayKindColors[ciSunday];
    const int i = KindFlagIndex(kind);
    return i > 0 ? DayKindColors[ciFirstKind + i - 1] : QColor();
}

// Decides by the background alone, so the cell must have been filled before. No background means a
// plain working day, which counts as a day.
bool IsDayCell(const YearGrid &grid, int col, int row)
{
    const QColor back = grid.at(col, row).background;
    if (!back.isValid())
        return true;
    return back != DayKindColors[ciNoDay] && back != SilverColor;
}

// The hint's first line is the date, the second the name. A hint without a line break has no name.
QString HolidayNameOfCell(const YearGrid &grid, int col, int row)
{
    const QString hint = grid.at(col, row).hint;
    const qsizetype br = hint.indexOf(u'\n');
    if (br < 0)
        return QString();
    return hint.mid(br + 1).left(64);
}

// Starts from an empty grid, so texts, hints and colours of a previously shown year are gone.
void BuildYearGrid(YearGrid &grid, DayKindYear &kinds, int year, const YearGridOptions &options,
                   bool readFiles, bool decimalHours)
{
    grid = YearGrid{};
    grid.setText(0, 0, QString::number(year));
    LabelYearGrid(grid);
    grid.at(0, YearGrid::SumRow).bold = true;
    FillYearGrid(grid, kinds, year, options, readFiles, decimalHours);
}

void LabelYearGrid(YearGrid &grid)
{
    for (int s = 1; s <= 37; ++s)
        grid.setText(0, s, ShortDayNames[(s - 1) % 7 + 1]);
    grid.setText(0, YearGrid::SumRow, text(2640));
    for (int m = 1; m <= 12; ++m)
        grid.setText(m, 0, ShortMonthNames[m]);
}

void FillYearGrid(YearGrid &grid, DayKindYear &kinds, int year, const YearGridOptions &options,
                  bool readFiles, bool decimalHours)
{
    for (int m = 1; m <= 12; ++m) {
        grid.setText(m, 0, ShortMonthNames[m]);
        // The offset is at most 6 and a month has at most 31 days, so 37 slots hold every month.
        const int n = DaysInAMonth(year, m);
        const int o = DaySlot(year, m, 0);
        for (int s = 1; s <= YearGrid::SumRow; ++s) {
            YearGrid::Cell &cell = grid.at(m, s);
            cell = YearGrid::Cell{};
            const int d = s - o;
            if (d < 1 || d > n) {
                kinds[m][s] = QChar();
                // The sum row lies past the last possible day, so it ends up in this branch too
                // and gets its own colour.
                cell.background = s == YearGrid::SumRow ? ButtonFaceColor : DayKindColors[ciNoDay];
                continue;
            }
            const TDateTime date = EncodeDate(year, m, d);
            cell.hint = FormatDateTime(DayMonthFormat, date);
            weekdayLook(cell, s, kinds[m][s]);
            cell.text = dayCellText(options, s, date);
        }
    }
    if (readFiles)
        ReadYearIntoGrid(grid, kinds, year, options, decimalHours);
}

// Works on a throwaway grid because readYearFile recognises day cells by their background. The
// month files are not read.
void LoadYearKinds(int year, DayKindYear &kinds)
{
    YearGrid grid;
    BuildYearGrid(grid, kinds, year, YearGridOptions{}, false, false);
    readYearFile(grid, kinds, year, YearGridOptions{});
}

void ReadYearIntoGrid(YearGrid &grid, DayKindYear &kinds, int year, const YearGridOptions &options,
                      bool decimalHours)
{
    readYearFile(grid, kinds, year, options);
    // In the current year the reading stops before the running month; in January lastMonth is 0
    // and none is read.
    const int lastMonth = year == TodayYear ? TodayMonth - 1 : 12;
    for (int m = 1; m <= lastMonth; ++m)
        readMonthTimes(grid, year, m, decimalHours);
}

// Overlays the stored kinds on a grid that FillYearGrid has prepared. A refused read shows its
// reason; other outcomes without data leave the plain weekdays with no message.
static void readYearFile(YearGrid &grid, DayKindYear &kinds, int year, const YearGridOptions &options)
{
    const QString path = YearFilePath(year);
    QByteArray bytes;
    QString why;
    // A year file holds 32 rows of 12 months.
    const FolderFileRead got = ReadFolderFile(path, 1024 * 1024, bytes, &why);
    if (got == FolderFileRead::Read) {
        QStringList lines = cp1252::decode(bytes).split(u'\n');
        for (QString &l : lines)
            if (l.endsWith(u'\r'))
                l.chop(1);
        for (int r = 1; r <= YearGrid::SumRow; ++r) {
            const QStringList fields = r < lines.size() ? lines[r].split(u'\t') : QStringList();
            for (int m = 1; m <= 12; ++m) {
                const QString c = m < fields.size() ? fields[m] : QString();
                YearGrid::Cell &cell = grid.at(m, r);
                if (!IsDayCell(grid, m, r) || r == YearGrid::SumRow || c == u"#" || c == u"-") {
                    cell.fontName.clear();
                    continue;
                }
                if (c.size() == 1 && IsStoredDayKind(c.at(0)) && c != u"H") {
                    kinds[m][r] = c.at(0);
                    const int flag = KindFlagIndex(c.at(0));
                    // The kind is stored whatever the options say; the option decides just whether
                    // its colour is shown.
                    if (options[flag])
                        cell.background = DayKindColor(c.at(0));
                } else if (c.startsWith(u'H')) {
                    kinds[m][r] = u'H';
                    if (options[1])
                        cell.background = DayKindColor(u'H');
                    // Skips the two characters "H-" and puts the name on the second line, where
                    // HolidayNameOfCell looks for it.
                    cell.hint += CRLF + c.mid(2, 64);
                }
            }
        }
    } else if (got == FolderFileRead::Refused) {
        ShowMessage(MessageKind::Error, why);
    }
}

void YearGridHolidayCells::SetHolidayName(int month, int slot, const QString &name)
{
    YearGrid::Cell &cell = m_grid.at(month, slot);
    cell.hint = HolidayHint(cell.hint, name);
}

// Changes the cell's look alone; the kinds model is not touched here.
void YearGridHolidayCells::SetKindColour(int month, int slot, QChar kind)
{
    m_grid.at(month, slot).background = DayKindColor(kind);
}

QString YearFileRelativeName(int year)
{
    return Format(QStringLiteral("%d/Jahresübersicht_%d.txt"), {year, year});
}

// UserDir is joined without a separator, so it has to end with one.
QString YearFilePath(int year)
{
    return UserDir + YearFileRelativeName(year);
}

// Each field is followed by a tab, the last one too; the reader ignores the empty field this
// leaves at the end. The blank line and the program's title after the 37 rows carry no kinds.
QString YearFileText(const YearGrid &grid, const DayKindYear &kinds)
{
    QString out;
    for (int c = 0; c < YearGrid::ColCount; ++c)
        out += grid.text(c, 0) + u'\t';
    out += CRLF;
    for (int s = 1; s <= 37; ++s) {
        // The weekday name, not the cell's text: the window shows the selected day's date
        // there, and other programs read the labels.
        out += ShortDayNames[(s - 1) % 7 + 1] + u'\t';
        for (int m = 1; m <= 12; ++m)
            out += field(kinds, grid, m, s) + u'\t';
        out += CRLF;
    }
    out += CRLF;
    out += Format(text(1217), {ProgramTitle, ProgramVersion});
    return out;
}

// The year file replaces the old one whole (SafeFile): a crash or a full disk leaves the
// previous year file, never a torn one.
bool WriteYearFile(const YearGrid &grid, int year, const DayKindYear &kinds)
{
    // Returns false without a message, unlike a failed write.
    if (SkipDataSave)
        return false;
    QString dir = UserDir + QString::number(year);
    if (!EnsureDirectory(dir, true))
        return false;
    if (!WriteFileSafely(YearFilePath(year), cp1252::encode(YearFileText(grid, kinds)))) {
        ShowMessage(MessageKind::Error, Format(text(102), {YearFileRelativeName(year)}));
        return false;
    }
    return true;
}

// The absence file is published after the year file was written, not when that failed. False can
// therefore also mean that the year file is saved but publishing did not succeed.
bool SaveYearGrid(const YearGrid &grid, int year, const DayKindYear &kinds, double now)
{
    return WriteYearFile(grid, year, kinds) && PublishAbsenceFile(grid, year, kinds, now);
}

// The position in order is the index in the result. CountDayKinds relies on '-' being at 1, and
// WriteYearHtml repeats the same order, so the three must change together. The weekend marks '+'
// and '*' are not counted.
DayKindCounts CountMonthKinds(const DayKindYear &kinds, int month)
{
    DayKindCounts counts{};
    static const char16_t order[9] = {u'H', u'-', u'O', u'K', u'S', u'T', u'R', u'F', u'U'};
    for (int s = 1; s <= 37; ++s)
        for (int i = 0; i < 9; ++i)
            if (kinds[month][s] == QChar(order[i]))
                ++counts[i];
    return counts;
}

// Returns the year's totals and, given a grid, writes each month's absences into its last row.
// Pass null to count without touching a grid. With 20 '-' days, 2 'H' and 3 'U' a month shows 5.
DayKindCounts CountDayKinds(YearGrid *grid, const DayKindYear &kinds)
{
    DayKindCounts total{};
    for (int m = 1; m <= 12; ++m) {
        const DayKindCounts month = CountMonthKinds(kinds, m);
        int absences = 0;
        for (int i = 0; i < 9; ++i) {
            total[i] += month[i];
            if (i != 1)
                absences += month[i];
        }
        if (grid)
            grid->setText(m, YearGrid::RowCount - 1, QString::number(absences));
    }
    return total;
}

// Turns a day back into its plain weekday and returns the new background; text and hint stay.
// Whether the slot holds a day of that month is not checked, so the caller must pass a real day
// cell. Headings and the sum row are left alone.
QColor ResetDayKind(YearGrid &grid, DayKindYear &kinds, int col, int row)
{
    if (col < 1 || col > 12 || row < 1 || row > 37)
        return grid.at(col, row).background;
    YearGrid::Cell &cell = grid.at(col, row);
    weekdayLook(cell, row, kinds[col][row]);
    return cell.background;
}

void ColorYearGrid(YearGrid &grid, const DayKindYear &kinds, const YearGridOptions &options)
{
    for (int m = 1; m <= 12; ++m)
        for (int s = 1; s <= 37; ++s) {
            YearGrid::Cell &cell = grid.at(m, s);
            const QChar kind = kinds[m][s];
            if (isNoDay(kind)) {
                cell.background = DayKindColors[ciNoDay];
                continue;
            }
            const int flag = KindFlagIndex(kind);
            if (flag > 0 && options[flag]) {
                cell.background = DayKindColor(kind);
                cell.fontColor = QColor();
                continue;
            }
            // weekdayLook also yields a kind; it goes into this spare variable because recolouring
            // must not change the model, for instance when a kind's colour is merely switched off.
            QChar weekdayKind;
            weekdayLook(cell, s, weekdayKind);
        }
}

// Prints the grid and a legend and returns what WriteHtmlFile gives back. Heading cells get the
// button colour whatever the grid holds, so a highlighted heading does not reach the page.
QString WriteYearHtml(const YearGrid &grid, const DayKindCounts &counts, int todayMonth, int todaySlot)
{
    const QString year = grid.text(0, 0).left(4);
    const QString title = text(2650) + year;
    QList<HtmlRow> rows;
    for (int r = 0; r < YearGrid::RowCount; ++r) {
        HtmlRow row;
        for (int c = 0; c < YearGrid::ColCount; ++c) {
            const YearGrid::Cell &cell = grid.at(c, r);
            const bool heading = r == 0 || c == 0;
            QColor back = heading ? ButtonFaceColor : cell.background;
            if (c == todayMonth && r == todaySlot && r > 0)
                back = DayKindColors[ciToday];
            row.append({cell.text, back, QColor(), heading});
        }
        rows.append(row);
    }
    QString html = HtmlPageHead(title) + HtmlTable(rows);

    // The legend: every kind's colour with its count, whether the grid shows it or not.
    struct Entry {
        QColor colour;
        QString count;
        int textId;
    };
    // Finds a kind's count by its letter through the same order CountMonthKinds uses.
    const auto kind = [&counts](char16_t k) {
        static const char16_t order[9] = {u'H', u'-', u'O', u'K', u'S', u'T', u'R', u'F', u'U'};
        for (int i = 0; i < 9; ++i)
            if (order[i] == k)
                return QString::number(counts[i]);
        return QString();
    };
    const QList<QList<Entry>> legend = {
        {{DayKindColor(u'H'), kind(u'H'), 1708},
         {DayKindColor(u'U'), kind(u'U'), 1709},
         {DayKindColor(u'F'), kind(u'F'), 1710},
         {DayKindColor(u'R'), kind(u'R'), 1711},
         {DayKindColor(u'T'), kind(u'T'), 1712}},
        {{DayKindColor(u'S'), kind(u'S'), 1713},
         {DayKindColor(u'K'), kind(u'K'), 1714},
         {DayKindColor(u'O'), kind(u'O'), 1715},
         {QColor(Qt::white), kind(u'-'), 2653},
         {DayKindColors[ciToday], QStringLiteral("&nbsp;"), 1706}},
    };
    html += QStringLiteral("<br>\r\n<table border=0>\r\n <tr>\r\n  <th colspan=14>") +
            text(2652).toHtmlEscaped() + QStringLiteral("</th>\r\n </tr>\r\n");
    for (const QList<Entry> &row : legend) {
        html += QStringLiteral(" <tr align=\"center\">\r\n");
        for (const Entry &e : row) {
            // The spacer goes before each entry but the first: five entries of two cells and four
            // spacers make the 14 columns of the legend's heading.
            if (&e != &row.first())
                html += QStringLiteral("  <td width=20></td>\r\n");
            // The count goes in unescaped because the entry for today passes "&nbsp;" as markup;
            // the label is plain text and is escaped.
            html += QStringLiteral("  <td width=20 bgcolor=#") + HtmlColour(e.colour) + u'>' + e.count +
                    QStringLiteral("</td>\r\n  <td align=left>") + text(e.textId).toHtmlEscaped() +
                    QStringLiteral("</td>\r\n");
        }
        html += QStringLiteral(" </tr>\r\n");
    }
    html += QStringLiteral("</table><br>\r\n");
    html += HtmlPageFoot();
    QString name = text(2650);
    name.remove(u' ');
    return WriteHtmlFile(Format(QStringLiteral("%s_%s.html"), {name, year}), html);
}

// Puts back the row label that HighlightGridHeaders may have replaced, then empties h, so a second
// call changes nothing.
void ClearGridHighlight(YearGrid &grid, GridHighlight &h)
{
    if (h.row > 0 && h.row < YearGrid::SumRow) {
        grid.at(0, h.row).background = QColor();
        grid.setText(0, h.row, h.savedRowLabel);
    }
    if (h.col > 0)
        grid.at(h.col, 0).background = QColor();
    h = GridHighlight{};
}

// A cell outside the grid leaves the highlight as it is. Column 0 keeps the highlighted month, and
// row 0 or the sum row keeps the highlighted day row.
void HighlightGridHeaders(YearGrid &grid, int col, int row, GridHighlight &h)
{
    if (col < 0 || col >= YearGrid::ColCount || row < 0 || row >= YearGrid::RowCount)
        return;
    GridHighlight next;
    next.col = col > 0 ? col : h.col;
    next.row = row > 0 && row < YearGrid::SumRow ? row : h.row;
    // Comes after next was worked out, as it empties h, and before the label is saved below;
    // otherwise the replaced text would be kept as the row's own label.
    ClearGridHighlight(grid, h);
    h = next;
    if (h.col > 0)
        grid.at(h.col, 0).background = HighlightColour;
    if (h.row > 0) {
        h.savedRowLabel = grid.text(0, h.row);
        grid.at(0, h.row).background = HighlightColour;
        const QString hint = grid.at(h.col, h.row).hint;
        // The row's heading shows the day's hint in place of the weekday, with date and holiday
        // name joined into one line.
        if (h.col > 0 && !hint.isEmpty())
            grid.setText(0, h.row, QString(hint).replace(QLatin1String("\r\n"), QLatin1String(" ")));
    }
}
