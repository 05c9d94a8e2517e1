#pragma once
// The team absence calendar: the team grid of this year and the next (everybody's absences
// side by side), the import list that says whose files are shown, the own absence sheet
// and the workbook export.
//
// Created on demand and freed when closed (absenceWindow is cleared then). The logic
// lives in TeamCalendar, AbsenceImport, AbsenceFile and TeamWorkbook; the window wires it.
// Its pages are built and run in AbsenceTeamPage.cpp, AbsenceImportPage.cpp and
// AbsenceSheetPage.cpp.

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "foundation/ListViewTools.h"
#include "foundation/UnsavedQuestion.h"
#include "protocol/AbsenceImport.h"
#include "protocol/AbsenceImportDialog.h"
#include "protocol/TeamCalendar.h"
#include "protocol/YearGrid.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TFormStorage;

// The team grid's rows 5.. for a table view: one view row per team row from 5 on, one view
// column per day; the five heading rows are the horizontal header, the labels the vertical
// one.
class TeamGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TeamGridModel(TeamCalendar &team, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_team(team)
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void reset();
    void changed();
    int selectedCol = 0, selectedRow = -1, todayCol = 0;

private:
    TeamCalendar &m_team;
};

class AbsenceWindow : public QWidget
{
    Q_OBJECT
public:
    enum Page { TeamPage = 0, ImportPage = 1, SheetPage = 2, WorkbookPage = 3 };

    explicit AbsenceWindow(QWidget *parent = nullptr);
    ~AbsenceWindow() override;

    // Today's date; tests replace it.
    static inline std::function<QDate()> Today = [] { return QDate::currentDate(); };
    // The questions and the file dialog; tests replace them.
    std::function<bool(const QString &question)> AskYesNo;
    std::function<QString()> AskWorkbookName;
    std::function<bool(const QString &file)> OpenFile; // opens a file with the desktop's program
    // Closing over an unsaved own sheet or import list asks first; tests replace it.
    std::function<UnsavedAnswer()> AskUnsaved;

    void SelectPage(int page);
    int CurrentPage() const;
    int Stage() const { return m_stage; }

    // Team tab.
    TeamCalendar &Team() { return m_team; }
    // Shows the files there are and fetches the colleagues' newer ones in the background.
    void btnUpdateClick();
    // The team grid from the files there are now.
    void ShowTeamFiles();
    void ReadOwnAbsences();
    void FillTeamRows();
    void SelectColumn(int col);
    void SelectRow(int teamRow);
    int SelectedColumn() const { return m_model->selectedCol; }
    void btnHeuteClick();
    void btnMonatMinusClick();
    void btnMonatPlusClick();
    QString btnHtmlClick(); // the page's path, "" when not written
    QString btnCopyClick(); // the text put on the clipboard
    TeamPeriod Period() const;
    void ApplyDayKindColors();
    void ReloadTexts();

    // Import tab.
    ListViewData &ImportList() { return m_import; }
    // Lists the files there are and fetches the colleagues' newer ones in the background.
    void ListAbsenceFiles();
    void ListLocalAbsenceFiles();
    bool SaveImportList();
    void LoadImportList();
    bool EditImportEntry(int index, const std::function<void(AbsenceImportDialog &)> &fill = {});
    void DeleteImportEntry(int index);
    void MoveImportEntry(int index, bool up);
    void SortImport(int column);
    void SetImportChecked(int index, bool checked);
    bool ImportChanged() const { return m_importChanged; }

    // Own sheet tab.
    void NewSheet(int year);
    bool OpenSheetFile(const QString &fileName);
    bool SaveSheet(bool publish);
    void SetDayKind(int col, int row, QChar kind);
    void ClearDayKind(int col, int row);
    void PaintDay(int col, int row, QChar paintKind);
    // A kind field dropped on a day: the plain field ('-') clears it, a stored kind sets
    // it. False (nothing changed) on a cell that is no day.
    bool DropKind(int col, int row, QChar kind);
    // The protocol's year overview dropped on the sheet: of the same year its kinds and
    // holiday names are taken over; of another year a new sheet of that year starts.
    void DropOverview(int year, const DayKindYear &kinds, const YearGrid &grid);
    // The holiday window's active holidays into the sheet, when that window shows the
    // sheet's year; false (and a beep) otherwise.
    bool btnFeiertageUebernehmenClick();
    // Opens the holiday window on the sheet's year.
    void btnFeiertageClick();
    // The take-over button is enabled while the holiday window shows the sheet's year.
    void UpdateHolidayTakeOver();
    bool DeleteSheetFile(const QString &fileName);
    void SetSheetName(const QString &name); // as typed by the user
    QString SheetFileName() const;
    QColor SheetFileColour() const;
    int SheetYear() const { return m_sheetYear; }
    const DayKindYear &SheetKinds() const { return m_sheetKinds; }
    bool SheetChanged() const { return m_sheetChanged; }
    QStringList OwnFiles() const;
    QStringList PublishedFiles() const;

