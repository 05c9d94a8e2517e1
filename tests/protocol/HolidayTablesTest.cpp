/*
 * Checks the holiday tables of six countries: their names, which holidays a region has checked,
 * and the label shown for a holiday in a year. A HolidaySelection carries country, regions, church
 * and checks; ApplyRegionPreset turns the region into checks, and the label, activity and copy
 * functions read the result. Fields the preset depends on must therefore be set before it is
 * applied. The later tests cover dates that move off weekends, laws that begin or end in a certain
 * year, and the text that leaves the program.
 */
#include <gtest/gtest.h>

#include "HolidayTestSupport.h"
#include "ProtocolTestSupport.h"
#include "protocol/HolidayTables.h"

namespace
{

class HolidayTablesTest : public ProtocolTest
{
protected:
    static QString label(const HolidaySelection &s, int year, int n)
    {
        return HolidayDateLabel(s, s.country, year, n);
    }
    // The numbers of the checked holidays.
    static std::vector<int> checkedOf(const HolidaySelection &s)
    {
        std::vector<int> out;
        // HolidayCount is the highest holiday number, not a size, so the loop includes it: 19 for
        // Germany means the numbers 0 to 19. A count of -1 runs the loop not at all.
        for (int n = 0; n <= HolidayCount(s.country); ++n)
            if (IsHolidayActive(s, s.country, n))
                out.push_back(n);
        return out;
    }
};

// Region numbers of German states, valid only together with CountryDE; the same number means
// another region elsewhere.
enum { Hessen = 6, Bayern = 1, Berlin = 2, Hamburg = 5, Mecklenburg = 7, Sachsen = 12, Thueringen = 15 };

TEST_F(HolidayTablesTest, TablesHaveTheirCountsAndNames)
{
    EXPECT_EQ(HolidayCount(CountryDE), 19); // 18 rows and two of newer law
    EXPECT_EQ(HolidayCount(CountryAT), 23);
    EXPECT_EQ(HolidayCount(CountryCH), 17);
    EXPECT_EQ(HolidayCount(CountryHU), 12);
    EXPECT_EQ(HolidayCount(CountryUSA), 24);
    EXPECT_EQ(HolidayCount(CountryUK), 17);
    // An unknown country gives -1, so a loop from 0 up to and including the count does nothing.
    EXPECT_EQ(HolidayCount(-1), -1);

    HolidaySelection s = HolidaySelection::Defaults();
    EXPECT_EQ(HolidayName(s, CountryDE, 12), "Tag der Deutschen Einheit");
    EXPECT_EQ(HolidayName(s, CountryDE, 18), "Internationaler Frauentag");
    EXPECT_EQ(HungarianName(3), QString::fromUtf8("Húsvéthétfő"));
    // Names are cut: 25 characters in Germany, 35 in the USA.
    LanguageOffset = LanguageEnglish;
    EXPECT_EQ(HolidayName(s, CountryDE, 15), "Day of Prayer and Repenta");
    // The state has to be set first, because the same slot can stand for a different holiday in
    // another state.
    s.region[CountryUSA] = 4; // California: slot 2 is code 5
    // These 27 characters would lose their end under the German limit of 25.
    EXPECT_EQ(HolidayName(s, CountryUSA, 2), "Martin Luther King, Jr. Day");
    s.region[CountryUSA] = 12; // Idaho: slot 3 code 8
    EXPECT_EQ(HolidayCaption(s, CountryUSA, 3), "Idaho Human Rights Day");
    EXPECT_EQ(HolidayName(s, CountryUSA, 24), "Juneteenth");
    EXPECT_EQ(HolidayName(s, CountryUSA, 23), "Next New Year's Day");
}

TEST_F(HolidayTablesTest, LabelsOfGermany2008WithItsCollision)
{
    const HolidaySelection s = PresetHolidays(CountryDE, Hessen);
    // Easter 2008 is 23 March, and 39 days later is 1 May. Both numbers keep their date; it is the
    // distribution table that counts the day once.
    EXPECT_EQ(label(s, 2008, 5), "Do. 01.05.2008");
    EXPECT_EQ(label(s, 2008, 6), "Do. 01.05.2008");
    EXPECT_TRUE(MayDayCollision(s, CountryDE, 2008));
    EXPECT_FALSE(MayDayCollision(s, CountryDE, 2009));
    // Number 15 is not checked in Hessen and still gets its date: a label does not depend on the
    // check.
    EXPECT_EQ(label(s, 2008, 15), "Mi. 19.11.2008");
    EXPECT_EQ(label(s, 2008, 2), "Fr. 21.03.2008");
    // Switzerland's Auffahrt is the same rule.
    EXPECT_TRUE(MayDayCollision(PresetHolidays(CountryCH, 3), CountryCH, 2008));
    // The country argument decides, not the one stored in s, which is Germany here.
    EXPECT_FALSE(MayDayCollision(s, CountryHU, 2008));
}

TEST_F(HolidayTablesTest, RegionPresets)
{
    struct Case {
        int country, region;
        std::vector<int> checked;
    } cases[] = {
        {CountryDE, Hessen, {0, 2, 3, 4, 5, 6, 7, 8, 9, 12, 16, 17}},
        {CountryDE, Bayern, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14, 16, 17}},
        {CountryDE, Sachsen, {0, 2, 3, 4, 5, 6, 7, 8, 12, 13, 15, 16, 17}},
        {CountryDE, Berlin, {0, 2, 3, 4, 5, 6, 7, 8, 12, 16, 17, 18}},
        {CountryDE, Thueringen, {0, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 16, 17, 19}},
        {CountryDE, Hamburg, {0, 2, 3, 4, 5, 6, 7, 8, 12, 13, 16, 17}},
        // Wien, church A.B.
        {CountryAT, 8, {0, 1, 3, 4, 5, 6, 8, 9, 10, 11, 12, 15, 16, 19, 20, 21, 22, 23}},
        {CountryCH, 11, {0, 4, 5, 8, 9, 11, 12, 13, 14, 15, 16, 17}}, // LU
        {CountryCH, 23, {0, 3, 8, 11, 12, 13, 14, 15, 16}},           // VS
        {CountryUK, 1, {0, 3, 4, 5, 6, 8, 9, 13, 16, 17}},            // England
        {CountryUK, 0, {0, 3, 4, 5, 6, 8, 15, 16, 17}},               // Alderney
        {CountryUK, 6, {0, 1, 3, 4, 6, 8, 9, 13, 14, 16, 17}},        // Scotland
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.country << "/" << c.region);
        HolidaySelection s = HolidaySelection::Defaults();
        // The preset reads the church: number 3, Karfreitag, is in the expected list only because
        // a church that keeps it is set before the preset is applied.
        if (c.country == CountryAT)
            s.church = 0;
        s.country = c.country;
        s.region[c.country] = c.region;
        ApplyRegionPreset(s, c.country);
        EXPECT_EQ(checkedOf(s), c.checked);
    }
    // The Friedensfest is never preset; an index out of range changes nothing.
    for (int state = 0; state < 16; ++state)
        EXPECT_FALSE(IsHolidayActive(PresetHolidays(CountryDE, state), CountryDE, 10)) << state;
    HolidaySelection s = HolidaySelection::Defaults();
    // The sixteen states are numbered 0 to 15, so 16 is the first number out of range.
    s.region[CountryDE] = 16;
    ApplyRegionPreset(s, CountryDE);
    EXPECT_EQ(s.checked[CountryDE], HolidaySelection::Defaults().checked[CountryDE]);

    // Austria: church "Andere" unchecks Karfreitag; office work in Salzburg checks Rupert.
    s = HolidaySelection::Defaults();
    s.church = 4;
    s.officeWorker = true;
    s.region[CountryAT] = 4;
    // Church, office work and region all have to be in place by now; setting them later would not
    // change the checks.
    ApplyRegionPreset(s, CountryAT);
    EXPECT_FALSE(IsHolidayActive(s, CountryAT, 3));
    EXPECT_TRUE(IsHolidayActive(s, CountryAT, 13));
    EXPECT_FALSE(IsHolidayActive(s, CountryAT, 18));
}

