#pragma once
// The task plan editor TaskPlanDialog: the modal dialog in which one task of the task
// list is described, with the rules of a recurring task and a preview of its next date
// step by step. The values go through TaskPlan (reading a row, writing one, the preview).

#include <QDialog>
#include <QPointer>
#include <functional>

#include "foundation/DateTime.h"
#include "reminders/TaskPlan.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;
class TMaskEdit;

class TaskPlanDialog : public QDialog
{
    Q_OBJECT
public:
    // today: the day the dialog starts from; activities: the names of the activity list.
    TaskPlanDialog(TDateTime today, const QStringList &activities, QWidget *parent = nullptr);
    ~TaskPlanDialog() override;

    void PrepareNew();
    void PrepareCopy(const TaskRowTexts &row);
    void PrepareEdit(const TaskRowTexts &row);
    void LoadTask(const TaskRowTexts &row);
    QString GetIntervalString() const { return IntervalString; }
    // The controls' values (what OK hands to the task list).
    TaskPlanValues Values() const;
    void ReloadTexts();
    void ApplyFont(const QFont &font);
    void btnOKClick();
    void btnTestClick();

    // The absence days the preview looks at (the reminder manager's table).
    AbsenceTable Absences;
    // The test button's outputs: a ".wav" file is played, anything else started or opened.
    std::function<void(const QString &file, int priority)> PlaySound;
    std::function<void(const QString &file, const QStringList &params, const QString &dir)> StartProgram;

    QString IntervalString;
    int Stage = 0;

    QLabel *panArt = nullptr;
    QLineEdit *edtAufgabe = nullptr;
    QCheckBox *cbxAktivitaet = nullptr;
    QComboBox *cbbAktivitaet = nullptr;
    TMaskEdit *edtDauer = nullptr;
    QLabel *lblDauer = nullptr;
    QGroupBox *rgpPrio = nullptr;
    QRadioButton *rbtnPrio[3] = {};
    QLineEdit *edtKommentar = nullptr;
    QCheckBox *cbxAktiv = nullptr;
    QLineEdit *fnmExecute = nullptr;
    QLineEdit *edtParameter = nullptr;
    QPushButton *btnTest = nullptr;
    TMaskEdit *edtInVoraus = nullptr;
    QDateEdit *calLetzesMal = nullptr;
    TMaskEdit *edtLastTime = nullptr;
    QLabel *lblLetztesMal = nullptr, *lblNext = nullptr;
    QCheckBox *cbxMehrfach = nullptr;
    QRadioButton *rbtnAusfuehrung = nullptr, *rbtnPlanwert = nullptr;
    QSpinBox *edtWert = nullptr;
    QComboBox *cbbZeitraum = nullptr;
    TMaskEdit *edtZeit = nullptr;
    QCheckBox *cbxUhrzeit = nullptr;
    QComboBox *cbbMonat = nullptr;
    QRadioButton *rbtnMonatJahrHalten = nullptr, *rbtnMonatFrueh = nullptr, *rbtnMonatSpaet = nullptr;
    QSpinBox *edtTag = nullptr;
    QRadioButton *rbtnTagMonatHalten = nullptr, *rbtnTagFrueh = nullptr, *rbtnTagSpaet = nullptr;
    QSpinBox *edtWochentag1 = nullptr, *edtWochentag2 = nullptr;
    QComboBox *cbbWochentag1 = nullptr, *cbbWochentag2 = nullptr;
    QRadioButton *rbtnWochentagFrueh1 = nullptr, *rbtnWochentagSpaet1 = nullptr;
    QRadioButton *rbtnWochentagFrueh2 = nullptr, *rbtnWochentagSpaet2 = nullptr;
    QRadioButton *rbtnNichtAbwesend = nullptr, *rbtnNurAbwesend = nullptr;
    QCheckBox *cbxFeiertage = nullptr, *cbxUrlaub = nullptr, *cbxFreierTag = nullptr, *cbxReise = nullptr,
              *cbxHeimarbeit = nullptr, *cbxSonst = nullptr, *cbxSchulung = nullptr, *cbxKrank = nullptr;
    QCheckBox *cbxWochentagErhalten = nullptr;
    QRadioButton *rbtnAbwesenheitFrueh = nullptr, *rbtnAbwesenheitSpaet = nullptr;
    QLabel *edtSchritt[7] = {};
    QRadioButton *rbtnKeinEnde = nullptr, *rbtnEndeAnzahl = nullptr, *rbtnEndeDatum = nullptr;
    QSpinBox *edtEndeAnzahl = nullptr;
    QDateEdit *calEndeDatum = nullptr;
    QPushButton *btnOK = nullptr, *btnAbbrechen = nullptr;
    QWidget *panWochentag1 = nullptr, *grpAbwesenheit = nullptr, *panRichtung = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void setValues(const TaskPlanValues &v);
    void WertChange();
    void refreshNext();
    void updateOk();
    void cbxAktivitaetClick();
    void cbxMehrfachClick();
    void BerechnungsgrundlageClick();
    void cbbZeitraumChange();
    void cbbMonatChange();
    void weekdayKindChange(QComboBox *kind, QSpinBox *count);
    void cbxWochentagErhaltenClick();
    void timeChanged(TMaskEdit *edit);

    TDateTime m_today;
    bool m_loading = false;
    QList<QWidget *> m_intervalControls;
};

inline QPointer<TaskPlanDialog> taskPlanDialog;
