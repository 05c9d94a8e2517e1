/*
 * Computes a chain of yearly vacation balances in which the remainder of one row is carried into
 * the next. BuildVacationAccount creates the rows with planned days, corrections and notes, then
 * leaves the arithmetic to RefreshVacationAccount, which can also be called alone after a row was
 * edited. The rows must stay in ascending order of year, since the carry runs through them in list
 * order.
 */
#include "protocol/VacationAccount.h"

#include <QFileInfo>

#include "foundation/Format.h"
#include "foundation/Texts.h"
#include "protocol/YearGrid.h"

namespace
{

// Spaces and underscores are dropped first, so "_3_" counts as 3. Empty text or "2,5" gives 0 with
// ok false.
int number(const QString &text, bool &ok)
{
    QString t = text;
    t.remove(u' ').remove(u'_');
    const int n = t.toInt(&ok);
    return ok ? n : 0;
}

int vacationDays(const DayKindYear &kinds)
{
    int n = 0;
    for (int m = 1; m <= 12; ++m)
        for (int s = 1; s <= 37; ++s)
            n += kinds[m][s] == u'U';
    return n;
}

} // namespace

bool VacationAccount::remainderOf(int year, QString &remainder) const
{
    for (const VacationRow &r : rows)
        if (r.year == year) {
            remainder = r.remainder;
            return true;
        }
    return false;
}

// Loaded kinds win over the file, so unsaved marks count. The file check spares building a whole
// year grid when there is nothing to read.
int PlannedVacationDays(int year, const QList<LoadedYearKinds> &loaded)
{
    for (const LoadedYearKinds &l : loaded)
        if (l.year == year && l.kinds)
            return vacationDays(*l.kinds);
    if (!QFileInfo::exists(YearFilePath(year)))
        return 0;
    DayKindYear kinds{};
    LoadYearKinds(year, kinds);
    return vacationDays(kinds);
}

VacationAccount BuildVacationAccount(const VacationAccountInput &in)
{
    VacationAccount a;
    if (in.startYear <= 0)
        return a;
    // Start year 2022 with today in 2024 gives rows for 2023, 2024 and 2025; a start year after
    // today's year gives none.
    for (int y = in.startYear + 1; y <= in.todayYear + 1; ++y) {
        VacationRow r;
        r.year = y;
        r.planned = QString::number(PlannedVacationDays(y, in.loaded));
        if (const VacationCorrection *c = in.corrections.find(y)) {
            r.correction = c->correction;
            r.note = c->note;
        }
        a.rows.append(r);
    }
    RefreshVacationAccount(a, in);
    return a;
}

void RefreshVacationAccount(VacationAccount &a, const VacationAccountInput &in)
{
    bool ok = false;
    const int allowance = number(in.allowance, ok);
    a.allowance = ok ? in.allowance.trimmed() : QStringLiteral("0");
    int carry = number(in.carried, ok);
    a.carried = ok ? in.carried.trimmed() : QStringLiteral("0");
    for (VacationRow &r : a.rows) {
        int planned = 0;
        bool loaded = false;
        for (const LoadedYearKinds &l : in.loaded)
            if (l.year == r.year && l.kinds) {
                planned = vacationDays(*l.kinds);
                loaded = true;
            }
        // A year that is not loaded keeps the planned days already in its row; no file is read
        // again here.
        if (!loaded) {
            planned = number(r.planned, ok);
            if (!ok)
                planned = 0;
        }
        r.planned = QString::number(planned);
        r.carried = QString::number(carry);
        const int correction = number(r.correction, ok);
        // A zero or unreadable correction is shown as an empty field and counts 0.
        r.correction = ok && correction != 0 ? QString::number(correction) : QString();
        r.allowance = QString::number(allowance);
        // With 5 carried, correction -2 and allowance 30 the credit is 33; 28 planned days leave 5
        // for the next row.
        const int credit = carry + correction + allowance;
        r.credit = QString::number(credit);
        const int remainder = credit - planned;
        r.remainder = QString::number(remainder);
        r.carriedRed = carry < 0;
        r.correctionRed = correction < 0;
        r.creditRed = credit < 0;
        r.remainderRed = remainder < 0;
        // Must come after the red flags, which still need the amount carried into this row.
        carry = remainder;
    }
}

QString VacationHtmlFileName(const VacationAccount &a)
{
    if (a.rows.isEmpty())
        return QString();
    return Format(QStringLiteral("%s_%d-%d.html"), {text(3565), a.rows.first().year, a.rows.last().year});
}
