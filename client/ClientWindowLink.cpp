// The client window's side of the link: requests queued and sent to the main program, its
// answers and settings taken in, and its presence followed.

#include "client/ClientWindow.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QTimer>

#include "client/ClientWindowParts.h"
#include "foundation/AppFont.h"
#include "foundation/ColorRef.h"
#include "foundation/FormStorage.h"
#include "foundation/Locations.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "foundation/WindowFrame.h"
#include "link/LinkTransport.h"
#include "platform/Monitors.h"
#include "tools/Switcher.h"

using namespace clientwindow;
using namespace tymlink;

// ---- the link --------------------------------------------------------------------------

void ClientWindow::QueueHello()
{
    Side.QueueHello();
}

// Only stores the line and starts timDatenSenden; nothing is sent here. PumpAnswerQueue does the
// sending, one request at a time.
void ClientWindow::queueNow(const QString &line)
{
    Side.Queue(line);
    timDatenSenden->start();
}

// Sends at most one request per call. The timer is stopped first, and a call that finds the link
// busy does not start it again: sent() does that once the earlier request has ended and lines are
// still waiting.
void ClientWindow::PumpAnswerQueue()
{
    timDatenSenden->stop();
    if (m_ending || m_closing || Link->busy())
        return;
    // busy() was tested just above, so send() accepts the request and its result need not be
    // looked at.
    if (const auto request = Side.TakeNextRequest())
        Link->send(*request);
}

// Takes the result of the one request under way and decides whether the queue goes on. Lost says
// nothing certain about the main program, so it leaves the presence as it was and moves on to the
// next line.
void ClientWindow::sent(const TRequestRecord &request, TMainLink::Outcome outcome)
{
    switch (outcome) {
    case TMainLink::Outcome::NotRunning:
        // The line waits for the main program, oldest first.
        if (!m_closing)
            Side.PutBack(request);
        presence(false);
        // Returns without starting the timer, otherwise the line just put back would be tried over
        // and over against an absent program. presence(true) starts it again.
        return;
    case TMainLink::Outcome::Lost:
        break; // the main program is busy ending or is another program: the line is lost
    case TMainLink::Outcome::Delivered:
        AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("client-request"),
                         QString::number(request.Kind) + request.Text);
        presence(true);
        break;
    }
    if (!Side.SendQueue.isEmpty())
        timDatenSenden->start();
}

void ClientWindow::presence(bool running)
{
    // Reports of an unchanged state end here, so callers may report the presence with each message
    // they handle without relabelling the bar or queueing another hello.
    if (MainRunning == running)
        return;
    const bool cameBack = MainRunning == false && running;
    MainRunning = running;
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("client-main"),
                     running ? QStringLiteral("running") : QStringLiteral("absent"));
    if (!running) {
        // What the bar showed is no longer known: it says so and waits.
        Side.ActivityName.clear();
        if (selectorWindow)
            selectorWindow->UnregisterWindow(MainProgramEntry);
        setLabel(text(txtMainNotRunning));
        return;
    }
    // A hello that was put back while the main program was absent may still be waiting. The whole
    // line is compared, handle included, so that the main program does not get two of them.
    if (cameBack && !Side.SendQueue.contains(QStringLiteral("2Client ist da\t%1").arg(Side.HelloHandle)))
        QueueHello();
    // Replaces the "not running" text until an activity name arrives.
    if (Side.ActivityName.isEmpty())
        setLabel(text(1302));
    // Lines held back during the absence go out from here, since sent() left the timer stopped.
    timDatenSenden->start();
}

// Side interprets the item and names the action; this method only carries it out on the window. An
// item can come only from a running main program, hence presence(true) before anything else.
void ClientWindow::HandleInfoItem(const TInfoRecord &item)
{
    presence(true);
    const InfoAction action = Side.HandleInfoItem(item, Now(), text(txtEndOfWork));
    switch (action) {
    case InfoAction::None:
    case InfoAction::SayHello:
        break;
    case InfoAction::ActivityChanged:
        UpdateCaption();
        break;
    case InfoAction::ListLoaded:
        AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("client-list"),
                         QString::number(Side.ActivityList.size()));
        fillLists();
        UpdateCaption();
        break;
    case InfoAction::HideForAWhile:
        HideForAWhile();
        break;
    case InfoAction::MainActivated:
        if (selectorWindow)
            selectorWindow->MoveWindowToTop(MainProgramEntry);
        break;
    case InfoAction::StayOnTop:
        m_restoreRequested = false;
        EnsureStayOnTop(false);
        break;
    case InfoAction::ClickButton:
        btnSwitchClick();
        break;
    case InfoAction::HideNow:
        // Hiding along with the main program depends on this menu item being checked, whereas
        // ShowNow below is followed in either case.
        if (mnuMitQORBminimieren->isChecked())
            mnuMinimierenClick();
        break;
    case InfoAction::ShowNow:
        mnuWiederherstellenClick(false);
        break;
    case InfoAction::SetFont:
        InitAppFont();
        ApplyFont(AppFont);
        break;
    case InfoAction::ShutDown:
        if (selectorWindow)
            selectorWindow->UnregisterWindow(MainProgramEntry);
        close();
        // Leaves at once, so that the timer is not started for a window that has just been closed.
        return;
    }
    if (Side.HandledLastItemAcknowledged())
        timDatenSenden->start();
}

