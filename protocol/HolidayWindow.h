#pragma once
// The public-holiday window: the user picks a country and its region, sees the holidays
// of a year with their dates and switches each on or off; the second tab counts their
// distribution over a range of years. The check boxes are built from the holiday tables
// (HolidayTables.h); the window keeps no rule of its own.
//
// Created on demand and freed when closed (holidayWindow is cleared then). Its creator
// wires OnSendCommand to the protocol window, which takes {"TAKE_HOLIDAYS", year} and
// calls TakeHolidaysIntoGrid on its year.

#include <QGroupBox>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "foundation/CommandMessage.h"
#include "protocol/DayKindYear.h"
#include "protocol/HolidayDistribution.h"
#include "protocol/HolidayTables.h"
#include "protocol/HolidayTakeOver.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class TFormPlacement;
class TFormStorage;

// A group of radio buttons whose choice is the stored "ItemIndex" (-1 none). itemClicked
// is raised only by the user's click, never by setItemIndex.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ itemIndex WRITE setItemIndex)
public:
    TRadioGroup(QWidget *parent, const QString &name, const QStringList &items, int columns = 1);
    int itemIndex() const;
    void setItemIndex(int index);
    int count() const;
    void setItems(const QStringList &items);
    QAbstractButton *button(int index) const;

signals:
    void itemClicked(int index);

private:
    QButtonGroup *m_group;
};

class HolidayWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HolidayWindow(QWidget *parent = nullptr);
    ~HolidayWindow() override;

    // 0 while created, 1 created (settings restored), 2 shown.
    int Stage() const { return m_stage; }

    TCommandEvent OnSendCommand;

    // The choice as the controls show it, and putting checks back into the controls.
    HolidaySelection Selection() const;
    int Country() const;
    int Year() const;

    bool IsHolidayActive(int n) const;
    ::HolidayDate HolidayDateFor(int year, int n, bool *inYear = nullptr) const;
    int HolidayCount() const;
    QString HolidayNames(int n) const;

    // Takes the active holidays of the visible country into a year grid (HolidayTakeOver.h).
    void TakeHolidaysIntoGrid(HolidayGridCells *grid, DayKindYear &kinds, int year) const;

    void ReloadTexts();
    void ApplyFont(const QFont &font);
    void SelectPage(QWidget *tab);
    QString BuildDescription() const;

    // Handlers, also pressed by tests as a user would.
    void cbbCountryChange();
    void spnYearChange();
    void btnUebernahmeClick();
    void btnCopyHolidayClick();
    void RegionClick(int country);
    void cbbUSAChange();
    void ComputeHolidayDistribution();
    void btnHtmlClick();
    void btnCopyClick();
    void UpdateCalculateButton();

    // The protocol window's holiday handler: every window ShowHolidayWindow creates sends
    // its commands there. Set by the protocol window while it exists.
    static inline TCommandEvent ProtocolHolidayHandler;

    // The first year of time recording (from the options); tests put their own here.
    static inline std::function<int()> FirstRecordedYear;

    // The check box and date label of holiday n of a country (USA: slot n).
    QCheckBox *HolidayCheckBox(int country, int n) const;
    QLabel *HolidayLabel(int country, int n) const;
    TRadioGroup *RegionGroup(int country) const;

    QTabWidget *pcntFeiertage = nullptr;
    QWidget *tabFeiertage = nullptr;
    QWidget *tabVerteilung = nullptr;
    QPushButton *btnUebernahme = nullptr;
    QSpinBox *spnYear = nullptr;
    QComboBox *cbbCountry = nullptr;
    QLineEdit *edtLaenderIndex = nullptr;
    QStackedWidget *pcntLaender = nullptr;
    std::array<QWidget *, CountryCount> countryPages{};
    QPushButton *btnCloseHoliday = nullptr;
    QPushButton *btnCopyHoliday = nullptr;
    QCheckBox *cbxNurAktiveFeiertageKopieren = nullptr;
    // Austria, Hungary, Switzerland
    TRadioGroup *grpKircheA = nullptr;
    QCheckBox *cbxAmtsmitarbeiterA = nullptr;
    QCheckBox *cbxBrueckentageH = nullptr;
    QCheckBox *cbxHeiligabendFreiH = nullptr;
    QLabel *lblKanton = nullptr;
    // USA
    QComboBox *cbbUSA = nullptr;
    QLineEdit *edtUSAIndex = nullptr;
    QLabel *imgFlagge = nullptr;
    std::array<QCheckBox *, UsaSwitchCount> usaWeekend{};
    // distribution
    QSpinBox *spnStartYear = nullptr;
    QSpinBox *spnEndYear = nullptr;
    QLabel *lblStaat = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnHtml = nullptr;
    QPushButton *btnCopy = nullptr;
    QPushButton *btnBerechnen = nullptr;
    QTableWidget *grdQuotierung = nullptr;
    DistributionTable Distribution;
    bool Calculated = false;
    int SelectedRow = 1, SelectedColumn = 1;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildHolidayTab();
    QWidget *buildDistributionTab();
    QWidget *buildCountryPage(int country);
    QWidget *buildUsaPage();
    void restorePlacement();
    void writeChecks(const HolidaySelection &s, int country);
    void fillUsaSlots();
    void showDistribution();
    void markSelection();
    // The height of the distribution's rows for the font it has now.
    void fitDistributionRows();
    void boldNationwide();
    // The page of the chosen country shows whole where the screen has room: a larger font, or
    // a size kept from a smaller one, would put the regions behind a sideways scroll bar.
    void widenForPage();

    int m_stage = 0;
    bool m_busy = false;
    HolidaySelection m_calculatedFor;
    std::array<std::vector<QCheckBox *>, CountryCount> m_checks;
    std::array<std::vector<QLabel *>, CountryCount> m_labels;
    std::array<TRadioGroup *, CountryCount> m_regions{};
    TFormStorage *m_storage = nullptr;
    TFormPlacement *m_placement = nullptr;
};

inline QPointer<HolidayWindow> holidayWindow;

// Creates the window when it does not exist, shows it and brings it to the front.
HolidayWindow *ShowHolidayWindow();
