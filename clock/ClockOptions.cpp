/*
 * Answers the clock's questions about settings by name, from the options window's store or, before
 * that window exists, from a store of design values. The plain lookups go to the store on each
 * call. The break rule, the flexible breaks, the industrial format and the tick options go through
 * one shared cache instead, which is filled as a whole and refilled on the first call after the
 * store or its change count differs.
 */
#include "clock/ClockOptions.h"

#include <QPointer>

#include "clock/HotkeyDispatch.h"
#include "settings/OptionsWindow.h"

namespace
{
const SettingsStore &store()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static SettingsStore design(0);
    return optionsWindow ? optionsWindow->Settings() : design;
}

// What the clock reads every second, kept until a setting changes: a lookup by name each
// second would build names and search the store for nothing. The store's change count says
// when: it has moved already while the store tells of a change, so a handler of that very
// change reads the new values.
struct Cached {
    // A QPointer turns null when its store is destroyed, so a new store at the same address is not
    // taken for the old one.
    QPointer<const SettingsStore> store;
    quint64 changes = 0;
    bool valid = false;
    BreakRuleKind rule = BreakRuleKind::Fixed;
    FlexibleBreaks flexible;
    bool industrial = false;
    clockoptions::TickOptions tick;
};

Cached &cache()
{
    static Cached c;
    return c;
}

// Declared ahead because their definitions further down use the public lookups, which in turn need
// the cache.
BreakRuleKind readBreakRule();
FlexibleBreaks readFlexibleBreaks();
clockoptions::TickOptions readTickOptions(const SettingsStore &s);

const Cached &cached()
{
    Cached &c = cache();
    const SettingsStore &s = store();
    // Both are compared: two different stores may stand at the same count, as when the options
    // window's store replaces the design one.
    if (c.store != &s || c.changes != s.changeCount()) {
        c.store = &s;
        c.changes = s.changeCount();
        c.valid = false;
    }
    if (!c.valid) {
        c.rule = readBreakRule();
        c.flexible = readFlexibleBreaks();
        c.industrial = s.boolValue(QStringLiteral("cbxArbeitszeitImIndustrieformat"));
        c.tick = readTickOptions(s);
        c.valid = true;
    }
    return c;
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
    // Days outside 1..7 are clamped: 3 gives index 2, edtMittwoch, while 0 reads Monday and 9
    // Sunday.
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
    return cached().rule;
}

FlexibleBreaks flexibleBreaks()
{
    return cached().flexible;
}

bool industrialFormat()
{
    return cached().industrial;
}

// The reference points into the cache, so a later refill changes the values under a caller who
// keeps it.
const TickOptions &tickOptions()
{
    return cached().tick;
}

} // namespace clockoptions

namespace
{
using namespace clockoptions;

// The first button found set wins; with none set the rule is Fixed.
BreakRuleKind readBreakRule()
{
    if (boolValue(QStringLiteral("rbtnVollzeitmitarbeiter")))
        return BreakRuleKind::FullTime;
    if (boolValue(QStringLiteral("rbtnTeilzeitmitarbeiter")))
        return BreakRuleKind::PartTime;
    if (boolValue(QStringLiteral("rbtnFlexibleRegelung")))
        return BreakRuleKind::Flexible;
    return BreakRuleKind::Fixed;
}

FlexibleBreaks readFlexibleBreaks()
{
    FlexibleBreaks f;
    for (int i = 0; i < 3; ++i)
        f.upTo[i] = textValue(QStringLiteral("edtAbwesendBis%1").arg(i + 1));
    // One pause more than there are limits: the fourth has no upTo beside it.
    for (int i = 0; i < 4; ++i)
        f.pause[i] = textValue(QStringLiteral("edtAbwesendPause%1").arg(i + 1));
    return f;
}

clockoptions::TickOptions readTickOptions(const SettingsStore &s)
{
    TickOptions t;
    t.showStatus = s.boolValue(QStringLiteral("cbxShowStatus"));
    t.batteryLog = s.boolValue(QStringLiteral("cbxAkku"));
    t.idleStop = TIdleDetection::IsIdleStopActive(s);
    t.transparency = s.intValue(QStringLiteral("edtTransparenz"));
    t.innerBevel = s.intValue(QStringLiteral("grpInnen"));
    t.outerBevel = s.intValue(QStringLiteral("grpAussen"));
    t.hideOnClick = s.boolValue(QStringLiteral("cbxHide"));
    // Setting names count from 1 and the array from 0: panStatus1 lands in index 0, where
    // statusColour(1) looks.
    for (int i = 0; i < 5; ++i)
        t.statusColours[size_t(i)] = s.intValue(QStringLiteral("panStatus%1").arg(i + 1));
    return t;
}

} // namespace
