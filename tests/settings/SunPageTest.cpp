// The sun page: the places file byte for byte and its values read back, names it cannot
// hold, the year's export (rows, cells, separators, daylight saving with the system zone),
// and the page's zone and pole handling.

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QApplication>
#include <QTest>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>

#include "../common/DateTyping.h"
#include "../common/WaitUntil.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/SunTime.h"
#include "foundation/Texts.h"
#include "settings/OptionsWindow.h"
#include "settings/SunCities.h"

namespace
{

// A file that cannot be opened gives the same empty array as an empty file, so comparing with a
// non-empty expectation also proves that the file exists.
QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The direction is an index, not a sign: for a latitude 0 is N and 1 is S, for a longitude 0 is W
// and 1 is E, and -1 stands for no direction, which is written without a letter. The fields stay
// unsigned, so Quito's 13' south is coord(0, 13, 0, 1).
suncities::Coordinate coord(int d, int m, int s, int dir)
{
    suncities::Coordinate c;
    c.degrees = d;
    c.minutes = m;
    c.seconds = s;
    c.direction = dir;
    return c;
}

// Saves three places, changes the middle one, then compares the whole file, so that line ends,
// blank line, section name, encoding and order are all pinned at once.
TEST(SunPlaces, FileIsWrittenByteForByteAndKeepsItsOrder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sunrise.ini"));
    const QString frankfurt = suncities::FormatValue(coord(50, 7, 0, 0), coord(8, 41, 0, 1));
    EXPECT_EQ(frankfurt, QString::fromUtf8("50°7'0\"N;8°41'0\"E"));
    ASSERT_TRUE(
        suncities::SavePlace(file, QStringLiteral("Frankfurt am Main, Deutschland"), frankfurt, nullptr));
    ASSERT_TRUE(suncities::SavePlace(file, QStringLiteral("Quito"),
                                     suncities::FormatValue(coord(0, 13, 5, 1), coord(78, 30, 0, 0)),
                                     nullptr));
    // A direction of -1 leaves out the letter, so the value ends at the seconds mark and the line
    // reads 1°2'3";4°5'6".
    ASSERT_TRUE(suncities::SavePlace(file, QStringLiteral("Kein Ort"),
                                     suncities::FormatValue(coord(1, 2, 3, -1), coord(4, 5, 6, -1)),
                                     nullptr));
    // Saving under an existing name replaces the value in its place.
    ASSERT_TRUE(suncities::SavePlace(file, QStringLiteral("Quito"),
                                     suncities::FormatValue(coord(0, 13, 0, 1), coord(78, 31, 0, 0)),
                                     nullptr));
    // The file opens with a comment line holding its own path. The degree sign is the single byte
    // B0, not the two bytes of UTF-8. The literals are broken right after it because a hex escape
    // takes in every hex digit that follows: written together, the 7 of the minutes would become
    // part of the escape.
    const QByteArray expected = "; " + file.toUtf8() +
                                "\r\n\r\n[Cities]\r\n"
                                "Frankfurt am Main, Deutschland=50\xB0"
                                "7'0\"N;8\xB0"
                                "41'0\"E\r\n"
                                "Quito=0\xB0"
                                "13'0\"S;78\xB0"
                                "31'0\"W\r\n"
                                "Kein Ort=1\xB0"
                                "2'3\";4\xB0"
                                "5'6\"\r\n";
    EXPECT_EQ(bytesOf(file), expected);
    EXPECT_EQ(suncities::LoadNames(file),
              (QStringList{"Frankfurt am Main, Deutschland", "Quito", "Kein Ort"}));

    // Places are removed one at a time, and the section has to last until the final one has gone.
    for (const char *name : {"Frankfurt am Main, Deutschland", "Quito"})
        ASSERT_TRUE(suncities::DeletePlace(file, QLatin1String(name), nullptr));
    ASSERT_TRUE(suncities::DeletePlace(file, QStringLiteral("Kein Ort"), nullptr));
    EXPECT_TRUE(suncities::LoadNames(file).isEmpty());
    EXPECT_FALSE(bytesOf(file).contains("[Cities]")) << "the emptied section goes";
}

// Each field is read on its own, so one bad field leaves its neighbours usable. Letters count in
// either case, and "o" is taken as east just like "E". A missing or unknown letter leaves only the
// direction unset.
TEST(SunPlaces, ValuesAreReadFieldByField)
{
    // The fourth row shows the partial reading: in 1°x'3"Q the minutes and the direction are
    // missing while 1 and 3 are kept, and the longitude beside it is read in full except for its
    // direction.
    struct Case {
        const char *value;
        int latD, latM, latS, latDir, lonD, lonM, lonS, lonDir; // -9: not read
    } cases[] = {
        {"50°7'0\"N;8°41'0\"E", 50, 7, 0, 0, 8, 41, 0, 1},
        {"50°7'0\"n;8°41'0\"o", 50, 7, 0, 0, 8, 41, 0, 1},
        {"33°52'4\"s;151°12'0\"w", 33, 52, 4, 1, 151, 12, 0, 0},
        {"1°x'3\"Q;4°5'6\"", 1, -9, 3, -9, 4, 5, 6, -9},
        {"garbage", -9, -9, -9, -9, -9, -9, -9, -9},
    };
    for (const Case &c : cases) {
        suncities::ReadCoordinate lat, lon;
        suncities::ParseValue(QString::fromUtf8(c.value), lat, lon);
        // Turns an unset field into -9, which none of the values uses, so that all eight fields
        // can be compared as one vector and a failure prints them together.
        const auto v = [](const std::optional<int> &x) { return x ? *x : -9; };
        EXPECT_EQ((std::vector<int>{v(lat.degrees), v(lat.minutes), v(lat.seconds), v(lat.direction),
                                    v(lon.degrees), v(lon.minutes), v(lon.seconds), v(lon.direction)}),
                  (std::vector<int>{c.latD, c.latM, c.latS, c.latDir, c.lonD, c.lonM, c.lonS, c.lonDir}))
            << c.value;
    }
}

// The first four names would break the line format: an equals sign ends the key, a leading
// semicolon or bracket makes the line a comment or a section, and a line feed splits it. The last
// one has letters outside the file's single-byte character set. SavePlace has to refuse them
// itself, not rely on the caller having asked IsStorableName.
TEST(SunPlaces, NamesTheFileCannotHoldAreRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sunrise.ini"));
    for (const char *name : {"a=b", ";Kommentar", "[Abschnitt]", "Zeile\nbruch", "Łódź"}) {
        QString error;
        EXPECT_FALSE(suncities::IsStorableName(QString::fromUtf8(name))) << name;
        EXPECT_FALSE(
            suncities::SavePlace(file, QString::fromUtf8(name), QStringLiteral("1°0'0\"N;1°0'0\"E"), &error));
    }
    // A refusal comes before any writing, so not even an empty file is left behind.
    EXPECT_FALSE(QFileInfo::exists(file));
    // Brackets inside a name are harmless, and both the umlaut and the long dash exist in
    // Windows-1252.
    EXPECT_TRUE(suncities::IsStorableName(QString::fromUtf8("Köln (Rhein) – Mitte")));
}

// A date without a time part is a real midnight and must not be mistaken for a missing value. Only
// an empty optional gives N/A.
TEST(SunExport, TimeCellsKeepMidnightAndMarkMissingValues)
{
    EXPECT_EQ(suncities::TimeCell(EncodeDate(2025, 1, 1)), QStringLiteral("00:00:00"));
    EXPECT_EQ(suncities::TimeCell(EncodeDate(2025, 1, 1) + EncodeTime(4, 43, 7)), QStringLiteral("04:43:07"));
    EXPECT_EQ(suncities::TimeCell(std::nullopt), QStringLiteral("N/A"));
}

// A place at 52°31', 13°24' east with a fixed offset of one hour. The offset holds for the whole
// year, so rows from this fixture show no clock change unless a test sets a system zone.
struct ExportFixture : ::testing::Test {
    void SetUp() override
    {
        calculator.SetTimeZone(1);
        calculator.Latitude().Set(52, 31, 0);
        calculator.Longitude().Set(13, 24, 0);
        calculator.Longitude().SetDir(TLongitudeDir::dEast);
    }
    // Splits the export into its rows. Since the last row also ends in CR LF, the split gives one
    // empty piece at the end; it is dropped, so the list's size is the number of rows including a
    // header row.
    QStringList lines(const suncities::ExportOptions &o)
    {
        const QByteArray bytes = suncities::ExportBytes(calculator, o);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList l = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }
    // GoogleTest makes a new fixture for each test, so changes to the place or zone do not reach
    // the next one.
    TSunTime calculator;
};

TEST_F(ExportFixture, RowsPerYearCellsAndSeparators)
{
    suncities::ExportOptions o;
    o.separator = u'\t';
    o.dateFormat = QStringLiteral("DD.MM.YYYY");
    // No headers are set yet, so the row count is exactly the number of days, with 29 February
    // included in 2024.
    for (auto [year, days] : {std::pair{2024, 366}, std::pair{2025, 365}}) {
        o.year = year;
        EXPECT_EQ(lines(o).size(), days) << year;
    }
    o.year = 2025;
    const QStringList tab = lines(o);
    // Every cell is followed by the separator, the last one too, so a row ends in a tab. The group
    // repeated four times stands for rise, noon, set and length.
    static const QRegularExpression tabRow(
        QStringLiteral("^\\d\\d\\.\\d\\d\\.2025\\t(\\d\\d:\\d\\d:\\d\\d\\t){4}$"));
    for (const QString &l : tab)
        ASSERT_TRUE(tabRow.match(l).hasMatch()) << l.toStdString();
    EXPECT_TRUE(tab.first().startsWith(QStringLiteral("01.01.2025\t")));
    EXPECT_TRUE(tab.last().startsWith(QStringLiteral("31.12.2025\t")));

    o.separator = u';';
    o.limiter = QStringLiteral("\"");
    // The headings come with the colons of the page's labels, and the export takes off the
    // trailing colon. They add a row, so 2025 now gives 366 rows instead of 365.
    o.headers = QStringList{"Datum", "Sonnenaufgang:", "Mittag:", "Sonnenuntergang:", "Tageslichtdauer:"};
    const QStringList quoted = lines(o);
    ASSERT_EQ(quoted.size(), 366);
    EXPECT_EQ(
        quoted[0],
        QStringLiteral("\"Datum\";\"Sonnenaufgang\";\"Mittag\";\"Sonnenuntergang\";\"Tageslichtdauer\";"));
    // The row of 21 June: the calculator's own values, in the order rise, noon, set, length.
    calculator.SetDate(EncodeDate(2025, 6, 21));
    const QString june =
        QStringLiteral("\"21.06.2025\";\"%1\";\"%2\";\"%3\";\"%4\";")
            .arg(suncities::TimeCell(calculator.Sunrise()), suncities::TimeCell(calculator.SolarNoon()),
                 suncities::TimeCell(calculator.Sunset()), suncities::TimeCell(calculator.DayLength()));
    // The 1 skips the header row, and 171 is the number of days before 21 June in a common year:
    // 31 + 28 + 31 + 30 + 31 + 20.
    EXPECT_EQ(quoted[1 + 171], june);
}

// Reykjavik's June in the year's file: every day has its own sunset just after midnight and
// a length of some 21 hours (from a separate computation: 21:02:36 on 15 June, 21:04:30 on
// 16 June, 21:08:12 on 21 June), never 00:00:00 and never the evening before's sunset.
TEST_F(ExportFixture, SunsetsAfterMidnightKeepTheirDaysInTheYearsFile)
{
    // Overrides the fixture's place and offset. The direction has to be set as well, since the
    // fixture left it at east.
    calculator.SetTimeZone(0);
    calculator.Latitude().Set(64, 8, 0);
    calculator.Longitude().Set(21, 56, 0);
    calculator.Longitude().SetDir(TLongitudeDir::dWest);
    suncities::ExportOptions o;
    o.year = 2025;
    o.separator = u'\t';
    o.dateFormat = QStringLiteral("DD.MM.YYYY");
    const QStringList l = lines(o);
    // Row 165 is 15 June, because January to May have 151 days and 14 days of June come before it.
    // The lengths carry the seconds as a fraction: 21:02:36 is 1262.6 minutes.
    const struct {
        int row; // 0 is 1 January
        double length; // minutes
    } days[] = {{165, 21 * 60 + 2.6}, {166, 21 * 60 + 4.5}, {171, 21 * 60 + 8.2}};
    QStringList sets;
    for (const auto &day : days) {
        // The cells are 0 date, 1 rise, 2 noon, 3 set and 4 length. The closing separator adds an
        // empty sixth one.
        const QStringList cells = l[day.row].split(u'\t');
        const QTime length = QTime::fromString(cells[4], QStringLiteral("HH:mm:ss"));
        ASSERT_TRUE(length.isValid()) << l[day.row].toStdString();
        EXPECT_NEAR(length.msecsSinceStartOfDay() / 60000.0, day.length, 1) << l[day.row].toStdString();
        // The set must fall in the first ten minutes after midnight; an evening time such as 23:59
        // would fail here.
        EXPECT_TRUE(cells[3].startsWith(QStringLiteral("00:0"))) << l[day.row].toStdString();
        sets << cells[3];
    }
    // Neighbouring days must differ. Equal cells would mean that one sunset had been used for two
    // days.
    EXPECT_NE(sets[0], sets[1]);
    // Covers 16 to 27 June, the days around the solstice where the set lies past midnight and a
    // length is easily lost.
    for (int row = 166; row <= 177; ++row)
        EXPECT_FALSE(l[row].split(u'\t')[4] == QStringLiteral("00:00:00")) << l[row].toStdString();
}

// At 78 degrees the sun stays up on 21 June, so rise, set and length are missing while noon still
// has a time. The missing values must not carry over to days that have them.
TEST_F(ExportFixture, PolarDaysShowNotAvailableOnThoseDaysOnly)
{
    calculator.Latitude().Set(78, 0, 0);
    suncities::ExportOptions o;
    o.year = 2025;
    o.separator = u'\t';
    o.dateFormat = QStringLiteral("DD.MM.YYYY");
    const QStringList l = lines(o);
    // The noon cell is compared with itself, which keeps it out of the check; the other three must
    // be N/A.
    EXPECT_EQ(l[171].split(u'\t').mid(1, 4), (QStringList{"N/A", l[171].split(u'\t')[2], "N/A", "N/A"}));
    // Row 59 is 1 March, after the 31 + 28 days of January and February.
    EXPECT_FALSE(l[59].contains(QStringLiteral("N/A"))) << "1 March has a rise and a set";
}

TEST_F(ExportFixture, SystemZoneFollowsDaylightSavingDayByDay)
{
    // The page's calculator uses the system zone; the export's own calculator takes it over.
    TSunTime page;
    // A named zone is set instead of the machine's own, so the result does not depend on where the
    // test runs.
    page.SetSystemZone(QTimeZone("Europe/Berlin"));
    page.Latitude().Assign(calculator.Latitude());
    page.Longitude().Assign(calculator.Longitude());
    page.SetDate(EncodeDate(2025, 6, 1)); // the page shows a summer day
    TSunTime exporter;
    // The page stands on a summer date, so copying its current offset and keeping it for the whole
    // year would hide the change in March. The copied settings must let the offset be found anew
    // for each day.
    exporter.CopySettings(page);
    suncities::ExportOptions o;
    o.year = 2025;
    o.separator = u'\t';
    o.dateFormat = QStringLiteral("DD.MM.YYYY");
    const QByteArray bytes = suncities::ExportBytes(exporter, o);
    const QStringList l = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    // Reads the noon cell as a fraction of a day; multiplying a difference by 1440 gives minutes.
    // Solar noon itself drifts by less than a minute from one day to the next, which the tolerance
    // of 1 allows for.
    const auto noon = [&](int row) {
        TDateTime t = 0;
        TryStrToTime(l[row].split(u'\t')[2], t);
        return t;
    };
    // 29 and 30 March: noon moves an hour later by the clock at the switch, not before.
    EXPECT_NEAR((noon(88) - noon(87)) * 1440, 60, 1);
    EXPECT_NEAR((noon(87) - noon(86)) * 1440, 0, 1);
    // Ties the row numbers to the calendar: row 87 is 29 March, so row 88 is the day of the
    // switch.
    EXPECT_TRUE(l[87].startsWith(QStringLiteral("29.03.2025")));
}

TEST(SunExport, FileIsWrittenThroughATemporaryFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sun.txt"));
    TSunTime calc;
    calc.SetTimeZone(0);
    suncities::ExportOptions o;
    o.year = 2025;
    o.separator = u'\t';
    o.dateFormat = QStringLiteral("DD.MM.YYYY");
    QString error;
    ASSERT_TRUE(suncities::ExportFile(file, calc, o, &error)) << error.toStdString();
    EXPECT_EQ(bytesOf(file), suncities::ExportBytes(calc, o));
    // Hidden files are listed too, since a temporary file might be one; the export must be the
    // only entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
    // ExportFile does not create folders: a missing one makes it fail and fill in the error text.
    EXPECT_FALSE(suncities::ExportFile(dir.filePath(QStringLiteral("missing/sun.txt")), calc, o, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Runs the real options window on a temporary folder. Messages and questions are caught by hooks
// instead of opening dialogs, which would block the test.
class SunPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // UserDir ends in a slash. These globals and the hooks are set before the window is made,
        // so that it starts with them.
        UserDir = dir.path() + QStringLiteral("/");
        UserIniFile = dir.filePath(QStringLiteral("tymclock.ini"));
        LanguageOffset = LanguageGerman;
        OptionsWindow::ShowInfoHook = [this](const QString &t) { messages << t; };
        OptionsWindow::ShowErrorHook = [this](const QString &, const QString &t) { messages << t; };
        // Records the question and answers no, so nothing is overwritten or opened during a test.
        OptionsWindow::ConfirmHook = [this](const QString &q) {
            questions << q;
            return false;
        };
        f = std::make_unique<OptionsWindow>();
        f->LoadAtStart();
        f->FormShow();
        f->FormActivate();
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and paths it may use are still set. The hooks
        // capture this fixture and outlive it as statics, so they have to be cleared afterwards.
        f.reset();
        OptionsWindow::ShowInfoHook = nullptr;
        OptionsWindow::ShowErrorHook = nullptr;
        OptionsWindow::ConfirmHook = nullptr;
        UserIniFile.clear();
        UserDir.clear();
    }
    // Writing through the store acts on the page as an edit does: the calculator and the labels
    // follow at once, without events having to run.
    SettingsStore &store() { return f->Settings(); }

    // Declared before the window, so the folder is deleted only after the window is gone.
    QTemporaryDir dir;
    std::unique_ptr<OptionsWindow> f;
    QStringList messages, questions;
};

TEST_F(SunPageTest, ZoneEditsFeedTheCalculatorAndSurviveSwitchingTheSystemZone)
{
    store().setFloat(QStringLiteral("dtpSunrise"), EncodeDate(2025, 1, 20)); // Newfoundland's winter
    store().setBool(QStringLiteral("cbxUseSysTimeZone"), false);
    // Hours and minutes form one signed offset. With hours of -3 the minutes count away from zero,
    // giving -3.5; with hours of 0 there is no sign to follow, so the minutes carry it themselves
    // and -30 gives -0.5.
    struct Case {
        int h, m;
        double zone;
    } cases[] = {{-3, 30, -3.5}, {0, -30, -0.5}, {13, 0, 13}, {14, 0, 14}};
    for (const Case &c : cases) {
        store().setInt(QStringLiteral("edtTimeZoneHours"), c.h);
        store().setInt(QStringLiteral("edtTimeZoneMin"), c.m);
        EXPECT_EQ(f->SunTime().TimeZone(), c.zone) << c.h << ":" << c.m;
        EXPECT_FALSE(f->SunTime().UseSysTimeZone());
    }
    EXPECT_FALSE(f->findChild<QSpinBox *>("edtTimeZoneHours")->isEnabled() &&
                 store().boolValue(QStringLiteral("cbxUseSysTimeZone")));
    // Replaces the machine's zone before the switch, so the values shown are known. On the January
    // date set above it is 3 h 30 min behind UTC.
    f->SunTime().SetSystemZone(QTimeZone("America/St_Johns"));
    store().setBool(QStringLiteral("cbxUseSysTimeZone"), true);
    // The way back from offset to fields: -3.5 is split into -3 and a positive 30.
    EXPECT_EQ(store().intValue(QStringLiteral("edtTimeZoneHours")), -3);
    EXPECT_EQ(store().intValue(QStringLiteral("edtTimeZoneMin")), 30);
    EXPECT_FALSE(f->findChild<QSpinBox *>("edtTimeZoneHours")->isEnabled());
    store().setBool(QStringLiteral("cbxUseSysTimeZone"), false);
    EXPECT_EQ(f->SunTime().TimeZone(), -3.5) << "the last shown zone is kept and used";
    EXPECT_TRUE(f->findChild<QSpinBox *>("edtTimeZoneHours")->isEnabled());
}

// Left open over midnight at the year's end, the page moves its "today" on by the running
// timer and computes for the new day; a date the user picked stays as it is.
TEST_F(SunPageTest, TodayMovesOnAtMidnightButAPickedDateStays)
{
    // 300 milliseconds before midnight, as days plus a fraction, so the year changes soon after
    // the clock starts to run.
    const TDateTime start = EncodeDate(2026, 12, 31) + (MSecsPerDay - 300) / double(MSecsPerDay);
    // Time stands while the dialog is made, then runs.
    QElapsedTimer running;
    bool standing = true;
    // The hook refers to local variables, so the guard below clears it when the test ends, even if
    // an assertion returns early.
    OptionsWindow::NowHook = [&] { return start + (standing ? 0 : running.elapsed()) / double(MSecsPerDay); };
    const auto restore = qScopeGuard([] { OptionsWindow::NowHook = nullptr; });
    for (const bool picked : {false, true}) {
        SCOPED_TRACE(picked ? "a picked date" : "today");
        standing = true;
        // The window made by SetUp read the real clock. This one replaces it and takes its "today"
        // from the hook, which stands at 31 December.
        f = std::make_unique<OptionsWindow>();
        f->LoadAtStart();
        f->FormShow();
        f->FormActivate();
        ASSERT_EQ(store().floatValue(QStringLiteral("dtpSunrise")), EncodeDate(2026, 12, 31));
        if (picked)
            store().setFloat(QStringLiteral("dtpSunrise"), EncodeDate(2026, 6, 21));
        standing = false;
        running.start();
        const TDateTime expected = picked ? EncodeDate(2026, 6, 21) : EncodeDate(2027, 1, 1);
        // An unchanged date gives no event to wait for, so the picked case waits until 800 ms have
        // run, half a second past midnight. The other case ends as soon as the date moves, or
        // after 3 seconds.
        if (picked)
            waitUntil([&] { return running.elapsed() > 800; }, 3000);
        else
            waitUntil([&] { return store().floatValue(QStringLiteral("dtpSunrise")) == expected; }, 3000);
        // The store, the calculator and the date field must agree; moving only one of them would
        // show a date that is not the one computed for.
        EXPECT_EQ(store().floatValue(QStringLiteral("dtpSunrise")), expected);
        EXPECT_EQ(f->SunTime().Date(), expected);
        EXPECT_EQ(f->findChild<QDateEdit *>("dtpSunrise")->date(), ToQDate(expected));
    }
}

// Reykjavik in June: the sun sets a few minutes after midnight. The page, filled in as a
// user does, shows that sunset and the whole day's length, worded in the language shown.
// 21 h 08 min is the length a separate computation gives (the NOAA solar position scanned
// minute by minute for the crossing of -0.8333 degrees: rise 02:55:28, set 00:03:41).
TEST_F(SunPageTest, ReykjavikInJuneHasItsWholeDayAfterTypingThePlace)
{
    f->SelectCategory(38);
    f->SelectSubPage(0);
    auto *picker = f->findChild<QDateEdit *>(QStringLiteral("dtpSunrise"));
    ASSERT_TRUE(picker);
    // Real keys and clicks reach a widget only in an active window, so the page has to be shown
    // first.
    ASSERT_TRUE(showActive(picker));
    // Selecting everything first lets the typed digits replace the old value, and the Tab at the
    // end leaves the field, which commits the entry.
    auto spin = [this](const char *name, const char *typed) {
        auto *box = f->findChild<QSpinBox *>(QLatin1String(name));
        ASSERT_TRUE(box) << name;
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(typed));
        QTest::keyClick(box, Qt::Key_Tab);
    };
    auto *system = f->findChild<QCheckBox *>(QStringLiteral("cbxUseSysTimeZone"));
    // The offset fields are disabled while the system zone is used, so it is switched off first.
    // The click lands near the left edge, where the check mark is.
    if (system->isChecked())
        QTest::mouseClick(system, Qt::LeftButton, {}, QPoint(5, system->height() / 2));
    ASSERT_FALSE(system->isChecked());
    spin("edtTimeZoneHours", "0");
    spin("edtTimeZoneMin", "0");
    // A click into the day of the picker, then the date typed on.
    picker->setDate(QDate(2025, 1, 1));
    // The digits are typed without separators: once the day is full, the next digit has to go on
    // into the month and then the year.
    clickAt(picker, 0);
    typeDigits("21062025");
    EXPECT_EQ(picker->date(), QDate(2025, 6, 21));

    f->SelectSubPage(1);
    spin("edtLatDeg", "64");
    spin("edtLatMin", "8");
    spin("edtLatSec", "0");
    spin("edtLonDeg", "21");
    spin("edtLonMin", "56");
    spin("edtLonSec", "0");
    f->findChild<QComboBox *>(QStringLiteral("cbbLatDir"))->setCurrentIndex(0); // north
    f->findChild<QComboBox *>(QStringLiteral("cbbLonDir"))->setCurrentIndex(0); // west

    auto *daylight = f->findChild<QLabel *>(QStringLiteral("lblDaylight"));
    ASSERT_TRUE(daylight);
    // Two minutes are accepted because the reference rise of 02:55:28 lies close to the middle of
    // a minute and methods differ by some seconds. The sunset is treated likewise.
    EXPECT_TRUE(store().textValue(QStringLiteral("lblSunrise")).startsWith(QStringLiteral("02:55")) ||
                store().textValue(QStringLiteral("lblSunrise")).startsWith(QStringLiteral("02:56")))
        << store().textValue(QStringLiteral("lblSunrise")).toStdString();
    const QString set = store().textValue(QStringLiteral("lblSunset"));
    EXPECT_TRUE(set.startsWith(QStringLiteral("00:03")) || set.startsWith(QStringLiteral("00:04"))) << set.toStdString();
    const QString german = daylight->text();
    const QRegularExpressionMatch length =
        QRegularExpression(QStringLiteral("^(\\d+) Std\\. (\\d+) Min\\.$")).match(german);
    ASSERT_TRUE(length.hasMatch()) << german.toStdString();
    EXPECT_NEAR(length.captured(1).toInt() * 60 + length.captured(2).toInt(), 21 * 60 + 8.2, 1) << german.toStdString();

    // A language switch words the shown length anew.
    LanguageOffset = LanguageEnglish;
    f->ReloadTexts();
    QString english = german;
    // Built from the German text, so the numbers must be the same and only the units may change.
    english.replace(QStringLiteral("Std."), QStringLiteral("hr.")).replace(QStringLiteral("Min."), QStringLiteral("min."));
    EXPECT_EQ(daylight->text(), english);
    LanguageOffset = LanguageGerman;
    f->ReloadTexts();
    EXPECT_EQ(daylight->text(), german);
}

TEST_F(SunPageTest, PoleFixesMinutesAndShowsNoRiseOrSet)
{
    store().setFloat(QStringLiteral("dtpSunrise"), EncodeDate(2025, 6, 21));
    // The minutes are given a value first, so that their reset to 0 at the pole can be seen.
    store().setInt(QStringLiteral("edtLatMin"), 12);
    store().setInt(QStringLiteral("edtLatDeg"), 90);
    EXPECT_EQ(store().intValue(QStringLiteral("edtLatMin")), 0);
    EXPECT_FALSE(f->findChild<QSpinBox *>("edtLatMin")->isEnabled());
    // The page shows 90, but the calculator gets a latitude just short of it, with 89 degrees and
    // 59 seconds.
    EXPECT_EQ(f->SunTime().Latitude().Degrees(), 89);
    EXPECT_EQ(f->SunTime().Latitude().Seconds(), 59);
    for (const char *label : {"lblSunrise", "lblSunset", "lblDaylight"})
        EXPECT_EQ(store().textValue(QLatin1String(label)), QStringLiteral("N/A")) << label;
    // Noon depends on the longitude and the date, so it exists even where the sun neither rises
    // nor sets.
    EXPECT_NE(store().textValue(QStringLiteral("lblNoon")), QStringLiteral("N/A"));
    // Leaving the pole must undo both effects: the minutes can be edited again and a sunrise
    // appears.
    store().setInt(QStringLiteral("edtLatDeg"), 50);
    EXPECT_TRUE(f->findChild<QSpinBox *>("edtLatMin")->isEnabled());
    EXPECT_NE(store().textValue(QStringLiteral("lblSunrise")), QStringLiteral("N/A"));
}

// A place name typed into the combo and saved with the button: each refusal gives its own
// reason, and the places file stays as it was.
TEST_F(SunPageTest, RefusedPlaceNamesSayWhy)
{
    f->SelectCategory(38);
    f->SelectSubPage(0);
    auto *combo = f->findChild<QComboBox *>(QStringLiteral("cbbStadt"));
    auto *save = f->findChild<QAbstractButton *>(QStringLiteral("btnStadtSpeichern"));
    ASSERT_TRUE(combo && save && combo->lineEdit());
    ASSERT_TRUE(showActive(f->findChild<QDateEdit *>(QStringLiteral("dtpSunrise"))));
    // Empty texts mean that the general message 5421 with the name filled in is expected. For Łódź
    // the message names only the first character that cannot be stored, although ź is missing from
    // the character set as well.
    struct Case {
        QString typed;
        QString german, english;
    } cases[] = {
        {QString::fromUtf8("Łódź"),
         QString::fromUtf8("Der Ort »Łódź« kann so nicht gespeichert werden: Das Zeichen „Ł“ gibt es im "
                           "Zeichensatz der Ortsdatei (Windows-1252) nicht."),
         QString::fromUtf8("The place \"Łódź\" cannot be stored this way: the character \"Ł\" does not exist "
                           "in the character set of the places file (Windows-1252).")},
        {QStringLiteral("a=b"), {}, {}},
        {QStringLiteral("[Mitte"), {}, {}},
    };
    for (const int language : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = language;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            messages.clear();
            combo->lineEdit()->selectAll();
            // As a keyboard layout with these letters types them: key events with their text.
            for (const QChar ch : c.typed) {
                // For ASCII the Qt key code equals the upper-case character, so "a" is sent with
                // the code of A. Other letters have no such code here and get 0; the line edit
                // takes the character from the event's text.
                QKeyEvent press(QEvent::KeyPress, ch.unicode() < 128 ? ch.toUpper().unicode() : 0, Qt::NoModifier,
                                QString(ch));
                QApplication::sendEvent(combo->lineEdit(), &press);
            }
            ASSERT_EQ(combo->currentText(), c.typed);
            ASSERT_TRUE(save->isEnabled());
            QTest::mouseClick(save, Qt::LeftButton);
            // The general text is looked up after LanguageOffset is set, so it comes in the
            // language of the current round.
            const QString expected = !c.german.isEmpty()
                                         ? (language == LanguageGerman ? c.german : c.english)
                                         : Format(text(5421), {c.typed});
            EXPECT_EQ(messages, QStringList{expected});
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("sunrise.ini"))));
        }
    }
    LanguageOffset = LanguageGerman;
}

