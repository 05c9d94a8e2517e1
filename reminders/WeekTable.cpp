/*
 * Turns the figures of a week into a table of styled cells, which the window paints and
 * WeekPageHtml writes as a page. Row 0 holds the headings, rows 1 to 7 the days from Monday, row 8
 * the totals; columns 0 and 1 name the day and the rest hold its times. Selection marks are a
 * separate step on the finished table, so copies and pages can do without them. An invalid colour
 * means that the cell has none of its own.
 */
#include "reminders/WeekTable.h"

#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "protocol/HtmlPage.h"
#include "protocol/YearGrid.h"

namespace
{
const QColor ButtonFace{0xF0, 0xF0, 0xF0};

QString hours(TDateTime value)
{
    return FormatDuration(QStringLiteral("hh:nn"), value);
}

// The row colour of a day: an absence in its own colour, else Saturday and Sunday rows in
// theirs, other rows in the grid's.
QColor rowColour(QChar kind, int row)
{
    static const QString absences = QStringLiteral("HUFRTSKO");
    // The absence comes first, so one on a Saturday shows the absence colour. A kind outside the
    // list is treated like none and falls through to the weekday.
    if (!kind.isNull() && absences.contains(kind))
        return DayKindColor(kind);
    if (row == 6)
        return DayKindColors[1];
    if (row == 7)
        return DayKindColors[2];
    return QColor();
}
} // namespace

QString WeekNumberText(const WeekFigures &figures)
{
    return Format(text(2656), {figures.week});
}

// By the ISO rule a week belongs to the year of its Thursday, day 4. The week from 30 December
// 2024 to 5 January 2025 has its Thursday on 2 January and so counts to 2025.
int WeekYear(const WeekFigures &figures)
{
    return YearOf(figures.days[4].date);
}

QString WeekPageFileName(const WeekFigures &figures)
{
    return Format(QStringLiteral("%s_%d_%s.html"), {text(300), WeekYear(figures), WeekNumberText(figures)});
}

WeekTable WeekOverviewTable(const WeekFigures &f, const QString &dateFormat)
{
    WeekTable t;
    for (int c = 0; c < WeekColumns; ++c)
        for (int r = 0; r < WeekRows; ++r) {
            WeekCell &cell = t.at(c, r);
            // The basic look of all cells is set first; the day loop below then overwrites the
            // background of the value columns only.
            cell.fixed = c < 2 || r == 0;
            cell.right = c >= 2 && r > 0;
            if (cell.fixed || r == 8)
                cell.background = ButtonFace;
            cell.bold = r == 8;
        }
    t.at(0, 0).text = WeekNumberText(f);
    const int headings[] = {2641, 2646, 2647, 2648};
    for (int c = 1; c < WeekColumns; ++c)
        t.at(c, 0).text = text(headings[c - 1]);
    // Day numbers are row numbers as well, so entry 0 of the days is not used. The weekday names
    // are texts 164 to 170.
    for (int d = 1; d <= 7; ++d) {
        const WeekDayRecord &day = f.days[d];
        t.at(0, d).text = FormatDateTime(dateFormat, day.date);
        t.at(1, d).text = text(163 + d);
        t.at(2, d).text = hours(RoundToMinute(day.worked));
        t.at(3, d).text = FormatDateTime(QStringLiteral("hh:nn"), day.planned);
        t.at(4, d).text = hours(RoundToMinute(day.overtime));
        const QColor colour = rowColour(day.kind, d);
        for (int c = 2; c < WeekColumns; ++c)
            t.at(c, d).background = colour;
        // Sunday's values get black text whenever the row has a colour; other days keep the
        // default text colour.
        if (d == 7 && colour.isValid())
            for (int c = 2; c < WeekColumns; ++c)
                t.at(c, d).font = QColor(Qt::black);
    }
    t.at(0, 8).text = text(2628);
    t.at(2, 8).text = hours(RoundToMinute(f.worked));
    // A week's plan, such as 40 hours, passes a day's length, so it is formatted as a duration,
    // not as a time of day like the single days above.
    t.at(3, 8).text = hours(f.planned);
    // The week's overtime: what is left of the plan, turned round.
    t.at(4, 8).text = hours(-RoundToMinute(f.remaining));
    return t;
}

// Must run on a finished table, since it replaces the background of the fixed cells. A row mark
// covers both day columns, a column mark just the heading; values out of range mark nothing.
void MarkWeekSelection(WeekTable &table, int col, int row)
{
    if (row >= 1 && row < WeekRows) {
        table.at(0, row).background = WeekMarkColour;
        table.at(1, row).background = WeekMarkColour;
    }
    if (col >= 2 && col < WeekColumns)
        table.at(col, 0).background = WeekMarkColour;
}

QString WeekPageHtml(const WeekTable &table, const WeekFigures &figures, TDateTime now)
{
    const QString title = text(300) + u' ' + WeekNumberText(figures) + QStringLiteral(" (") +
                          FormatDateTime(QStringLiteral("c"), now) + u')';
    QList<HtmlRow> rows;
    // Goes by rows, the order in which HtmlTable takes them, while the table is addressed by
    // column first. Marks would be carried over too, so the caller passes a table without them.
    for (int r = 0; r < WeekRows; ++r) {
        HtmlRow row;
        for (int c = 0; c < WeekColumns; ++c) {
            const WeekCell &cell = table.at(c, r);
            HtmlCell h;
            h.text = cell.text;
            h.background = cell.background;
            h.font = cell.font;
            h.heading = cell.fixed;
            h.bold = cell.bold;
            h.right = cell.right;
            row << h;
        }
        rows << row;
    }
    return HtmlPageHead(title) + HtmlTable(rows) + HtmlPageFoot();
}
