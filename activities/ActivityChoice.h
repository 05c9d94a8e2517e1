#pragma once
// The activity list with its remark row and buttons, as the activity chooser of the program
// and the client's inline list and chooser show it. Clicking an entry enables OK (and the
// remark, see Settings); a double click, Enter on an entry, or Enter on the remark while OK
// is enabled is OK; entering the remark selects all of it.
//
// The panel is a library of its own (activity_choice), so the client links it without the
// activities window.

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
    struct Settings {
        int remarkTextId;     // caption of the remark's label
        int newTextId;        // caption of "Neue Aktivität"
        int cancelTextId = 0; // caption of a right button; 0: none
        int remarkLength = 120;
        // False: the first entry ends the working day and takes no remark (the remark
        // keeps what was typed, but cannot be entered).
        bool firstTakesRemark = true;
        // True: the panel is its window's whole content (a chooser), and the window grows as
        // wide as the longest entry needs, as far as the screen goes, so that no entry hides
        // behind a scroll bar. False: the window's width is its own (the client bar).
        bool windowFitsEntries = false;
    };
    TActivityChoice(QWidget *parent, const Settings &settings);

    std::function<void()> OnOK, OnNewActivity, OnCancel, OnListClick;

    // Fills the list; keepSelection keeps the selected index where it still exists, else
    // nothing is selected.
    void SetList(const QStringList &entries, bool keepSelection = true);
    int SelectedIndex() const;
    // Selects index (the last entry when it is beyond the list) as a click does.
    void RestoreSelection(int index);

    QListWidget *lbxAktivitaeten;
    QLabel *lblRemark;
    QLineEdit *edtRemark;
    QPushButton *btnOK;
    QPushButton *btnNewAkt;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void listClick();
    void fitEntries();
    bool m_firstTakesRemark;
    bool m_windowFitsEntries;
    int m_ownMinimumWidth = -1;
};