TEST_F(SunPageTest, PlacesAreSavedPickedAndDeleted)
{
    // The name is new, so setting it loads nothing, and the coordinates entered next belong to it.
    // The direction indexes are those of the file values: 1 is south for the latitude and east for
    // the longitude.
    store().setText(QStringLiteral("cbbStadt"), QStringLiteral("Sydney"));
    store().setInt(QStringLiteral("edtLatDeg"), 33);
    store().setInt(QStringLiteral("edtLatMin"), 52);
    store().setInt(QStringLiteral("cbbLatDir"), 1);
    store().setInt(QStringLiteral("edtLonDeg"), 151);
    store().setInt(QStringLiteral("edtLonMin"), 12);
    store().setInt(QStringLiteral("cbbLonDir"), 1);
    f->btnStadtSpeichernClick();
    auto *combo = f->findChild<QComboBox *>("cbbStadt");
    ASSERT_EQ(combo->count(), 1);
    // Moves the fields away from Sydney's values, so that their return shows they were read from
    // the saved place. "Other" itself is never saved.
    store().setText(QStringLiteral("cbbStadt"), QStringLiteral("Other"));
    store().setInt(QStringLiteral("edtLatDeg"), 10);
    store().setInt(QStringLiteral("cbbLatDir"), 0);
    store().setText(QStringLiteral("cbbStadt"), QStringLiteral("Sydney"));
    EXPECT_EQ(store().intValue(QStringLiteral("edtLatDeg")), 33);
    EXPECT_EQ(store().intValue(QStringLiteral("cbbLatDir")), 1);
    EXPECT_TRUE(f->SunTime().Latitude().Negative()) << "the calculator follows the picked place";

    store().setText(QStringLiteral("cbbStadt"), QStringLiteral("a=b"));
    f->btnStadtSpeichernClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("a=b")));
    EXPECT_EQ(combo->count(), 1);

    store().setText(QStringLiteral("cbbStadt"), QStringLiteral("Sydney"));
    // Deleting also empties the name field, and with no name there is nothing to save, so the
    // button is disabled.
    f->btnStadtLoeschenClick();
    EXPECT_EQ(combo->count(), 0);
    EXPECT_TRUE(store().textValue(QStringLiteral("cbbStadt")).isEmpty());
    EXPECT_FALSE(f->findChild<QAbstractButton *>("btnStadtSpeichern")->isEnabled());
}

