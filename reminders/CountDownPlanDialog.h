#pragma once
// The count-down plan editor CountDownPlanDialog: the modal dialog in which one count-down
// is described: its description, the target date and time, and at which approach stages
// (so many years, months, weeks, days, hours or minutes before) and at the target itself
// a reminder comes. Stages whose first whole unit already lies in the past are offered
// disabled. The last target used is kept in the settings file for the next new one.

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

#include "foundation/DateTime.h"
#include "reminders/RuleStrings.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TFormStorage;
class TMaskEdit;

class CountDownPlanDialog : public QDialog
{
    Q_OBJECT
public:
    // clock: "now" for the stage availability (the wall clock when empty).
    explicit CountDownPlanDialog(std::function<TDateTime()> clock = {}, QWidget *parent = nullptr);
    ~CountDownPlanDialog() override;

    void PrepareNew();
    void PrepareCopy(const QString &name, const QString &dateText, const QString &interval);
    void PrepareEdit(const QString &name, const QString &dateText, const QString &interval);
    void LoadCountDown(const QString &name, const QString &dateText, const QString &interval);
    QString GetIntervalString() const { return IntervalString; }
    // The target of the date picker and the time field.
    TDateTime Target() const;
    QString Description() const;
    void btnOKClick();
    // Enables the stages by the target (also after every change of the date or time).
    void dtpDatumChange();
    void ReloadTexts();

    QString IntervalString;
    int Stage = 0;

    QLabel *panArt = nullptr;
    QLineEdit *edtBezeichnung = nullptr;
    QDateEdit *dtpDatum = nullptr;
    TMaskEdit *edtZeit = nullptr;
    QGroupBox *gbxErinnern = nullptr;
    // Stages in the order minutes, hours, days, weeks, months, years.
    std::array<QCheckBox *, CountDownStages> cbxStage{};
    std::array<QSpinBox *, CountDownStages> edtStage{};
    std::array<QLabel *, CountDownStages> lblStage{};
    QCheckBox *cbxAblauf = nullptr;
    QPushButton *btnOK = nullptr, *btnAbbrechen = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int result) override;

private:
    void setHeading(int id);
    void edtZeitChange();
    void saveStorage();
    TDateTime now() const;

    std::function<TDateTime()> m_clock;
    TFormStorage *m_storage = nullptr;
    bool m_saved = false;
};

inline QPointer<CountDownPlanDialog> countDownPlanDialog;
