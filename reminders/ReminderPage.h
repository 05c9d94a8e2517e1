#pragma once
// The reminder tab "Erinnerungen [F5]" of the reminder window: the open reminders of
// Erinnern.lst, the selected one in large above the list (picture, text, comment and
// when), and what can be done with it: delete it or all, snooze it for a chosen period,
// and the two context buttons whose meaning follows the reminder's picture (take a planned
// activity over with the planned or the actual time, mark a task done, open or close the
// mini-timer, open the week overview). The rules live in ReminderTab.

#include <QPixmap>
#include <QWidget>
#include <functional>

#include "foundation/CommandMessage.h"
#include "foundation/DateTime.h"

class QComboBox;
class QLabel;
class QPushButton;
class ColumnFit;
class QTreeWidget;
class ReminderManager;

// The picture of a reminder (0..22) drawn at size pixels; null for none.
QPixmap ReminderPicture(int picture, int size);

class TReminderPage : public QWidget
{
    Q_OBJECT
public:
    TReminderPage(ReminderManager &manager, QWidget *parent = nullptr);

    // The selection display and the buttons (after every click and key in the list).
    void lstErinnerungClick();
    void btnDeleteClick();
    void btnDeleteAllClick();
    void btnRememberAgainClick();
    // The two context buttons; planned: btnPlanzeit.
    void UebernehmenClick(bool planned);
    // A double click on a task reminder opens that task in the task editor.
    void lstErinnerungDblClick();
    void ccbZeitChange(int index);
    void RefreshList();
    void ReloadTexts();
    int SelectedIndex() const;
    void SelectIndex(int row);

    std::function<TDateTime()> Clock;
    // Sends a command to the clock window (the reminder window's OnSendCommand).
    TCommandEvent SendCommand;
    // What the rest of the program says: the activity chooser is open; the begin
    // ("hh:mm") of the activity log's last row, empty when there is none.
    std::function<bool()> ChooserExists;
    std::function<QString()> LastLogBegin;
    // Opens the mini-timer (made when missing, resuming a running one).
    std::function<void()> OpenMiniTimer;
    // Completes a task (the task tab's TaskDone) and opens a task in its editor.
    std::function<void(const QString &name)> TaskDone;
    std::function<void(const QString &name, int priority)> EditTask;
    // The list became empty by the user's deletion (the window closes when the user did
    // not open it).
    std::function<void()> OnEmptied;
    std::function<void()> OnOpenedByUser;

    QLabel *imgAuswahl = nullptr, *lblAktivitaet = nullptr, *lblKommentar = nullptr, *lblBeginn = nullptr;
    QTreeWidget *lstErinnerung = nullptr;
    QPushButton *btnDelete = nullptr, *btnDeleteAll = nullptr, *btnRememberAgain = nullptr,
                *btnPlanzeit = nullptr, *btnIstzeit = nullptr, *btnClose2 = nullptr;
    QComboBox *ccbZeit = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void clearDisplay();
    void updateButtons();
    TDateTime now() const;

    ReminderManager &m_manager;
    bool m_filling = false;
    ColumnFit *m_columnFit = nullptr;
    // A key went up in the period box since the last key went down there: only then does
    // Enter in the box snooze.
    bool m_keyReleasedInPeriod = true;
};
