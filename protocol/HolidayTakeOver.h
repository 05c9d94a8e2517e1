#pragma once
// Taking the active public holidays of the chosen country into a year: day kind "H" for
// each active holiday, the plain weekday kind back for a holiday switched off, and for
// Hungary the bridge days and 24 December as days off ("F"). Every other kind the user
// set (vacation, sickness, ...) stays, except that an active holiday overwrites it.
//
// The take-over is asked for with the command {"TAKE_HOLIDAYS", year}; the protocol
// window answers it on its year grids.

#include <QString>
#include <optional>

#include "foundation/CommandMessage.h"
#include "protocol/DayKindYear.h"
#include "protocol/HolidayTables.h"

// The cells of a year grid as the take-over changes them (the year grid's routines
// implement it; without one only the day kinds change).
class HolidayGridCells
{
public:
    virtual ~HolidayGridCells() = default;
    // Gives the day cell the holiday's name as the second line of its hint (see
    // HolidayHint); for every listed holiday of the year, switched on or not.
    virtual void SetHolidayName(int month, int slot, const QString &name) = 0;
    // Paints the day cell in the colour of kind: 'H' holiday, 'F' day off, '+' Saturday,
    // '*' Sunday; '-' resets it to the grid's colour.
    virtual void SetKindColour(int month, int slot, QChar kind) = 0;
};

// The hint of a holiday cell: the first line of the current hint (the date, six
// characters), CR LF and the name.
QString HolidayHint(const QString &currentHint, const QString &name);

// Takes the holidays of s.country into kinds (and grid, when given) for year. Nothing
// for a year below 1900.
void TakeHolidaysIntoGrid(const HolidaySelection &s, HolidayGridCells *grid, DayKindYear &kinds, int year);

// The command the holiday window sends, and its reading on the protocol side.
inline const QString TakeHolidaysCommand = QStringLiteral("TAKE_HOLIDAYS");
CommandMessage MakeTakeHolidaysCommand(int year);
struct TakeHolidaysRequest {
    bool isTakeHolidays = false; // false: another command, to be passed on
    std::optional<int> year;     // none: an unreadable year, the command is ignored
};
TakeHolidaysRequest ReadTakeHolidaysCommand(const CommandMessage &message);

// The years whose holidays may be taken into the time recording: from the later of the
// first recorded year and this year - 30, to next year.
bool TakeOverYearAllowed(int year, int firstRecordedYear, int thisYear);
