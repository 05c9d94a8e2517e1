/*
 * Builds the clock's activity menus twice, for its popup and for the tray, together with the label
 * that shows the running activity. Both copies follow ActivityRecording and are filled from Items,
 * which is read again from the definitions file when ActivityMenusDirty is set. A choice goes to
 * activitiesWindow, which holds the log; Housekeeping then takes the log's current activity back
 * into CurrentActivity, ActivityBeginText and ActivityBegin and refreshes the label. The chooser,
 * the day state and other listeners are reached through callbacks that may be unset.
 */
#include "clock/ActivityMenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QWidget>
#include <algorithm>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityLog.h"
#include "activities/ActivityNames.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/FolderFile.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/QueuedMessages.h"
#include "foundation/StoredDates.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "settings/OptionsWindow.h"

namespace
{

// Property holding an action's full activity name. The caption cannot serve for this: it doubles
// "&", and for a child it lacks the group.
const char *const NameProperty = "activityName";

// A menu caption shows "&" as itself.
QString menuText(const QString &name)
{
    return QString(name).replace(u'&', QStringLiteral("&&"));
}

} // namespace

// Creates both sets of actions and the label, and only then calls setRecording, which touches the
// two recording items, both activity menus and the label.
TActivityMenus::TActivityMenus(QWidget *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("ActivityMenus"));
    const auto makeRecordingItem = [this](QObject *parent, const QString &name) {
        auto *a = new QAction(parent);
        a->setObjectName(name);
        a->setCheckable(true);
        setTag(a, 1031);
        connect(a, &QAction::triggered, this, [this] { mnuAktivitaetenErfassenClick(); });
        return a;
    };
    const auto makeActivityMenu = [this](QWidget *parent, const QString &name) {
        auto *m = new QMenu(parent);
        m->setObjectName(name);
        setTag(m, 1030);
        // A QMenu also reports the actions of its submenus through triggered, so this one
        // connection covers the children of all groups.
        connect(m, &QMenu::triggered, this, [this](QAction *a) { AktivitaetClick(a); });
        return m;
    };

    popupAkt = new QMenu(owner);
    popupAkt->setObjectName(QStringLiteral("popupAkt"));
    mnuAktivitaetenErfassen1 = makeRecordingItem(popupAkt, QStringLiteral("mnuAktivitaetenErfassen1"));
    mnuAktivitaet1 = makeActivityMenu(popupAkt, QStringLiteral("mnuAktivitaet1"));
    const auto makeCommand = [this](QObject *parent, const QString &name, int textId,
                                    void (TActivityMenus::*fn)()) {
        auto *a = new QAction(parent);
        a->setObjectName(name);
        setTag(a, textId);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    // The page commands in menu order, each in popupAkt (1) and for the tray menu (2). The
    // tray menu has no letter left for planning and history: there they have none.
    const struct {
        const char *name;
        QAction *TActivityMenus::*one;
        QAction *TActivityMenus::*two;
        int textOne, textTwo;
        void (TActivityMenus::*click)();
    } commands[] = {
        {"mnuAktivitaetenDefinieren", &TActivityMenus::mnuAktivitaetenDefinieren1,
         &TActivityMenus::mnuAktivitaetenDefinieren2, 1032, 1032,
         &TActivityMenus::mnuAktivitaetenDefinierenClick},
        {"mnuAktivitaetenPlanen", &TActivityMenus::mnuAktivitaetenPlanen1,
         &TActivityMenus::mnuAktivitaetenPlanen2, 8404, 8406, &TActivityMenus::mnuAktivitaetenPlanenClick},
        {"mnuAktivitaetenliste", &TActivityMenus::mnuAktivitaetenliste1,
         &TActivityMenus::mnuAktivitaetenliste2, 1033, 1033, &TActivityMenus::mnuAktivitaetenlisteClick},
        {"mnuAktivitaetenAuswerten", &TActivityMenus::mnuAktivitaetenAuswerten1,
         &TActivityMenus::mnuAktivitaetenAuswerten2, 8002, 8002,
         &TActivityMenus::mnuAktivitaetenAuswertenClick},
        {"mnuAktivitaetenhistorie", &TActivityMenus::mnuAktivitaetenhistorie1,
         &TActivityMenus::mnuAktivitaetenhistorie2, 8405, 8407,
         &TActivityMenus::mnuAktivitaetenhistorieClick},
    };
    popupAkt->addAction(mnuAktivitaetenErfassen1);
    popupAkt->addMenu(mnuAktivitaet1);
    popupAkt->addSeparator();
    for (const auto &c : commands) {
        // The table holds member pointers, so each row fills two fields. The first action belongs
        // to popupAkt; the second belongs to this object until AddTrayItems puts it into a tray
        // menu.
        this->*c.one = makeCommand(popupAkt, QLatin1String(c.name) + u'1', c.textOne, c.click);
        this->*c.two = makeCommand(this, QLatin1String(c.name) + u'2', c.textTwo, c.click);
        popupAkt->addAction(this->*c.one);
    }
    connect(popupAkt, &QMenu::aboutToShow, this, [this] { UpdateActivityMenus(); });

    mnuAktivitaetenErfassen2 = makeRecordingItem(this, QStringLiteral("mnuAktivitaetenErfassen2"));
    mnuAktivitaet2 = makeActivityMenu(owner, QStringLiteral("mnuAktivitaet2"));

    lblAktivitaet = new QLabel(owner);
    lblAktivitaet->setObjectName(QStringLiteral("lblAktivitaet"));
    lblAktivitaet->setAlignment(Qt::AlignCenter);
    // The label takes the width the clock gives it; its text never widens the clock.
    lblAktivitaet->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblAktivitaet->installEventFilter(this);
    fitActivityLine();
    setRecording(ActivityRecording);

    // The program end closes the running record at the current minute, and writes it even
    // when it comes while the start's first records wait for the clock to show.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (activitiesWindow)
            activitiesWindow->Log.HoldSaves(false);
        EndActivitiesAt(RoundToMinute(now()));
    });
}

