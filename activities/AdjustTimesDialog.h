#pragma once
// The adjust-times dialog: a record's begin and end with the end of the record before it and
// the begin of the record after it on the same day, and the three durations. The arithmetic
// is records::TTimesAdjuster's; the dialog shows it and passes typed values on.

#include <QDialog>
#include <QPointer>

#include "activities/RecordEditing.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TMaskEdit;

class AdjustTimesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AdjustTimesDialog(QWidget *parent = nullptr);
    ~AdjustTimesDialog() override;

    // Shows the three rows (a missing previous or next record hides its row) and the
    // adjuster's times. Focus: 2 begin, 3 end, 4 duration of the record.
    void SetRows(const TActivityLog &Log, int Row, const records::LinkedRows &Linked,
                 const records::TTimesAdjuster &Adjuster, int FocusColumn);
    // The times as they stand.
    records::TTimesAdjuster Adjuster;
    void ApplyFont(const QFont &Font);

    QLineEdit *edtVorAktivitaet, *edtVorAktDatum;
    TMaskEdit *edtVorAktStart, *edtVorAktEnde, *edtVorAktDiff;
    QLineEdit *edtAktivitaet, *edtAktDatum;
    TMaskEdit *edtAktStart, *edtAktEnde, *edtAktDiff;
    QLineEdit *edtFolgeAktivitaet, *edtFolgeAktDatum;
    TMaskEdit *edtFolgeAktStart, *edtFolgeAktEnde, *edtFolgeAktDiff;
    QPushButton *btnOK, *btnAbbrechen;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void showTimes();
    bool m_updating = false;
    bool m_shown = false;
    QList<QWidget *> m_previousRow, m_nextRow;
};

inline QPointer<AdjustTimesDialog> adjustTimesDialog;
