#pragma once
// The clock window's side of activity recording: the "Akti&vität" menus built from the
// definitions file, switching recording on and off, switching from the menu, and showing
// the current activity with its running time. The activity log itself is kept by the
// activities window (activitiesWindow), which this side calls.

#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "clock/ActivityMenuLines.h"

class QAction;
class QLabel;
class QMenu;
class QWidget;
class ActivitiesWindow;

using TDateTime = double;

class TActivityMenus : public QObject
{
    Q_OBJECT
public:
    // Builds the menus and the display label as children of the clock window.
    explicit TActivityMenus(QWidget *owner);

    // Puts the items of the tray menu (recording, "Akti&vität", the commands that open the
    // activities window) at the top of Tray; each pop-up of Tray first updates them.
    void AddTrayItems(QMenu *Tray);

    QMenu *popupAkt = nullptr;                     // the clock's activity menu
    QMenu *mnuAktivitaet1 = nullptr;               // "Akti&vität" in popupAkt
    QMenu *mnuAktivitaet2 = nullptr;               // "Akti&vität" for the tray menu
    QAction *mnuAktivitaetenErfassen1 = nullptr;   // "Aktivitäten a&ufzeichnen" in popupAkt
    QAction *mnuAktivitaetenErfassen2 = nullptr;   // the same for the tray menu
    QAction *mnuAktivitaetenDefinieren1 = nullptr; // "Aktivitäten &definieren ..."
    QAction *mnuAktivitaetenliste1 = nullptr;      // "Aktivitäten&liste ..."
    QAction *mnuAktivitaetenDefinieren2 = nullptr;
    QAction *mnuAktivitaetenliste2 = nullptr;
    QAction *mnuAktivitaetenPlanen1 = nullptr; // "Aktivitäten &planen ..."
    QAction *mnuAktivitaetenPlanen2 = nullptr;
    QAction *mnuAktivitaetenAuswerten1 = nullptr; // the activity analysis
    QAction *mnuAktivitaetenAuswerten2 = nullptr;
    QAction *mnuAktivitaetenhistorie1 = nullptr; // "Aktivitäten&historie ..."
    QAction *mnuAktivitaetenhistorie2 = nullptr;
    QLabel *lblAktivitaet = nullptr; // current activity and its running time

    // The clock window's current activity and the text of its begin.
    QString CurrentActivity;
    // The current activity under a new name (a language switch renames the break and the
    // absence), with its begin; the label, the day state and the client show it.
    void RenameCurrentActivity(const QString &name);
    QString ActivityBeginText;
    QList<TActivityMenuItem> Items; // the items of the menus as last built

    // The clock window is running (its stage is above 6).
    std::function<bool()> IsRunning;
    // Saves the day state after recording was switched (ActivityRecording holds the new state).
    std::function<void()> SaveDayState;
    // The current activity or its begin changed (name, begin text).
    std::function<void(const QString &name, const QString &beginText)> OnCurrentActivityChanged;
    // The activity chooser, another window: shown (or refilled while showing) with the names
    // to choose from, for the pending record; closed; and whether it is showing.
    std::function<void(const QStringList &names)> ShowChooser;
    std::function<void()> CloseChooser;
    std::function<bool()> ChooserShowing;
    // Recording was switched off at the begin shown by beginText.
    std::function<void(const QString &beginText)> OnRecordingSwitchedOff;
    // The menus were rebuilt: the activity names they offer now.
    std::function<void(const QStringList &names)> OnActivityNamesChanged;
    // The current time; tests put a fixed one here.
    std::function<TDateTime()> Clock;

    void mnuAktivitaetenErfassenClick();
    void AskForActivity();
    void UpdateActivityMenus();
    void RebuildActivityMenus();
    void AktivitaetClick(QAction *Item);
    // Open the activities window on one of its pages.
    void mnuAktivitaetenDefinierenClick();
    void mnuAktivitaetenPlanenClick();
    void mnuAktivitaetenlisteClick();
    void mnuAktivitaetenAuswertenClick();
    void mnuAktivitaetenhistorieClick();

    // The clock window's first show: a program-running record opens, and a current activity
    // (other than an absence or the placeholder) goes on in the log.
    void FirstShow();
    // Writes the sample definitions for a new user who has no definitions file yet.
    void EnsureSampleDefinitions();
    // The second half of it, for a caller that has opened the program-running record itself.
    void ResumeCurrentActivity();
    // The 200 ms housekeeping: menus rebuilt when dirty, the current activity and its begin
    // taken from the log, the display refreshed.
    void Housekeeping();

    // What the running day asks of the log: the end of the running records (at the change
    // of day and the program end) and the switches of the day (program-running rows, the
    // absence at the end of work, the placeholder when work goes on).
    void EndActivitiesAt(TDateTime When);
    void SwitchActivity(const QString &Name, const QString &Note);
    void SwitchActivityAt(TDateTime Time, const QString &Name);

private:
    TDateTime now() const;
    void setRecording(bool on);
    void switchRecordingOff();
    void showActivity();
    // The label's least size in its font: the text shown while recording is off, and the
    // height of a capital umlaut's dots. Run again whenever the font changes (a new
    // interface font, the scaling at the first show).
    void fitActivityLine();
    bool eventFilter(QObject *watched, QEvent *e) override;
    // What the label was last fitted from: the text is measured again only when it, the room
    // or the font changed.
    QString m_shownWhole;
    int m_shownRoom = -1;
    QFont m_shownFont;
    void saveRecordingFlag() const;
    void takeCurrentActivity(const QString &name, const QString &beginText, TDateTime begin);
    void fillMenu(QMenu *menu, int keep = 0);
    // Shows the activities window on one of its pages.
    void openActivitiesPage(QWidget *ActivitiesWindow::*page);
};