// Puts the items above those the tray menu already has, by inserting each before its former first
// action. On an empty menu that action is null, and Qt then appends, which gives the same order.
void TActivityMenus::AddTrayItems(QMenu *Tray)
{
    QAction *first = Tray->actions().value(0);
    Tray->insertAction(first, mnuAktivitaetenErfassen2);
    Tray->insertMenu(first, mnuAktivitaet2);
    for (QAction *a : {mnuAktivitaetenDefinieren2, mnuAktivitaetenPlanen2, mnuAktivitaetenliste2,
                       mnuAktivitaetenAuswerten2, mnuAktivitaetenhistorie2})
        Tray->insertAction(first, a);
    Tray->insertSeparator(first);
    connect(Tray, &QMenu::aboutToShow, this, [this] { UpdateActivityMenus(); });
}

// Clock, when set, replaces the local time. The running time, the moment of switching off and the
// end at program exit all ask here, so they follow the same clock.
TDateTime TActivityMenus::now() const
{
    return Clock ? Clock() : LocalNow();
}

// Brings the flag, both check marks and both activity menus to one value. It neither saves the
// flag nor touches the log; callers do that. setChecked does not send triggered, so the click
// handler is not entered again.
void TActivityMenus::setRecording(bool on)
{
    ActivityRecording = on;
    mnuAktivitaetenErfassen1->setChecked(on);
    mnuAktivitaetenErfassen2->setChecked(on);
    mnuAktivitaet1->setEnabled(on);
    mnuAktivitaet2->setEnabled(on);
    showActivity();
}

void TActivityMenus::saveRecordingFlag() const
{
    if (SaveDayState)
        SaveDayState();
}

