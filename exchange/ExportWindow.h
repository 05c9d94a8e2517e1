#pragma once
// The export window: the user's absences, working times, activity times and overtime
// written to files other programs read. Four export pages share one set of controls
// (period, column chooser, file name with prefix and postfix, separator and qualifier);
// the activities page holds the activity-name transformation besides.

#include <QDate>
#include <QListWidget>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "exchange/AbsenceExport.h"
#include "exchange/ActivityExport.h"
#include "exchange/ExportNaming.h"
#include "exchange/FlatFile.h"
#include "exchange/Transform.h"
#include "exchange/WorkTimeExport.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TFormStorage;
class TRadioGroup;

// A list of column names whose content the settings file keeps as "Items" (the names
// joined by "|").
class TColumnList : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Items READ items WRITE setItems)
public:
    using QListWidget::QListWidget;
    QString items() const;
    void setItems(const QString &joined);
    QStringList names() const;
};

// The controls every export page has, named by the page's prefix ("Abwesend", "Arbeit",
// "Aktivitaet", "Ueberzeit").
struct TExportPage {
    QString prefix;
    int firstTextId = 0;       // the column names are texts firstTextId + 1 .. + count
    QList<int> firstSelection; // the columns selected at first use
    QStringList columnNames;   // in the current language, entry k - 1 is column k
    QWidget *tab = nullptr;
    QDateEdit *dtpVon = nullptr, *dtpBis = nullptr;
    TColumnList *lbxVerfuegbar = nullptr, *lbxAuswahl = nullptr;
    QToolButton *btnAdd = nullptr, *btnAddAll = nullptr, *btnRemoveAll = nullptr, *btnRemove = nullptr,
                *btnUp = nullptr, *btnDown = nullptr;
    QLineEdit *edtName = nullptr, *fnm = nullptr;
    QToolButton *btnFolder = nullptr;
    QRadioButton *rbtnTab = nullptr, *rbtnTrenn = nullptr, *rbtnKeine = nullptr, *rbtnGrenze = nullptr;
    QLineEdit *edtTrenn = nullptr, *edtGrenze = nullptr;
    QCheckBox *cbxTitle = nullptr;
    QLineEdit *edtPrefix = nullptr, *edtPostfix = nullptr;
    QCheckBox *cbxPreDatum = nullptr, *cbxPreZeitraum = nullptr, *cbxPostDatum = nullptr,
              *cbxPostZeitraum = nullptr;
    QPushButton *btnExport = nullptr, *btnExportOpen = nullptr, *btnClose = nullptr;
    QLabel *lblFertig = nullptr;
    QGroupBox *flatGroup = nullptr; // separator, qualifier, header, name
    QGroupBox *fileGroup = nullptr; // file edit, prefix and postfix

    // The selected columns' numbers (1-based; 0 for a name in no table), in list order.
    QList<int> selectedColumns() const;
    FlatFileOptions options() const;
};

class ExportWindow : public QWidget
{
    Q_OBJECT
public:
    enum Page { Absences = 0, WorkTimes = 1, Activities = 2, Overtime = 3 };

    explicit ExportWindow(QWidget *parent = nullptr);
    ~ExportWindow() override;

    QTabWidget *pcntExport = nullptr;
    QTabWidget *pcntAktivitaeten = nullptr;
    QWidget *tabAbwesenheiten = nullptr, *tabArbeitszeiten = nullptr, *tabAktivitaeten = nullptr,
            *tabUeberzeiten = nullptr, *tabExporteinstellungen = nullptr, *tabTransformation = nullptr;
    TExportPage &page(Page p) { return m_pages[p]; }

    // Absence page.
    TRadioGroup *grpAbwesenheit = nullptr;
    std::array<QCheckBox *, 8> absenceKinds{}; // H, U, F, R, T, S, K, O
    QCheckBox *cbxMitArbeitszeit = nullptr;

    // Activity page: the analysis' time format and decimals, and the extra rows.
    QRadioButton *rbtnUhrzeit = nullptr, *rbtnIndustrie = nullptr;
    QSpinBox *edtNachkomma = nullptr;
    QCheckBox *cbxZeilenBeginnEnde = nullptr, *cbxArbeitszeitSumme = nullptr;

