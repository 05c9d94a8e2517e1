#pragma once
// An activities window over one day's records, shown on its records page: where the records
// tests start. The records are saved first, so the window reads them as it would at a start.

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityLog.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"

inline ActivitiesWindow *OpenRecordsDay(const QString &userDir, TDateTime now,
                                        const QList<QStringList> &records, const QString &current, QSize size)
{
    LanguageOffset = LanguageGerman;
    DateFormat = QStringLiteral("dd.mm.yyyy");
    ActivityRecording = true;
    UserDir = userDir + u'/';
    auto *w = new ActivitiesWindow();
    activitiesWindow = w;
    w->Clock = [now] { return now; };
    w->Log.Rows = QList<QStringList>{w->Log.Rows.value(0)} + records;
    w->Log.CurrentActivity = current;
    EXPECT_TRUE(w->Log.SaveRecords());
    w->resize(size);
    w->show();
    w->SelectPage(w->tabAufzeichnungen);
    return w;
}
