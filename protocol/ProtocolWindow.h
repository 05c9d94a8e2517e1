#pragma once
// The protocol window: month files, year grids and the time accounts.
//
// Its pages: the current year (F5), the current month (F6), previous months (F7), year
// overviews (F8) and the lists of overtime (F9), calendar weeks (F10) and vacation (F11).
// A page whose content is not there yet stays hidden. Today's month and year, the week
// figures and today's row live in the month store; the window shows them, lets the user
// correct them and redraws on the store's signals. Corrections of today's row go back to
// the clock window as lock commands.

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "foundation/CommandMessage.h"
#include "foundation/FormStage.h"
#include "foundation/UnsavedQuestion.h"
#include "protocol/DayKindYear.h"
#include "protocol/DayRows.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthGrid.h"
#include "protocol/MonthStore.h"
#include "protocol/VacationAccount.h"
#include "protocol/WeekFigures.h"
#include "protocol/YearGrid.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QVBoxLayout;
class QLabel;
class TFormStorage;
class TFormPlacement;
class AccountsPage;
class CurrentMonthPage;
class CurrentYearPage;
class PreviousMonthsPage;
class YearOverviewPage;

class ProtocolWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ProtocolWindow(MonthStore &store, QWidget *parent = nullptr);
    ~ProtocolWindow() override;

    FormStage Stage;
    bool IsCreated() const { return Stage.ready(); }

    // The current-month page and the pages of the user's own browsing (previous months, year
    // overviews, the accounts) are made at the window's first show, or when a caller first
    // needs one of them. Their controls and figures do not exist before.
    void BuildPages();
    bool PagesBuilt() const { return m_pagesBuilt; }
    void setVisible(bool visible) override;

    // The clock window's command handler: the lock commands of today's row and every
    // command of the holiday window other than "TAKE_HOLIDAYS" go there.
    TCommandEvent OnSendCommand;

    // Today's month and year, shown here: the store's grids and settings.
    MonthStore &Store() const { return m_store; }
    MonthGrid &CurrentMonth;
    DayKindYear &CurrentYearKinds;
    YearGrid &CurrentYearGrid;
    const MonthOptions &Options;

    // The holiday window's messages: "TAKE_HOLIDAYS" and a year are handled here, every
    // other message goes on to the clock window.
    void OnHolidayMessage(QObject *sender, const CommandMessage &message);
    // Receives the holidays of a year into its day kinds; by default the open holiday
    // window marks them (false when none is open).
    std::function<bool(int year, YearGrid &grid, DayKindYear &kinds)> TakeHolidaysIntoGrid;
    // Makes this window the receiver of the holiday window's messages, now and for every
    // holiday window created later (done at creation).
    void ConnectHolidayWindow();
    void TakeHolidays(int Year);

    // The export hand-off of the Export buttons: the export window at its page for the
    // kind, its period set to from..to (dates). The program connects the export window;
    // without it the buttons do nothing.
    enum ExportKind { ExportAbsences = 1, ExportWorkTimes = 2, ExportOvertime = 4 };
    std::function<void(int kind, TDateTime from, TDateTime to)> OnShowExport;
    void ShowExport(int Kind, TDateTime DateFrom, TDateTime DateTo)
    {
        if (OnShowExport)
            OnShowExport(Kind, DateFrom, DateTo);
    }

    // The current-year page (F5): today's year from the store. Made with the other pages at
    // the first show (BuildPages); its kind filters are the window's from the start.
    CurrentYearPage *CurrentYear();
    // Marks a day of the current year (the kind menu, a dropped counter, the painting
    // mouse); a plain kind ('-') gives it back its weekday kind. False when it is no day.
    bool SetYearDayKind(int col, int row, QChar kind);
    // Writes the year file and the month files of the months whose kinds changed; false
    // (the marks stay) when a write failed.
    bool SaveCurrentYear();
    // Reads the year (and a changed current month) again from the files.
    void ResetCurrentYear();
    // A double click on a day of the year grid: today's month opens on its page.
    void OpenYearDay(int col, int row);

    // The year-overview page (F8): another year than the current one. Made with the other
    // pages of the user's browsing (BuildPages).
    YearOverviewPage *Overview();
    // The overview's year and its kinds while its page exists; 0 and null before.
    LoadedYearKinds OverviewYearKinds() const;
    // Publishes the absence files of every year from FromYear to next year: the current
    // year from its grid, the others by showing each on the overview page. A year the
    // overview does not list is skipped; stops at the first year that fails.
    bool PublishAbsenceYears(int FromYear);

    // The today marker of the current-year grid moves to Day (also after the options were
    // applied) while the page exists; the current month is recoloured and the kind counters
    // recounted.
    void MarkTodayInYearGrid(int Year, int Month, int Day);
    // The window became active (also run after applied settings): year lists that start at
    // the first recording year are refilled when that year changed since the last time.
    void FormActivate();
    // The cell (month, slot) the today marker stands on; (0, 0) for none (no page yet).
    QPoint TodayMark() const;

    // Language and colours.
    void ReloadTexts();
    // The window's stored settings into the settings file (on hiding and at the program's end).
    void SaveSettings();
    void ApplyDayKindColors();

    // Unsaved-change marks ("* " before the page's caption; its save and reset enabled).
    // Those of today's month and year are the store's.
    enum Cause { CauseYear = MonthStore::CauseYear, CauseMonth = MonthStore::CauseMonth };
    void MarkMonthChanged(int cause = CauseMonth) { m_store.MarkMonthChanged(cause); }
    void ClearMonthChanged() { m_store.ClearMonthChanged(); }
    bool MonthHasUnsavedEdits() const { return m_store.MonthHasUnsavedEdits(); }
    void MarkYearChanged(int Year, int Month) { m_store.MarkYearChanged(Year, Month); }
    void ClearYearChanged() { m_store.ClearYearChanged(); }
    bool YearHasUnsavedEdits() const { return m_store.YearHasUnsavedEdits(); }

    // What to do with unsaved edits when the window is hidden: save, discard or stay.
    using UnsavedAnswer = ::UnsavedAnswer;
    std::function<UnsavedAnswer()> AskUnsaved;
    // Hides the window; unsaved edits are asked about first. False when it stays open
    // (the user cancelled, or the save failed).
    bool CloseWindow();

    // The current-month page (F6): today's month of the store, corrected cell by cell. Made
    // with the other pages (BuildPages); its grid is null before.
    CurrentMonthPage *MonthPage();
    QTableWidget *grdAktMonat = nullptr;
    QTabWidget *pcntProtokolle = nullptr;
    void SelectPage(QWidget *page);
    QWidget *tabAktJahr = nullptr, *tabAktMonat = nullptr, *tabHistorie = nullptr, *tabJahre = nullptr,
            *tabListen = nullptr;

    // The duplicate mode of both month grids (Ctrl held): a press on a day cell takes its
    // value, moving over further cells copies it there, the release ends it.
    void SetDuplicating(bool on);
    bool Duplicating() const { return m_duplicating; }
    void EndDuplicate();

    // The previous-months page (F7): any earlier month of the recorded years. Made with the
    // other pages of the user's browsing (BuildPages).
    PreviousMonthsPage *PreviousMonths();
    // Shows the window on the day Date at column Col: the current month on its page, an
    // earlier month on the previous-months page. False when that month cannot be shown.
    bool JumpToDate(TDateTime Date, int Col);
    // The month shown there: an edit of one of its cells, its unsaved edits and writing it
    // (then the year page of its year when that has unsaved marks).
    void PreviousCellEdited(int row, int col, const QString &text);
    bool PreviousMonthHasUnsavedEdits() const;
    bool SavePreviousMonth();

    // The lists page: the overtime account (F9), its calendar weeks (F10) and the vacation
    // account (F11). Made with the other pages of the user's browsing (BuildPages).
    AccountsPage *Accounts();
    // Shows one of the lists page's pages (Accounts()->tabUeberzeit ...).
    void SelectListPage(QWidget *page);
    // The first recording year of the options (edtErfassungsbeginn).
    std::function<int()> FirstRecordedYear;

