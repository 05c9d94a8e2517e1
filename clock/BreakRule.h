#pragma once
// The automatic break rule: which break the day gets, decided from the planned working
// time and the presence (time since the begin of work less absences).
//
// Thresholds are exact to the second ("from 4:01:00 on"), so the rule works on whole
// seconds, never on floating-point day fractions.

#include <QString>
#include <array>

using TDateTime = double;

enum class BreakRuleKind { Fixed, FullTime, PartTime, Flexible };

// The flexible rule's three upper bounds ("04:30") and four breaks ("0:15"), as the
// options hold them.
struct FlexibleBreaks {
    std::array<QString, 3> upTo{QStringLiteral("04:30"), QStringLiteral("06:00"), QStringLiteral("09:00")};
    std::array<QString, 4> pause{QStringLiteral("0:15"), QStringLiteral("0:30"), QStringLiteral("0:45"),
                                 QStringLiteral("1:00")};
};

// Whole seconds of a duration given as a day fraction (rounded to the millisecond first,
// then truncated, so 4:01:00 computed as a difference of times is never 4:00:59).
qint64 WholeSeconds(TDateTime duration);

// The rule's break text for the given planned time and presence; an empty text for the
// fixed rule (it never writes).
QString RuleBreakText(BreakRuleKind rule, qint64 plannedSecs, qint64 presenceSecs,
                      const FlexibleBreaks &flex);

// The state of the pause between the rule and the user.
struct BreakState {
    bool pauseManual = false; // the user set the pause; the rule only watches
    bool pauseTyping = false; // a key was pressed in the pause edit
    bool ruleSetsPause = false;
};

// Runs the rule once for a per-second update. pauseText is the pause edit's text and is
// rewritten when the rule decides; when the user's pause equals the rule's again, the
// rule takes over. Nothing happens for the fixed rule or while the user edits the pause.
void ApplyBreakRule(BreakRuleKind rule, qint64 plannedSecs, qint64 presenceSecs, const FlexibleBreaks &flex,
                    bool pauseEditing, BreakState &state, QString &pauseText);
