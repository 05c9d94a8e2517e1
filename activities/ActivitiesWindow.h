#pragma once
// The activities window: definitions, the activity log, planning, analysis and history.
//
// It holds the definitions tree (TActivityDefinitions) and the activity log
// (TActivityLog) and shows them; the clock window switches activities through the
// methods below, which take the current time themselves (Clock) and delegate to the log.

#include <QHash>
#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "activities/ActivityDefinitions.h"
#include "activities/ActivityLog.h"
#include "activities/DefinitionTreeView.h"
#include "activities/PlanList.h"
#include "foundation/CommandMessage.h"
#include "foundation/FormStage.h"
#include "foundation/UnsavedQuestion.h"

class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class TProtocolDays;
class TMonthFileDays;
class AdjustTimesDialog;
class ReplaceActivityDialog;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTreeWidget;
class QMenu;
class QAction;
class TActivityLogModel;
class TAnalysisModel;
class TAnalysisRunner;
class QProgressBar;
namespace analysis
{
class Protocol;
struct Options;
struct PreparedRun;
struct RunResult;
class CleanedRecords;
} // namespace analysis

class TFormStorage;
class PlanDialog;
class PlanDeleteDialog;
class PlanReminderSink;

// The picture of a definition in the tree: active (flag 0) or inactive.
QIcon DefinitionStateIcon(int flag);

class ActivitiesWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ActivitiesWindow(QWidget *parent = nullptr);

    FormStage Stage;
    bool IsCreated() const { return Stage.ready(); }

    TCommandEvent OnSendCommand;

    // The current time; tests put a fixed one here.
    std::function<TDateTime()> Clock;

    TActivityDefinitions Definitions;
    TActivityLog Log;

    // ---- definitions ----
    static QString DefinitionsFileName(); // UserDir + "Aktivitäten.lst"
    // Replaces the tree with the file's content (an unreadable file is reported with
    // text 103 and leaves the tree as it was).
    void ReadDefinitionsFile(const QString &FileName);
    bool WriteDefinitionsFile(const QString &FileName);
    // Writes the sample definitions of the interface language when "Aktivitäten.lst" is
    // missing, reads them and has the clock window rebuild its menus; true when it did.
    bool CreateDefaultDefinitions();
    void UpdateActiveFlags(int Index);
    // After a change at node Index (-1: none): couples the flags and marks the definitions
    // as changed.
    void DefinitionChanged(int Index);
    bool DefinitionsChanged = false;

    // ---- editing the definitions ----
    // What the title dialog is asked: its caption (text id), the proposed title and the
    // "Aktiv" tick; on OK the accepted title and tick come back in it.
    struct TitleRequest {
        int CaptionId = 3201;
        QString Title;
        bool Active = true;
    };
    // Runs the title dialog (ActivityQueryDialog) modally unless replaced; true on OK.
    std::function<bool(TitleRequest &)> AskTitle;
    // Carries the proposed title into the dialog and the accepted one out of it.
    QString TitleBuffer;
    void AddDefinition();
    void CopyDefinition();
    void RenameDefinition();
    void DeleteDefinition();
    void AddSubDefinition();
    // A double click flips the active flag of the selected node.
    void tvwAktivitaetenDblClick();
    // The button and menu states after every operation and selection change.
    void tvwAktivitaetenChange();
    // Moves node Source by a drop (Target -1: below the last item).
    void DropDefinition(int Source, int Target, TActivityDefinitions::DropPlace Place);
    // Saves the definitions; the marker stays when the save failed. True when saved.
    bool btnSaveDefClick();
    // Reads the file again (when it exists), writing nothing.
    void btnResetDefClick();
    void btnShowClick(); // expands every node
    void btnHideClick(); // collapses every node

    // What to do with unsaved definitions or records when the user closes the window.
    using UnsavedAnswer = ::UnsavedAnswer;
    std::function<UnsavedAnswer()> AskUnsaved;
    // The user's close: unsaved definitions and records are asked about first (save,
    // discard, cancel). False when the window stays open (cancelled, or a save failed).
    bool CloseWindow();

    // ---- the activity log ----
    static QString LogFileName(); // UserDir + "Aktivitäten.log"
    int SwitchActivity(const QString &Name, const QString &Note);
    int SwitchActivityAt(const QString &TimeText, const QString &Name, const QString &Note);
    int AppendRecord(const QString &Name, const QString &Note, TDateTime When);
    void SetRecordActivity(int Row, const QString &Name, bool SaveNow);
    void SetRecordNote(int Row, const QString &Note);
    void UpdateEndTimes(TDateTime When);
    void SetActivityStart(TDateTime When);
    TDateTime GetActivityStart() const { return Log.ActivityStart; }
    QString GetActivityStartText() const { return Log.ActivityStartText; }
    QString GetCurrentActivity() const { return Log.CurrentActivity; }
    void RecomputeCurrentActivity();
    void SaveRecords();
    void btnSaveLogClick();
    void btnResetLogClick();

    // ---- editing the records ----
    // The cell last clicked in the records (column x, row y).
    QPoint ClickedCell{-1, -1};
    QMenu *popupAktivitaet = nullptr; // "Mehrfachersetzen ...", a separator, the activities
    QAction *mnuErsetzen = nullptr;
    QMenu *popupEditAkt = nullptr;
    QAction *mnuEinfuegen = nullptr, *mnuZeitenanpassen = nullptr, *mnuLogLoeschen = nullptr;
    // Puts the activity items into popupAktivitaet after its first two; the clock window's
    // activity menus set it (their items carry the name in the property "activityName").
    std::function<void(QMenu *)> FillActivityMenu;
    // Opens the context menu of a records cell (right click).
    void ShowRecordsMenu(int Row, int Col, const QPoint &GlobalPos);
    void AktivitaetClick(QAction *Item);
    void mnuErsetzenClick();
    void mnuEinfuegenClick();
    void mnuLogLoeschenClick();
    void mnuZeitenanpassenClick();
    // A double click on a record: the note column is edited, any other adjusts the times.
    void grdLogDblClick(int Row, int Col);
    // The dialogs, run modally unless replaced (tests answer them); true on OK.
    std::function<bool(AdjustTimesDialog &)> RunTimesDialog;
    std::function<bool(ReplaceActivityDialog &)> RunReplaceDialog;
    // The arrows: the nearest row above or below with the same activity; a beep when none.
    void JumpToSameActivity(QAbstractItemView *Grid, bool Forward);
    std::function<void(int kind)> Beep;

    // ---- clean-up ----
    QLabel *lblAktion = nullptr;
    QComboBox *cbbAktion = nullptr;
    QPushButton *btnAktion = nullptr;
    // What action 7 reads of the protocol (the protocol window and the month files unless
    // replaced).
    TProtocolDays *ProtocolDays = nullptr;
    void btnAktionClick();
    void RunCleanupAction(int Index);
    void CleanupRecords(int Kind);

    // ---- archive and history ----
    // The monthly archiving (the clock's per-minute tasks).
    void ArchiveOldRecords();
    // The once-only went-home conversion (run when cbxConvAway is not ticked) of the archives;
    // ticked when it and the log's (LogConverted, done as the log was read) succeeded.
    void ConvertWentHomeRows(bool LogConverted);
    QPushButton *btnLadenHist = nullptr, *btnEntladenHist = nullptr, *btnCleanHist = nullptr;
    bool HistoryLoaded = false;
    void btnLadenHistClick();
    void btnEntladenHistClick();

    // ---- planning (ActivitiesPlanningPage.cpp) ----
    // Where due plan reminders go; the clock window sets it. Without it nothing is
    // handed over (and nothing marked as reminded).
    PlanReminderSink *PlanReminders = nullptr;
    // Loads "Aktivitäten.pln" (a missing file leaves the list as it is) and clears the mark.
    void btnResetPlanClick();
    // Writes the list; false (text 107 shown, the mark kept) when it could not be written.
    bool SavePlanFile();
    void SortPlan();
    // New (copy false) or copied entries through the planning dialog, with repetitions.
    void AddPlanEntries(bool copy);
    void btnAendernPlanClick();
    void btnLoeschenPlanClick();
    void btnMehrfachloeschenPlanClick();
    void btnErinnernClick();
    // The once-a-minute check: hands every row whose reminder has come to PlanReminders.
    void CheckPlanReminders(TDateTime now);
    // The data rows of the list (none for the empty list).
    QList<PlanRow> PlanRows() const;
    // The dialogs, run modally unless replaced (tests answer them); true on OK.
    std::function<bool(PlanDialog &)> RunPlanDialog;
    std::function<bool(PlanDeleteDialog &)> RunPlanDeleteDialog;
    QPushButton *btnNeuPlan = nullptr, *btnKopierePlan = nullptr, *btnAendernPlan = nullptr,
                *btnLoeschenPlan = nullptr, *btnMehrfachloeschenPlan = nullptr, *btnErinnern = nullptr;
    QMenu *popupPlanAkt = nullptr;
    QAction *mnuPlanNeu = nullptr, *mnuPlanKopie = nullptr, *mnuPlanAendern = nullptr,
            *mnuPlanLoeschen = nullptr;

    // Shows the rows of the log and the definitions tree again. The records view is made
    // at the window's first show; before that there is nothing to refresh.
    void RefreshRecords();
    void RefreshDefinitions();
    // The records model, null until the window was first shown.
    TActivityLogModel *LogModel() const { return m_logModel; }
    // Makes the records view now (the first show does it otherwise).
    void EnsureRecordsView();
    // The records grid's current log row (-1 none) and making a row current.
    int CurrentLogRow() const;
    void SelectLogRow(int Row);

    // Activates a tab; nothing when it is already active.
    void SelectPage(QWidget *Page);

    // The "* " markers of unsaved changes (for the analysis: the analysis must be computed
    // again) with the save, save-and-close and reset buttons of the tab.
    void MarkDefinitionsModified();
    void ClearDefinitionsModified();
    void MarkPlanModified();
    void ClearPlanModified();
    void MarkRecordsModified();
    void ClearRecordsModified();
    void MarkAnalysisStale();
    void ClearAnalysisStale();
    static bool IsMarked(const QString &Caption) { return Caption.startsWith(u'*'); }

    // Language switch: captions, headings, the clean-up actions and the names the system
    // writes itself in the records.
    void ReloadTexts();
    // Column 0 of the rows from 1 on: "Pause"/"Break", "Abwesend ..."/"Away ...",
    // "PROGRAMMLAUFZEIT"/"PROGRAM_DURATION" in the interface language.
    static void TranslateSpecialNames(TActivityLog &Records);
    void TranslateSpecialNames(QTableWidget *Grid);

    // The window's settings in section "Aktivitaeten" of the settings file (read at
    // creation; the clock window writes them at the program end).
    TFormStorage *FormStorageAuswerten = nullptr;
    bool SaveSettings();

    // The "Oben" / "Unten" buttons of the records and history tabs.
    void ScrollGrid(bool toTop, bool records);

    QTabWidget *pcntAktivitaeten = nullptr;
    QWidget *tabDefinitionen = nullptr;
    QWidget *tabAufzeichnungen = nullptr;
    TDefinitionTreeView *tvwAktivitaeten = nullptr;
    QPushButton *btnNew = nullptr, *btnCopy = nullptr, *btnEdit = nullptr, *btnDel = nullptr,
                *btnNewSub = nullptr, *btnShow = nullptr, *btnHide = nullptr;
    QMenu *popupDefAkt = nullptr;
    QAction *mnuNew = nullptr, *mnuCopy = nullptr, *mnuEdit = nullptr, *mnuDel = nullptr,
            *mnuNewSub = nullptr, *mnuShow = nullptr, *mnuHide = nullptr;
    QWidget *tabPlanung = nullptr;
    QWidget *tabAuswertung = nullptr;
    // The analysis' figures' format (clock or decimal time, decimals), the period's row and the
    // row below it that takes the format where the page is narrow.
    QWidget *m_analysisFormat = nullptr;
    QHBoxLayout *m_analysisPeriod = nullptr, *m_analysisBelow = nullptr;
    QWidget *tabHistorie = nullptr;
    QTableView *grdLog = nullptr;
    QTableWidget *grdPlan = nullptr;
    QTableView *grdAusw = nullptr;
    QTableWidget *grdHist = nullptr;
    QDateEdit *dtpVon = nullptr, *dtpBis = nullptr, *dtpVonHist = nullptr, *dtpBisHist = nullptr;
    QRadioButton *rbtnUhrzeit = nullptr, *rbtnIndustrie = nullptr;
    QSpinBox *edtNachkomma = nullptr;
    QLabel *lblArchiv = nullptr;
    QCheckBox *cbxConvAway = nullptr;
    QWidget *edtColLogBemerkung = nullptr; // its Tag keeps the width of the note column
    QPushButton *btnSavePlan = nullptr, *btnSaveClosePlan = nullptr, *btnResetPlan = nullptr;
    QPushButton *btnSaveDef = nullptr, *btnResetDef = nullptr;
    QPushButton *btnSaveLog = nullptr;
    QPushButton *btnResetLog = nullptr;
    // The close buttons: hide the window, the save-and-close ones after saving the tab.
    QPushButton *btnSaveCloseDef = nullptr;
    QPushButton *btnCloseDef = nullptr;
    QPushButton *btnSaveCloseLog = nullptr;
    QPushButton *btnCloseLog = nullptr;

    // ---- analysis ----
    // The grid's content: the last run's table, shown in clock or decimal hours.
    TAnalysisModel *AnalysisModel = nullptr;
    // The worker the button's runs go to.
    TAnalysisRunner *AnalysisRun = nullptr;
    QPushButton *btnBerechnen = nullptr, *btnHTMLAusw = nullptr, *btnCopyToClipboard = nullptr,
                *btnExport = nullptr, *btnNachLinksAusw = nullptr, *btnNachRechtsAusw = nullptr,
                *btnOptionen = nullptr;
    // The options window on its activities page (the analysis follows its settings).
    void btnOptionenClick();
    QWidget *panFortschritt = nullptr;
    QLabel *panBalken = nullptr, *lblGesamtNummer = nullptr, *lblSchrittNummer = nullptr;
    QProgressBar *pbrGesamt = nullptr, *pbrSchritt = nullptr;
    // The parameters of the last run.
    TDateTime AnalysisFrom = 0, AnalysisTo = 0;
    bool AnalysisClock = true, AnalysisDecimal = false;
    double AnalysisDecimals = 5;
    // What the analysis reads of the protocol and writes back into it (the protocol window
    // and the month files unless replaced).
    analysis::Protocol *AnalysisProtocol = nullptr;
    // The options of the settings store the analysis reads (the options window's unless
    // replaced).
    std::function<analysis::Options()> AnalysisOptions;
    // The export window on its activity analysis page (set by the program).
    std::function<void()> OnShowExport;
    // The protocol shown on the day Date at column Col (the protocol window unless replaced).
    std::function<bool(TDateTime Date, int Col)> OnProtocolJump;
    // A run over dtpVon .. dtpBis whose result stands in the grid when it returns (remote
    // commands and the export read it at once). It runs no message loop, so nothing can hide
    // the window, change the period or start a second run half-way; the records are cleaned
    // on a copy, so unsaved record edits stay.
    void btnBerechnenClick();
    // The same run as the button starts it: computed on a worker while the window goes on
    // answering, the progress shown in the grid's place. A later run supersedes it.
    void StartAnalysis();
    bool AnalysisRunning() const { return m_analysisRunning; }
    // The worker reads the program's language: a switch waits until it is done.
    void WaitForAnalysisWorker();
    void UpdateCalculateButton();
    // Sets the parameters and recalculates when they differ from the last run's (or the
    // button is disabled).
    void EnsureAnalysis(bool Clock, bool Decimal, TDateTime From, TDateTime To, double Decimals);
    // Shows the grid in decimal hours (Decimal) or clock times; marks the result stale.
    void ZeitformatClick(bool Decimal);
    void btnCopyToClipboardClick();
    // Writes the grid as "HTML/Auswertung_<from>-<to>_U|I.html" below UserDir and opens it;
    // the path, or "" when it could not be written or opened (text 107 shown).
    QString btnHTMLAuswClick();
    void btnNachLinksAuswClick();
    void btnNachRechtsAuswClick();
    // The records or protocol day behind the cell (Col, Row) of the grid.
    void grdAuswDblClick(int Col, int Row);
    // ["ACTIVITY", Name, Value] to OnSendCommand.
    void SendActivityCommand(const QString &Name, const QString &Value);

    // What had the focus on each tab when it was left.
    QHash<QWidget *, QPointer<QWidget>> TabFocus;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    TDateTime now() const;
    void markRecordsChanged(bool changed);
    void setMarker(QWidget *tab, int captionId, bool on, std::initializer_list<QPushButton *> buttons);
    void setGridHeadings();
    void pageChanged(int index);
    void buildDefinitionsTab();
    QHBoxLayout *buildRecordsTop();
    bool askTitle(int captionId, const QString &proposed, bool active, QString &title, bool &accepted);
    void showDefinitions(int select);
    void buildAnalysisTab(QHBoxLayout *period);
    // The records' columns as wide as their texts need in the grid's font; keepWider keeps a
    // column the user made wider.
    void sizeLogColumns(bool keepWider);
    // Every grid's columns and heading row at least as large as their texts need now.
    void fitGridsToText();
    // The analysis' period row where the page is narrow: the figures' format goes to a row of
    // its own below the dates.
    void fitAnalysisRow();
    void showAnalysisStep(int step);
    void analysisSelect(int Row, int Col);

    void runAnalysis(bool Wait);
    void finishAnalysis(const std::shared_ptr<analysis::RunResult> &Result, analysis::PreparedRun *Prepared,
                        analysis::Protocol *Target);
    void resizeAnalysisColumns();

    bool m_analysisRunning = false; // a run goes on (on the worker or waited for)
    bool m_analysisWaiting = false; // a run goes on that the caller waits for
    std::shared_ptr<analysis::Protocol> m_analysisProtocol;
    // The records the last run cleaned, for the next run with the same ones.
    std::shared_ptr<analysis::CleanedRecords> m_cleanedRecords;

    void buildPlanningTab(QPushButton *previous, QPushButton *next, QPushButton *close);
    void loadPlanAtStart();
    void setPlanRows(const QList<PlanRow> &rows, const QList<int> &ids, int currentId);
    QList<int> planIds() const;
    bool planEmpty() const;
    int currentPlanRow() const;
    void planCellEdited(int row, int col, const QString &before);
    // The rows as the file has them (the header first) and each data row's identity, so
    // that a reminder handed over while the list has unsaved edits is written into the
    // file's own row and nothing else.
    QList<PlanRow> m_planSaved;
    QList<int> m_planSavedIds;
    int m_nextPlanId = 1;

    TActivityLogModel *m_logModel = nullptr;
    std::shared_ptr<TProtocolDays> m_protocolDays;
    // The past months' files the clean-up and the analysis read, kept while the window lives.
    std::shared_ptr<TMonthFileDays> m_monthFiles;
    TFormStorage *m_positionExtras = nullptr;
    QWidget *m_lastPage = nullptr;
};

inline QPointer<ActivitiesWindow> activitiesWindow;
