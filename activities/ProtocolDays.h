#pragma once
// The protocol's days as the clean-up reads them in the program: the current month from the
// protocol window's model (its today's row brought up to date first), past months from
// their month files. The protocol window's pages are not switched and nothing is written.

#include <functional>
#include <memory>

#include "activities/Analysis.h"
#include "activities/CleanupActions.h"
#include "activities/MonthFileDays.h"

class TProtocolWindowDays : public TProtocolDays
{
public:
    void RefreshToday(TDateTime Today) override;
    QList<Day> Month(int Year, int Month) override;

    // Past months read through it (shared with the analysis), each file once; none: each read.
    std::shared_ptr<TMonthFileDays> Files;

private:
    int m_year = 0, m_month = 0; // today's month
};

// The protocol as the analysis reads and corrects it in the program: the current month from
// the protocol window's model (today's row brought up to date first), earlier months from
// their files. Corrections go where the month lives: the current month and a month the
// previous-months page shows through the window and its save, any other month straight
// into its file. A month the window holds with unsaved edits is never written.
class TAnalysisProtocolWindow : public analysis::Protocol
{
public:
    // SendCommand(Name, Value): the activities window's command to the clock window.
    explicit TAnalysisProtocolWindow(std::function<void(const QString &, const QString &)> SendCommand)
        : m_send(std::move(SendCommand))
    {
    }
    Month ReadMonth(int Year, int Month) override;
    bool WriteMonth(int Year, int Month, const QList<Change> &Changes) override;
    void SetTodayBreak(qint64 Seconds) override;
    void SetTodayAway(qint64 Seconds) override;

    // Past months read through it (shared with the clean-up), each file once; none: each read.
    std::shared_ptr<TMonthFileDays> Files;

private:
    std::function<void(const QString &, const QString &)> m_send;
};
