#pragma once
// The clock's side of the link with the client and the screen saver, as plain logic: the
// queue of items for the client with its pacing, the comparison of the client's settings
// with those last sent, and the reading of the requests that come in. The clock window
// owns one and acts on what it reports; the transport is given as a function, so tests
// put a recorder there.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "link/LinkRecords.h"

using TDateTime = double;

// The least time between two items for the client: 1e-7 day (8.64 ms).
inline constexpr TDateTime ItemPacing = 1e-7;

// What a request asks of the clock.
struct TLinkRequest {
    enum class Action {
        None,
        EnableSending,      // "Info angekommen": the next item may go
        SaverWithTime,      // "Bildschirmschoner aktiv" / "mit Zeit"
        SaverOff,           // "Bildschirmschoner aus"
        SaverWithoutTime,   // "Bildschirmschoner ohne Zeit"
        SwitchActivity,     // kind 1: Name, Remark
        ClientHello,        // "Client ist da": Handle
        BeNice,             // "BeNice:Now"
        GoHome,             // "GEHE_NACH_HAUSE"
        NoMenu,             // "kein Menü"
        ClientGone,         // "SCHÜß"
        ClientActivated,    // "ClientActivated"
        OpenActivitiesPage, // kind 3: Page (may be None: the window only comes to the top)
    };
    enum class Page { None, Definitions, Planning, Records, Analysis, History };
    Action action = Action::None;
    QString Name;
    QString Remark;
    quint32 Handle = 0;
    Page page = Page::None;
};

// Reads a request of the client or the screen saver.
TLinkRequest ReadLinkRequest(const tymlink::TRequestRecord &request);

// The kind-3 list of activities for the client: its first and last lines, and "3" before
// each name.
QStringList ActivityListItems(const QStringList &activityNames);

// The kind-1 item of the current activity: "1" + name + TAB + begin text. The name is
// text 307 while recording is off and text 306 while the activity is still to be chosen.
QString CurrentActivityItem(bool recording, bool choicePending, const QString &name,
                            const QString &beginText);

// The settings the clock sends at its start and at every client hello; the reserved byte
// is 1 here and always 0 in what is sent, so the first comparison always finds a change.
tymlink::TClientSettings InitialClientSettings(qint32 languageOffset, bool afterHello);

// The clock sends on its window thread. A peer answers from a thread of its own, at once
// even while its window is busy, so a send waits at most LinkSendTimeoutMs; a peer that
// took a message and did not answer in that time hangs, and is left alone for
// HungPeerRest before the next try, so a hung client or screen saver never stalls the
// clock second by second.
inline constexpr int LinkSendTimeoutMs = 250;
inline constexpr TDateTime HungPeerRest = 5.0 / 86400; // five seconds

class TPeerRest
{
public:
    // Whether a send to the program of className may be tried now.
    bool MayTry(const QString &className, TDateTime now) const;
    // The outcome of a send: hung when the peer took it and did not answer in time.
    void Report(const QString &className, bool hung, TDateTime now);

private:
    QHash<QString, TDateTime> m_restUntil;
};

class TClientLink
{
public:
    // Sends a message with its record to the program of a window class; the result is
    // LINK_HANDLED when the peer took it.
    using Send = std::function<int(const QString &className, int message, const QByteArray &record)>;
    explicit TClientLink(Send send, TDateTime now, qint32 languageOffset);

    QStringList SendQueue;
    TDateTime LastItemSent = 0;
    tymlink::TClientSettings SettingsCache;
    bool SaverRunning = false;
    bool SaverWithTime = false;
    quint32 ClientAppHandle = 0;

    void Queue(const QString &item) { SendQueue << item; }

    enum class Sent {
        Nothing,  // the queue is empty
        TooEarly, // the last item left less than ItemPacing ago: try again shortly
        Delivered,
        Dropped, // no client took it; it is not kept
    };
    // Sends the oldest item. A clock set back before the last send restarts the pacing
    // from now.
    Sent SendNextItem(TDateTime now);

    // Compares current with what was sent last and sends it when anything differs; true
    // when it was sent. transparencyChanged (when given) learns a new transparency first.
    bool SendClientSettings(const tymlink::TClientSettings &current,
                            const std::function<void(qint32)> &transparencyChanged = {});
    // The client said hello: its handle and a fresh comparison of the settings.
    void ClientHello(quint32 handle, qint32 languageOffset);

    // The record for the screen saver; true when one listened.
    bool SendTimesRecord(const tymlink::TTimesRecord &times);

private:
    Send m_send;
};