TEST_F(HolidayTablesTest, BritishWeekendMovesAndJubilee)
{
    // The three regions differ in their rules: England moves New Year off a weekend, Alderney does
    // not, and Scotland has its August holiday at the start of the month.
    const HolidaySelection england = PresetHolidays(CountryUK, 1), alderney = PresetHolidays(CountryUK, 0),
                           scotland = PresetHolidays(CountryUK, 6);
    // 1 January 2011 is a Saturday, 2 January a Sunday.
    EXPECT_EQ(label(england, 2011, 0), "Mo. 03.01.2011");
    // The 2nd is a Sunday, but Monday the 3rd is already taken by the moved New Year's Day, so it
    // goes on to Tuesday.
    EXPECT_EQ(label(england, 2011, 1), "Di. 04.01.2011");
    EXPECT_EQ(label(alderney, 2011, 0), "Sa. 01.01.2011");
    EXPECT_EQ(label(alderney, 2011, 1), "So. 02.01.2011");
    // Christmas moves everywhere: 2010's Christmas Day is a Saturday, Boxing Day a Sunday.
    EXPECT_EQ(label(alderney, 2010, 16), "Mo. 27.12.2010");
    EXPECT_EQ(label(alderney, 2010, 17), "Di. 28.12.2010");
    // Number 13 is the last Monday of August in England and the first in Scotland.
    EXPECT_EQ(label(england, 2011, 13), "Mo. 29.08.2011");
    EXPECT_EQ(label(scotland, 2011, 13), "Mo. 01.08.2011");
    EXPECT_EQ(label(england, 2012, 9), "Di. 05.06.2012");
    EXPECT_EQ(label(england, 2010, 9), "in 2012");
    // A year without a jubilee names one that has it: the next one for 1990 and 2010, and the last
    // one, 2012, once that is past.
    EXPECT_EQ(label(england, 2020, 9), "in 2012");
    EXPECT_EQ(label(england, 1990, 9), "in 2002");
}