// Switches the flag off and saves it, then lets the state without recording begin at the current
// minute. CurrentActivity keeps its name, so ResumeCurrentActivity can still take it up later. An
// open chooser is closed, as there is nothing left to choose for.
void TActivityMenus::switchRecordingOff()
{
    setRecording(false);
    saveRecordingFlag();
    const TDateTime begin = RoundToMinute(now());
    // The leading "::" is needed: within the class the plain name means the member
    // ActivityBeginText, not the function.
    takeCurrentActivity(CurrentActivity, ::ActivityBeginText(begin, StoredDateFormat), begin);
    showActivity();
    if (OnRecordingSwitchedOff)
        OnRecordingSwitchedOff(ActivityBeginText);
    if (CloseChooser && ChooserShowing && ChooserShowing())
        CloseChooser();
}

void TActivityMenus::mnuAktivitaetenErfassenClick()
{
    if (IsRunning && !IsRunning()) {
        // Qt has already toggled the clicked item before triggered arrives, so the check marks
        // must be set back from the flag.
        setRecording(ActivityRecording); // the check mark stays as it was
        return;
    }
    if (ActivityRecording) {
        switchRecordingOff();
    } else {
        setRecording(true);
        saveRecordingFlag();
        AskForActivity();
    }
    // The standby page offers absence only while activities are recorded.
    if (optionsWindow)
        optionsWindow->HibernateClick(nullptr);
}

void TActivityMenus::AskForActivity()
{
    // The log gets a row now whose activity is still to be chosen; a choice from the menu
    // names it.
    if (activitiesWindow)
        CurrentLogRow = activitiesWindow->SwitchActivity(text(txtNotAvailable), QString());
    // Goes before the chooser, so that changed definitions are read first and ActivityNames is up
    // to date when it is shown.
    Housekeeping();
    // The chooser names the pending record (it reports ACTIVITY / UPDATE).
    if (ShowChooser)
        ShowChooser(ActivityNames);
}

// Runs each time one of the menus is about to open. Without definitions there is nothing to
// record, so a running recording is switched off; the recording items stay enabled while the
// activity menus are greyed out.
void TActivityMenus::UpdateActivityMenus()
{
    const bool defined = activitiesWindow && !activitiesWindow->Definitions.isEmpty();
    if (!defined && ActivityRecording)
        switchRecordingOff();
    mnuAktivitaetenErfassen1->setEnabled(true);
    mnuAktivitaetenErfassen2->setEnabled(true);
    mnuAktivitaet1->setEnabled(defined && ActivityRecording);
    mnuAktivitaet2->setEnabled(defined && ActivityRecording);
}

// Replaces everything after the first keep items with the entries of Items. Serves the two
// activity menus with keep 0 and the records' menu with keep 2.
void TActivityMenus::fillMenu(QMenu *menu, int keep)
{
    // The first keep items are the menu's own.
    const QList<QAction *> actions = menu->actions();
    // Works on a copy of the action list, because removeAction changes the menu's own. Removing
    // does not delete, so submenus and actions that belong to this menu are deleted here, while
    // those with another parent are only taken out.
    for (qsizetype i = keep; i < actions.size(); ++i) {
        QAction *a = actions.at(i);
        menu->removeAction(a);
        if (QMenu *sub = a->menu(); sub && sub->parent() == menu)
            delete sub;
        else if (a->parent() == menu)
            delete a;
    }
    // An item without children is itself a choice. One with children is only a heading, and each
    // child carries the joined name of group and child.
    for (const TActivityMenuItem &item : std::as_const(Items)) {
        if (item.Children.isEmpty()) {
            QAction *a = menu->addAction(menuText(item.Caption));
            a->setProperty(NameProperty, item.Caption);
            continue;
        }
        QMenu *group = menu->addMenu(menuText(item.Caption));
        for (const QString &child : item.Children) {
            QAction *a = group->addAction(menuText(child));
            a->setProperty(NameProperty, ActivityName(item.Caption, child));
        }
    }
}

