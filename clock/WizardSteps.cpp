/*
 * Keeps the wizard's position within 0 to LastStep and derives captions, header and text resource
 * from it. Moving and visiting are separate: next, back and go never mark a step as visited, only
 * isFirstVisit does.
 */
#include "clock/WizardSteps.h"

#include <algorithm>

#include "foundation/Format.h"
#include "foundation/Texts.h"

namespace
{

int visitSlot(int step)
{
    switch (step) {
    case 2:
        return 0;
    case 5:
        return 1;
    case 6:
        return 2;
    case 7:
        return 3;
    default:
        return -1;
    }
}

} // namespace

// Forgets the visits but leaves the current step alone; a restart from step 0 also needs go(0).
void WizardSteps::setFirstRun(bool firstRun)
{
    m_firstRun = firstRun;
    std::fill(std::begin(m_visited), std::end(m_visited), false);
}

bool WizardSteps::isFirstVisit(int step)
{
    const int slot = visitSlot(step);
    if (slot < 0)
        return true;
    // Read before the flag is set, so asking twice about step 5 in a first run gives true, then
    // false.
    const bool first = m_firstRun && !m_visited[slot];
    m_visited[slot] = true;
    return first;
}

bool WizardSteps::next()
{
    if (m_step >= LastStep)
        return false;
    ++m_step;
    return true;
}

bool WizardSteps::back()
{
    if (m_step <= 0)
        return false;
    --m_step;
    return true;
}

void WizardSteps::go(int step)
{
    m_step = std::clamp(step, 0, LastStep);
}

int WizardSteps::nextCaptionId() const
{
    return m_step >= LastStep ? 1136 : 1127;
}

QString WizardSteps::header() const
{
    return m_step == 0 ? text(1386) : Format(text(1387), {m_step, LastStep});
}

QString WizardSteps::textResource(const QString &languageCode) const
{
    return textResource(m_step, languageCode);
}

QString WizardSteps::textResource(int step, const QString &languageCode)
{
    // Step 3 with "de" gives ":/wizard/SCHRITT_03_DE.html".
    return QStringLiteral(":/wizard/SCHRITT_%1_%2.html")
        .arg(step, 2, 10, QLatin1Char('0'))
        .arg(languageCode.toUpper());
}

// A centred position of (400, 300) becomes (600, 150).
QPoint WizardStartPosition(const QPoint &centredTopLeft)
{
    // Integer halves towards zero, as for a screen left of or above the primary one.
    return {centredTopLeft.x() + centredTopLeft.x() / 2, centredTopLeft.y() / 2};
}
