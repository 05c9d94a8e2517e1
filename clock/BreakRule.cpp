/*
 * Picks the day's break text from the planned time and the presence and writes it into the pause
 * text as long as the user has set none. ApplyBreakRule gets the text from RuleBreakText, which
 * compares both times with thresholds in whole seconds; one of them reaching a threshold is
 * enough. BreakState carries from call to call whether the user's pause stands.
 */
#include "clock/BreakRule.h"

#include <cmath>

#include "foundation/Durations.h"

qint64 WholeSeconds(TDateTime duration)
{
    const qint64 ms = std::llround(duration * 86400000.0);
    // Negative durations round down: -1 ms gives -(1000 / 1000) = -1.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

namespace
{

bool passed(qint64 thresholdSecs, qint64 plannedSecs, qint64 presenceSecs)
{
    return plannedSecs >= thresholdSecs || presenceSecs >= thresholdSecs;
}

constexpr qint64 hms(int h, int m, int s)
{
    return h * 3600 + m * 60 + s;
}

} // namespace

QString RuleBreakText(BreakRuleKind rule, qint64 plannedSecs, qint64 presenceSecs, const FlexibleBreaks &flex)
{
    switch (rule) {
    case BreakRuleKind::Fixed:
        return QString();
    case BreakRuleKind::FullTime:
        return passed(hms(4, 1, 0), plannedSecs, presenceSecs) ? QStringLiteral("0:45")
                                                               : QStringLiteral("0:15");
    case BreakRuleKind::PartTime:
        if (!passed(hms(4, 31, 0), plannedSecs, presenceSecs))
            return QStringLiteral("0:00");
        if (!passed(hms(6, 1, 0), plannedSecs, presenceSecs))
            return QStringLiteral("0:20");
        return QStringLiteral("0:30");
    case BreakRuleKind::Flexible:
        for (int i = 0; i < 3; ++i) {
            // A bound includes its whole minute: "04:30" becomes 16200 + 60 = 16260 s, so 4:30:59
            // still gets pause[0] and 4:31:00 moves on to the next bound.
            const qint64 t = WholeSeconds(StrToDuration(flex.upTo[i])) + 60;
            if (!passed(t, plannedSecs, presenceSecs))
                return flex.pause[i];
        }
        return flex.pause[3];
    }
    return QString();
}

void ApplyBreakRule(BreakRuleKind rule, qint64 plannedSecs, qint64 presenceSecs, const FlexibleBreaks &flex,
                    bool pauseEditing, BreakState &state, QString &pauseText)
{
    if (rule == BreakRuleKind::Fixed || pauseEditing)
        return;
    const QString ruleText = RuleBreakText(rule, plannedSecs, presenceSecs, flex);
    state.ruleSetsPause = true;
    if (!state.pauseManual) {
        // Compared as text: a user's "00:45" stays manual against the rule's "0:45".
        pauseText = ruleText;
    } else if (pauseText == ruleText) {
        state.pauseTyping = false;
        state.pauseManual = false;
    }
    state.ruleSetsPause = false;
}
