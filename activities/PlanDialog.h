#pragma once
// The planning dialog PlanDialog: one planned activity (activity, date, start, end,
// duration, note, reminder lead) and, for new and copied entries, its repetition rule
// with the end condition. The activities window prepares it, runs it modally and reads
// the result back:
//
//     PlanDialog dialog(this);
//     dialog.PrepareNew();
//     if (dialog.exec() == QDialog::Accepted) ... dialog.Repeat(), dialog.Activity() ...
//
// Its settings (section "Planung") are written on closing, and only in the new/copy form.

#include <QDialog>
#include <QPointer>
#include <array>

#include "activities/PlanRepeat.h"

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
class QToolButton;
class QWidget;
class TFormStorage;

class PlanDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PlanDialog(QWidget *parent = nullptr);
    ~PlanDialog() override;

    void PrepareNew();
    void PrepareCopy(const QString &Activity, const QString &Date, const QString &Start, const QString &End,
                     const QString &Note, const QString &Reminder);
    // The change form: no repetition group, the reminder group in its place.
    void PrepareChange(const QString &Activity, const QString &Date, const QString &Start, const QString &End,
                       const QString &Note, const QString &Reminder);
    void FillFields(const QString &Activity, const QString &Date, const QString &Start, const QString &End,
                    const QString &Note, const QString &Reminder);
    void ReloadTexts();

    // What the dialog holds.
    QString Activity() const;
    TDateTime Date() const;
    QString ReminderText() const; // the lead as a decimal integer
    PlanRepeat Repeat() const;
    bool ChangeForm() const { return m_changeForm; }

    // The time edit of a grid column (2 start, 3 end, 4 duration), for the focus.
    QWidget *ControlOfColumn(int col) const;

    int Stage = 0;
    bool Updating = false;
    bool SyncingDate = false;
    std::array<QString, 3> EnteredTimes;
    PlanTime Fixed() const;
    void SetFixed(PlanTime t);
    // A change of a time edit: the text is put into "hh:nn" and the third time computed.
    void TimeChanged(PlanTime edited);
    void TimeEntered(PlanTime t);
    void TimeLeft(PlanTime t);
    void dtpDatumChange();
    void RepeatClick();
    // OK is usable unless a weekly rule has no weekday ticked or no activity is chosen.
    void UpdateOkButton();

    QLabel *panArt;
    QLabel *lblAktivitaet, *lblDatum, *lblKommentar, *lblErinnern;
    QComboBox *cbbAktivitaet;
    QDateEdit *dtpDatum;
    QLineEdit *edtAktStart, *edtAktEnde, *edtAktDiff;
    QToolButton *sbtnVon, *sbtnBis, *sbtnDauer;
    QLineEdit *edtKommentar;
    QGroupBox *gbxErinnerung;
    QSpinBox *edtErinnern;
    QGroupBox *gbxWiederholung;
    QRadioButton *rbtnNie, *rbtnTaeglich, *rbtnWoechentlich, *rbtnMonatlich, *rbtnJaehrlich;
    QWidget *panTaeglich, *panWoechentlich, *panMonatlich, *panJaehrlich, *panAnzahl;
    QRadioButton *rbtnAlleTage, *rbtnJedenArbeitstag;
    QSpinBox *edtAlleTage;
    QSpinBox *edtJedeWoche;
    std::array<QCheckBox *, 8> cbxWochentag{}; // [1] cbxMontag .. [7] cbxSonntag
    QLabel *lblKeinWochentag;
    QRadioButton *rbtnMonatlicherTag, *rbtnMonatlicherWochentag;
    QSpinBox *edtMonatlicherTag, *edtXterMonatAmTag, *edtXterMonatAmWochentag;
    QComboBox *cbbXtenMonatlich, *cbbTagMonatlich;
    QRadioButton *rbtnJaehrlichJeden, *rbtnJaehrlichAm;
    QSpinBox *edtJaehrlicherTag;
    QComboBox *cbbXterMonat, *cbbXtenJaehrlich, *cbbTagJaehrlich, *cbbImXtenMonat;
    QRadioButton *rbtnEndetNach, *rbtnEndetAm;
    QSpinBox *edtEintragungen;
    QDateEdit *dtpEnde;
    QPushButton *btnOK, *btnCancel;
    TFormStorage *FormStorage = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void done(int r) override;

private:
    QLineEdit *timeEdit(PlanTime t) const;
    void colourTimes();
    void selectBy(QRadioButton *b);
    // Grows the window to what its fields need now, as far as the screen has room below it.
    void growToFields();
    bool m_changeForm = false;
    // The fields, in a scroll area; the window was sized to them at its first show.
    QWidget *m_fields = nullptr;
    bool m_sized = false;
};

inline QPointer<PlanDialog> planDialog;
