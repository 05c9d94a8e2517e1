/*
 * Makes the saver's decisions as plain functions and two small state machines, none of which
 * touches a window. A record's bytes go through DecodeSaverValues to SaverValuesOf, which chooses
 * captions, formats day fractions and picks one colour for the values. SaverTicks counts the calls
 * since the last record and tells its caller what to send and whether the values are still fresh.
 * SaverWander keeps a target and an edge counter; Begin must set the target before Step and
 * NextTargetIfReached are of use.
 */
#include "companions/saver/SaverLogic.h"

#include <cmath>

#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"

namespace
{
// A window id as xscreensaver writes it: "0x" and hexadecimal digits, or decimal; 0 when
// it is neither.
quintptr windowId(const QString &text)
{
    bool ok = false;
    const QString id = text.trimmed();
    // The explicit base 10 keeps a leading zero from meaning octal: "010" is 10.
    const quintptr window = id.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                                ? quintptr(id.mid(2).toULongLong(&ok, 16))
                                : quintptr(id.toULongLong(&ok, 10));
    return ok ? window : 0;
}
} // namespace

SaverCommand ParseSaverCommandLine(const QStringList &parameters, const QString &hostWindow)
{
    SaverCommand c;
    if (parameters.isEmpty())
        return c;
    const QString first = parameters.first().toUpper().left(16);
    if (!first.startsWith(u'-') && !first.startsWith(u'/'))
        return c;
    // xscreensaver's ways of handing over its window come before the one-letter switches.
    const bool byId = first == QLatin1String("-WINDOW-ID") || first == QLatin1String("--WINDOW-ID");
    if (byId || first == QLatin1String("-ROOT") || first == QLatin1String("--ROOT")) {
        // A missing id reads as an empty string, which converts to 0, so the mode stays End and
        // nothing is started.
        c.window = windowId(byId ? parameters.value(1) : hostWindow);
        if (c.window != 0)
            c.mode = SaverCommand::Hosted;
        return c;
    }
    // Just the character after the dash or slash counts, which is why the long names are caught
    // above: "-WINDOW-ID" would otherwise be taken for "/W". A lone dash or slash has no such
    // character and goes to the default.
    switch (first.size() > 1 ? first.at(1).unicode() : 0) {
    case u'S':
        c.mode = SaverCommand::Show;
        break;
    case u'C':
        c.mode = SaverCommand::Configure;
        break;
    case u'W':
        c.mode = SaverCommand::Resident;
        break;
    default: // "/P" (the preview of the system's dialog) among others: nothing to do
        break;
    }
    return c;
}

