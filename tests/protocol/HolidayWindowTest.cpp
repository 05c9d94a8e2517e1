/*
 * Drives the holiday window through its real widgets and checks what the user would see, what
 * lands in the ini file and what goes to the clipboard or the protocol handler. The fixture
 * supplies a settings file and a first recorded year, and each test then opens the window, clicks,
 * and reads labels, boxes and buttons back. Settings are written when the window closes, so the
 * tests of stored values close and free it first and then read the file or open a new window.
 * Texts and fonts come from globals that have to be set before the window is opened.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "ProtocolTestSupport.h"
#include "foundation/FormStorage.h"
#include "foundation/IniFile.h"
#include "protocol/HolidayWindow.h"

namespace
{

class HolidayWindowTest : public ProtocolTest
{
protected:
    // Both settings must be in place before open(): the window restores itself from UserIniFile,
    // and 2010 is the lower bound that keeps the take-over button disabled for 2008.
    void SetUp() override
    {
        ProtocolTest::SetUp();
        UserIniFile = UserDir + "tymclock.ini";
        HolidayWindow::FirstRecordedYear = [] { return 2010; };
    }
    // Most tests end with the window still open, so it is deleted here. The pointer empties itself
    // when the window goes, which makes this a no-op after closeAndFree().
    void TearDown() override
    {
        if (holidayWindow)
            delete holidayWindow.data();
        HolidayWindow::FirstRecordedYear = nullptr;
    }
    // The window as the menu opens it, shown.
    static HolidayWindow *open()
    {
        HolidayWindow *f = ShowHolidayWindow();
        EXPECT_EQ(f->Stage(), 2);
        return f;
    }
    // Closing only schedules the deletion. No event loop runs in a test, so the deferred delete is
    // delivered by hand; without it the old window would still exist at the next open(). A failed
    // ASSERT leaves only this helper, not the calling test.
    static void closeAndFree()
    {
        holidayWindow->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(holidayWindow) << "freed when closed";
    }
    // Reads the file anew on each call, so it sees what the last close wrote. The default
    // "<missing>" tells an absent key from an empty value.
    static QString stored(const QString &key)
    {
        TMemIniFile ini(UserIniFile);
        return ini.ReadString("Feiertage", key, "<missing>");
    }
    // Slots are numbered from 0 without gaps, and the first null box ends the loop. The result is
    // in ascending order, so it can be compared with a literal list.
    static std::vector<int> checked(HolidayWindow *f, int country)
    {
        std::vector<int> out;
        for (int n = 0; f->HolidayCheckBox(country, n); ++n)
            if (f->HolidayCheckBox(country, n)->isChecked())
                out.push_back(n);
        return out;
    }
};

TEST_F(HolidayWindowTest, GermanyPageWithDatesCollisionAndPresets)
{
    HolidayWindow *f = open();
    EXPECT_EQ(f->windowTitle(), "KVX:QORB Feiertage");
    EXPECT_EQ(f->pcntFeiertage->tabText(1), "Verteilung [F6]");
    EXPECT_EQ(f->cbbCountry->currentText(), "Deutschland");
    EXPECT_EQ(f->HolidayCount(), 19);
    EXPECT_EQ(f->HolidayCheckBox(CountryDE, 12)->objectName(), "cbxTagderDeutschenEinheitD");
    EXPECT_EQ(f->HolidayCheckBox(CountryDE, 12)->text(), "Tag der Deutschen &Einheit:");
    EXPECT_TRUE(f->HolidayCheckBox(CountryDE, 12)->font().bold());
    EXPECT_FALSE(f->HolidayCheckBox(CountryDE, 13)->font().bold());
    EXPECT_EQ(f->HolidayLabel(CountryDE, 0)->objectName(), "lblNeujahrD");

    // In 2008 Easter was on 23 March, so Christi Himmelfahrt, 39 days later, fell on 1 May, the
    // date of slot 5. The label of slot 6 turns pink for that collision; in 2009 it falls on 21
    // May and the colour goes.
    f->spnYear->setValue(2008);
    EXPECT_EQ(f->HolidayLabel(CountryDE, 5)->text(), "Do. 01.05.2008");
    EXPECT_EQ(f->HolidayLabel(CountryDE, 6)->palette().color(QPalette::Window), QColor(0xFF, 0xC0, 0xC0));
    // A holiday that starts after the chosen year shows its first year instead of a date.
    EXPECT_EQ(f->HolidayLabel(CountryDE, 18)->text(), "ab 2019");
    EXPECT_FALSE(f->btnUebernahme->isEnabled()) << "before the first recorded year";
    f->spnYear->setValue(2009);
    EXPECT_NE(f->HolidayLabel(CountryDE, 6)->palette().color(QPalette::Window), QColor(0xFF, 0xC0, 0xC0));

    // A click on Sachsen, as the user makes it.
    f->RegionGroup(CountryDE)->button(12)->click();
    EXPECT_EQ(checked(f, CountryDE), (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 12, 13, 15, 16, 17}));
    f->RegionGroup(CountryDE)->button(1)->click(); // Bayern
    // A preset clears as well as sets: slots 13 and 15, ticked for Sachsen, are gone after the
    // change to Bayern.
    EXPECT_EQ(checked(f, CountryDE), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14, 16, 17}));

    // The copy list of the active ones.
    f->spnYear->setValue(2027);
    f->btnCopyHoliday->click();
    EXPECT_TRUE(
        QApplication::clipboard()->text().startsWith("Feiertage in Deutschland\r\nNeujahr\tFr. 01.01.2027"));
}

// The stored checks survive a new window: restoring the region does not run its preset.
TEST_F(HolidayWindowTest, StoredChecksAndIndexesComeBack)
{
    HolidayWindow *f = open();
    f->RegionGroup(CountryDE)->button(2)->click(); // Berlin
    // The tick by hand has to follow the region click, because a region's preset can clear boxes.
    f->HolidayCheckBox(CountryDE, 10)->click();    // Friedensfest by hand
    f->cbbCountry->setCurrentIndex(CountryUSA);
    f->cbbUSA->setCurrentIndex(43); // Texas
    EXPECT_TRUE(f->HolidayCheckBox(CountryUSA, 10)->isChecked());
    // The Texas preset has just ticked this box. Unticking it makes the stored state differ from
    // the preset, so a preset run on reopening would show up as a wrong tick.
    f->HolidayCheckBox(CountryUSA, 10)->click();
    f->spnYear->setValue(2022);
    closeAndFree();
    // Keys are the widget's object name, an underscore and the property name.
    EXPECT_EQ(stored("cbxFriedensfestD_Checked"), "True");
    EXPECT_EQ(stored("cbxFrauentagD_Checked"), "True");
    EXPECT_EQ(stored("grpDLaender_ItemIndex"), "2");
    EXPECT_EQ(stored("edtLaenderIndex_Text"), "4");
    EXPECT_EQ(stored("edtUSAIndex_Text"), "43");
    EXPECT_EQ(stored("cbxFeiertag10_Checked"), "False");
    EXPECT_EQ(stored("cbxFeiertag24_Checked"), "True");
    EXPECT_EQ(stored("spnYear_Value"), "2022");
    // The position goes to the position file of the screen layout, in its own section.
    TMemIniFile positions(FormPosFileName(UserDir));
    EXPECT_NE(positions.ReadString("Feiertage", "Width", "<missing>"), "<missing>");

    f = open();
    EXPECT_EQ(f->Country(), CountryUSA);
    EXPECT_EQ(f->cbbUSA->currentIndex(), 43);
    EXPECT_FALSE(f->HolidayCheckBox(CountryUSA, 10)->isChecked());
    EXPECT_EQ(f->HolidayCheckBox(CountryUSA, 10)->text(), "Emanzipationstag in Texas (p):");
    EXPECT_TRUE(f->HolidayCheckBox(CountryDE, 10)->isChecked());
    EXPECT_EQ(f->RegionGroup(CountryDE)->itemIndex(), 2);
    // New Year 2022 falls on a Saturday: its label is empty in 2022.
    EXPECT_EQ(f->HolidayLabel(CountryUSA, 0)->text(), "");
    // 19 June 2022 is a Sunday, so the holiday is observed on the Monday after it.
    EXPECT_EQ(f->HolidayLabel(CountryUSA, UsaJuneteenthSlot)->text(), "Mo. 20.06.2022");
    // Choosing a state while shown gives its slots and defaults.
    f->cbbUSA->setCurrentIndex(0); // Alabama
    EXPECT_EQ(f->HolidayCheckBox(CountryUSA, 10)->text(), "Jefferson Davis Tag:");
    EXPECT_TRUE(f->HolidayCheckBox(CountryUSA, 10)->isChecked());
    f->cbbUSA->setCurrentIndex(32); // New York keeps the common row there
    EXPECT_FALSE(f->HolidayCheckBox(CountryUSA, 10)->isChecked());
    // The Saturday rule hides and unchecks the next New Year's Day.
    EXPECT_TRUE(f->HolidayCheckBox(CountryUSA, UsaNextNewYearSlot)->isChecked());
    f->usaWeekend[SaturdayNewYear]->click();
    EXPECT_FALSE(f->HolidayCheckBox(CountryUSA, UsaNextNewYearSlot)->isChecked());
    // isHidden() asks whether the box itself was hidden; isVisible() would also be false merely
    // because a parent is not shown.
    EXPECT_TRUE(f->HolidayCheckBox(CountryUSA, UsaNextNewYearSlot)->isHidden());
    EXPECT_EQ(f->HolidayLabel(CountryUSA, 0)->text(), "Sa. 01.01.2022");

    // An unreadable stored index falls back to Germany and no state.
    closeAndFree();
    // The file is changed only after the window has closed, since closing writes the window's own
    // values. UpdateFile() must succeed before the reopened window can read the new ones.
    TMemIniFile ini(UserIniFile);
    ini.WriteString("Feiertage", "edtLaenderIndex_Text", "x");
    ini.WriteString("Feiertage", "edtUSAIndex_Text", "99");
    ASSERT_TRUE(ini.UpdateFile());
    f = open();
    EXPECT_EQ(f->Country(), CountryDE);
    EXPECT_EQ(f->cbbUSA->currentIndex(), 50) << "clamped";
}

TEST_F(HolidayWindowTest, TakeOverCommandAndOtherCountries)
{
    QStringList sent;
    // The window keeps the handler it finds on opening, so the click below still reaches this
    // lambda after the reset. The reset matters because the lambda refers to a local variable and
    // must not be handed to a window of a later test.
    HolidayWindow::ProtocolHolidayHandler = [&](QObject *, const CommandMessage &m) { sent = m; };
    HolidayWindow *f = open();
    HolidayWindow::ProtocolHolidayHandler = nullptr;
    // A first opening shows the current year, ready to be taken over.
    EXPECT_EQ(f->spnYear->value(), TodayYear);
    EXPECT_TRUE(f->btnUebernahme->isEnabled());
    // The checks on 2024 and 2026 depend on TodayYear: next year is the upper limit, so 2024 is
    // accepted from 2023 on and 2026 is refused up to 2024.
    f->spnYear->setValue(2024);
    ASSERT_TRUE(f->btnUebernahme->isEnabled());
    f->btnUebernahme->click();
    EXPECT_EQ(sent, QStringList({"TAKE_HOLIDAYS", "2024"}));
    f->spnYear->setValue(2026);
    EXPECT_FALSE(f->btnUebernahme->isEnabled()) << "only up to next year";

    // The window's own take-over follows its country and checks.
    f->cbbCountry->setCurrentIndex(CountryHU);
    f->spnYear->setValue(2015);
    EXPECT_EQ(f->findChild<QLabel *>("lblUngarisch3")->text(), QString::fromUtf8("Húsvéthétfő"));
    DayKindYear kinds{};
    FillPlainDayKinds(kinds, 2015);
    f->TakeHolidaysIntoGrid(nullptr, kinds, 2015);
    // 20 August 2015 is a Thursday, so Friday the 21st becomes a bridge day.
    EXPECT_EQ(kinds[8][DaySlot(2015, 8, 21)], u'F');
    f->cbxBrueckentageH->click();
    // Refilled so that the second run starts from plain weekdays and cannot inherit the "F" of the
    // first.
    FillPlainDayKinds(kinds, 2015);
    f->TakeHolidaysIntoGrid(nullptr, kinds, 2015);
    EXPECT_EQ(kinds[8][DaySlot(2015, 8, 21)], u'-');

    // Austria: church "Andere" unchecks Karfreitag; office work in Salzburg checks Rupert.
    f->cbbCountry->setCurrentIndex(CountryAT);
    f->spnYear->setValue(2019);
    EXPECT_EQ(f->HolidayLabel(CountryAT, 3)->text(), "bis 2018");
    // The tick follows the church choice even in 2019, when the label already says the holiday has
    // ended.
    f->grpKircheA->button(0)->click();
    EXPECT_TRUE(f->HolidayCheckBox(CountryAT, 3)->isChecked());
    f->grpKircheA->button(4)->click();
    EXPECT_FALSE(f->HolidayCheckBox(CountryAT, 3)->isChecked());
    f->RegionGroup(CountryAT)->button(4)->click();
    f->cbxAmtsmitarbeiterA->click();
    EXPECT_TRUE(f->HolidayCheckBox(CountryAT, 13)->isChecked());

    // Switzerland shows the canton's long name; the UK its jubilee note.
    f->cbbCountry->setCurrentIndex(CountryCH);
    f->RegionGroup(CountryCH)->button(25)->click();
    EXPECT_EQ(f->lblKanton->text(), QString::fromUtf8("Zürich"));
    f->cbbCountry->setCurrentIndex(CountryUK);
    f->spnYear->setValue(2010);
    // A holiday of a single year names that year when another one is chosen.
    EXPECT_EQ(f->HolidayLabel(CountryUK, 9)->text(), "in 2012");
}

TEST_F(HolidayWindowTest, DistributionTab)
{
    HolidayWindow *f = open();
    f->SelectPage(f->tabVerteilung);
    EXPECT_EQ(f->pcntFeiertage->currentWidget(), f->tabVerteilung);
    EXPECT_EQ(f->lblStaat->text(), "noch nicht berechnet");
    EXPECT_FALSE(f->btnHtml->isEnabled());
    f->spnStartYear->setValue(2008);
    // An end year before the start year disables the calculation; equal years are a valid span of
    // one.
    f->spnEndYear->setValue(2007);
    EXPECT_FALSE(f->btnBerechnen->isEnabled());
    f->spnEndYear->setValue(2008);
    ASSERT_TRUE(f->btnBerechnen->isEnabled());
    f->btnBerechnen->click();
    EXPECT_TRUE(f->btnHtml->isEnabled());
    EXPECT_EQ(f->lblStaat->text(), "Deutschland, Hessen");
    // One column for the row titles, one for the single year 2008, then sum and average, as in the
    // copied header line below.
    EXPECT_EQ(f->grdQuotierung->columnCount(), 4);
    // The 12 matches the number of holidays active in Hessen, the region of a first opening.
    EXPECT_EQ(f->grdQuotierung->rowCount(), 24 + 12);
    EXPECT_EQ(f->grdQuotierung->item(10, 1)->text(), "11");
    EXPECT_EQ(f->grdQuotierung->item(29, 1)->text(), "Do. 01.05.2008");
    f->btnCopy->click();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("\t2008\tSumme\tDurchschnitt\r\n"));
}

TEST_F(HolidayWindowTest, EnglishTexts)
{
    // The language and its name tables must be set before open(), as the window takes its texts
    // from them.
    LanguageOffset = LanguageEnglish;
    LoadNameTables();
    HolidayWindow *f = open();
    EXPECT_EQ(f->cbbCountry->currentText(), "Germany");
    EXPECT_EQ(f->HolidayCheckBox(CountryDE, 18)->text(), "International Women's Day:");
    f->cbbCountry->setCurrentIndex(CountryUSA);
    EXPECT_EQ(f->HolidayCheckBox(CountryUSA, UsaJuneteenthSlot)->text(), "Juneteenth:");
    EXPECT_TRUE(f->HolidayCheckBox(CountryUSA, UsaJuneteenthSlot)->font().bold());
}

// The take-over caption is the longest of its row ("Take over into timekeeping"): at the
// window's smallest size (a small screen) it keeps room beside the button's edges, in both
// languages and with a larger interface font.
TEST_F(HolidayWindowTest, TheTakeOverCaptionKeepsRoomBesideTheButtonsEdges)
{
    const QFont saved = AppFont;
    for (const int points : {saved.pointSize(), saved.pointSize() + 6})
        for (const int offset : {LanguageGerman, LanguageEnglish}) {
            AppFont.setPointSize(points);
            LanguageOffset = offset;
            LoadNameTables();
            HolidayWindow *f = open();
            // The smallest size is the worst case for the caption. Activating the layout applies
            // it at once; otherwise the button could still report its old width.
            f->resize(f->minimumSizeHint());
            f->layout()->activate();
            const QPushButton *b = f->btnUebernahme;
            const QFontMetrics metrics(b->font());
            // The "&" only marks the shortcut letter and is not drawn, so it must not count
            // towards the caption's width.
            const int room = b->width() - metrics.horizontalAdvance(QString(b->text()).remove(u'&'));
            // The room is that of both sides together: with an average character of 7 pixels, the
            // button must be at least 21 pixels wider than its caption.
            EXPECT_GE(room, 3 * metrics.averageCharWidth())
                << points << " pt, " << b->text().toStdString() << ": " << b->width();
            // Each pass needs a new window, built with the next font size and language.
            closeAndFree();
        }
    // These globals outlive the test, so they are put back for the tests that follow.
    AppFont = saved;
    LanguageOffset = LanguageGerman;
    LoadNameTables();
}

} // namespace