// Returns at once unless the definitions were marked as changed, so Housekeeping can call it each
// time.
void TActivityMenus::RebuildActivityMenus()
{
    if (!ActivityMenusDirty)
        return;
    const QString fileName = ActivitiesWindow::DefinitionsFileName();
    QByteArray bytes;
    QString why;
    // As the definitions' own reader (ActivityDefinitions).
    const FolderFileRead read = ReadFolderFile(fileName, 16 * 1024 * 1024, bytes, &why);
    // A file that could not be read ends the recording, but only a refused one is reported to the
    // user. The method does not return here: the menus are rebuilt in this case too.
    if (read != FolderFileRead::Read) {
        if (ActivityRecording)
            switchRecordingOff();
        if (read == FolderFileRead::Refused)
            QueuedMessages::Create(why, text(1222), MB_OK | MB_ICONWARNING);
    }
    Items = ActivityMenuItemsOfBytes(bytes, text(txtBreak));
    fillMenu(mnuAktivitaet1);
    fillMenu(mnuAktivitaet2);
    // Cleared also after a failed read, so the file is not tried and the message not repeated on
    // each Housekeeping. It is cleared before the callbacks, which may lead back here.
    ActivityMenusDirty = false;
    ActivityNames = ActivityNamesOfMenu(Items);
    if (OnActivityNamesChanged)
        OnActivityNamesChanged(ActivityNames);
    // A chooser that is already open gets the new names at once.
    if (ShowChooser && ChooserShowing && ChooserShowing())
        ShowChooser(ActivityNames);
}

// Takes the name from the action's property, not from its caption. Group headings, items without a
// name and the program run entry are ignored, as is any click while recording is off.
void TActivityMenus::AktivitaetClick(QAction *Item)
{
    if (!Item || Item->menu())
        return;
    const QString name = Item->property(NameProperty).toString();
    if (!ActivityRecording || name.isEmpty() || IsActivityText(name, txtProgramRun) || !activitiesWindow)
        return;
    // Only a row above 0 is taken over; otherwise CurrentLogRow keeps pointing to the earlier
    // record.
    if (const int row = activitiesWindow->SwitchActivity(name, QString()); row > 0)
        CurrentLogRow = row;
    Housekeeping();
}

namespace
{

// Expects activitiesWindow to exist; openActivitiesPage tests it. show() leaves a minimized window
// minimized, hence the extra showNormal().
void showActivitiesWindow()
{
    activitiesWindow->show();
    if (activitiesWindow->isMinimized())
        activitiesWindow->showNormal();
    activitiesWindow->raise();
    activitiesWindow->activateWindow();
}

} // namespace

void TActivityMenus::openActivitiesPage(QWidget *ActivitiesWindow::*page)
{
    if (!activitiesWindow)
        return;
    // The page first, so the window never shows another one on its way up.
    activitiesWindow->SelectPage(activitiesWindow->*page);
    showActivitiesWindow();
}

void TActivityMenus::mnuAktivitaetenDefinierenClick()
{
    openActivitiesPage(&ActivitiesWindow::tabDefinitionen);
}

void TActivityMenus::mnuAktivitaetenPlanenClick()
{
    openActivitiesPage(&ActivitiesWindow::tabPlanung);
}

void TActivityMenus::mnuAktivitaetenAuswertenClick()
{
    openActivitiesPage(&ActivitiesWindow::tabAuswertung);
}

void TActivityMenus::mnuAktivitaetenhistorieClick()
{
    openActivitiesPage(&ActivitiesWindow::tabHistorie);
}

// Uses the grid's tag as a mark that the jump to the last record has been made. An empty log
// leaves the tag at 0, so the jump waits for the first opening that finds a record; after that the
// user's position in the list is kept.
void TActivityMenus::mnuAktivitaetenlisteClick()
{
    if (!activitiesWindow)
        return;
    QTableView *grid = activitiesWindow->grdLog;
    openActivitiesPage(&ActivitiesWindow::tabAufzeichnungen);
    // The first time in a run the list opens at its last record.
    if (tagOf(grid) == 0 && activitiesWindow->Log.RowCount() > 0) {
        setTag(grid, 1);
        activitiesWindow->SelectLogRow(activitiesWindow->Log.LastRow());
        grid->scrollToBottom();
        grid->setFocus();
    }
}