TEST_F(SunPageTest, EmptyOtherSeparatorIsRefusedWithAMessage)
{
    // The folder "out" does not exist yet. ExportFile refuses a missing folder, so the page has to
    // create it before the export below can succeed.
    const QString file = dir.filePath(QStringLiteral("out/sun.csv"));
    store().setText(QStringLiteral("fnmSunrise"), file);
    store().setBool(QStringLiteral("rbtnSunriseTrenn"), true);
    store().setText(QStringLiteral("edtSunriseTrenn"), QString());
    f->btnSunriseDateiErstellenClick();
    EXPECT_EQ(messages, QStringList{text(5420)});
    EXPECT_FALSE(QFileInfo::exists(file));

    messages.clear();
    store().setText(QStringLiteral("edtSunriseTrenn"), QStringLiteral(";"));
    store().setInt(QStringLiteral("edtSunriseYear"), 2024);
    f->btnSunriseDateiErstellenClick();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // 366 days of the leap year 2024 and one header row.
    EXPECT_EQ(bytesOf(file).count("\r\n"), 367);
    ASSERT_EQ(questions.size(), 1) << "offered for opening";
    // The file exists now, so the page asks before writing. The hook answers no, which ends the
    // export there: one question more, and no second offer to open the file.
    f->btnSunriseDateiErstellenClick();
    EXPECT_EQ(questions.size(), 2) << "an existing file is overwritten only after asking";
}

} // namespace