TEST_F(HolidayTablesTest, UsaStatesAndWeekendRules)
{
    HolidaySelection s = PresetHolidays(CountryUSA, 43); // Texas
    // A slot is a row of the list, the code is the holiday that the state puts there. The check
    // starts from the state's default, so Texas has slot 10 checked and slot 14 not.
    EXPECT_EQ(UsaSlotCode(43, 10), 42);
    EXPECT_TRUE(IsHolidayActive(s, CountryUSA, 10));
    EXPECT_EQ(UsaSlotCode(43, 14), 52);
    EXPECT_FALSE(IsHolidayActive(s, CountryUSA, 14));
    EXPECT_EQ(UsaSlotCode(2, 9), 38); // Arizona keeps the common row
    EXPECT_EQ(UsaSlotCode(-1, 22), 69);
    // Starts at -1, which the slot functions accept as well as a state. New Year and Juneteenth
    // are on by default for each of them.
    for (int state = -1; state < UsaStateCount; ++state) {
        EXPECT_EQ(UsaSlotCode(state, 0), 1) << state;
        EXPECT_TRUE(UsaSlotDefault(state, 0)) << state;
        EXPECT_TRUE(UsaSlotDefault(state, UsaJuneteenthSlot)) << state;
    }
    EXPECT_EQ(RegionCodes(CountryUSA).value(8), "DC");
    EXPECT_EQ(RegionNames(CountryUSA).size(), UsaStateCount);

    // 1 January 2022 is a Saturday: observed on 31 December 2021, outside 2022.
    bool inYear = true;
    const HolidayDate d = HolidayDateOf(s, CountryUSA, 2022, 0, &inYear);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, EncodeDate(2021, 12, 31));
    EXPECT_FALSE(inYear);
    // The date exists but belongs to 2021, so 2022 shows nothing here, and 2021 shows it in the
    // slot for the next New Year instead.
    EXPECT_EQ(label(s, 2022, 0), "");
    EXPECT_EQ(label(s, 2021, UsaNextNewYearSlot), "Fr. 31.12.2021");
    EXPECT_TRUE(IsHolidayActive(s, CountryUSA, UsaNextNewYearSlot));
    // Without the Saturday rule it stays on the Saturday; the Sunday rule moves 2023's.
    s.usaWeekend[SaturdayNewYear] = false;
    EXPECT_EQ(label(s, 2022, 0), "Sa. 01.01.2022");
    // That slot is active only through the Saturday rule: with the rule off, no New Year's Day
    // moves back into the old year.
    EXPECT_FALSE(IsHolidayActive(s, CountryUSA, UsaNextNewYearSlot));
    EXPECT_EQ(label(s, 2023, 0), "Mo. 02.01.2023");
    s.usaWeekend[SundayNewYear] = false;
    EXPECT_EQ(label(s, 2023, 0), "So. 01.01.2023");
    // Independence Day 2026 is a Saturday.
    EXPECT_EQ(label(s, 2026, 11), "Fr. 03.07.2026");
}