    // Workbook tab.
    bool btnExcelCreateClick();

    static inline const QColor Green{0x00, 0xFF, 0x00}, Yellow{0xFF, 0xFF, 0x00}, Red{0xFF, 0x00, 0x00};

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *buildTeamTab();
    QWidget *buildImportTab();
    QWidget *buildSheetTab();
    QWidget *buildWorkbookTab();
    void centerSelectedColumn();
    void updatePeriodLabel();
    void showImportList();
    void markImportChanged(bool on);
    void showSheet();
    void markSheetChanged(bool on);
    void refreshFileLists();
    void updateCounts();
    QString userId() const;
    QString publishPassword() const;
    void sheetPopup(const QPoint &pos);
    bool sheetDragEvent(QEvent *e);
    bool isSheetDay(int col, int row) const;
    void applyImportColumnWidths();
    // Widens each column of the import list to its heading in the font and language it has.
    void fitImportHeadings();
    void placeCorner();
    void storeImportColumnWidths();

    TeamCalendar m_team;
    TeamGridModel *m_model = nullptr;
    ListViewData m_import;
    ImportSecrets m_secrets;
    bool m_importChanged = false, m_importBusy = false;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    int m_stage = 0;

    YearGrid m_sheetGrid;
    DayKindYear m_sheetKinds{};
    int m_sheetYear = 0;
    QString m_sheetFile; // a file name, or "*" + year for a new sheet
    bool m_sheetNew = true, m_sheetChanged = false, m_sheetSaved = false, m_loading = false;
    QChar m_paintKind;
    bool m_painting = false;
    int m_clickedCol = 0, m_clickedRow = 0;
    QColor m_sheetFileColour;

    QTabWidget *pcntAbwesenheiten = nullptr;
    QTableView *grdAbwesenheiten = nullptr;
    QLabel *m_corner = nullptr;
    QLabel *lblStand = nullptr, *lblKopieren = nullptr;
    QSpinBox *edtStartDatum = nullptr, *edtEndDatum = nullptr;
    QPushButton *btnUpdate = nullptr;
    QPushButton *btnFtp = nullptr; // the FTP window on its download tab
    QTreeWidget *lstImport = nullptr;
    QPushButton *btnSaveImport = nullptr, *btnSaveCloseImport = nullptr, *btnResetImport = nullptr;
    QLineEdit *edtName = nullptr, *edtDatei = nullptr;
    QTableWidget *grdJahr = nullptr;
    QCheckBox *cbxKalenderwoche = nullptr, *cbxTage = nullptr;
    QPushButton *btnNewThisYear = nullptr, *btnNewNextYear = nullptr;
    QPushButton *btnPublishJahr = nullptr, *btnSaveJahr = nullptr, *btnResetJahr = nullptr;
    QPushButton *btnFeiertage = nullptr, *btnFeiertageUebernehmen = nullptr;
    QPoint m_dragStart;
    QLineEdit *m_dragField = nullptr;
    // The stored widths of the import list's columns (Col0Width .. Col7Width, the reserved
    // column included), as hidden components of the form storage.
    QObject *m_colWidths[8] = {};
    // The import list's columns widened to their headings (shown column, width): a stored
    // width stays stored where the user did not size the column since.
    QHash<int, int> m_fittedImportWidths;
    QListWidget *flbAbwDateien = nullptr, *flbAwhDateien = nullptr;
    QLabel *lblFileInfo = nullptr;
    QLineEdit *m_counts[9] = {};
    QLineEdit *fnmNeueExcel = nullptr, *edtNeueTabelle = nullptr;
    QCheckBox *cbxNeueExcelAnzeigen = nullptr;
    QList<QLineEdit *> m_legend;
    TFormStorage *m_storage = nullptr;
};

inline QPointer<AbsenceWindow> absenceWindow;

// Creates the window when missing, selects page and shows it in front.
AbsenceWindow *ShowAbsenceWindow(int page = AbsenceWindow::TeamPage);
// After new colleague files arrived: refreshes the window when it exists and is visible.
void RefreshAbsenceWindowIfShown();

// The program's refresh chain of the publish folders (the clock runs it every five minutes).
class TAbsenceRefresh;
TAbsenceRefresh &AbsenceFileRefresh();

// The team grid as a web page (names escaped, the character set named).
QString TeamHtmlPage(const TeamCalendar &team, int todayCol);