// Only marks the menus as changed, and only when the file was created; the next Housekeeping reads
// it.
void TActivityMenus::EnsureSampleDefinitions()
{
    // A new user starts with the sample definitions, so that the menus have something to
    // offer; an existing file, even an empty one, is the user's own and stays.
    if (activitiesWindow && !UserDir.isEmpty() &&
        !QFileInfo::exists(ActivitiesWindow::DefinitionsFileName()) &&
        activitiesWindow->CreateDefaultDefinitions())
        ActivityMenusDirty = true;
}

// The order matters: the samples must exist before Housekeeping, at the end of
// ResumeCurrentActivity, builds the menus, and the program run is entered in the log before the
// resumed activity.
void TActivityMenus::FirstShow()
{
    if (!activitiesWindow)
        return;
    EnsureSampleDefinitions();
    activitiesWindow->SwitchActivity(text(txtProgramRun), QString());
    ResumeCurrentActivity();
}

// Continues the activity known from before, or else the one the log names. Away and "not
// available" are not entered again, since they stand for no activity that could be continued.
void TActivityMenus::ResumeCurrentActivity()
{
    if (!activitiesWindow)
        return;
    if (CurrentActivity.isEmpty())
        CurrentActivity = activitiesWindow->GetCurrentActivity();
    if (ActivityRecording && !CurrentActivity.isEmpty() && !IsActivityText(CurrentActivity, txtAway) &&
        !IsActivityText(CurrentActivity, txtNotAvailable)) {
        if (const int row = activitiesWindow->SwitchActivity(CurrentActivity, QString()); row > 0)
            CurrentLogRow = row;
    }
    Housekeeping();
}

// Brings menus, check marks, current activity and label into line with the definitions and the
// log. The menus come first because rebuilding them can switch recording off, which the later
// steps must already see.
void TActivityMenus::Housekeeping()
{
    RebuildActivityMenus();
    // The records' activity menu offers the same items after its own two.
    if (activitiesWindow && !activitiesWindow->FillActivityMenu)
        activitiesWindow->FillActivityMenu = [this](QMenu *m) { fillMenu(m, 2); };
    if (mnuAktivitaetenErfassen1->isChecked() != ActivityRecording)
        setRecording(ActivityRecording); // switched elsewhere (day state, client, commands)
    if (activitiesWindow) {
        // The log's name is taken over only while recording, and only if it is neither empty nor
        // the one already held, so listeners are not told of the same activity again.
        const QString current = activitiesWindow->GetCurrentActivity();
        if (ActivityRecording && !current.isEmpty() && current != CurrentActivity)
            takeCurrentActivity(current, activitiesWindow->GetActivityStartText(),
                                activitiesWindow->GetActivityStart());
        // Catches a start that changed while the name stayed the same. When the name was taken
        // over just above, the start text already matches and no second report follows.
        if (activitiesWindow->GetActivityStart() != 0 &&
            activitiesWindow->GetActivityStartText() != ActivityBeginText)
            takeCurrentActivity(CurrentActivity, activitiesWindow->GetActivityStartText(),
                                activitiesWindow->GetActivityStart());
    }
    showActivity();
}

// Changes the name only; the begin is handed back as it is, so the running time goes on counting.
void TActivityMenus::RenameCurrentActivity(const QString &name)
{
    takeCurrentActivity(name, ActivityBeginText, ActivityBegin);
    showActivity();
}

// Sets the name, the begin text and the begin together and reports them to the listener. It does
// not redraw the label: callers follow it with showActivity.
void TActivityMenus::takeCurrentActivity(const QString &name, const QString &beginText, TDateTime begin)
{
    CurrentActivity = name;
    ActivityBeginText = beginText;
    ActivityBegin = begin;
    if (OnCurrentActivityChanged)
        OnCurrentActivityChanged(name, beginText);
}

void TActivityMenus::EndActivitiesAt(TDateTime When)
{
    if (activitiesWindow)
        activitiesWindow->UpdateEndTimes(When);
}

