/*
 * Translates between the link's records and the clock's own terms, and sends the client its items
 * and settings. ReadLinkRequest turns an incoming request into an action. The item builders put a
 * kind digit before each text; SendNextItem takes that digit off again and sends one item per
 * call, spaced by LastItemSent. SettingsCache holds the settings last sent or assumed, so that
 * equal ones are not sent again, and ClientHello resets it. TPeerRest keeps calls away from a hung
 * peer for a while.
 */
#include "clock/ClientLink.h"

#include "activities/ActivityNames.h"
#include "foundation/Texts.h"
#include "link/LinkTransport.h"

using namespace tymlink;

namespace
{

const QString ListStart = QStringLiteral("Akti\u00e4ten\u00afLADEN");
const QString ListEnd = QStringLiteral("Akti\u00e4ten\u00afENDE");

} // namespace

TLinkRequest ReadLinkRequest(const TRequestRecord &request)
{
    using A = TLinkRequest::Action;
    TLinkRequest r;
    const QString &text = request.Text;
    switch (request.Kind) {
    case 0:
        // Exact texts only: a trailing blank or another case is another text.
        if (text == QLatin1String("Info angekommen"))
            r.action = A::EnableSending;
        else if (text == QLatin1String("Bildschirmschoner aktiv") ||
                 text == QLatin1String("Bildschirmschoner mit Zeit"))
            r.action = A::SaverWithTime;
        else if (text == QLatin1String("Bildschirmschoner aus"))
            r.action = A::SaverOff;
        else if (text == QLatin1String("Bildschirmschoner ohne Zeit"))
            r.action = A::SaverWithoutTime;
        break;
    case 1: {
        // The activity, a TAB and the remark. Senders other than the client may send a
        // remark alone ("just a note"): without a TAB the text is the remark, and the
        // switch goes to an activity without a name.
        const qsizetype tab = text.indexOf(u'\t');
        r.Name = tab < 0 ? QString() : text.left(tab);
        // Without a TAB, tab is -1 and mid(0, 255) starts at the first character. The remark is
        // cut to 255 characters.
        r.Remark = text.mid(tab + 1, 255);
        r.action = A::SwitchActivity;
        break;
    }
    case 2:
        // The first match wins. The first two texts must stand at the beginning, the later words
        // may stand anywhere.
        if (text.startsWith(QLatin1String("Client ist da"))) {
            r.action = A::ClientHello;
            const qsizetype tab = text.indexOf(u'\t');
            bool ok = false;
            // No TAB, no number or a number beyond 32 bits leaves ok false and the handle 0;
            // "Client ist da", a TAB and "1234" gives 1234.
            const quint32 handle = tab < 0 ? 0 : text.mid(tab + 1, 32).toUInt(&ok);
            r.Handle = ok ? handle : 0;
        } else if (text.startsWith(QLatin1String("BeNice:Now"))) {
            r.action = A::BeNice;
        } else if (text.contains(QLatin1String("GEHE_NACH_HAUSE"))) {
            r.action = A::GoHome;
        } else if (text.contains(QStringLiteral("kein Men\u00fc"))) {
            r.action = A::NoMenu;
        } else if (text.contains(QStringLiteral("SCH\u00dc\u00df"))) {
            r.action = A::ClientGone;
        } else if (text.contains(QLatin1String("ClientActivated"))) {
            r.action = A::ClientActivated;
        }
        break;
    case 3: {
        using P = TLinkRequest::Page;
        r.action = A::OpenActivitiesPage;
        const std::pair<const char *, P> pages[] = {{"AKT_DEF", P::Definitions},
                                                    {"AKT_PLAN", P::Planning},
                                                    {"AKT_LIST", P::Records},
                                                    {"AKT_AUSWERT", P::Analysis},
                                                    {"AKT_HIST", P::History}};
        // The first word in table order decides. With none found the action stays
        // OpenActivitiesPage and the page keeps its default.
        for (const auto &[word, page] : pages)
            if (text.contains(QLatin1String(word))) {
                r.page = page;
                break;
            }
        break;
    }
    default:
        break;
    }
    return r;
}

// The start and end markers are there even for an empty list. A name such as "Lunch" becomes
// "3Lunch", kind 3 for SendNextItem.
QStringList ActivityListItems(const QStringList &activityNames)
{
    QStringList items{u'3' + ListStart};
    for (const QString &name : activityNames)
        items << u'3' + name;
    items << u'3' + ListEnd;
    return items;
}

