#pragma once
// The vacation account: one row per year from the year after a chosen start year up to
// next year with the days carried in, a correction, the yearly allowance, the credit,
// the vacation days planned or taken (the "U" days of the year's file, or of a year
// model in memory, so unsaved marks count at once), the remainder carried into the next
// year, and a note.

#include <QList>
#include <QString>

#include "protocol/AccountCorrections.h"
#include "protocol/DayKindYear.h"

struct VacationRow {
    int year = 0;
    QString carried, correction, allowance, credit, planned, remainder, note;
    bool carriedRed = false, correctionRed = false, creditRed = false, remainderRed = false;
};

// A year whose kinds are loaded (the current year, the year overview).
struct LoadedYearKinds {
    int year = 0;
    const DayKindYear *kinds = nullptr;
};

struct VacationAccountInput {
    int startYear = 0; // the account begins with the year after it; 0: no account
    int todayYear = 0;
    QString allowance, carried; // days; text that is no number counts 0
    VacationCorrections corrections;
    QList<LoadedYearKinds> loaded;
};

struct VacationAccount {
    QList<VacationRow> rows;
    // The fields' texts as counted ("0" for a field that is no number).
    QString allowance, carried;
    // The remainder of a year; false when the account has no row for it.
    bool remainderOf(int year, QString &remainder) const;
};

// Vacation days planned in a year: its loaded kinds, else its year file; 0 without one.
int PlannedVacationDays(int year, const QList<LoadedYearKinds> &loaded);

// Builds the rows (planned days from the year files or the loaded kinds), takes the
// corrections and computes.
VacationAccount BuildVacationAccount(const VacationAccountInput &in);
// Recomputes from the rows as they are (the user's corrections), the planned days of the
// loaded years again from their kinds.
void RefreshVacationAccount(VacationAccount &a, const VacationAccountInput &in);

// The web page's name "Urlaub_2024-2026.html": the first and the last year.
QString VacationHtmlFileName(const VacationAccount &a);
