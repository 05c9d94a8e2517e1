#pragma once
// The protocol's days as the clean-up reads them in the program: the current month from the
// protocol window's model (its today's row brought up to date first), past months from
// their month files. The protocol window's pages are not switched and nothing is written.

#include "activities/CleanupActions.h"

class TProtocolWindowDays : public TProtocolDays
{
public:
    void RefreshToday(TDateTime Today) override;
    QList<Day> Month(int Year, int Month) override;

private:
    int m_year = 0, m_month = 0; // today's month
};