// Writes to the log without Housekeeping, so CurrentActivity and the label follow at the next one.
// A program run gets its record, but CurrentLogRow stays on the last real activity.
void TActivityMenus::SwitchActivity(const QString &Name, const QString &Note)
{
    if (!activitiesWindow)
        return;
    const int row = activitiesWindow->SwitchActivity(Name, Note);
    if (row > 0 && !IsProgramRun(Name))
        CurrentLogRow = row;
}

void TActivityMenus::SwitchActivityAt(TDateTime Time, const QString &Name)
{
    if (!activitiesWindow)
        return;
    // The log gets the time as text with hours and minutes only, such as "08:05"; the date in Time
    // is not passed on.
    const int row =
        activitiesWindow->SwitchActivityAt(FormatDateTime(QStringLiteral("hh:nn"), Time), Name, QString());
    if (row > 0)
        CurrentLogRow = row;
}

// The label's horizontal size policy ignores its text, so without this minimum it could shrink to
// nothing. The text for "no recording" always fits, with 8 pixels to spare.
void TActivityMenus::fitActivityLine()
{
    const QFontMetrics fm = lblAktivitaet->fontMetrics();
    lblAktivitaet->setMinimumWidth(fm.horizontalAdvance(text(txtNoRecording)) + 8);
    lblAktivitaet->setMinimumHeight(fm.height() + 4);
}

// Measures again when the label's font changes, then lets the event go on, so the label still
// handles it itself.
bool TActivityMenus::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == lblAktivitaet && e->type() == QEvent::FontChange)
        fitActivityLine();
    return QObject::eventFilter(watched, e);
}

// Composes the label from the name and the running time. "A¯B" begun 90 minutes ago becomes "A - B
// 1:30". If the clock was set back behind the begin, the difference is held at zero.
void TActivityMenus::showActivity()
{
    if (!lblAktivitaet)
        return;
    QString shown, running;
    if (!ActivityRecording) {
        shown = text(txtNoRecording);
    } else if (!CurrentActivity.isEmpty()) {
        shown = QString(CurrentActivity).replace(ActivityNameSeparator, QStringLiteral(" - "));
        if (ActivityBegin > 0)
            running = QStringLiteral("  ") +
                      FormatDuration(QStringLiteral("h:nn"), qMax(0.0, now() - ActivityBegin));
    }
    // Kept without the running time, so that only the name is shortened below.
    const QString name = shown;
    shown += running;
    // The clock strip keeps its width: a long name is cut with an ellipsis and shown whole
    // in the hint; the running time stays whole behind it.
    const int room =
        lblAktivitaet->isVisible() ? lblAktivitaet->contentsRect().width() - 2 * lblAktivitaet->margin() : 0;
    // Runs every second and after input: nothing to measure or lay out when nothing changed.
    if (shown == m_shownWhole && room == m_shownRoom && lblAktivitaet->font() == m_shownFont &&
        shown == lblAktivitaet->toolTip())
        return;
    // Remembers what this layout was made for. A hidden label has room 0 and gets its text uncut;
    // once it is visible the room differs, the test above fails and the text is fitted.
    m_shownWhole = shown;
    m_shownRoom = room;
    m_shownFont = lblAktivitaet->font();
    const QFontMetrics fm = lblAktivitaet->fontMetrics();
    // With a room of 100 pixels and a running time 40 wide, the name is cut to 60. If the running
    // time alone fills the room, qMax keeps the width for the name from going negative.
    QString fitted = shown;
    if (room > 0 && fm.horizontalAdvance(shown) > room)
        fitted = running.isEmpty()
                     ? fm.elidedText(shown, Qt::ElideRight, room)
                     : fm.elidedText(name, Qt::ElideRight, qMax(0, room - fm.horizontalAdvance(running))) +
                           running;
    // A new width or font often leads to the same text; the label is then left alone.
    if (fitted == lblAktivitaet->text() && shown == lblAktivitaet->toolTip())
        return;
    lblAktivitaet->setText(fitted);
    lblAktivitaet->setToolTip(shown);
}
