#include "clock/ClockOptions.h"

#include "settings/Optionen.h"

namespace
{
const SettingsStore &store()
{
    static SettingsStore design(0);
    return frmOptionen ? frmOptionen->Settings() : design;
}
} // namespace

namespace clockoptions
{

bool boolValue(const QString &name)
{
    return store().boolValue(name);
}

int intValue(const QString &name)
{
    return store().intValue(name);
}

QString textValue(const QString &name)
{
    return store().textValue(name);
}

QString plannedTime(int isoWeekday)
{
    static const char *const edits[] = {"edtMontag",  "edtDienstag", "edtMittwoch", "edtDonnerstag",
                                        "edtFreitag", "edtSamstag",  "edtSonntag"};
    return textValue(QLatin1String(edits[qBound(1, isoWeekday, 7) - 1]));
}

QString fixedPause(int isoWeekday)
{
    static const char *const edits[] = {"edtMoPause", "edtDiPause", "edtMiPause", "edtDoPause",
                                        "edtFrPause", "edtSaPause", "edtSoPause"};
    return textValue(QLatin1String(edits[qBound(1, isoWeekday, 7) - 1]));
}

BreakRuleKind breakRule()
{
    if (boolValue(QStringLiteral("rbtnVollzeitmitarbeiter")))
        return BreakRuleKind::FullTime;
    if (boolValue(QStringLiteral("rbtnTeilzeitmitarbeiter")))
        return BreakRuleKind::PartTime;
    if (boolValue(QStringLiteral("rbtnFlexibleRegelung")))
        return BreakRuleKind::Flexible;
    return BreakRuleKind::Fixed;
}

FlexibleBreaks flexibleBreaks()
{
    FlexibleBreaks f;
    for (int i = 0; i < 3; ++i)
        f.upTo[i] = textValue(QStringLiteral("edtAbwesendBis%1").arg(i + 1));
    for (int i = 0; i < 4; ++i)
        f.pause[i] = textValue(QStringLiteral("edtAbwesendPause%1").arg(i + 1));
    return f;
}

} // namespace clockoptions
