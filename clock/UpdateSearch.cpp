#include "clock/UpdateSearch.h"

namespace updatesearch
{

Decision Decide(const View &v)
{
    Decision d;
    d.nextCheck = v.nextCheck;
    if (!v.searchOn)
        return d;
    if (!v.windowExists) {
        if (v.now >= v.nextCheck)
            d.action = Action::Create;
        return d;
    }
    if (v.windowVisible)
        return d; // the user has it, or opened it: the search leaves it alone
    if (v.downloadEnabled) {
        d.action = v.offered == v.declined ? Action::CloseDeclined : Action::Show;
        d.nextCheck = v.now + (v.weekly ? 7 : 1);
        return d;
    }
    if (v.retryShown || v.noNewerShown) {
        d.action = Action::CloseNothingNew;
        d.nextCheck = v.now + 1.0 / 24;
    }
    return d;
}

} // namespace updatesearch
