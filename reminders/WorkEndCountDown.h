#pragma once
// The count-down of the end-of-work prompt: from a length ("mm:ss") down to zero, when the
// end-of-work macro runs. The user may have the prompt come back later ("Nochmal fragen"):
// it hides until then and returns with a fresh, full count-down.
//
// Plain logic over the "now" handed in; the window shows what Update asks for. Update runs
// on every clock tick but acts only when the shown second changes.

#include <QString>

#include "foundation/DateTime.h"

class TWorkEndCountDown
{
public:
    // "mm:ss" as a duration; 2 minutes 30 seconds when it cannot be read.
    static TDateTime ReadLength(const QString &lengthText);

    // A fresh count-down of lengthText from now (stage 2: started, not yet shown).
    void Start(TDateTime now, const QString &lengthText);
    // The prompt has appeared (stage 3); only now does the count-down act.
    void Shown() { Stage = 3; }
    // "Nochmal fragen": hidden for askAgainIn, then a full count-down.
    void AskAgain(TDateTime now, TDateTime askAgainIn);

    struct Step {
        bool show = false;     // a postponed prompt returns
        bool hide = false;     // a postponed prompt that shows goes away
        bool tick = false;     // one tick sound
        bool runMacro = false; // the count-down is over: the macro runs, the prompt closes
        QString display;       // new text of the count-down ("" keeps it)
    };
    Step Update(TDateTime now, bool visible);

    TDateTime CountDownLength = 0;
    TDateTime EndAt = 0;
    TDateTime AskAgainAt = 0; // 0: not postponed
    int Stage = 0;            // 0 creating, 1 created, 2 started, 3 shown, 4 done
    QString LastShown;        // "nn:ss" last handled
};
