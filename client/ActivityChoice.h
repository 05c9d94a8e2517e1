#pragma once
// The activity list with its remark row and buttons, as the client shows it twice: inline
// below (or above) the bar and in the chooser window. Clicking an entry enables OK, and
// the remark for any entry but the first (the first ends the working day and takes no
// remark, though the remark keeps what was typed); a double click, Enter on an entry or on
// the remark is OK; entering the remark selects all of it.

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TActivityChoice : public QWidget
{
    Q_OBJECT
public:
    // cancelTextId: the caption of the right button ("Schließen" inline, "Abbrechen" in
    // the chooser).
    TActivityChoice(QWidget *parent, int cancelTextId);

    std::function<void()> OnOK, OnNewActivity, OnCancel, OnListClick;

    // Fills the list and keeps the selected index where it still exists.
    void SetList(const QStringList &entries);
    int SelectedIndex() const;
    // Selects index (the last entry when it is beyond the list) as a click does.
    void RestoreSelection(int index);

    QListWidget *lbxAktivitaeten;
    QLabel *lblRemark;
    QLineEdit *edtRemark;
    QPushButton *btnOK;
    QPushButton *btnNewAkt;
    QPushButton *btnCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void listClick();
};
