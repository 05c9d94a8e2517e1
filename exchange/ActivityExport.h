#pragma once
// The activity export: the records of a computed activity analysis, one per day and row
// with a duration, named through the activity-name transformation.

#include <QList>
#include <QString>
#include <QStringList>

#include "activities/Analysis.h"
#include "exchange/Transform.h"

struct ActivityExportOptions {
    QList<int> columns;        // the selected columns, 1..9 of the activity column table (0: none)
    QString nameColumn;        // the page's Name edit
    bool beginEndRows = false; // cbxZeilenBeginnEnde: the begin and end of work as rows
    bool workTimeRow = false;  // cbxArbeitszeitSumme: the day's work time as a row
    analysis::Look look;       // clock or decimal hours, as the analysis shows them
};

struct ActivityExportRecords {
    QList<QStringList> records;
    int days = 0; // days with at least one record
};

// Every day of the table and every row with a duration that shows a value other than
// zero, days in order and rows in grid order. A row whose name the transformation list
// leaves unticked is left out, a ticked one is exported under its export name. A cell
// counts as zero by its value, whatever separator or format it is shown in.
ActivityExportRecords CollectActivityRecords(const analysis::Table &table, const TransformList &names,
                                             const ActivityExportOptions &options);

// Whether a duration or time text shows nothing but zero ("0:00:00", "0,000", "0.000", "0").
bool ShowsZero(const QString &text);
