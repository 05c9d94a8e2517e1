#pragma once
// The count-down tab "CountDown [F7]" of the reminder window: the count-downs of
// CountDown.lst with their remaining time, the buttons new, copy, change, delete, up,
// down, save, close and reset, sorting by column and the unsaved-changes mark. The rows
// live in the reminder manager's count-down list; the editor of one count-down is
// CountDownPlanDialog. Every new or changed row is processed once at once, so it shows its
// remaining time and announces a stage already reached.

#include <QWidget>
#include <functional>

#include "foundation/DateTime.h"

class QPushButton;
class ColumnFit;
class QTreeWidget;
class ReminderManager;
class CountDownPlanDialog;

class TCountDownPage : public QWidget
{
    Q_OBJECT
public:
    TCountDownPage(ReminderManager &manager, QWidget *parent = nullptr);

    void btnCDNeuClick();
    void btnCDKopiereClick();
    void btnCDAendernClick();
    void btnCDLoeschenClick();
    void btnCDAufClick();
    void btnCDAbClick();
    void btnCDSaveClick();
    // Reloads CountDown.lst; byUser shows read errors (and opens the editor on the
    // selected row when the window shows, as a button press by the user does).
    void btnCDResetClick(bool byUser = true);
    void lstTimersColumnClick(int column);
    void MarkCountDownsChanged();
    void MarkCountDownsSaved();
    void EnableCountDownButtons(bool value);
    // The rows of the manager's list shown anew (the minute check changed them).
    void RefreshList();
    void ReloadTexts();
    QString TabCaption() const;
    int SelectedIndex() const;
    void SelectIndex(int row);
    // True while the editor of this tab is open.
    bool EditorOpen() const;

    std::function<TDateTime()> Clock;
    // Shows the editor modally; true for OK. The dialog's exec() when empty.
    std::function<bool(CountDownPlanDialog &editor)> RunEditor;
    std::function<void()> OnCaptionChanged;
    std::function<void()> OnOpenedByUser;
    // The window shows (the reload by the user then opens the editor).
    std::function<bool()> WindowShown;

    QTreeWidget *lstTimers = nullptr;
    QPushButton *btnCDNeu = nullptr, *btnCDKopiere = nullptr, *btnCDAendern = nullptr,
                *btnCDLoeschen = nullptr, *btnCDAuf = nullptr, *btnCDAb = nullptr, *btnCDSave = nullptr,
                *btnCDClose = nullptr, *btnCDReset = nullptr;
    int SortColumn = -1;
    bool SortDescending = false;

private:
    void EditNewCountDown(bool copy);
    bool runEditor(CountDownPlanDialog &editor);
    void moveSelected(bool up);
    TDateTime now() const;

    ReminderManager &m_manager;
    bool m_filling = false;
    ColumnFit *m_columnFit = nullptr;
    bool m_editorOpen = false;
};
