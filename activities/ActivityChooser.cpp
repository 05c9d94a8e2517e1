/*
 * Wraps the TActivityChoice panel in a small tool window and turns its OK and new-activity
 * callbacks into CommandMessages for OnSendCommand. OpenActivityChooser fills and shows the one
 * window that activityChooser points to; closing deletes it, which sets that QPointer to null.
 * While shown, the window is registered with selectorWindow under ChooserTag.
 */
#include "activities/ActivityChooser.h"

#include <QEvent>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSize>
#include <QVBoxLayout>

#include "activities/ActivityChoice.h"
#include "foundation/LeastSize.h"
#include "foundation/Tag.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "tools/Switcher.h"

namespace
{
constexpr int ChooserTag = 2980;
constexpr int MaxRemarkLength = 120;
} // namespace

ActivityChooser::ActivityChooser(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAktivitaetenauswahl"));
    setAttribute(Qt::WA_DeleteOnClose);
    setTag(this, ChooserTag);
    new TWindowFrame(this, QStringLiteral("Aktivitaetenauswahl"), QSize(280, 330));
    SetLeastSize(this, QSize(214, 150));

    // The values follow the order of Settings: two caption ids, no right button, the remark's
    // length, a remark for the first entry too, and a window that grows with its entries.
    auto *choice = new TActivityChoice(this, {2981, 1123, 0, MaxRemarkLength, true, true});
    Choice = choice;
    lbxAktivitaeten = choice->lbxAktivitaeten;
    lblRemark = choice->lblRemark;
    edtRemark = choice->edtRemark;
    btnOK = choice->btnOK;
    btnNewAkt = choice->btnNewAkt;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(choice);
    choice->OnOK = [this] { btnOKClick(); };
    choice->OnNewActivity = [this] { btnNewAktClick(); };
    TranslateForm(this);
    // The caption is long for so narrow a window: the window is as wide as it needs.
    FitWidthToCaption(this);
}

ActivityChooser::~ActivityChooser()
{
    // A hide during ~QWidget no longer reaches this class's hideEvent, so a chooser deleted while
    // shown is taken off the list here.
    if (selectorWindow)
        selectorWindow->UnregisterWindow(ChooserTag);
}

void ActivityChooser::SetActivities(const QStringList &Names)
{
    Choice->SetList(Names, false);
}

void ActivityChooser::ApplyFont(const QFont &Font)
{
    if (Font.family().isEmpty() || Font == font())
        return;
    setFont(Font);
}

void ActivityChooser::send(const CommandMessage &message)
{
    if (!OnSendCommand)
        return;
    // The callback runs to its end inside this call. A close() from within it only schedules the
    // deletion, so the object is still there for unsetCursor; deleting it outright would not allow
    // that.
    setCursor(Qt::WaitCursor);
    OnSendCommand(this, message);
    unsetCursor();
}

void ActivityChooser::btnOKClick()
{
    // An empty list reports nothing and just closes. The text of the remark goes into the message
    // before the field is cleared.
    if (lbxAktivitaeten->count() > 0) {
        CommandMessage message{QStringLiteral("ACTIVITY")};
        const auto selected = lbxAktivitaeten->selectedItems();
        if (!selected.isEmpty())
            message << m_context << selected.first()->text() << edtRemark->text();
        edtRemark->clear();
        send(message);
    }
    close();
}

void ActivityChooser::btnNewAktClick()
{
    send({QStringLiteral("AKT_DEF")});
}

void ActivityChooser::showEvent(QShowEvent *e)
{
    if (selectorWindow)
        selectorWindow->RegisterWindow(ChooserTag);
    QWidget::showEvent(e);
}

void ActivityChooser::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // A spontaneous hide comes from the window system, for instance on minimizing; the chooser is
    // still open then and stays registered.
    if (selectorWindow && !e->spontaneous())
        selectorWindow->UnregisterWindow(ChooserTag);
}

void ActivityChooser::changeEvent(QEvent *e)
{
    // ActivationChange is sent on losing activation too, hence the test for the active window.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && selectorWindow)
        selectorWindow->MoveWindowToTop(ChooserTag);
    QWidget::changeEvent(e);
}

ActivityChooser *OpenActivityChooser(const QStringList &names, const QString &context,
                                     const TCommandEvent &onSendCommand)
{
    if (!activityChooser)
        activityChooser = new ActivityChooser();
    ActivityChooser *w = activityChooser;
    // A reused chooser loses its selection here but keeps a remark already typed.
    w->SetActivities(names);
    w->SetContext(context);
    w->OnSendCommand = onSendCommand;
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void CloseActivityChooser()
{
    if (activityChooser)
        activityChooser->close();
}
