#pragma once
// The multiple deletion dialog PlanDeleteDialog of the planned activities: which dates
// (all, past/today/future, or a period) and which entries (all, reminded, of one
// activity). Its choices are kept in section "PlanLoeschen" of the settings file.

#include <QDialog>
#include <QPointer>

#include "activities/PlanList.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TFormStorage;

class PlanDeleteDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PlanDeleteDialog(QWidget *parent = nullptr);
    ~PlanDeleteDialog() override;

    // The choices as a filter of rows.
    PlanDeleteFilter Filter() const;
    // The texts filled in code (the system's own activity names) in the current language.
    void ReloadTexts();

    QGroupBox *gbxDatum, *gbxDaten;
    QRadioButton *rbtnGesamt, *rbtnFesterZeitraum, *rbtnFlexiblerZeitraum;
    QCheckBox *cbxVergangenheit, *cbxHeute, *cbxZukunft;
    QDateEdit *dtpStart, *dtpEnde;
    QRadioButton *rbtnAlle, *rbtnErinnerte, *rbtnMitAktivitaet;
    QComboBox *cbbAktivitaet;
    QPushButton *btnOK, *btnCancel;
    TFormStorage *FormStorage = nullptr;

protected:
    void done(int r) override;
};

inline QPointer<PlanDeleteDialog> planDeleteDialog;
