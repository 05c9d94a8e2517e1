/*
 * Holds the holiday tables of six countries and answers which holidays exist, when they fall,
 * whether they are switched on and what they are called. A holiday is addressed by country and
 * number: a row index for five countries, for the USA a slot that the chosen state maps to a code.
 * HolidayDateOf combines rule, region exceptions and weekend moves, and the labels, the collision
 * test and the copy text build on it. The choices live in the HolidaySelection passed in, which
 * Defaults and ApplyRegionPreset fill. Presets and index constants refer to rows by position, so
 * their order must not change.
 */
#include "protocol/HolidayTables.h"

#include <QHash>

#include "foundation/CommonTools.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"

using namespace Feiertage;

namespace
{

// Texts of the newer-law holidays and of the year notes.
constexpr int TextWomensDay = 7750;
constexpr int TextChildrensDay = 7751;
constexpr int TextJuneteenth = 7752;
// The three year texts take one year as argument; HolidayDateLabel shows them where a holiday has
// no date in the year asked for.
constexpr int TextFromYear = 7753;
constexpr int TextUntilYear = 7754;
constexpr int TextInYear = 7755;

// For a holiday that stands alone or comes first of a pair: Saturday and Sunday both end on the
// Monday.
constexpr auto Mainland = WeekendMove::SundayPlus1SaturdayPlus2;
// For the second day of a pair, which must not meet the first. Christmas 2021 fell on a Saturday
// and moved to Monday the 27th, so Sunday the 26th goes to Tuesday the 28th. In 2022 the first day
// moved onto Monday the 26th, and the second gives way to the 27th.
constexpr auto Second = WeekendMove::WeekendPlus2MondayPlus1;

// The position of a row is the holiday's number, used by presetGermany, MayDayCollision, the De...
// constants and the checked vector. New holidays therefore go to the end, as the two newer ones
// do, even though they fall earlier in the year.
const std::vector<HolidayRow> germany{
    {"cbxNeujahrD", 4170, true, NewYear, true},
    {"cbxHeilige3KoenigeD", 4171, false, Epiphany, false},
    {"cbxKarfreitagD", 4172, true, GoodFriday, true},
    {"cbxOstersonntagD", 4173, true, EasterSunday, true},
    {"cbxOstermontagD", 4174, true, EasterMonday, true},
    {"cbxTagderArbeitD", 4175, true, MayDay, true},
    {"cbxChristiHimmelfahrtD", 4176, true, AscensionDay, true},
    {"cbxPfingstsonntagD", 4177, true, WhitSunday, true},
    {"cbxPfingstmontagD", 4178, true, WhitMonday, true},
    {"cbxFronleichnamD", 4179, true, CorpusChristi, false},
    {"cbxFriedensfestD", 4180, false, August8, false},
    {"cbxMariaHimmelfahrtD", 4181, false, AssumptionDay, false},
    {"cbxTagderDeutschenEinheitD", 4182, true, October3, true},
    {"cbxReformationstagD", 4183, false, ReformationDay, false},
    {"cbxAllerheiligenD", 4184, false, AllSaintsDay, false},
    {"cbxBussundBettagD", 4185, false, DayOfPrayerAndRepentance, false},
    {"cbxWeihnachtstag1D", 4186, true, ChristmasDay, true},
    {"cbxWeihnachtstag2D", 4187, true, BoxingDay, true},
    // newer law
    {"cbxFrauentagD", TextWomensDay, false, March8, false, 2019},
    {"cbxWeltkindertagD", TextChildrensDay, false, September20, false, 2019},
};

// The regional days at 2, 7, 13, 14, 17 and 18 are the ones presetAustria clears and then sets by
// state. Good Friday keeps its row after 2018 so that the numbers behind it stay put and earlier
// years still get a date.
const std::vector<HolidayRow> austria{
    {"cbxNeujahrA", 4170, true, NewYear, true},
    {"cbxHeilige3KoenigeA", 4171, true, Epiphany, true},
    {"cbxJosefstagA", 4190, false, StJosephsDay, false},
    // The church holiday ended with 2018; the personal day that replaced it is vacation.
    {"cbxKarfreitagA", 4172, false, GoodFriday, false, 0, 2018},
    {"cbxOstersonntagA", 4173, true, EasterSunday, true},
    {"cbxOstermontagA", 4174, true, EasterMonday, true},
    {"cbxTagderArbeitA", 4175, true, MayDay, true},
    {"cbxFlorianA", 4191, false, May4, false},
    {"cbxChristiHimmelfahrtA", 4176, true, AscensionDay, true},
    {"cbxPfingstsonntagA", 4177, true, WhitSunday, true},
    {"cbxPfingstmontagA", 4178, true, WhitMonday, true},
    {"cbxFronleichnamA", 4179, true, CorpusChristi, true},
    {"cbxMariaHimmelfahrtA", 4181, true, AssumptionDay, true},
    {"cbxRupertA", 4192, false, September24, false},
    {"cbxVolksabstimmungA", 4193, false, October10, false},
    {"cbxNationalfeiertagA", 4194, true, October26, true},
    {"cbxAllerheiligenA", 4184, true, AllSaintsDay, true},
    {"cbxMartinA", 4195, false, November11, false},
    {"cbxLeopoldA", 4196, false, November15, false},
    {"cbxMariaEmpfaengnisA", 4197, true, ImmaculateConception, true},
    {"cbxHeiligerAbendA", 4198, true, ChristmasEve, true},
    {"cbxChristtagA", 4199, true, ChristmasDay, true},
    {"cbxStefanitagA", 4200, true, BoxingDay, true},
    {"cbxSilvesterA", 4201, true, NewYearsEve, true},
};

const std::vector<HolidayRow> switzerland{
    {"cbxNeujahrCH", 4212, true, NewYear, true},
    {"cbxBerchtoldstagCH", 4213, true, January2, false},
    {"cbxHeilige3KoenigeCH", 4171, false, Epiphany, false},
    {"cbxJosefstagCH", 4190, false, StJosephsDay, false},
    {"cbxKarfreitagCH", 4172, true, GoodFriday, false},
    {"cbxOstersonntagCH", 4173, true, EasterSunday, false},
    {"cbxOstermontagCH", 4174, true, EasterMonday, false},
    {"cbxTagderArbeitCH", 4175, false, MayDay, false},
    {"cbxAuffahrtCH", 4214, true, AscensionDay, true},
    {"cbxPfingstsonntagCH", 4177, true, WhitSunday, false},
    {"cbxPfingstmontagCH", 4178, true, WhitMonday, false},
    {"cbxFronleichnamCH", 4179, false, CorpusChristi, false},
    {"cbxBundesfeierCH", 4215, true, August1, true},
    {"cbxMariaHimmelfahrtCH", 4181, false, AssumptionDay, false},
    {"cbxAllerheiligenCH", 4184, false, AllSaintsDay, false},
    {"cbxMariaEmpfaengnisCH", 4197, false, ImmaculateConception, false},
    {"cbxWeihnachtstagCH", 4216, true, ChristmasDay, true},
    {"cbxStephanstagCH", 4217, true, BoxingDay, false},
};

// HungarianName lists its names in this row order, so a new row needs a name at the same position.
// Good Friday stands last, at 12, although it precedes Easter Sunday at 2.
const std::vector<HolidayRow> hungary{
    {"cbxNeujahrH", 4212, true, NewYear, false},
    {"cbxMaerzrevolutionH", 4252, true, March15, false},
    {"cbxOstersonntagH", 4173, true, EasterSunday, false},
    {"cbxOstermontagH", 4174, true, EasterMonday, false},
    {"cbxTagderArbeitH", 4175, true, MayDay, false},
    {"cbxPfingstsonntagH", 4177, true, WhitSunday, false},
    {"cbxPfingstmontagH", 4178, true, WhitMonday, false},
    {"cbxStaatsgruendungH", 4253, true, August20, false},
    {"cbxVolksaufstand1956H", 4254, true, October23, false},
    {"cbxAllerheiligenH", 4184, true, AllSaintsDay, false},
    {"cbxWeihnachtstag1H", 4186, true, ChristmasDay, false},
    {"cbxWeihnachtstag2H", 4187, true, BoxingDay, false},
    // newer law
    {"cbxKarfreitagH", 4172, true, GoodFriday, false, 2017},
};

// After the two year limits, where 0 means no limit, come the weekend move and whether it applies
// only in the regions of ukMainland. The two New Year days are restricted that way; Saint
// Patrick's Day and both Christmas days move in every region.
const std::vector<HolidayRow> unitedKingdom{
    {"cbxNeujahrUK", 4170, true, NewYear, true, 0, 0, Mainland, true},
    {"cbxNeujahrsfeiertagUK", 4341, false, January2, false, 0, 0, Second, true},
    {"cbxSaintPatrickDayUK", 4342, false, StPatricksDay, false, 0, 0, Mainland},
    {"cbxKarfreitagUK", 4172, true, GoodFriday, true},
    {"cbxOstersonntagUK", 4173, true, EasterSunday, true},
    {"cbxOstermontagUK", 4174, true, EasterMonday, false},
    {"cbxMaifeiertagUK", 4343, true, EarlyMayBankHoliday, true},
    {"cbxTagDerBefreiungUK", 4344, false, May9, false},
    {"cbxSpringBankHolidayUK", 4345, true, SpringBankHoliday, true},
    {"cbxQueenJubileeUK", 4352, true, QueensJubilee, false},
    {"cbxTouristTrophyUK", 4346, false, SecondFridayOfJune, false},
    {"cbxTynwaldTagUK", 4347, false, July5, false},
    {"cbxSchlachtVonBoyneUK", 4348, false, July12, false},
    {"cbxAugustFeiertagUK", 4349, true, LastMondayOfAugust, false}, // Scotland: first Monday
    {"cbxSaintAndrewDayUK", 4353, false, StAndrewsDay, false},
    {"cbxHeimkehrertagUK", 4350, false, December15, false},
    {"cbxWeihnachtstag1UK", 4216, true, ChristmasDay, true, 0, 0, Mainland},
    {"cbxWeihnachtstag2UK", 4351, true, BoxingDay, true, 0, 0, Second},
};
// Row numbers in unitedKingdom: the jubilee gets a label of its own, and the August holiday
// follows another rule in Scotland.
constexpr int UkJubilee = 9, UkAugust = 13;
constexpr int UkScotland = 6;
bool ukMainland(int region)
{
    // England, Northern Ireland, Scotland and Wales, by their positions in RegionNames. The
    // islands, and a region outside the list, keep 1 and 2 January where they fall.
    return region == 1 || region == 5 || region == 6 || region == 7;
}

// Returned for the USA and for unknown countries, so HolidayRows can always hand out a reference.
// It has no element to index, which is why callers check n or branch off the USA first.
const std::vector<HolidayRow> none;

// Regions where a holiday came into force later than the row's own first year.
struct RegionFirstYear {
    // n is the row number and region the position in RegionNames; firstYear takes the place of the
    // row's own value.
    int country, n, region, firstYear;
};
// Row numbers in germany, to be kept in step with the table.
constexpr int DeReformation = 13, DeWomensDay = 18, DeChildrensDay = 19;
// Positions in the German list of RegionNames, counted from 0.
constexpr int DeBerlin = 2, DeBremen = 4, DeHamburg = 5, DeMecklenburg = 7, DeNiedersachsen = 8,
              DeSchleswigHolstein = 14, DeThueringen = 15;
const RegionFirstYear regionFirstYears[] = {
    {CountryDE, DeReformation, DeBremen, 2018},        {CountryDE, DeReformation, DeHamburg, 2018},
    {CountryDE, DeReformation, DeNiedersachsen, 2018}, {CountryDE, DeReformation, DeSchleswigHolstein, 2018},
    {CountryDE, DeWomensDay, DeMecklenburg, 2023},
};

int firstYearOf(const HolidaySelection &s, int country, int n, const HolidayRow &row)
{
    // The first matching entry wins over the row. Women's Day starts in 2019 by its row but in
    // 2023 for Mecklenburg-Vorpommern; Reformation Day has no limit by its row but starts in 2018
    // for the four states listed.
    for (const RegionFirstYear &r : regionFirstYears)
        if (r.country == country && r.n == n && r.region == s.region[country])
            return r.firstYear;
    return row.firstYear;
}

// ---- USA ----

struct UsaCode {
    // Null only for code 0, which must be handled before the rule is called.
    HolidayRule rule;
    // Values 1 to 3 also serve as offsets into the weekend options of the selection, so their
    // order has to match the order of those options.
    int move; // 0 none, 1 New Year, 2 Independence Day, 3 Christmas, 4 always (federal)
};

// Codes 0..70 in order; code 0 (the next New Year's Day) is computed apart.
const UsaCode usaCodes[] = {
    {nullptr, 0},
    {NewYear, 1},
    {January19, 0},
    {FridayBeforeThirdMondayOfJanuary, 0},
    {ThirdMondayOfJanuary, 0},
    {ThirdMondayOfJanuary, 0},
    {ThirdMondayOfJanuary, 0},
    {ThirdMondayOfJanuary, 0},
    {ThirdMondayOfJanuary, 0},
    {February12, 0},
    {February15, 0}, // 10
    {ThirdMondayOfFebruary, 0},
    {ThirdMondayOfFebruary, 0},
    {ThirdMondayOfFebruary, 0},
    {ThirdMondayOfFebruary, 0},
    {ThirdMondayOfFebruary, 0},
    {ThirdMondayOfFebruary, 0},
    {ShroveTuesday, 0},
    {March2, 0},
    {FirstMondayOfMarch, 0},
    {FirstTuesdayOfMarch, 0}, // 20
    {LastMondayOfMarch, 0},
    {March26, 0},
    {March31, 0},
    {March31, 0},
    {GoodFriday, 0},
    {GoodFriday, 0},
    {GoodFriday, 0},
    {April16, 0},
    {April21, 0},
    {ThirdMondayOfApril, 0}, // 30
    {FourthMondayOfApril, 0},
    {LastMondayOfApril, 0},
    {May10, 0},
    {LastFridayOfApril, 0},
    {TuesdayAfterFirstMondayOfMay, 0},
    {May8, 0},
    {FridayBeforeLastMondayOfMay, 0},
    {LastMondayOfMay, 0},
    {LastMondayOfMay, 0},
    {FirstMondayOfJune, 0}, // 40
    {June11, 0},
    {June19, 0},
    {June20, 0},
    {July4, 2},
    {July24, 0},
    {SecondMondayOfAugust, 0},
    {ThirdMondayOfAugust, 0},
    {ThirdFridayOfAugust, 0},
    {August27, 0},
    {FirstMondayOfSeptember, 0}, // 50
    {SecondTuesdayOfSeptember, 0},
    {RoshHashanah, 0},
    {RoshHashanah, 0},
    {YomKippur, 0},
    {SecondMondayOfOctober, 0},
    {SecondMondayOfOctober, 0},
    {October18, 0},
    {LastFridayOfOctober, 0},
    {ElectionDayEvenYear, 0},
    {ElectionDay, 0}, // 60
    {November11, 0},
    {FourthThursdayOfNovember, 0},
    {DayAfterFourthThursdayOfNovember, 0},
    {DayAfterFourthThursdayOfNovember, 0},
    {DayAfterFourthThursdayOfNovember, 0},
    {DayAfterFourthThursdayOfNovember, 0},
    {ChristmasEve, 0},
    {ChristmasDay, 3},
    {NewYearsEve, 0},
    {June19, 4}, // 70 Juneteenth, federal from 2021
};
constexpr int UsaCodeCount = int(std::size(usaCodes));
// Limits code 70 alone. Code 42, which Texas uses for the same day, has no first year and no
// weekend move.
constexpr int JuneteenthFirstYear = 2021;

// The position in this list is the slot and the number is the code. Slot 3 holds code 9 unchecked,
// slot 4 code 11 checked. A state without differences, such as Arizona, uses the row as it stands.
const char *const usaCommonRow = "1*,3,4*,9,11*,17,23,25,30,38*,40,44*,45,50*,53,55*,60,61*,62*,63,67,68*,69";

// Per state: the slots that differ from the common row, "slot:code" with "*" for checked.
const char *const usaStateDiffs[UsaStateCount] = {
    "3:7*,4:13*,5:15*,8:31*,9:39*,10:40*",                                        // Alabama
    "5:21*,15:57*",                                                               // Alaska
    "",                                                                           // Arizona
    "3:7*,4:13*,5:16*,15:55,20:67*",                                              // Arkansas
    "2:5*,4:12*,6:23*,15:55",                                                     // California
    "",                                                                           // Colorado
    "3:9*,4:13*,7:25*",                                                           // Connecticut
    "7:25*,15:55",                                                                // Delaware
    "8:28*",                                                                      // District of Columbia
    "3:7",                                                                        // Florida
    "3:7,4:13*,8:32*",                                                            // Georgia
    "5:22*,7:25*,10:41*,12:48*,15:55,16:59*",                                     // Hawaii
    "3:8*",                                                                       // Idaho
    "3:9*,4:13*,5:19*,16:59*",                                                    // Illinois
    "4:11,7:25*,8:35*,16:60*",                                                    // Indiana
    "4:11,15:55,19:63*,20:67*,22:69*",                                            // Iowa
    "4:11,15:55",                                                                 // Kansas
    "4:11,7:26*,15:55,20:67*,22:69*",                                             // Kentucky
    "3:7,4:11,5:17*,7:25*,15:55,16:59*",                                          // Louisiana
    "8:30*",                                                                      // Maine
    "8:30*,16:60*,19:64*",                                                        // Maryland
    "4:13*,8:30*",                                                                // Massachusetts
    "15:55,20:67*,22:69*",                                                        // Michigan
    "15:55",                                                                      // Minnesota
    "3:7*,4:13*,8:32*,15:55",                                                     // Mississippi
    "3:9*,4:13*,8:36*",                                                           // Missouri
    "15:55,16:60*,20:67*,22:69*",                                                 // Montana
    "8:34*",                                                                      // Nebraska
    "15:58*,19:65*",                                                              // Nevada
    "2:6*,16:59*,19:63*",                                                         // New Hampshire
    "3:9*,4:13*,7:25*,16:60*",                                                    // New Jersey
    "4:11,19:66*",                                                                // New Mexico
    "3:9*,4:13*,16:60*",                                                          // New York
    "3:7,4:11,7:25*,15:55,20:67*",                                                // North Carolina
    "7:25*,15:55",                                                                // North Dakota
    "",                                                                           // Ohio
    "15:55,19:63*",                                                               // Oklahoma
    "15:55",                                                                      // Oregon
    "",                                                                           // Pennsylvania
    "2:4,4:11,12:46*,15:55",                                                      // Rhode Island
    "3:7,8:33*,15:55",                                                            // South Carolina
    "15:56*",                                                                     // South Dakota
    "3:7,7:25*,15:55,20:67*",                                                     // Tennessee
    "1:2*,2:5*,3:7*,4:11,5:18*,6:24,7:27,8:29*,10:42*,12:49*,14:52,15:54,20:67*", // Texas
    "4:14*,12:45*",                                                               // Utah
    "5:20*,12:47*",                                                               // Vermont
    "1:3*,3:7,4:13*",                                                             // Virginia
    "15:55",                                                                      // Washington
    "10:43*",                                                                     // West Virginia
    "3:10*,14:51*,16:60*",                                                        // Wisconsin
    "15:55",                                                                      // Wyoming
};

struct UsaSlot {
    // Index into usaCodes. Several codes may share one rule, as 4 to 8 do for the third Monday of
    // January, because the code also selects the caption.
    int code = 0;
    // Whether the slot is switched on when the state's preset is applied.
    bool checked = false;
};
using UsaRow = std::array<UsaSlot, UsaStateSlots>;

// Parses both notations into row. Without slots the position in the list is the slot; with slots
// each item names its own and the others keep what row already held, so the common row has to be
// copied in first.
void applyDiffs(UsaRow &row, const char *text, bool withSlots)
{
    // Skipping empty parts makes an empty text yield no items at all, so the row stays unchanged.
    const QStringList items = QString::fromLatin1(text).split(u',', Qt::SkipEmptyParts);
    for (int i = 0; i < items.size(); ++i) {
        QString item = items[i];
        int slot = i;
        if (withSlots) {
            // "3:7*" splits into slot 3 and "7*". The slot must be below UsaStateSlots, because
            // the array is indexed without a check.
            slot = item.section(u':', 0, 0).toInt();
            item = item.section(u':', 1);
        }
        const bool checked = item.endsWith(u'*');
        if (checked)
            item.chop(1);
        // Code and check mark are replaced together, so a missing star switches a slot off:
        // "15:55" keeps the common code 55 but clears its mark.
        row[slot] = {item.toInt(), checked};
    }
}

// Index 0 is the common row, and state s is at s + 1. The texts are parsed once, on the first
// call, and the static array is shared from then on.
const std::array<UsaRow, UsaStateCount + 1> &usaRows()
{
    static const std::array<UsaRow, UsaStateCount + 1> rows = [] {
        std::array<UsaRow, UsaStateCount + 1> r{};
        applyDiffs(r[0], usaCommonRow, false);
        for (int state = 0; state < UsaStateCount; ++state) {
            // Each state starts from the common row, since its text names only what differs.
            r[state + 1] = r[0];
            applyDiffs(r[state + 1], usaStateDiffs[state], true);
        }
        return r;
    }();
    return rows;
}

const UsaRow &usaRow(int state)
{
    // A state outside the list, such as -1 for no state, falls back to the common row.
    return usaRows()[state >= 0 && state < UsaStateCount ? state + 1 : 0];
}

// Date of a code before any check against the year: moves and the next New Year's Day may leave
// it, which HolidayDateOf reports through inYear.
HolidayDate usaCodeDate(const HolidaySelection &s, int code, int year)
{
    if (code == UsaNextNewYearCode) {
        HolidayDate d = NewYear(year + 1);
        // 1 January 2022 was a Saturday, so with the option on, 2021 gets 31 December 2021 here.
        // Otherwise the date stays in the following year and is not counted for this one. Code 1
        // asked for 2022 gives the same Friday, which then lies outside 2022.
        if (d && s.usaWeekend[SaturdayNewYear] && DayOfWeek(*d) == 7)
            *d -= 1;
        return d;
    }
    if (code < 0 || code >= UsaCodeCount)
        return std::nullopt;
    const UsaCode &c = usaCodes[code];
    if (code == UsaJuneteenthCode && year < JuneteenthFirstYear)
        return std::nullopt;
    HolidayDate d = c.rule(year);
    if (!d || c.move == 0)
        return d;
    // Move 4 keeps both directions on regardless of the user's options: Juneteenth 2021, a
    // Saturday, becomes Friday the 18th, and 2022, a Sunday, becomes Monday the 20th.
    bool sunday = true, saturday = true;
    if (c.move >= 1 && c.move <= 3) {
        // Picks the pair of options for New Year, Independence Day or Christmas by offset, so each
        // group of three options must stay consecutive and in that order.
        sunday = s.usaWeekend[SundayNewYear + c.move - 1];
        saturday = s.usaWeekend[SaturdayNewYear + c.move - 1];
    }
    const int wd = DayOfWeek(*d);
    // Only one branch may run: the weekday was read before the move and does not describe the date
    // afterwards.
    if (wd == 1 && sunday)
        *d += 1;
    else if (wd == 7 && saturday)
        *d -= 1;
    return d;
}

// The position is the state number, shared with usaStateCodes and usaStateDiffs. The District of
// Columbia is number 8, so Florida is 9.
const QStringList usaStateNames{"Alabama",        "Alaska",         "Arizona",
                                "Arkansas",       "California",     "Colorado",
                                "Connecticut",    "Delaware",       "District of Columbia",
                                "Florida",        "Georgia",        "Hawaii",
                                "Idaho",          "Illinois",       "Indiana",
                                "Iowa",           "Kansas",         "Kentucky",
                                "Louisiana",      "Maine",          "Maryland",
                                "Massachusetts",  "Michigan",       "Minnesota",
                                "Mississippi",    "Missouri",       "Montana",
                                "Nebraska",       "Nevada",         "New Hampshire",
                                "New Jersey",     "New Mexico",     "New York",
                                "North Carolina", "North Dakota",   "Ohio",
                                "Oklahoma",       "Oregon",         "Pennsylvania",
                                "Rhode Island",   "South Carolina", "South Dakota",
                                "Tennessee",      "Texas",          "Utah",
                                "Vermont",        "Virginia",       "Washington",
                                "West Virginia",  "Wisconsin",      "Wyoming"};
const QStringList usaStateCodes{"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID",
                                "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO",
                                "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA",
                                "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};

// Serves as both names and codes of the Swiss regions; LongCantonNames and the table in
// presetSwitzerland follow the same order.
const QStringList cantonCodes{"AG", "AI", "AR", "BE", "BL", "BS", "FR", "GE", "GL", "GR", "JU", "LU", "NE",
                              "NW", "OW", "SG", "SH", "SO", "SZ", "TG", "TI", "UR", "VD", "VS", "ZG", "ZH"};

} // namespace

const std::vector<HolidayRow> &HolidayRows(int country)
{
    switch (country) {
    case CountryDE:
        return germany;
    case CountryAT:
        return austria;
    case CountryCH:
        return switzerland;
    case CountryHU:
        return hungary;
    case CountryUK:
        return unitedKingdom;
    default:
        return none;
    }
}

// Returns the highest valid number, not the number of holidays: Germany has 20 rows and gives 19.
// Loops therefore run with <=, and vectors are sized with + 1. An unknown country gives -1, which
// rules out every n.
int HolidayCount(int country)
{
    if (country == CountryUSA)
        return UsaSlotCount - 1;
    return int(HolidayRows(country).size()) - 1;
}

// The position in the list is the value kept in the selection's region, so reordering would shift
// presets, first-year exceptions and ukMainland. A country without regions, such as Hungary, gets
// an empty list.
QStringList RegionNames(int country)
{
    switch (country) {
    case CountryDE:
        return {"Baden Württemberg",
                "Bayern",
                "Berlin",
                "Brandenburg",
                "Bremen",
                "Hamburg",
                "Hessen",
                "Mecklenburg-Vorpommern",
                "Niedersachsen",
                "Nordrhein-Westfalen",
                "Rheinland-Pfalz",
                "Saarland",
                "Sachsen",
                "Sachsen-Anhalt",
                "Schleswig-Holstein",
                "Thüringen"};
    case CountryAT:
        return {"Burgenland",     "Kärnten",    "Niederösterreich",
                "Oberösterreich", "Salzburg",   "Steiermark",
                "Tirol",          "Vorarlberg", "Wien"};
    case CountryCH:
        return cantonCodes;
    case CountryUSA:
        return usaStateNames;
    case CountryUK:
        return {"Alderney", "England",          "Guernsey", "Isle of Man",
                "Jersey",   "Northern Ireland", "Scotland", "Wales"};
    default:
        return {};
    }
}

// Parallel to RegionNames: the same index must mean the same region in both lists.
QStringList RegionCodes(int country)
{
    switch (country) {
    case CountryDE:
        return {"BW", "BY", "BE", "BR", "HB", "HH", "HE", "MV",
                "NI", "NW", "RP", "SL", "SN", "ST", "SH", "TH"};
    case CountryAT:
        return {"B", "K", "NÖ", "OÖ", "S", "St", "T", "V", "W"};
    case CountryCH:
        return cantonCodes;
    case CountryUSA:
        return usaStateCodes;
    case CountryUK:
        return {"AL", "EN", "GU", "IM", "JE", "NI", "SC", "WE"};
    default:
        return {};
    }
}

QStringList LongCantonNames()
{
    return {"Aargau",
            "Appenzell Innerrhoden",
            "Appenzell Ausserrhoden",
            "Bern",
            "Basel-Land",
            "Basel-Stadt",
            "Freiburg",
            "Genf",
            "Glarus",
            "Graubünden",
            "Jura",
            "Luzern",
            "Neuenburg",
            "Nidwalden",
            "Obwalden",
            "St. Gallen",
            "Schaffhausen",
            "Solothurn",
            "Schwyz",
            "Thurgau",
            "Tessin",
            "Uri",
            "Waadt",
            "Wallis",
            "Zug",
            "Zürich"};
}

QString CountryCode(int country)
{
    // Ordered by country number; a number outside the range gives an empty string.
    static const char *const codes[] = {"D", "A", "CH", "H", "US", "UK"};
    return country >= 0 && country < CountryCount ? QString::fromLatin1(codes[country]) : QString();
}

// Translates a slot into a code for the given state. The two special slots mean the same in every
// state and are answered before the row is consulted. An invalid slot gives -1, for which there is
// neither a date nor a caption.
int UsaSlotCode(int state, int slot)
{
    if (slot == UsaNextNewYearSlot)
        return UsaNextNewYearCode;
    if (slot == UsaJuneteenthSlot)
        return UsaJuneteenthCode;
    if (slot < 0 || slot >= UsaStateSlots)
        return -1;
    return usaRow(state)[slot].code;
}

bool UsaSlotDefault(int state, int slot)
{
    // Juneteenth has no entry in the state rows, so its default is set here, the same for every
    // state.
    if (slot == UsaJuneteenthSlot)
        return true;
    if (slot < 0 || slot >= UsaStateSlots)
        return false;
    return usaRow(state)[slot].checked;
}

int UsaCodeTextId(int code)
{
    if (code == UsaJuneteenthCode)
        return TextJuneteenth;
    // Captions of the codes below Juneteenth are numbered consecutively from 4269, so code 44 has
    // text 4313. Zero stands for no caption.
    return code >= 0 && code < UsaJuneteenthCode ? 4269 + code : 0;
}

// Takes a code rather than a slot because the same slot can hold different codes. The last Monday
// of May appears as both 38 and 39, since Alabama's row has 39 where the common row has 38.
bool UsaCodeIsFederal(int code)
{
    switch (code) {
    case 1:
    case 38:
    case 39:
    case 44:
    case 50:
    case 61:
    case 62:
    case 68:
    case UsaJuneteenthCode:
        return true;
    default:
        return false;
    }
}

HolidaySelection HolidaySelection::Defaults()
{
    HolidaySelection s;
    for (int c = 0; c < CountryCount; ++c) {
        // One entry per holiday number, so that every valid n can be written below.
        s.checked[c].assign(HolidayCount(c) + 1, false);
        if (c == CountryUSA) {
            // State -1 selects the common row, so the first start shows no particular state.
            for (int n = 0; n < UsaSlotCount; ++n)
                s.checked[c][n] = UsaSlotDefault(-1, n);
            continue;
        }
        const auto &rows = HolidayRows(c);
        for (size_t n = 0; n < rows.size(); ++n)
            s.checked[c][n] = rows[n].checkedAtFirstStart;
    }
    return s;
}

bool IsHolidayActive(const HolidaySelection &s, int country, int n)
{
    if (country < 0 || country >= CountryCount || n < 0 || n > HolidayCount(country))
        return false;
    // The next New Year's Day has no switch of its own: it counts only if New Year's Day in slot 0
    // is on and a Saturday moves back to Friday, as only then can it fall into the year shown.
    if (country == CountryUSA && n == UsaNextNewYearSlot)
        return IsHolidayActive(s, country, 0) && s.usaWeekend[SaturdayNewYear];
    const auto &v = s.checked[country];
    // The vector may be shorter than the table, for instance before a preset has resized it;
    // entries it lacks count as switched off.
    return size_t(n) < v.size() && v[n];
}

// Gives the date whether or not the holiday is switched on; IsHolidayActive answers that
// separately. The year limits are tested first, then the rule runs, then the weekend move, and
// inYear judges the final date.
HolidayDate HolidayDateOf(const HolidaySelection &s, int country, int year, int n, bool *inYear)
{
    // Set at the start so that the early returns below also leave a defined value.
    if (inYear)
        *inYear = false;
    if (country < 0 || country >= CountryCount || n < 0 || n > HolidayCount(country))
        return std::nullopt;
    HolidayDate d;
    if (country == CountryUSA) {
        d = usaCodeDate(s, UsaSlotCode(s.region[CountryUSA], n), year);
    } else {
        const HolidayRow &row = HolidayRows(country)[n];
        const int first = firstYearOf(s, country, n, row);
        // Both limits are inclusive, and 0 means none. Austria's Good Friday still has a date in
        // 2018 but none in 2019.
        if ((first && year < first) || (row.lastYear && year > row.lastYear))
            return std::nullopt;
        if (country == CountryUK && n == UkAugust && s.region[CountryUK] == UkScotland)
            d = FirstMondayOfAugust(year);
        else
            d = row.rule(year);
        // The rule has to succeed before its weekday can be read. In Scotland 1 January 2022, a
        // Saturday, moves to Monday the 3rd and 2 January, a Sunday, to Tuesday the 4th; in Jersey
        // both stay.
        if (d && row.move != WeekendMove::None &&
            (!row.moveOnlyOnMainland || ukMainland(s.region[CountryUK]))) {
            const int wd = DayOfWeek(*d);
            if (row.move == WeekendMove::SundayPlus1SaturdayPlus2)
                *d += wd == 1 ? 1 : wd == 7 ? 2 : 0;
            else
                *d += wd == 1 || wd == 7 ? 2 : wd == 2 ? 1 : 0;
        }
    }
    if (inYear)
        *inYear = d && YearOf(*d) == year;
    return d;
}

QString HolidayCaption(const HolidaySelection &s, int country, int n)
{
    int id = 0;
    if (country == CountryUSA)
        id = UsaCodeTextId(UsaSlotCode(s.region[CountryUSA], n));
    else if (n >= 0 && n <= HolidayCount(country))
        id = HolidayRows(country)[n].textId;
    // An id of 0 means an unknown holiday and gives an empty string. Otherwise "&" and ":" are
    // taken out of the text, then the spaces left at its ends.
    return id ? RemoveChars(text(id), QStringLiteral("&:")).trimmed() : QString();
}

QString HolidayName(const HolidaySelection &s, int country, int n)
{
    // Names are cut, not wrapped: 35 characters for the USA and the United Kingdom, 25 elsewhere.
    const int max = country == CountryUSA || country == CountryUK ? 35 : 25;
    return HolidayCaption(s, country, n).left(max);
}

QString HungarianName(int n)
{
    static const QStringList names{QStringLiteral("Újév"),           QStringLiteral("Nemzeti ünnep"),
                                   QStringLiteral("Húsvétvasárnap"), QStringLiteral("Húsvéthétfő"),
                                   QStringLiteral("Munka ünnepe"),   QStringLiteral("Pünkösd"),
                                   QStringLiteral("Pünkösd"),        QStringLiteral("Szent István ünnepe"),
                                   QStringLiteral("Nemzeti ünnep"),  QStringLiteral("Mindenszentek"),
                                   QStringLiteral("Karácsony"),      QStringLiteral("Karácsony"),
                                   QStringLiteral("Nagypéntek")};
    // value returns an empty string for a number outside the list, so n needs no check.
    return names.value(n);
}

QString FormatHolidayDate(TDateTime date)
{
    return ShortDayNames[DayOfWeekIso(date)] + QStringLiteral(". ") + FormatDateTime(DateFormat, date);
}

// Text for one holiday in one year: its date, else a note on the years in which it applies, else
// nothing. The notes look up the same limits that made HolidayDateOf return no date.
QString HolidayDateLabel(const HolidaySelection &s, int country, int year, int n)
{
    bool inYear = false;
    const HolidayDate d = HolidayDateOf(s, country, year, n, &inYear);
    if (d)
        return country == CountryUSA && !inYear ? QString() : FormatHolidayDate(*d);
    // The jubilee has no year limits in its row, only two single years. Before 2002 the label
    // names 2002, from 2003 on it names 2012, also for years after that.
    if (country == CountryUK && n == UkJubilee)
        return Format(text(TextInYear), {year < 2002 ? 2002 : 2012});
    // Has to precede the row access: the USA has no rows, and n is used as an index right after.
    if (country == CountryUSA || n < 0 || n > HolidayCount(country))
        return QString();
    const HolidayRow &row = HolidayRows(country)[n];
    const int first = firstYearOf(s, country, n, row);
    // For Bremen, Reformation Day in 2017 yields the note with 2018.
    if (first && year < first)
        return Format(text(TextFromYear), {first});
    if (row.lastYear && year > row.lastYear)
        return Format(text(TextUntilYear), {row.lastYear});
    // Reached when the rule itself has no answer, such as Easter outside its centuries.
    return QString();
}

// True when 1 May is also Ascension Day, which needs Easter on 23 March, as in 2008: 39 days later
// is 1 May. The check marks play no part, and other countries always give false.
bool MayDayCollision(const HolidaySelection &s, int country, int year)
{
    // Row numbers in each country's table, to be kept in step with it.
    int mayDay = 0, ascension = 0;
    switch (country) {
    case CountryDE:
        mayDay = 5, ascension = 6;
        break;
    case CountryAT:
        mayDay = 6, ascension = 8;
        break;
    case CountryCH:
        mayDay = 7, ascension = 8;
        break;
    default:
        return false;
    }
    const HolidayDate a = HolidayDateOf(s, country, year, mayDay);
    const HolidayDate b = HolidayDateOf(s, country, year, ascension);
    return a && b && *a == *b;
}

namespace
{

void setChecks(HolidaySelection &s, int country, std::initializer_list<int> numbers, bool on)
{
    auto &v = s.checked[country];
    // Sizing comes before any write, so even an empty vector can take the numbers. The presets
    // call this first and then write to the vector directly.
    v.resize(HolidayCount(country) + 1, false);
    for (int n : numbers)
        v[n] = on;
}

void presetGermany(HolidaySelection &s, int state)
{
    // Columns: Heilige 3 Könige, Fronleichnam, Mariä Himmelfahrt, Reformationstag,
    // Allerheiligen, Buss und Bettag, Frauentag, Weltkindertag.
    static const char *const table[16] = {
        "11001000", // Baden Württemberg
        "11101000", // Bayern
        "00000010", // Berlin
        "00010000", // Brandenburg
        "00010000", // Bremen
        "00010000", // Hamburg
        "01000000", // Hessen
        "00010010", // Mecklenburg-Vorpommern
        "00010000", // Niedersachsen
        "01001000", // Nordrhein-Westfalen
        "01001000", // Rheinland-Pfalz
        "01101000", // Saarland
        "00010100", // Sachsen
        "10010000", // Sachsen-Anhalt
        "00010000", // Schleswig-Holstein
        "01010001", // Thüringen
    };
    // Maps each table column to its row number. Mecklenburg-Vorpommern has a 1 in columns 3 and 6,
    // which switches on 13, Reformation Day, and 18, Women's Day. The year plays no part here:
    // before 2023 the latter is on but has no date.
    static const int columns[] = {1, 9, 11, 13, 14, 15, DeWomensDay, DeChildrensDay};
    setChecks(s, CountryDE, {0, 2, 3, 4, 5, 6, 7, 8, 12, 16, 17}, true);
    // The Augsburg-type local day at 10 belongs to no state's preset, so it is always cleared.
    // Together the two lists and the columns cover all 20 rows, and no earlier mark survives.
    setChecks(s, CountryDE, {10}, false);
    for (int i = 0; i < 8; ++i)
        s.checked[CountryDE][columns[i]] = table[state][i] == '1';
}

void presetAustria(HolidaySelection &s, int state)
{
    setChecks(s, CountryAT, {0, 1, 4, 5, 6, 8, 9, 10, 11, 12, 15, 16, 19, 20, 21, 22, 23}, true);
    // Good Friday depends on the church setting rather than the state, so it is in neither list.
    s.checked[CountryAT][3] = s.church != 4;
    setChecks(s, CountryAT, {2, 7, 13, 14, 17, 18}, false);
    // The regional days are switched on only for office workers; for others they stay cleared
    // whatever the state.
    const bool a = s.officeWorker;
    auto &v = s.checked[CountryAT];
    switch (state) {
    case 0:
        v[17] = a;
        break;
    case 1:
        v[2] = a, v[14] = a;
        break;
    case 2:
    case 8:
        v[18] = a;
        break;
    case 3:
        v[7] = a;
        break;
    case 4:
        v[13] = a;
        break;
    default:
        // Reached by states 5 to 7, which share Saint Joseph's Day at 2. Carinthia, state 1, has
        // it too but adds 10 October.
        v[2] = a; // Steiermark, Tirol, Vorarlberg
        break;
    }
}

void presetSwitzerland(HolidaySelection &s, int canton)
{
    // Columns: Berchtoldstag, Heilige 3 Könige, Josefstag, Karfreitag, Ostersonntag,
    // Ostermontag, Tag der Arbeit, Pfingstsonntag, Pfingstmontag, Fronleichnam, Mariä
    // Himmelfahrt, Allerheiligen, Mariä Empfängnis, Stephanstag.
    static const char *const table[26] = {
        "00011000000000", // AG
        "00011101111111", // AI
        "00011101100001", // AR
        "10011101100001", // BE
        "00011111100001", // BL
        "00011111100001", // BS
        "00011000000000", // FR
        "00011101100000", // GE
        "00011101100101", // GL
        "00011101100001", // GR
        "10011111111100", // JU
        "00011001011111", // LU
        "00011010000000", // NE
        "00111000011110", // NW
        "00011000011110", // OW
        "00011101100101", // SG
        "00011111100001", // SH
        "00011010000000", // SO
        "01111101111111", // SZ
        "10011111100001", // TG
        "01101111111111", // TI
        "01111101111111", // UR
        "10011101100000", // VD
        "00100000011110", // VS
        "00011000011110", // ZG
        "00011111100001", // ZH
    };
    // Leaves out 0, 8, 12 and 16, which are on in every canton. For VS the table has a 1 in
    // columns 2, 9, 10, 11 and 12, which gives holidays 3, 11, 13, 14 and 15.
    static const int columns[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 14, 15, 17};
    setChecks(s, CountryCH, {0, 8, 12, 16}, true);
    for (int i = 0; i < 14; ++i)
        s.checked[CountryCH][columns[i]] = table[canton][i] == '1';
}

void presetUnitedKingdom(HolidaySelection &s, int region)
{
    // The common days first, then everything else off, so each case below only has to add its own
    // and nothing remains from a previously chosen region.
    setChecks(s, CountryUK, {0, 3, 4, 6, 8, 16, 17}, true);
    setChecks(s, CountryUK, {1, 2, 5, 7, 9, 10, 11, 12, 13, 14, 15}, false);
    switch (region) {
    case 0: // Alderney
        setChecks(s, CountryUK, {5, 15}, true);
        break;
    case 1: // England
    case 7: // Wales
        setChecks(s, CountryUK, {5, 9, 13}, true);
        break;
    case 2: // Guernsey
    case 4: // Jersey
        setChecks(s, CountryUK, {5, 7}, true);
        break;
    case 3: // Isle of Man
        setChecks(s, CountryUK, {5, 10, 11}, true);
        break;
    case 5: // Northern Ireland
        setChecks(s, CountryUK, {2, 5, 9, 12, 13}, true);
        break;
    case 6: // Scotland
        // Scotland is the one region without Easter Monday, number 5; it adds 2 January instead.
        // Its August holiday, 13, is the same row as elsewhere, but HolidayDateOf gives it the
        // first Monday.
        setChecks(s, CountryUK, {1, 9, 13, 14}, true);
        break;
    }
}

} // namespace

// Overwrites the check marks with those usual in the selected region, so the region must be set
// beforehand and the user's own changes are lost. With an invalid region the marks stay as they
// are.
void ApplyRegionPreset(HolidaySelection &s, int country)
{
    if (country < 0 || country >= CountryCount)
        return;
    const int region = s.region[country];
    if (country == CountryUSA) {
        // Here -1 is allowed and means the common row, whereas the other countries need a real
        // region.
        if (region < -1 || region >= UsaStateCount)
            return;
        s.checked[CountryUSA].resize(UsaSlotCount, false);
        for (int slot = 0; slot < UsaStateSlots; ++slot)
            s.checked[CountryUSA][slot] = UsaSlotDefault(region, slot);
        s.checked[CountryUSA][UsaJuneteenthSlot] = true;
        return;
    }
    // Keeps the region within the preset tables, which are indexed without a check. Hungary has no
    // regions, so it always returns here and keeps its marks.
    if (region < 0 || region >= RegionNames(country).size())
        return;
    switch (country) {
    case CountryDE:
        presetGermany(s, region);
        break;
    case CountryAT:
        presetAustria(s, region);
        break;
    case CountryCH:
        presetSwitzerland(s, region);
        break;
    case CountryUK:
        presetUnitedKingdom(s, region);
        break;
    default:
        break;
    }
}

QString HolidayRegionText(const HolidaySelection &s)
{
    const int c = s.country;
    if (c < 0 || c >= CountryCount || c == CountryHU)
        return QString();
    // Swiss regions are written out in full here, while RegionNames has only their two-letter
    // codes.
    const QStringList names = c == CountryCH ? LongCantonNames() : RegionNames(c);
    // With no region chosen, value(-1) gives an empty string, and HolidayDescription then shows
    // the country alone.
    return names.value(s.region[c]);
}

QString HolidayDescription(const HolidaySelection &s)
{
    // The country names are consecutive texts from 4221 on, in the order of the country numbers.
    const QString country = text(4221 + s.country);
    const QString region = HolidayRegionText(s);
    return region.isEmpty() ? country : country + QStringLiteral(", ") + region;
}

// Builds a heading and one line per holiday, name and date separated by a tab. The lines follow
// the table order, not the calendar: Germany's Women's Day in March comes after Christmas.
QString HolidayCopyText(const HolidaySelection &s, int year, bool onlyActive)
{
    const int c = s.country;
    QString out = text(4251) + text(4221 + c);
    if (c == CountryUSA && s.region[c] >= 0)
        out += QStringLiteral(" (") + HolidayRegionText(s) + u')';
    out += QStringLiteral("\r\n");
    for (int n = 0; n <= HolidayCount(c); ++n) {
        if (onlyActive && !IsHolidayActive(s, c, n))
            continue;
        bool inYear = false;
        const HolidayDate d = HolidayDateOf(s, c, year, n, &inYear);
        // A holiday outside its years, or a USA date moved out of the year, is not listed.
        if (!d || (c == CountryUSA && !inYear))
            continue;
        out += HolidayName(s, c, n) + u'\t' + FormatHolidayDate(*d) + QStringLiteral("\r\n");
    }
    return out;
}
