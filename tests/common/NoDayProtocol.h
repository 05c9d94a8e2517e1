#pragma once
// A protocol that keeps nothing, for runs of the clock's day that are about other things.

#include "protocol/DayProtocol.h"

class NoDayProtocol : public DayProtocol
{
public:
    bool isFreeDay(TDateTime) const override { return false; }
    TDateTime todaysAwayInProtocol() const override { return 0; }
    void setTodayTexts(const QString &, const QString &, const QString &) override {}
    void setTodayAway(const QString &) override {}
    void clearTodayRow() override {}
    void clearTodayEnd() override {}
    void setDayRow(TDateTime, const QString &, const QString &, const QString &, const QString &) override {}
    bool writeDay(TDateTime) override { return true; }
    void startNewMonth(TDateTime) override {}
    void startNewYear(TDateTime) override {}
};