signals:
    // A lock command went to the clock window (also for tests).
    void lockCommandSent(const QStringList &message);

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    // After a new text, scaling or font: the grids' columns and rows.
    void fitGridsToFont();
    // The stored properties of the controls on the pages made later.
    static QStringList laterPageProps();
    bool m_pagesBuilt = false;
    void buildWindow();
    void buildPreviousMonthsPage();
    // An earlier month on its page, at the day's row (the sum row for 0) in column col;
    // false when that month cannot be shown.
    bool openPreviousMonthAt(int year, int month, int day, int col);
    void buildAccountsPage();
    void showVacationCaptions();
    int firstRecordedYear() const;
    int m_activatedFirstYear = 0;
    void buildCurrentMonthPage();
    void buildKindMenu();
    // The current-year page's kind filters, made with the window; the page lays them out.
    void makeYearKindFilters();
    void buildCurrentYearPage();
    void buildOverviewPage();
    void yearDayChanged(int month);
    void yearPopupAt(int col, int row, const QPoint &globalPos, bool overview = false);
    void fillCurrentYear();
    void connectStore();
    void showUnsavedMarks();
    void setTabMark(QWidget *page, int textId, bool marked);
    void kindButtonToggled();
    // The kind menu for a day of today's month.
    void popupAt(int day, const QPoint &globalPos);
    YearGridOptions yearOptions() const;

    MonthStore &m_store;
    std::unique_ptr<TFormStorage> m_storage;
    QMenu *popupProtokoll = nullptr;
    int m_popupDay = 0;
    std::array<QToolButton *, 8> m_kindButtonsYear{};  // btnFeiertag .. btnSonst (stored), the year page's
    std::array<QToolButton *, 8> m_kindButtonsMonth{}; // btnFeiertagM .. btnSonstM, the month page's
    int m_popupCol = 0, m_popupRow = 0;                // the year cell the kind menu was opened on
    bool m_popupOverview = false;                      // ... on the overview's grid
    bool m_duplicating = false;
    CurrentMonthPage *m_month = nullptr;
    AccountsPage *m_accounts = nullptr;
    PreviousMonthsPage *m_previous = nullptr;
    YearOverviewPage *m_overview = nullptr;
    CurrentYearPage *m_currentYear = nullptr;
};

inline QPointer<ProtocolWindow> protocolWindow;
