#pragma once
// The tasks the clock runs whenever the displayed minute changes, as an ordered list of named
// steps. Each step runs guarded on its own: one that fails is skipped (and reported to
// OnStepFailed) and the next one runs, so a failing step never stops the clock.
//
// Adding a step is one line where the clock window builds the list:
//     minuteTasks.add("backup", [this](const MinuteContext &c) { ... });
// or, to place it among the others, insertBefore / insertAfter with a step's name.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "foundation/DateTime.h"

struct MinuteContext {
    TDateTime now = 0; // date and time of the run
    QString minute;    // the new minute as two digits ("00".."59")
};

class MinuteTasks
{
public:
    using Step = std::function<void(const MinuteContext &)>;

    void add(const QString &name, Step step);
    // Before or after the step of that name; at the end when there is none.
    void insertBefore(const QString &before, const QString &name, Step step);
    void insertAfter(const QString &after, const QString &name, Step step);
    QStringList names() const;

    void run(const MinuteContext &context);
    std::function<void(const QString &name)> OnStepFailed;

private:
    struct Entry {
        QString name;
        Step step;
    };
    std::vector<Entry> m_steps;
};

// The names of the clock's own steps, in their order.
namespace minutestep
{
inline const QString ActivityArchive = QStringLiteral("activity archive");
inline const QString QuarterHourSignal = QStringLiteral("quarter-hour signal");
inline const QString StayOnTop = QStringLiteral("stay on top");
inline const QString FullHour = QStringLiteral("full hour");
inline const QString ActivityReminder = QStringLiteral("unchanged activity");
inline const QString LatestTime = QStringLiteral("latest time of day");
inline const QString WeeklyTime = QStringLiteral("weekly working time");
inline const QString DayKindPreview = QStringLiteral("day-kind previews");
inline const QString Backup = QStringLiteral("backup");
inline const QString AbsenceFiles = QStringLiteral("team absence files");
inline const QString AbsenceFtp = QStringLiteral("absence exchange by FTP");
inline const QString Battery = QStringLiteral("battery notices");
} // namespace minutestep
