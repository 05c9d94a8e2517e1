#pragma once
// The title dialog of the definitions: a title of at most 32 characters without "¯" and the
// "Aktiv" tick. The caller sets the caption and the proposed title and runs it modally:
//
//     ActivityQueryDialog dialog(this);
//     dialog.setWindowTitle(text(3201));
//     dialog.edtItem->setText(proposed);
//     if (dialog.exec() == QDialog::Accepted) ... dialog.Title(), dialog.cbxActive->isChecked()

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ActivityQueryDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ActivityQueryDialog(QWidget *parent = nullptr);
    ~ActivityQueryDialog() override;

    // The title as typed, cut to 32 characters, without "¯".
    QString Title() const;
    void ApplyFont(const QFont &Font);

    QLabel *lblTitel;
    QLineEdit *edtItem;
    QLabel *lblHinweis;
    QCheckBox *cbxActive;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    // Set once the pointer was put on btnCancel at the first activation (false where the
    // session cannot move the pointer).
    bool PointerOnCancel = false;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool m_activated = false;
};

inline QPointer<ActivityQueryDialog> activityQueryDialog;
