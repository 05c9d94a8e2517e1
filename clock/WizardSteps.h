#pragma once
// The settings wizard's walk through its eleven steps (0 to 10), without a window: the
// current step, where "Weiter" and "Zurück" lead, the header and the button captions of a
// step, and which steps are seen for the first time in a wizard of the first start.

#include <QPoint>
#include <QString>

class WizardSteps
{
public:
    static constexpr int LastStep = 10;

    int step() const { return m_step; }

    // Opened at the very first start of the program; clears what was visited.
    void setFirstRun(bool firstRun);
    bool firstRun() const { return m_firstRun; }

    // Steps 2, 5, 6 and 7 do something extra the first time they are shown in a wizard of
    // the first start (the fixed break rule focused, the country list dropped down, the
    // last overtime year chosen, the sample activities made): true only then, and the step
    // counts as visited from now on. Every other step: always true.
    bool isFirstVisit(int step);

    // "Weiter": false at the last step (the wizard is finished), else one step on.
    bool next();
    // "Zurück": one step back; false at step 0.
    bool back();
    // Jumps to step (clamped to 0..10).
    void go(int step);

    // The text id of the "Weiter" button's caption: "&Fertig" at the last step.
    int nextCaptionId() const;
    // The header: the welcome at step 0, else "Schritt %d von %d".
    QString header() const;
    // The resource of the step's rich text for a language code ("de", "en").
    QString textResource(const QString &languageCode) const;
    static QString textResource(int step, const QString &languageCode);

private:
    int m_step = 0;
    bool m_firstRun = false;
    bool m_visited[4] = {false, false, false, false}; // steps 2, 5, 6, 7
};

// Where the wizard goes when no position of it was stored: from the centre of the screen
// half the distance to the right and up to half the height above, so that it leaves the
// middle of the screen to the window of the step.
QPoint WizardStartPosition(const QPoint &centredTopLeft);
