#include "foundation/CellTimes.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QModelIndex>
#include <QRegularExpression>
#include <cmath>

#include "foundation/FieldHint.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/Texts.h"
#include "foundation/TypedFields.h"

namespace
{

CellTimeReading refuseDecimal(const QString &shown, qint64 maxSeconds)
{
    CellTimeReading r;
    r.refused = true;
    const qint64 hundredths = qRound64(double(maxSeconds) / 36.0);
    r.reason = Format(text(2682), {shown, QStringLiteral("%1%2%3")
                                              .arg(hundredths / 100)
                                              .arg(FormatSettings.DecimalSeparator)
                                              .arg(hundredths % 100, 2, 10, QChar(u'0'))});
    return r;
}

// Decimal hours rounded to the minute (half a minute up); -1 when out of any range.
qint64 decimalSeconds(const QString &whole, const QString &fraction)
{
    const double hours = (whole.isEmpty() ? 0.0 : whole.toDouble()) +
                         (fraction.isEmpty() ? 0.0 : (QStringLiteral("0.") + fraction).toDouble());
    if (!std::isfinite(hours))
        return -1;
    return qint64(std::floor(hours * 60.0 + 0.5 + 1e-9)) * 60;
}

} // namespace

CellTimeReading ReadCellTime(const QString &text, CellTimeKind kind, qint64 maxSeconds)
{
    const QString t = text.trimmed();
    CellTimeReading r;
    if (t.isEmpty()) {
        r.empty = true;
        return r;
    }
    const int maxHours = int(maxSeconds / 3600);
    if (kind != CellTimeKind::DecimalHours || t.contains(u':') || t.contains(FormatSettings.TimeSeparator)) {
        // Hours and minutes as every time field reads them; a decimal cell takes "8:00" too.
        const WholeTime w = ReadWholeTime(t, TimeKindOf(kind == CellTimeKind::MinutesFirst ? 1 : 2, maxHours,
                                                        false, FormatSettings.TimeSeparator));
        if (!w.valid) {
            r.refused = true;
            r.reason = w.reason;
            return r;
        }
        r.seconds = qint64(w.hours) * 3600 + qint64(w.minutes) * 60;
        return r;
    }
    // Decimal hours: either mark, rounded to the minute as the cell shows hundredths; digits
    // alone are hours, three or four of them hours and hundredths ("0750" is 7,50, as the
    // cell's places always read them).
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]{1,4}$"));
    static const QRegularExpression decimal(QStringLiteral("^([0-9]{0,2})[.,]([0-9]{1,6})$"));
    qint64 seconds = -1;
    if (digitsOnly.match(t).hasMatch()) {
        const int n = t.toInt();
        seconds = t.size() <= 2 ? qint64(n) * 3600
                                : decimalSeconds(QString::number(n / 100),
                                                 QStringLiteral("%1").arg(n % 100, 2, 10, QChar(u'0')));
    } else if (const auto m = decimal.match(t); m.hasMatch()) {
        seconds = decimalSeconds(m.captured(1), m.captured(2));
    }
    if (seconds < 0 || seconds > maxSeconds)
        return refuseDecimal(t, maxSeconds);
    r.seconds = seconds;
    return r;
}

void ShowCellRefusal(QAbstractItemView *view, const QModelIndex &index, const QString &reason)
{
    if (!view)
        return;
    // The grid is the field: the focus comes back to it when the cell's editor closes.
    ShowFieldHint(view, reason);
    // The note stands beside the grid; it belongs beside the cell.
    const QRect cell = view->visualRect(index);
    if (!cell.isValid())
        return;
    for (QLabel *hint :
         view->findChildren<QLabel *>(QStringLiteral("lblFieldHint"), Qt::FindDirectChildrenOnly))
        if (hint->isVisible())
            hint->move(view->viewport()->mapToGlobal(cell.topRight() + QPoint(4, 0)));
}
