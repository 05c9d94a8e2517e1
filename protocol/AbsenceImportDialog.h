#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The naming dialog of an import entry.
class AbsenceImportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AbsenceImportDialog(QWidget *parent = nullptr);
    QLineEdit *edtDateien, *edtPcUser, *edtName, *edtPnr, *edtAnzeige, *edtPcId, *edtPasswort;
    QPushButton *btnUebernehmen[3];
    QCheckBox *cbxChange;
    QPushButton *btnAbbrechen;
    // Fills the display name when it is empty: name, staff number, PC user, file name.
    void FillDefaultName();
    // Starts tracking changes (after the caller filled the fields).
    void StartTracking();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    bool m_tracking = false;
    bool m_pointerPlaced = false; // once per showing, at its first activation
};
inline QPointer<AbsenceImportDialog> absenceImportDialog;