// Each rule of newer law on both sides of its first (or last) year, with the label that
// names the year where there is no date.
TEST_F(HolidayTablesTest, NewerLawOnBothSidesOfItsYear)
{
    // The label is what the user sees in that year: a date, the year a law begins or ended, or
    // nothing, as for Juneteenth in 2020.
    struct Case {
        int country, region, n, year;
        const char *label;
    } cases[] = {
        {CountryDE, Berlin, 18, 2018, "ab 2019"},
        {CountryDE, Berlin, 18, 2019, "Fr. 08.03.2019"},
        {CountryDE, Mecklenburg, 18, 2022, "ab 2023"},
        {CountryDE, Mecklenburg, 18, 2023, "Mi. 08.03.2023"},
        {CountryDE, Hamburg, 13, 2016, "ab 2018"},
        {CountryDE, Hamburg, 13, 2018, "Mi. 31.10.2018"},
        {CountryDE, Sachsen, 13, 2016, "Mo. 31.10.2016"}, // always kept there
        {CountryDE, Thueringen, 19, 2018, "ab 2019"},
        {CountryDE, Thueringen, 19, 2019, "Fr. 20.09.2019"},
        {CountryHU, -1, 12, 2016, "ab 2017"},
        {CountryHU, -1, 12, 2017, "Fr. 14.04.2017"},
        {CountryUSA, 32, UsaJuneteenthSlot, 2020, ""},
        {CountryUSA, 32, UsaJuneteenthSlot, 2021, "Fr. 18.06.2021"}, // 19 June a Saturday
        {CountryUSA, 32, UsaJuneteenthSlot, 2022, "Mo. 20.06.2022"}, // a Sunday
        {CountryUSA, 32, UsaJuneteenthSlot, 2024, "Mi. 19.06.2024"},
        {CountryAT, 8, 3, 2018, "Fr. 30.03.2018"},
        {CountryAT, 8, 3, 2019, "bis 2018"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.country << "/" << c.region << " n=" << c.n << " " << c.year);
        HolidaySelection s = HolidaySelection::Defaults();
        // Austria's rows for number 3 need a church whose preset checks Karfreitag.
        s.church = 0;
        s.country = c.country;
        // Hungary's rows carry -1 and so keep the default region.
        if (c.region >= 0 || c.country == CountryUSA)
            s.region[c.country] = c.region;
        ApplyRegionPreset(s, c.country);
        // Activity takes no year: a holiday stays checked in years before its law, and only the
        // date and the label show that it is not kept then.
        EXPECT_TRUE(IsHolidayActive(s, c.country, c.n)) << "preset checks it";
        EXPECT_EQ(label(s, c.year, c.n), c.label);
        // Dates are written with dots, while texts such as "ab 2019" and the empty label have
        // none, so a dot tells whether a date must exist.
        const bool hasDate = QString(c.label).contains(u'.');
        EXPECT_EQ(bool(HolidayDateOf(s, c.country, c.year, c.n)), hasDate);
    }
    // The language is a global read when the label is made, so the same selections now give
    // English words.
    LanguageOffset = LanguageEnglish;
    EXPECT_EQ(label(PresetHolidays(CountryDE, Berlin), 2018, 18), "from 2019");
    EXPECT_EQ(label(PresetHolidays(CountryAT, 8), 2019, 3), "until 2018");
}

TEST_F(HolidayTablesTest, CopyListAndDescription)
{
    HolidaySelection s = PresetHolidays(CountryDE, Hessen);
    const QString active = HolidayCopyText(s, 2027, true);
    EXPECT_TRUE(active.startsWith("Feiertage in Deutschland\r\nNeujahr\tFr. 01.01.2027\r\n"))
        << active.toStdString();
    // The heading line and Hessen's twelve checked holidays, each line with its own line break.
    EXPECT_EQ(active.count("\r\n"), 13);
    EXPECT_TRUE(active.contains("Fronleichnam\tDo. 27.05.2027\r\n"));
    // All holidays: those outside their years are not listed.
    const QString all = HolidayCopyText(s, 2018, false);
    // Germany has twenty numbers, 0 to 19; numbers 18 and 19 begin in 2019, which leaves 18 lines
    // and the heading.
    EXPECT_EQ(all.count("\r\n"), 1 + 18);
    EXPECT_FALSE(all.contains("Frauentag"));
    // Hessen does not check this holiday; with false as the last argument the checks are ignored
    // and only the year matters.
    EXPECT_TRUE(HolidayCopyText(s, 2019, false).contains("Internationaler Frauentag\tFr. 08.03.2019"));

    s = PresetHolidays(CountryUSA, 8);
    EXPECT_TRUE(HolidayCopyText(s, 2022, true).startsWith("Feiertage in USA (District of Columbia)\r\n"));
    // New Year's Day 2022 is observed in 2021 and so drops out of the list. The tab ties the
    // search to the end of a name, so a longer name that merely contains the word does not match.
    EXPECT_FALSE(HolidayCopyText(s, 2022, true).contains("Neujahrstag\t"));
    EXPECT_EQ(HolidayDescription(s), "USA, District of Columbia");
    EXPECT_EQ(HolidayDescription(PresetHolidays(CountryCH, 25)), QString::fromUtf8("Schweiz, Zürich"));
    // Only the country changes, and the state set for the USA stays in s; Hungary has no regions,
    // so its name stands alone without a comma.
    s.country = CountryHU;
    EXPECT_EQ(HolidayDescription(s), "Ungarn");
}

} // namespace
