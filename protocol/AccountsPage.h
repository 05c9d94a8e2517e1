#pragma once
// The lists page of the protocol window: the overtime account (F9), its calendar weeks (F10)
// and the vacation account (F11).
//
// Made when the protocol window is first shown. It reads today's month and year from the
// month store: the overtime account takes the current month's sum from the store's grid,
// the vacation account today's year's kinds. The overtime account on view follows the
// store's month as the clock writes the running day into it.

#include <QWidget>
#include <functional>

#include "foundation/DateTime.h"
#include "foundation/FormStage.h"
#include "protocol/MonthStore.h"
#include "protocol/OvertimeAccount.h"
#include "protocol/VacationAccount.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class AccountsPage : public QWidget
{
    Q_OBJECT
public:
    // What the page reads or asks of the window around it.
    struct Hooks {
        // The first recording year of the options (edtErfassungsbeginn); 0 for none.
        std::function<int()> firstRecordedYear;
        // The year on the year overview and its kinds: their planned vacation days count as
        // marked there, saved or not. 0 and null without one.
        std::function<LoadedYearKinds()> overviewYear;
        // The export window at its overtime page for the period from..to.
        std::function<void(TDateTime from, TDateTime to)> showOvertimeExport;
        // A double click on an account's month: that month opens at its sum row; current
        // is today's month.
        std::function<void(int year, int month, bool current)> openMonthSum;
        std::function<bool()> closeWindow;
        // The window's stored settings into the settings file.
        std::function<void()> saveSettings;
    };
    AccountsPage(MonthStore &store, const FormStage &stage, Hooks hooks, QWidget *parent = nullptr);

    QTabWidget *pcntListen = nullptr;
    QWidget *tabUeberzeit = nullptr, *tabWeekly = nullptr, *tabUrlaub = nullptr;
    QComboBox *cbbJahrUeberzeit = nullptr, *cbbMonatUeberzeit = nullptr, *cbbJahrUrlaub = nullptr;
    QLineEdit *edtStartwertUeberzeit = nullptr, *edtStartwertUrlaub = nullptr, *edtUrlaubProJahr = nullptr;
    QTableWidget *grdUeberzeit = nullptr, *grdWeekly = nullptr, *grdUrlaub = nullptr;
    OvertimeAccount Overtime;
    OvertimeCorrections OvertimeCorrectionRows;
    VacationAccount Vacation;
    VacationCorrections VacationCorrectionRows;
    // Set while stored values are put into the lists: they do not rebuild the accounts.
    bool Filling = false;

    // Reads the stored corrections and the month lists, and builds the vacation account;
    // run once the stored values are in the lists.
    void Start();
    // Reads the month files (Rebuild) or only the current month again, and shows the account.
    void BuildOvertimeAccount(bool Rebuild);
    // Sums and balances from the rows as shown (the user's corrections).
    void RefreshOvertimeAccount();
    // The corrections and notes of the grid into "Zeitausgleich.txt"; false when not written.
    bool SaveOvertimeAccount();
    void ResetOvertimeAccount();
    // The start months of the account's start year.
    void RebuildOvertimeMonthList();
    // The start years of the accounts: from the year before the first recording year (at
    // most 30 years back) up to this year (last year in January).
    void FillAccountYearCombo(QComboBox *combo);
    // Builds the account of the list on view (as its function key or tab opens it).
    void BuildShownList();
    void BuildVacationAccount(bool Rebuild);
    void RefreshVacationAccount();
    bool SaveVacationAccount();
    void ResetVacationAccount();
    // A cell of an account edited by the user (also driven by tests).
    void OvertimeCellEdited(int row, int col, const QString &text);
    // The text the user left in a cell of the overtime account, read whole where it is a
    // correction of hours and minutes.
    void OvertimeCellTyped(int row, int col, const QString &typed);
    void VacationCellEdited(int row, int col, const QString &text);
    // A double click on an account's month: that month opens on its page.
    void OpenOvertimeMonth(int row, int col);
    bool OvertimeHasUnsavedEdits() const;
    bool VacationHasUnsavedEdits() const;
    // The caption of the vacation filters of year: "Urlaub * <days left>" when the account
    // has that year.
    QString VacationCaption(int year) const;
    // Language: captions, month names and the accounts' texts.
    void ReloadTexts();

signals:
    // The vacation account was shown: the filters' captions follow.
    void vacationShown();

protected:
    // The vacation grid's keys: Enter opens a cell as a double click does, Del empties a
    // correction or a note. The carried balance's text when its edit begins.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void showOvertime();
    void showVacation();
    void markListChanged(QWidget *page, bool on);
    void monthStarted();
    void monthChanged();
    int firstRecordedYear() const;
    OvertimeAccountInput overtimeInput() const;
    // The carried balance's text read whole as its edit ends.
    void takeStartValue();
    VacationAccountInput vacationInput() const;

    MonthStore &m_store;
    const FormStage &m_stage;
    Hooks m_hooks;
    QString m_startValueHeld = QStringLiteral("   0:00"); // the carried balance before its edit
    QLabel *lblStandUeberzeit = nullptr, *lblStandUrlaub = nullptr;
    QPushButton *btnSaveUeberzeit = nullptr, *btnSaveCloseUeberzeit = nullptr, *btnResetUeberzeit = nullptr;
    QPushButton *btnSaveUrlaub = nullptr, *btnSaveCloseUrlaub = nullptr, *btnResetUrlaub = nullptr;
};