// Stores the record first and then applies it part by part: colours, language, transparency,
// bevels and the main program's entry in the selector.
void ClientWindow::HandleSettings(const TClientSettings &settings)
{
    presence(true);
    Side.Settings = settings;
    QPalette bar = panAktivitaet->palette();
    bar.setColor(QPalette::Window, ColorRef::toQColor(int(settings.ClockColor), QApplication::palette()));
    bar.setColor(QPalette::WindowText,
                 ColorRef::toQColor(int(settings.ClockTextColor), QApplication::palette()));
    panAktivitaet->setPalette(bar);
    // Retranslates only on a real change to one of the two known languages. With another value the
    // window keeps its present language.
    if (settings.LanguageOffset != LanguageOffset &&
        (settings.LanguageOffset == LanguageGerman || settings.LanguageOffset == LanguageEnglish)) {
        LanguageOffset = settings.LanguageOffset;
        ApplyLanguage();
    }
    platform::SetTransparency(this, settings.Transparency);
    // The bar's bevels: 1 none, 2 raised, else lowered inside; 0 lowered, 1 none, else
    // raised outside. One frame shows the inner bevel, the line width the outer one.
    const int inner = settings.InnerBevel == 1   ? QFrame::NoFrame
                      : settings.InnerBevel == 2 ? QFrame::Panel | QFrame::Raised
                                                 : QFrame::Panel | QFrame::Sunken;
    // For example, InnerBevel 2 with OuterBevel 0 gives a raised panel with a line width of 2.
    panAktivitaet->setFrameStyle(inner);
    panAktivitaet->setLineWidth(settings.OuterBevel == 1 ? 1 : 2);
    // The handle is also read as a signed 32-bit number, so 0xFFFFFFFF, which becomes -1, counts
    // as no window just as 0 does.
    if (settings.MainAppHandle == 0 || qint32(settings.MainAppHandle) < 0) {
        if (selectorWindow)
            selectorWindow->UnregisterWindow(MainProgramEntry);
    } else if (SelectorWindow *s = Switcher(false)) {
        s->RegisterWindow(MainProgramEntry);
    }
    UpdateStatus(StatusEvent::Refresh);
}

// Runs when a later start hands over its parameters. Without parameters it only brings the window
// back; with them it also works out the folders again.
void ClientWindow::HandleRestart(const QStringList &parameters)
{
    QueueHello();
    // This message goes out directly, not through Side's queue, and only when a listener was
    // found. Otherwise the client shows itself.
    if (mnuMitQORBminimieren->isChecked() && PeerListening(QLatin1String(ClockClass)))
        SendLinkMessage(QLatin1String(ClockClass), WM_REMOTECONTROL, {}, 1000); // the main program comes up
    else
        mnuWiederherstellenClick(false);
    if (parameters.isEmpty()) {
        if (isVisible())
            EnsureStayOnTop(true);
        return;
    }
    // A later start names the folders again; unlike at the start this also holds in
    // portable mode.
    const QString oldIni = UserIniFile;
    // Starts from the published globals instead of determining everything anew as main() does,
    // then applies the user folder before the ini file, in the same order as there.
    Locations locations(SessionLocationEnvironment(parameters), Locations::stateFromGlobals());
    locations.ApplyUserDirParam();
    locations.ApplyIniParam();
    // oldIni had to be read before this call; afterwards UserIniFile may already hold the new path
    // and the comparison would find no change.
    locations.publish();
    if (UserIniFile != oldIni)
        ReloadPlacement();
}

void ClientWindow::ReloadPlacement()
{
    // Remembered before the restoring, which may change the visibility; a window that was shown is
    // shown again at the end.
    const bool shown = isVisible();
    RestoreFormStorageFromIni(m_storage.get(), UserIniFile);
    if (TWindowFrame *frame = TWindowFrame::of(this))
        RestoreFormPlacementFromPosFile(frame->placement());
    if (shown)
        show();
}
