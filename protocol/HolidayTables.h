#pragma once
// The public holidays of the six countries as data: per country one table of rows
// (number, check box, caption text, default, date rule, years in force) and the region
// presets; for the USA the code table and the 51 state rows of slots. A
// HolidaySelection holds what the user chose (country, regions, checks, switches); the
// functions below answer dates, names, labels and the take-over from it, so the window is
// only the check boxes on top.
//
// Holidays added after the first tables (newer law) are numbered after them, so the old
// numbers, settings keys and files keep their meaning.

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "protocol/HolidayRules.h"

enum HolidayCountry { CountryDE = 0, CountryAT, CountryCH, CountryHU, CountryUSA, CountryUK, CountryCount };

using HolidayRule = HolidayDate (*)(int year);

// How the British Isles move a holiday off the weekend.
enum class WeekendMove {
    None,
    SundayPlus1SaturdayPlus2, // New Year, St Patrick, Christmas
    WeekendPlus2MondayPlus1,  // 2 January, Boxing Day
};

struct HolidayRow {
    const char *checkBox; // component name of its check box ("cbxNeujahrD")
    int textId;           // caption
    bool checkedAtFirstStart;
    HolidayRule rule;
    bool bold;         // observed nation-wide
    int firstYear = 0; // 0: no first year
    int lastYear = 0;  // 0: no last year
    WeekendMove move = WeekendMove::None;
    bool moveOnlyOnMainland = false; // the move holds in England, Northern Ireland, Scotland, Wales
};

// The rows of a country other than the USA (for the USA: an empty list).
const std::vector<HolidayRow> &HolidayRows(int country);

// The highest holiday number of a country: the table's size - 1, for the USA 24 (slots
// 0..22 of the state, 23 the next New Year's Day, 24 Juneteenth).
int HolidayCount(int country);

// Region lists: names as the radio groups show them, codes as the HTML file names use
// them. Switzerland's names are the canton codes (LongCantonNames the labels).
QStringList RegionNames(int country);
QStringList RegionCodes(int country);
QStringList LongCantonNames();
QString CountryCode(int country);

// ---- USA ----
inline constexpr int UsaStateCount = 51;
inline constexpr int UsaStateSlots = 23; // slots 0..22 per state
inline constexpr int UsaNextNewYearSlot = 23;
inline constexpr int UsaJuneteenthSlot = 24;
inline constexpr int UsaSlotCount = 25;
inline constexpr int UsaNextNewYearCode = 0;
inline constexpr int UsaJuneteenthCode = 70;
int UsaSlotCode(int state, int slot); // state -1: the common row
bool UsaSlotDefault(int state, int slot);
int UsaCodeTextId(int code);
bool UsaCodeIsFederal(int code);

// The six weekend switches of the USA page, in this order.
enum UsaWeekendSwitch {
    SundayNewYear,
    SundayIndependence,
    SundayChristmas,
    SaturdayNewYear,
    SaturdayIndependence,
    SaturdayChristmas,
    UsaSwitchCount
};

// ---- The user's choice ----
struct HolidaySelection {
    int country = CountryDE;
    // Germany, Austria, Switzerland, United Kingdom: the region radio group's index;
    // USA: the state (-1 none); Hungary: -1.
    std::array<int, CountryCount> region{6, 8, 3, -1, -1, 1};
    int church = 4;              // Austria: 0 A.B. .. 4 other
    bool officeWorker = false;   // Austria: working in schools, authorities or offices
    bool bridgeDays = true;      // Hungary
    bool christmasEveOff = true; // Hungary
    std::array<bool, UsaSwitchCount> usaWeekend{true, true, true, true, true, true};
    // The check of holiday n per country (the USA's slot 23 follows slot 0 and the
    // Saturday switch and is not kept here).
    std::array<std::vector<bool>, CountryCount> checked;

    // The first-start state of every check.
    static HolidaySelection Defaults();
};

bool IsHolidayActive(const HolidaySelection &s, int country, int n);

// Date of holiday n of country in year; no date outside its years or when the rule has
// none. For the USA inYear (when given) says whether the date lies in year (the weekend
// moves and the next New Year can leave it).
HolidayDate HolidayDateOf(const HolidaySelection &s, int country, int year, int n, bool *inYear = nullptr);

// The caption text of holiday n ("&" and ":" removed) and the name-table entry (cut to 25
// characters, 35 for the USA and the United Kingdom).
QString HolidayCaption(const HolidaySelection &s, int country, int n);
QString HolidayName(const HolidaySelection &s, int country, int n);

// Hungary's own names beside the check boxes.
QString HungarianName(int n);

// The text of a date label: weekday, ". " and the date in DateFormat; where there is no
// date the year it starts or ends ("ab 2019", "bis 2018"), "in 2002"/"in 2012" for the
// royal jubilee, else empty (also a USA date outside the year).
QString HolidayDateLabel(const HolidaySelection &s, int country, int year, int n);
QString FormatHolidayDate(TDateTime date);

// Tag der Arbeit and Christi Himmelfahrt (Auffahrt) fall on one day (Germany, Austria,
// Switzerland).
bool MayDayCollision(const HolidaySelection &s, int country, int year);

// Sets the checks of country to the preset of its current region (Austria also by church
// and office work; the USA the state's defaults). Nothing for an index out of range.
void ApplyRegionPreset(HolidaySelection &s, int country);

// The clipboard list: heading line, then name TAB date per holiday with a date (only the
// active ones when onlyActive), CR LF after each line.
QString HolidayCopyText(const HolidaySelection &s, int year, bool onlyActive);

// Country, ", " and region (the canton's long name, the state's name; Hungary none).
QString HolidayDescription(const HolidaySelection &s);
QString HolidayRegionText(const HolidaySelection &s);