    // Transformation page.
    QTreeWidget *lstTransform = nullptr;
    QLineEdit *fnmTransform = nullptr;
    QPushButton *btnTransNeu = nullptr, *btnTransAendern = nullptr, *btnTransLoeschen = nullptr,
                *btnAuf = nullptr, *btnAb = nullptr, *btnTransSpeichern = nullptr, *btnTransReset = nullptr,
                *btnUebernehmen = nullptr;
    TransformList Transformations;
    // The activity definitions' names for the take-over (the activities window's tree).
    std::function<QStringList()> DefinitionNames;
    // The owner of the exported events (the user's login name by default).
    QString CalendarOwner;
    // "Today"; the wall clock unless a test sets it.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    void SelectExportTab(QWidget *tab);
    void SelectActivityTab(QWidget *tab);
    void ApplyFont(const QFont &font);
    void ReloadTexts();
    void btnCloseClick();

    // The absence export of the page's period; returns the days written (-1: nothing).
    int ExportAbsences(bool open);
    int WriteCalendarFile(int kind, const QString &fileName);
    int WriteAbsenceFlatFile(const QString &fileName);
    // Writes the days as an iCalendar file and hands it to the desktop's calendar program.
    int WriteMailAppointments(bool open);

    // The work-time export of the page's period; returns the days written (-1: nothing).
    int ExportWorkTimes(bool open);
    // The overtime export of the page's period; returns the months written (-1: nothing).
    int ExportOvertime(bool open);
    // The overtime account's month rows; by default the protocol window's account, built
    // when it has none yet.
    std::function<QList<OvertimeMonthRow>()> OvertimeRows;

    // The activity export of the page's period from the activity analysis; returns the
    // days with records (-1: nothing written).
    int ExportActivities(bool open);
    // What the activity export asks of the analysis.
    struct AnalysisRequest {
        bool clock = true, decimal = false;
        QDate from, to;
        int decimals = 5;
    };
    // Runs the activity analysis for the request unless its last run had the same
    // parameters, and gives its table; null when there is no analysis to read.
    std::function<const analysis::Table *(const AnalysisRequest &)> EnsureAnalysis;
    // The activities window's analysis period, time format and decimals, taken over by the
    // activity page (at the first show and whenever they change there).
    void TakeAnalysisSettings(QDate from, QDate to, bool decimal, int decimals);
    // The activities window's analysis settings as they are (nothing: no such window).
    std::function<std::optional<AnalysisRequest>()> CurrentAnalysis;

    // The transformation page's actions.
    void TransNew();
    void TransChange();
    void TransDelete();
    bool TransSave();
    void TransReset();
    void TransTakeOver();

    // The enabling routine of a page and the period check of its Export pair.
    void UpdateButtons(Page p);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QWidget *buildPage(Page p, const QString &prefix, int tabTag, int firstTextId, int count,
                       QList<int> selection, QWidget *extra);
    QWidget *buildAbsenceExtra();
    QWidget *buildActivityExtra();
    QWidget *buildTransformPage();
    void applyFirstUseDefaults(Page p);
    void restoreSettings();
    void reconcileColumnLists(Page p);
    void translateColumnLists(Page p);
    void moveItems(Page p, bool toSelection, bool all);
    void moveSelected(Page p, int delta);
    void markUsed(Page p);
    void absenceFormatChanged();
    QString prepareFileName(Page p, const QString &extensionFormatName, bool &go);
    void showResult(Page p, const QString &text);
    void fillTransformList();
    void transformCheckChanged();
    AbsenceFormat absenceFormat() const;

    std::array<TExportPage, 4> m_pages;
    TFormStorage *m_storage = nullptr;
    QList<AbsenceDay> m_days; // StrAbwesend: the rows of the running export
    // The header of a page's flat file: the selected column names that name a column.
    QStringList flatHeader(Page p) const;
    // Ends an export: the written file opened when asked, the result shown.
    void finishExport(Page p, bool written, bool open, const QString &file, const QString &result);
    // Hands a written file to the desktop; where that fails the user is told that the file
    // was written and could not be opened. True when it was handed over.
    bool openWritten(const QString &file);
    bool m_shown = false;
    bool m_bulk = false;
};

inline QPointer<ExportWindow> exportWindow;

// Creates the window when it does not exist, restores it from minimised, shows it and
// brings it to the front.
ExportWindow *ShowExportWindow();
// The protocol's hand-off: the window shown at the page of kind (1 absences, 2 work times,
// 4 overtime) with its period from..to; any other kind only shows the window.
ExportWindow *ShowExportWindowAt(int kind, QDate from, QDate to);
