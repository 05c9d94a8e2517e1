#pragma once
// The clock's automatic search for a newer version, one decision per second: it creates
// the update window hidden when the next search is due (which starts the check), shows it
// when a version other than the declined one is offered, and closes it when nothing newer
// is there or the server did not answer. Plain code: the clock window passes what its
// update window shows.

#include <QString>

#include "foundation/DateTime.h"

namespace updatesearch
{

struct View {
    bool searchOn = false; // cbxUpdate ticked, window ready, no presentation, no chooser
    bool windowExists = false;
    bool windowVisible = false;
    bool downloadEnabled = false; // a newer version is offered
    bool retryShown = false;
    bool noNewerShown = false; // the status line reads "no newer version"
    QString offered, declined;
    TDateTime now = 0, nextCheck = 0;
    bool weekly = false; // cbbUpdate 1
};

enum class Action { None, Create, Show, CloseDeclined, CloseNothingNew };

struct Decision {
    Action action = Action::None;
    TDateTime nextCheck = 0; // the new next search; unchanged when the same
};

Decision Decide(const View &v);

} // namespace updatesearch
