#pragma once
// The client's chooser: a small always-on-top tool window with the activity list, a remark
// and the buttons OK, "Neue Aktivität" and Cancel. It switches nothing itself: OK reports
//   {"Aktivität", mode, entry, remark, index}    an entry was chosen
//   {"Aktivität"}                               OK without a choice
// and "Neue Aktivität" reports {"3AKT_DEF"} through OnChosen. It exists only while open
// (it frees itself on close).

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TActivityChoice;

class ClientActivityChooser : public QWidget
{
    Q_OBJECT
public:
    explicit ClientActivityChooser(QWidget *parent = nullptr);
    ~ClientActivityChooser() override;

    std::function<void(QObject *sender, const QStringList &result)> OnChosen;
    // Called after OnChosen of "Neue Aktivität": brings the main program up.
    std::function<void()> OnNewActivity;
    void SetMode(const QString &text) { m_mode = text; }
    void SetList(const QStringList &entries);
    void ApplyFont(const QFont &font);
    int SelectedIndex() const;
    // Selects index (the last entry when it is beyond the list) as a click does.
    void RestoreSelection(int index);

    void btnOKClick();
    void btnNewAktClick();
    void btnCancelClick();

    TActivityChoice *Choice;
    QListWidget *lbxAktivitaeten;
    QLabel *lblRemark;
    QLineEdit *edtRemark;
    QPushButton *btnOK;
    QPushButton *btnNewAkt;
    QPushButton *btnCancel;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    QString m_mode;
};

// The Tag of the chooser: its entry in the window selector and the text id of its title.
inline constexpr int ChooserTag = 1500;
