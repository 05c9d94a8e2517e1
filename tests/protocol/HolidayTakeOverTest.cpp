#include <QMap>
#include <gtest/gtest.h>

#include "HolidayTestSupport.h"
#include "ProtocolTestSupport.h"
#include "protocol/HolidayTakeOver.h"

namespace
{

// A year grid's cells as the take-over leaves them: the names put into the hints and the
// colour kind of each painted cell, keyed "MM-DD".
struct RecordedCells : HolidayGridCells {
    int year = 0;
    QMap<QString, QString> names;
    QMap<QString, QChar> colours;
    QString key(int month, int slot) const
    {
        const int day = slot - DaySlot(year, month, 0);
        return QString::asprintf("%02d-%02d", month, day);
    }
    void SetHolidayName(int month, int slot, const QString &name) override { names[key(month, slot)] = name; }
    void SetKindColour(int month, int slot, QChar kind) override { colours[key(month, slot)] = kind; }
};

class HolidayTakeOverTest : public ProtocolTest
{
protected:
    static QChar &at(DayKindYear &k, int year, int month, int day)
    {
        return k[month][DaySlot(year, month, day)];
    }
    // The kinds of a year as text, one line per month, "." for a slot without a day.
    static QString rows(const DayKindYear &k)
    {
        QString out;
        for (int m = 1; m <= 12; ++m) {
            for (int s = 1; s <= 37; ++s)
                out += k[m][s].isNull() ? QChar(u'.') : k[m][s];
            out += u'\n';
        }
        return out;
    }
};

// Hessen 2027: the twelve active holidays become "H" and nothing else changes; every
// holiday of the list, active or not, names its day.
TEST_F(HolidayTakeOverTest, Hessen2027Golden)
{
    HolidaySelection s = PresetHolidays(CountryDE, 6);
    DayKindYear kinds{};
    FillPlainDayKinds(kinds, 2027);
    RecordedCells cells;
    cells.year = 2027;
    TakeHolidaysIntoGrid(s, &cells, kinds, 2027);

    // The golden year, one line per month from slot 1 (1 January 2027 is a Friday).
    const QString golden = "....H+*-----+*-----+*-----+*-----+*..\n"
                           "-----+*-----+*-----+*-----+*.........\n"
                           "-----+*-----+*-----+*----H+HH--......\n"
                           "...--+*-----+*-----+*-----+*-----....\n"
                           ".....H*---H-+*-----+HH----+*---H-+*-.\n"
                           ".----+*-----+*-----+*-----+*---......\n"
                           "...--+*-----+*-----+*-----+*-----+...\n"
                           "......*-----+*-----+*-----+*-----+*--\n"
                           "..---+*-----+*-----+*-----+*----.....\n"
                           "....-+H-----+*-----+*-----+*-----+*..\n"
                           "-----+*-----+*-----+*-----+*--.......\n"
                           "..---+*-----+*-----+*-----HH-----....\n";
    EXPECT_EQ(rows(kinds), golden);

    const QMap<QString, QString> names{
        {"01-01", "Neujahr"},
        {"01-06", "Heilige 3 Könige"},
        {"03-08", "Internationaler Frauentag"},
        {"03-26", "Karfreitag"},
        {"03-28", "Ostersonntag"},
        {"03-29", "Ostermontag"},
        {"05-01", "Tag der Arbeit"},
        {"05-06", "Christi Himmelfahrt"},
        {"05-16", "Pfingstsonntag"},
        {"05-17", "Pfingstmontag"},
        {"05-27", "Fronleichnam"},
        {"08-08", "Friedensfest"},
        {"08-15", "Mariä Himmelfahrt"},
        {"09-20", "Weltkindertag"},
        {"10-03", "Tag der Deutschen Einheit"},
        {"10-31", "Reformationstag"},
        {"11-01", "Allerheiligen"},
        {"11-17", "Buss und Bettag"},
        {"12-25", "1. Weihnachtstag"},
        {"12-26", "2. Weihnachtstag"},
    };
    EXPECT_EQ(cells.names, names);
    EXPECT_EQ(cells.colours.size(), 12);
    for (QChar c : cells.colours)
        EXPECT_EQ(c, u'H');
    EXPECT_EQ(HolidayHint("01.05.", "Tag der Arbeit"), "01.05.\r\nTag der Arbeit");
}

// Switching holidays off gives their days back by weekday; a day the user marked stays
// as marked, and an active holiday overwrites a mark.
TEST_F(HolidayTakeOverTest, SwitchedOffHolidaysReturnToTheirWeekdayKind)
{
    HolidaySelection s = PresetHolidays(CountryDE, 6);
    DayKindYear kinds{};
    FillPlainDayKinds(kinds, 2027);
    at(kinds, 2027, 5, 27) = u'U'; // vacation on Fronleichnam, still active
    TakeHolidaysIntoGrid(s, nullptr, kinds, 2027);
    EXPECT_EQ(at(kinds, 2027, 5, 27), u'H');
    at(kinds, 2027, 5, 6) = u'U'; // vacation on Christi Himmelfahrt, switched off below

    for (int n : {5, 6, 8, 12}) // Tag der Arbeit, Himmelfahrt, Pfingstmontag, 3 October
        s.checked[CountryDE][n] = false;
    RecordedCells cells;
    cells.year = 2027;
    TakeHolidaysIntoGrid(s, &cells, kinds, 2027);
    EXPECT_EQ(at(kinds, 2027, 5, 1), u'+');  // a Saturday
    EXPECT_EQ(at(kinds, 2027, 10, 3), u'*'); // a Sunday
    EXPECT_EQ(at(kinds, 2027, 5, 17), u'-'); // a Monday
    EXPECT_EQ(at(kinds, 2027, 5, 6), u'U');
    EXPECT_EQ(cells.colours.value("05-01"), u'+');
    EXPECT_EQ(cells.colours.value("10-03"), u'*');
    EXPECT_EQ(cells.colours.value("05-17"), u'-');
    EXPECT_FALSE(cells.colours.contains("05-06"));
    EXPECT_EQ(cells.names.value("05-06"), "Christi Himmelfahrt");

    // A year before 1900 is left alone.
    DayKindYear old{};
    FillPlainDayKinds(old, 1899);
    const DayKindYear before = old;
    TakeHolidaysIntoGrid(s, nullptr, old, 1899);
    EXPECT_EQ(old, before);
}

TEST_F(HolidayTakeOverTest, HungaryBridgeDaysAndChristmasEve)
{
    HolidaySelection s = HolidaySelection::Defaults();
    s.country = CountryHU;
    struct Case {
        int year;
        std::vector<std::pair<int, int>> daysOff;
    } cases[] = {
        // Thursday 1 January, Thursday 20 August; 23 October a Friday; 24 December a
        // Thursday.
        {2015, {{1, 2}, {8, 21}, {12, 24}}},
        // Thursday 15 March, Tuesday 1 May, Tuesday 23 October, Thursday 1 November,
        // Tuesday 25 December (the 24th is off twice over), Monday 31 December.
        {2018, {{3, 16}, {4, 30}, {10, 22}, {11, 2}, {12, 24}, {12, 31}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        DayKindYear kinds{};
        FillPlainDayKinds(kinds, c.year);
        TakeHolidaysIntoGrid(s, nullptr, kinds, c.year);
        std::vector<std::pair<int, int>> off;
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= DaysInAMonth(c.year, m); ++d)
                if (at(kinds, c.year, m, d) == u'F')
                    off.push_back({m, d});
        EXPECT_EQ(off, c.daysOff);
    }
    // Karfreitag counts from 2017 only.
    DayKindYear kinds{};
    FillPlainDayKinds(kinds, 2016);
    TakeHolidaysIntoGrid(s, nullptr, kinds, 2016);
    EXPECT_EQ(at(kinds, 2016, 3, 25), u'-');
    FillPlainDayKinds(kinds, 2017);
    TakeHolidaysIntoGrid(s, nullptr, kinds, 2017);
    EXPECT_EQ(at(kinds, 2017, 4, 14), u'H');

    // Both switches off: no days off at all.
    s.bridgeDays = false;
    s.christmasEveOff = false;
    FillPlainDayKinds(kinds, 2018);
    TakeHolidaysIntoGrid(s, nullptr, kinds, 2018);
    EXPECT_FALSE(rows(kinds).contains(u'F'));
}

// A USA New Year observed in the previous year is marked there through the next New
// Year's Day, and not at all in its own year.
TEST_F(HolidayTakeOverTest, UsaNewYearOnASaturday)
{
    HolidaySelection s = PresetHolidays(CountryUSA, 32);
    DayKindYear kinds{};
    FillPlainDayKinds(kinds, 2022);
    RecordedCells cells;
    cells.year = 2022;
    TakeHolidaysIntoGrid(s, &cells, kinds, 2022);
    EXPECT_EQ(at(kinds, 2022, 1, 1), u'+');
    EXPECT_FALSE(cells.names.contains("01-01"));
    EXPECT_EQ(at(kinds, 2022, 12, 31), u'+'); // Silvester, listed but not active
    EXPECT_EQ(cells.names.value("12-31"), "Silvester");
    EXPECT_EQ(at(kinds, 2022, 6, 20), u'H'); // Juneteenth, 19 June a Sunday

    FillPlainDayKinds(kinds, 2021);
    RecordedCells before;
    before.year = 2021;
    TakeHolidaysIntoGrid(s, &before, kinds, 2021);
    EXPECT_EQ(at(kinds, 2021, 12, 31), u'H');
    EXPECT_EQ(before.names.value("12-31"), QString::fromUtf8("Nächster Neujahrstag"));
    EXPECT_EQ(at(kinds, 2021, 6, 18), u'H');
    // Without the Saturday rule the next New Year stays in its own year.
    s.usaWeekend[SaturdayNewYear] = false;
    FillPlainDayKinds(kinds, 2021);
    TakeHolidaysIntoGrid(s, nullptr, kinds, 2021);
    EXPECT_EQ(at(kinds, 2021, 12, 31), u'-');
}

// Two holidays on one date: the ticked one keeps its mark and its name whichever comes
// first in the list. In 2026 Martin Luther King Day and Robert E. Lee's Birthday share
// 19 January in seven states, the latter unticked.
TEST_F(HolidayTakeOverTest, AnUntickedHolidayNeverClearsATickedOneOnItsDate)
{
    for (const char *state : {"VA", "FL", "GA", "LA", "NC", "SC", "TN"}) {
        SCOPED_TRACE(state);
        const HolidaySelection s = PresetHolidays(CountryUSA, int(RegionCodes(CountryUSA).indexOf(state)));
        QStringList onTheDay, ticked;
        for (int n = 0; n <= HolidayCount(CountryUSA); ++n)
            if (HolidayDateOf(s, CountryUSA, 2026, n) == EncodeDate(2026, 1, 19)) {
                onTheDay << HolidayName(s, CountryUSA, n);
                if (IsHolidayActive(s, CountryUSA, n))
                    ticked << HolidayName(s, CountryUSA, n);
            }
        ASSERT_EQ(onTheDay.size(), 2) << onTheDay.join(", ").toStdString();
        ASSERT_EQ(ticked.size(), 1);
        DayKindYear kinds{};
        FillPlainDayKinds(kinds, 2026);
        RecordedCells cells;
        cells.year = 2026;
        TakeHolidaysIntoGrid(s, &cells, kinds, 2026);
        EXPECT_EQ(at(kinds, 2026, 1, 19), u'H');
        EXPECT_EQ(cells.colours.value("01-19"), u'H');
        EXPECT_EQ(cells.names.value("01-19"), ticked.first());
    }
}

// Reformationstag came to four northern states in 2018: their preset ticks it, and a
// take-over of an earlier year marks nothing on 31 October.
TEST_F(HolidayTakeOverTest, TheNorthernReformationstagBeginsIn2018)
{
    for (const char *code : {"HB", "HH", "NI", "SH"}) {
        const int state = int(RegionCodes(CountryDE).indexOf(code));
        SCOPED_TRACE(code);
        const HolidaySelection s = PresetHolidays(CountryDE, state);
        for (int year : {2016, 2017, 2018, 2026}) {
            DayKindYear kinds{};
            FillPlainDayKinds(kinds, year);
            TakeHolidaysIntoGrid(s, nullptr, kinds, year);
            EXPECT_EQ(at(kinds, year, 10, 31) == u'H', year >= 2018) << year;
        }
    }
}

TEST_F(HolidayTakeOverTest, CommandAndAllowedYears)
{
    EXPECT_EQ(MakeTakeHolidaysCommand(2027), QStringList({"TAKE_HOLIDAYS", "2027"}));
    struct Case {
        QStringList message;
        bool mine;
        int year; // 0: unreadable
    } cases[] = {
        {{"TAKE_HOLIDAYS", "2027"}, true, 2027}, {{"TAKE_HOLIDAYS", " 2026 "}, true, 2026},
        {{"TAKE_HOLIDAYS", "20x7"}, true, 0},    {{"TAKE_HOLIDAYS"}, false, 0},
        {{"PAUSE_LOCK", "2027"}, false, 0},      {{}, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.join(u'|').toStdString());
        const TakeHolidaysRequest r = ReadTakeHolidaysCommand(c.message);
        EXPECT_EQ(r.isTakeHolidays, c.mine);
        EXPECT_EQ(r.year.value_or(0), c.year);
    }
    // From the later of the first recorded year and 30 years back, to next year.
    EXPECT_TRUE(TakeOverYearAllowed(2025, 2010, 2026));
    EXPECT_TRUE(TakeOverYearAllowed(2027, 2010, 2026));
    EXPECT_FALSE(TakeOverYearAllowed(2028, 2010, 2026));
    EXPECT_FALSE(TakeOverYearAllowed(2009, 2010, 2026));
    EXPECT_TRUE(TakeOverYearAllowed(1996, 1980, 2026));
    EXPECT_FALSE(TakeOverYearAllowed(1995, 1980, 2026));
}

} // namespace