QString CurrentActivityItem(bool recording, bool choicePending, const QString &name, const QString &beginText)
{
    // Not recording goes before a pending choice; the name shows only when neither applies.
    const QString shown = !recording ? text(txtNoRecording) : choicePending ? text(txtNotAvailable) : name;
    return u'1' + shown + u'\t' + beginText;
}

TClientSettings InitialClientSettings(qint32 languageOffset, bool afterHello)
{
    TClientSettings s;
    s.ClockColor = 0x80000002;
    s.ClockTextColor = 0x80000009;
    s.LanguageOffset = languageOffset;
    s.OuterBevel = 2;
    // SendClientSettings puts 0 here before it compares, so where the comparison covers this
    // field, the first settings after the start or a hello count as changed.
    s.Reserved = 1;
    s.StatusColor = afterHello ? std::array<quint32, 5>{0x00FF00, 0x00FFFF, 0x24A0EE, 0x0000FF, 0x000080}
                               : std::array<quint32, 5>{0x00FF00, 0xFFFF00, 0xFF0000, 0x0000FF, 0x000080};
    return s;
}

bool TPeerRest::MayTry(const QString &className, TDateTime now) const
{
    // The stored time less HungPeerRest is the moment of the report, so an earlier now means the
    // clock went back. A peer without an entry may be tried at once.
    const auto it = m_restUntil.constFind(className);
    // A clock set back by more than the rest does not keep the peer resting for hours.
    return it == m_restUntil.constEnd() || now >= *it || now < *it - HungPeerRest;
}

// Each hung report starts the rest anew from now; a good one ends it immediately.
void TPeerRest::Report(const QString &className, bool hung, TDateTime now)
{
    if (hung)
        m_restUntil.insert(className, now + HungPeerRest);
    else
        m_restUntil.remove(className);
}

// Pacing counts from construction, so the first item also waits a full ItemPacing.
TClientLink::TClientLink(Send send, TDateTime now, qint32 languageOffset)
    : LastItemSent(now), SettingsCache(InitialClientSettings(languageOffset, false)), m_send(std::move(send))
{
}

TClientLink::Sent TClientLink::SendNextItem(TDateTime now)
{
    if (SendQueue.isEmpty())
        return Sent::Nothing;
    // Without this, the queue would stand still until the clock had caught up with the old time;
    // now it waits one ItemPacing at most.
    if (now < LastItemSent)
        LastItemSent = now; // the clock was set back
    if (now - LastItemSent < ItemPacing)
        return Sent::TooEarly;
    // Taken out before the send, so an item the client does not handle is dropped, not repeated,
    // and still uses up its pacing slot.
    const QString item = SendQueue.takeFirst();
    LastItemSent = now;
    TInfoRecord record;
    // "3Lunch" gives kind 3 and the text "Lunch". The first character is cut off even when it is
    // no digit, so an item needs its prefix.
    record.Kind = !item.isEmpty() && item.at(0) >= u'0' && item.at(0) <= u'9' ? item.at(0).digitValue() : 0;
    record.Text = item.mid(1, 255);
    // Read after takeFirst, so it is true for the item that empties the queue.
    record.LastItem = SendQueue.isEmpty();
    return m_send(QLatin1String(ClientClass), WM_INFOITEM, record.encode()) == LINK_HANDLED ? Sent::Delivered
                                                                                            : Sent::Dropped;
}

bool TClientLink::SendClientSettings(const TClientSettings &current,
                                     const std::function<void(qint32)> &transparencyChanged)
{
    TClientSettings next = current;
    next.Reserved = 0;
    // Must run before the cache is overwritten below, or the change could no longer be seen.
    if (next.Transparency != SettingsCache.Transparency && transparencyChanged)
        transparencyChanged(next.Transparency);
    if (next == SettingsCache)
        return false;
    // Stored whatever the send returns, so a repeated call with the same settings sends nothing. A
    // false result means either unchanged or not handled.
    SettingsCache = next;
    return m_send(QLatin1String(ClientClass), WM_CLIENTSETTINGS, next.encode()) == LINK_HANDLED;
}

void TClientLink::ClientHello(quint32 handle, qint32 languageOffset)
{
    ClientAppHandle = handle;
    SettingsCache = InitialClientSettings(languageOffset, true);
}

// Goes out at once, past the queue and its pacing.
bool TClientLink::SendTimesRecord(const TTimesRecord &times)
{
    return m_send(QLatin1String(SaverClass), WM_TIMESRECORD, times.encode()) == LINK_HANDLED;
}
