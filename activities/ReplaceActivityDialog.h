#pragma once
// The replace dialog: every record of one activity gets another. The caller fills the field
// and the list and, after OK, reads From() and Result().

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class ReplaceActivityDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReplaceActivityDialog(QWidget *parent = nullptr);
    ~ReplaceActivityDialog() override;

    void SetActivities(const QString &From, const QStringList &Names);
    QString From() const;
    // The chosen replacement; empty until an item was chosen.
    QString Result() const { return m_result; }
    void ApplyFont(const QFont &Font);

    QLabel *lblRemark;
    QLineEdit *edtVon;
    QListWidget *lbxAktivitaeten;
    QPushButton *btnOK, *btnAbbrechen;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QString m_result;
};

inline QPointer<ReplaceActivityDialog> replaceActivityDialog;
