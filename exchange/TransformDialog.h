#pragma once
// The small dialog of the transformation page: an activity name and the name to export.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TransformDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TransformDialog(QWidget *parent = nullptr);
    ~TransformDialog() override;

    QLineEdit *edtAktivitaet = nullptr;
    QLineEdit *edtErsatz = nullptr;
    QCheckBox *cbxChanged = nullptr; // invisible: either edit was changed
    QPushButton *btnOK = nullptr;
    QPushButton *btnAbbrechen = nullptr;
    // 0 created, 1 shown, 2 activated.
    int ActivationStage = 0;

    void setValues(const QString &activity, const QString &exportName);
    QString activity() const;
    QString exportName() const;
    bool changed() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void hideEvent(QHideEvent *e) override;
};