QString SaverTimeText(double dayFraction)
{
    if (!std::isfinite(dayFraction))
        dayFraction = 0;
    // trunc cuts toward zero, so -1.25 leaves -0.25 and the absolute value 0.25 is shown as
    // "06:00:00".
    const double fraction = std::fabs(dayFraction - std::trunc(dayFraction));
    // Rounding can reach a whole day: 0.999999999999 gives 86400000 ms, which the remainder turns
    // into "00:00:00" instead of "24:00:00".
    qint64 ms = std::llround(fraction * 86400000.0) % 86400000;
    // Milliseconds are cut, not rounded: 1999 ms still shows one second.
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

namespace
{
// A caption of the main program in either of its languages.
bool isCaption(const QString &caption, int id)
{
    const QString german = Texts().at(id + LanguageGerman);
    const QString english = Texts().at(id + LanguageEnglish);
    return caption == german || caption == english;
}
QString german(int id)
{
    return Texts().at(id + LanguageGerman);
}
} // namespace

SaverValues SaverValuesOf(const tymlink::TTimesRecord &r, const QString &now)
{
    SaverValues v;
    v.captions[RowTime] = german(1306);
    v.captions[RowRest] = german(isCaption(r.DayCaption, 1308) ? 1308 : 1307);
    v.captions[RowWorked] = german(1309);
    v.captions[RowEnd] = german(isCaption(r.EndCaption, 1311) ? 1311 : 1310);
    // The timer's caption is passed on as it came; the other four are replaced by the saver's own.
    v.captions[RowTimer] = r.TimerCaption;
    v.values[RowTime] = now;
    v.values[RowRest] = SaverTimeText(r.DayBalance);
    // SaverTimeText drops a sign, so the minus comes from the record's separate flag.
    v.values[RowWorked] =
        (r.NetWorkedNegative ? QStringLiteral("- ") : QString()) + SaverTimeText(r.NetWorked);
    v.values[RowEnd] = SaverTimeText(r.EndTime);
    v.values[RowTimer] = SaverTimeText(r.TimerRemaining);
    // The alarm wins when both flags are set.
    if (r.Alarm)
        v.color = QColor(0x80, 0, 0); // maroon
    else if (r.PastClosing)
        v.color = QColor(0xFF, 0xFF, 0x50); // light yellow
    else
        v.color = QColor(0, 0x80, 0); // green
    return v;
}

std::optional<SaverValues> DecodeSaverValues(const QByteArray &record, const QString &now)
{
    const std::optional<tymlink::TTimesRecord> r = tymlink::TTimesRecord::decode(record);
    if (!r)
        return std::nullopt;
    return SaverValuesOf(*r, now);
}

int ValuesPanelHeight(const std::array<bool, SaverRowCount> &visible, int rowHeight)
{
    int height = 0;
    for (bool shown : visible)
        if (shown)
            height += rowHeight;
    return height;
}

QString SaverStateText(SaverState state)
{
    switch (state) {
    case SaverState::Active:
        return QStringLiteral("Bildschirmschoner aktiv");
    case SaverState::Off:
        return QStringLiteral("Bildschirmschoner aus");
    case SaverState::WithTime:
        return QStringLiteral("Bildschirmschoner mit Zeit");
    // WithoutTime shares the return after the switch, so every path gives a text.
    case SaverState::WithoutTime:
        break;
    }
    return QStringLiteral("Bildschirmschoner ohne Zeit");
}

void SaverTicks::Start(bool valuesExpected)
{
    m_ticks = 0;
    m_fresh = valuesExpected;
}

void SaverTicks::RecordArrived()
{
    m_ticks = 0;
    m_fresh = true;
}

SaverTicks::Step SaverTicks::Tick()
{
    Step step;
    // The count is compared before it is raised: after a restart at 0 the 31st call finds 30. Each
    // threshold is met once per silence, because the count moves past it and rests at 231, which
    // matches none.
    if (m_ticks == 230)
        step.send = SaverState::WithoutTime;
    else if (m_ticks == 130)
        step.send = SaverState::WithTime;
    else if (m_ticks == 30)
        m_fresh = false;
    if (m_ticks <= 230)
        ++m_ticks;
    step.fresh = m_fresh;
    return step;
}

SaverWander::SaverWander(std::function<int(int)> random) : m_random(std::move(random)) {}

namespace
{
// Keeps the result within 0 to n-1 whatever the source returns, and does not call the source at
// all when the panel leaves no room (n <= 0).
int randomIn(const std::function<int(int)> &random, int n)
{
    if (n <= 0)
        return 0;
    const int r = random(n);
    return r < 0 ? 0 : (r >= n ? n - 1 : r);
}
} // namespace

void SaverWander::Begin(const QRect &main, const QSize &panel)
{
    m_phase = 0;
    m_target = QPoint(randomIn(m_random, main.width() - panel.width()) - main.left(), 0);
}

QPoint SaverWander::Step(QPoint pos) const
{
    // Both axes move at once until the nearer one arrives: from (10,50) to (13,0) x stands still
    // after 3 steps while y needs 50.
    auto toward = [](int from, int to) { return from < to ? from + 1 : (from > to ? from - 1 : from); };
    return QPoint(toward(pos.x(), m_target.x()), toward(pos.y(), m_target.y()));
}

bool SaverWander::NextTargetIfReached(QPoint pos, const QRect &main, const QSize &panel)
{
    // An exact match is enough, since Step moves by single pixels and cannot overshoot.
    if (pos != m_target)
        return false;
    const int freeWidth = main.width() - panel.width();
    const int freeHeight = main.height() - panel.height();
    // m_phase names the edge of the current target (0 top, 1 left, 2 right, 3 bottom); each case
    // chooses the edge that follows it.
    switch (m_phase) {
    case 1: // right edge
        m_target = QPoint(freeWidth - main.left(), randomIn(m_random, freeHeight));
        m_phase = 2;
        break;
    case 2: // bottom edge
        m_target = QPoint(randomIn(m_random, freeWidth), freeHeight - main.top());
        m_phase = 3;
        break;
    case 3: // top edge
        m_target = QPoint(randomIn(m_random, freeWidth), main.top());
        m_phase = 0;
        break;
    default: // left edge
        m_target = QPoint(main.left(), randomIn(m_random, freeHeight));
        m_phase = 1;
        break;
    }
    return true;
}

bool PointerMovedFar(QPoint start, QPoint now)
{
    // The axes are judged apart: 5 pixels on both still count as rest, 6 on one of them do not.
    return std::abs(now.x() - start.x()) > 5 || std::abs(now.y() - start.y()) > 5;
}
