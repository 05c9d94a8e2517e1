/*
 * Builds the reminder window around its task page and hands it out on demand. OpenTaskList reuses
 * an open window or makes one with the manager from Reminders, and refreshes the list either way.
 * The page reports a new caption through a callback, which sets the text of its tab.
 */
#include "reminders/Aktiv_Erinnern.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/Tag.h"
#include "foundation/Translate.h"
#include "foundation/Var_und_Const.h"
#include "foundation/WindowFrame.h"
#include "reminders/ReminderModule.h"
#include "tools/SwitcherEntry.h"
#include "reminders/TaskListPage.h"

TfrmPlanErinnerung::TfrmPlanErinnerung(ReminderManager &manager, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmPlanErinnerung"));
    // Closing deletes the window, which clears the QPointer frmPlanErinnerung, so the next
    // OpenTaskList makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    new TWindowFrame(this, QStringLiteral("Erinnerung"), QSize(640, 380));
    new TSwitcherEntry(this);
    setTag(this, 3400);
    pcntErinnern = new QTabWidget(this);
    pcntErinnern->setObjectName(QStringLiteral("pcntErinnern"));
    tabErledigungen = new TTaskListPage(manager, pcntErinnern);
    tabErledigungen->ActivityNames = [] { return ActivityNames; };
    tabErledigungen->OnCaptionChanged = [this] {
        pcntErinnern->setTabText(pcntErinnern->indexOf(tabErledigungen), tabErledigungen->TabCaption());
    };
    pcntErinnern->addTab(tabErledigungen, tabErledigungen->TabCaption());
    auto *main = new QVBoxLayout(this);
    main->addWidget(pcntErinnern);
    TranslateForm(this);
}

void TfrmPlanErinnerung::ReloadTexts()
{
    TranslateForm(this);
    tabErledigungen->ReloadTexts();
    // Called without a check because the constructor has set it.
    tabErledigungen->OnCaptionChanged();
}

TfrmPlanErinnerung *OpenTaskList()
{
    if (!Reminders)
        return nullptr;
    if (!frmPlanErinnerung)
        frmPlanErinnerung = new TfrmPlanErinnerung(Reminders->Manager());
    frmPlanErinnerung->tabErledigungen->RefreshList();
    return frmPlanErinnerung;
}
