#include "reminders/WorkEndCountDown.h"

#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/Format.h"

TDateTime TWorkEndCountDown::ReadLength(const QString &lengthText)
{
    // Minutes and seconds read as hours and minutes of a clock give the seconds as minutes.
    TDateTime value = 0;
    if (ReadTimeInForm(lengthText.trimmed(), QStringLiteral("hh:nn"), value))
        return value / 60;
    return EncodeTime(0, 2, 30, 0);
}

void TWorkEndCountDown::Start(TDateTime now, const QString &lengthText)
{
    CountDownLength = ReadLength(lengthText);
    EndAt = now + CountDownLength;
    AskAgainAt = 0;
    LastShown.clear();
    Stage = 2;
}

void TWorkEndCountDown::AskAgain(TDateTime now, TDateTime askAgainIn)
{
    AskAgainAt = now + askAgainIn;
    EndAt = AskAgainAt + CountDownLength;
}

namespace
{
// Whole milliseconds from a to b, so that "reached" and the shown text never disagree.
qint64 msBetween(TDateTime a, TDateTime b)
{
    return Round((b - a) * MSecsPerDay);
}

// The time left as a count-down shows it: "00:01" until the very end, "00:00" only when the
// time has come (rounding to the nearest second would show "00:00" half a second early).
QString leftText(qint64 ms)
{
    const qint64 s = ms > 0 ? (ms + 999) / 1000 : 0;
    return Format(QStringLiteral("%2.2d:%2.2d"), {s / 60 % 60, s % 60});
}
} // namespace

TWorkEndCountDown::Step TWorkEndCountDown::Update(TDateTime now, bool visible)
{
    Step step;
    if (Stage > 3)
        return step;
    const QString s = leftText(msBetween(now, EndAt));
    if (s == LastShown)
        return step;
    LastShown = s;
    if (Stage < 3)
        return step;
    if (AskAgainAt == 0 || msBetween(AskAgainAt, now) >= 0) {
        if (!visible) {
            EndAt = now + CountDownLength;
            step.show = true;
        }
        const qint64 left = msBetween(now, EndAt);
        LastShown = leftText(left);
        if (left <= 0) {
            step.display = QStringLiteral("00:00");
            step.runMacro = true;
            Stage = 4;
        } else {
            step.display = LastShown;
            step.tick = true;
        }
    } else if (visible) {
        step.hide = true;
    }
    return step;
}
