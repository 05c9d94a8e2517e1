// The clock's side of the link as plain logic: pacing of the client queue, the records it
// sends, the settings comparison and the reading of requests.

#include <gtest/gtest.h>

#include "clock/ClientLink.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "link/LinkTransport.h"

using namespace tymlink;

namespace
{

// One send as the recorder saw it. The record stays encoded, so a test can decode it and compare
// the fields that really went out.
struct Message {
    QString className;
    int message;
    QByteArray record;
};

// Takes the place of the transport: it notes what the link sends and gives back a chosen answer,
// so no second program is needed.
struct Recorder {
    std::vector<Message> sent;
    int answer = LINK_HANDLED;
    TClientLink::Send send()
    {
        // The lambda holds a pointer to this recorder, which must therefore stay in place and
        // outlive the link; the tests declare it first. The answer is read at the time of the
        // send, not when the lambda is made.
        return [this](const QString &c, int m, const QByteArray &r) {
            sent.push_back({c, m, r});
            return answer;
        };
    }
};

// Times count in days, so the fraction .5 is noon.
constexpr TDateTime T0 = 46000.5;
// A day has 86,400,000 ms. The pacing of 8.64 ms is 1e-7 of a day, and the steps of 8 and 9 ms
// used below lie on either side of it.
constexpr TDateTime Ms = 1.0 / 86400000.0;

} // namespace

TEST(ClientLink, ItemsLeaveOneAtATimeAtLeastPacingApartAndAClockSetBackDoesNotBlock)
{
    Recorder rec;
    TClientLink link(rec.send(), T0, 0);
    link.Queue(QStringLiteral("2Bitte melde Dich"));
    link.Queue(QStringLiteral("xohne Ziffer"));
    // Right after the start the first item waits for its 8.64 ms.
    EXPECT_EQ(link.SendNextItem(T0 + 8 * Ms), TClientLink::Sent::TooEarly);
    // The leading 2 leaves the text and becomes the record's kind. The flag is false because a
    // second item is still waiting.
    EXPECT_EQ(link.SendNextItem(T0 + 9 * Ms), TClientLink::Sent::Delivered);
    // The pacing counts from the last delivery, not from the start: 17 - 9 = 8 ms is still too
    // short.
    EXPECT_EQ(link.SendNextItem(T0 + 17 * Ms), TClientLink::Sent::TooEarly);
    ASSERT_EQ(rec.sent.size(), 1u);
    EXPECT_EQ(rec.sent[0].className, QLatin1String(ClientClass));
    EXPECT_EQ(rec.sent[0].message, WM_INFOITEM);
    EXPECT_EQ(TInfoRecord::decode(rec.sent[0].record),
              (TInfoRecord{2, QStringLiteral("Bitte melde Dich"), false}));

    // The clock goes back an hour: the pacing starts again from the new time.
    const TDateTime back = T0 - 1.0 / 24;
    // Measured against the last delivery the elapsed time is now negative. This refused call comes
    // first, and 9 ms after it the item leaves instead of waiting out the hour.
    EXPECT_EQ(link.SendNextItem(back), TClientLink::Sent::TooEarly);
    EXPECT_EQ(link.SendNextItem(back + 9 * Ms), TClientLink::Sent::Delivered);
    // A first character that is no digit sends kind 0; the last item says so.
    EXPECT_EQ(TInfoRecord::decode(rec.sent[1].record), (TInfoRecord{0, QStringLiteral("ohne Ziffer"), true}));
    // 21 ms after the last delivery the pacing is over, so the answer comes from the empty queue.
    EXPECT_EQ(link.SendNextItem(back + 30 * Ms), TClientLink::Sent::Nothing);
}

TEST(ClientLink, AnItemNobodyTakesIsDroppedAndLongTextsAreCut)
{
    Recorder rec;
    rec.answer = LINK_NO_ANSWER;
    TClientLink link(rec.send(), T0, 0);
    // One digit for the kind and 300 characters of text; of these 255 arrive, the most that a
    // single length byte can count.
    link.Queue(u'3' + QString(300, u'a'));
    // T0 + 1 is a whole day later, which rules out the pacing as a reason for not delivering.
    EXPECT_EQ(link.SendNextItem(T0 + 1), TClientLink::Sent::Dropped);
    // An unanswered item is not kept for another try, so it cannot hold up those queued behind it.
    EXPECT_TRUE(link.SendQueue.isEmpty());
    EXPECT_EQ(TInfoRecord::decode(rec.sent[0].record)->Text, QString(255, u'a'));
}

TEST(ClientLink, SettingsGoOnlyWhenTheyChangedAndAlwaysAfterAHello)
{
    Recorder rec;
    TClientLink link(rec.send(), T0, 10000);
    TClientSettings current = InitialClientSettings(10000, false);
    current.MainAppHandle = 77;
    // No transparency set here is -1, so the 30 expected further down can only come from the
    // callback.
    qint32 transparency = -1;
    const auto seen = [&](qint32 t) { transparency = t; };
    EXPECT_TRUE(link.SendClientSettings(current, seen)); // the reserved byte alone differs
    EXPECT_EQ(TClientSettings::decode(rec.sent.back().record)->Reserved, 0);
    // Nothing changed since the last send: the call returns false and the recorder still holds one
    // message.
    EXPECT_FALSE(link.SendClientSettings(current, seen));
    EXPECT_EQ(rec.sent.size(), 1u);
    current.Transparency = 30;
    EXPECT_TRUE(link.SendClientSettings(current, seen));
    EXPECT_EQ(transparency, 30);
    EXPECT_EQ(rec.sent.size(), 2u);

    // The settings stay as they were last sent, yet the next call sends them again: the hello
    // makes the link forget what the client already has.
    link.ClientHello(4711, 10000);
    EXPECT_EQ(link.ClientAppHandle, 4711u);
    EXPECT_TRUE(link.SendClientSettings(current, seen));
    EXPECT_EQ(rec.sent.size(), 3u);
    EXPECT_EQ(rec.sent.back().message, WM_CLIENTSETTINGS);
}

TEST(ClientLink, RequestsAreReadByKindAndText)
{
    using A = TLinkRequest::Action;
    using P = TLinkRequest::Page;
    // Rows without a page also check that the page stays None. "Info angekommen" must match
    // exactly, since a trailing space or a small first letter gives None, while GEHE_NACH_HAUSE is
    // found inside a longer text. Kind 3 opens the activities window even for an unknown page, and
    // the same text under kind 4 or -1 does nothing.
    const struct {
        qint32 kind;
        QString text;
        A action;
        P page = P::None;
    } table[] = {
        {0, QStringLiteral("Info angekommen"), A::EnableSending},
        {0, QStringLiteral("Info angekommen "), A::None},
        {0, QStringLiteral("info angekommen"), A::None},
        {0, QStringLiteral("Bildschirmschoner aktiv"), A::SaverWithTime},
        {0, QStringLiteral("Bildschirmschoner mit Zeit"), A::SaverWithTime},
        {0, QStringLiteral("Bildschirmschoner aus"), A::SaverOff},
        {0, QStringLiteral("Bildschirmschoner ohne Zeit"), A::SaverWithoutTime},
        {2, QStringLiteral("BeNice:Now"), A::BeNice},
        {2, QStringLiteral("xGEHE_NACH_HAUSEx"), A::GoHome},
        {2, QStringLiteral("kein Men\u00fc"), A::NoMenu},
        {2, QStringLiteral("SCH\u00dc\u00df"), A::ClientGone},
        {2, QStringLiteral("ClientActivated"), A::ClientActivated},
        {2, QStringLiteral("irgendwas"), A::None},
        {3, QStringLiteral("AKT_DEF"), A::OpenActivitiesPage, P::Definitions},
        {3, QStringLiteral("AKT_PLAN"), A::OpenActivitiesPage, P::Planning},
        {3, QStringLiteral("AKT_LIST"), A::OpenActivitiesPage, P::Records},
        {3, QStringLiteral("AKT_AUSWERT"), A::OpenActivitiesPage, P::Analysis},
        {3, QStringLiteral("AKT_HIST"), A::OpenActivitiesPage, P::History},
        {3, QStringLiteral("?"), A::OpenActivitiesPage, P::None},
        {4, QStringLiteral("Info angekommen"), A::None},
        {-1, QStringLiteral("Info angekommen"), A::None},
    };
    for (const auto &row : table) {
        const TLinkRequest r = ReadLinkRequest({row.kind, row.text});
        EXPECT_EQ(r.action, row.action) << row.kind << " " << row.text.toStdString();
        EXPECT_EQ(r.page, row.page) << row.text.toStdString();
    }

    // The handle follows the TAB as a decimal number. If it is unreadable it becomes 0, and
    // without a TAB the text still counts as a hello.
    const TLinkRequest hello = ReadLinkRequest({2, QStringLiteral("Client ist da\t123456")});
    EXPECT_EQ(hello.action, A::ClientHello);
    EXPECT_EQ(hello.Handle, 123456u);
    EXPECT_EQ(ReadLinkRequest({2, QStringLiteral("Client ist da\tabc")}).Handle, 0u);
    EXPECT_EQ(ReadLinkRequest({2, QStringLiteral("Client ist da")}).action, A::ClientHello);

    const TLinkRequest sw = ReadLinkRequest({1, QStringLiteral("Projekt A\u00afTest\tBesprechung")});
    EXPECT_EQ(sw.action, A::SwitchActivity);
    EXPECT_EQ(sw.Name, QStringLiteral("Projekt A\u00afTest"));
    EXPECT_EQ(sw.Remark, QStringLiteral("Besprechung"));
    // A text without a TAB is a remark alone: the switch goes to an activity without a
    // name, never to one named after the remark.
    struct Case {
        const char16_t *text;
        const char16_t *name;
        const char16_t *remark;
    } cases[] = {
        {u"Nur Notiz", u"", u"Nur Notiz"},
        {u"\tnur eine Notiz", u"", u"nur eine Notiz"},
        {u"Verwaltung\t", u"Verwaltung", u""},
    };
    for (const Case &c : cases) {
        const TLinkRequest r = ReadLinkRequest({1, QString::fromUtf16(c.text)});
        EXPECT_EQ(r.action, A::SwitchActivity) << QString::fromUtf16(c.text).toStdString();
        // QString compares null and empty as equal, so the empty columns do not tell which of the
        // two was returned.
        EXPECT_EQ(r.Name, QString::fromUtf16(c.name));
        EXPECT_EQ(r.Remark, QString::fromUtf16(c.remark));
    }
}

TEST(ClientLink, TheActivityListAndTheCurrentActivityItem)
{
    // The digit 3 in front is the kind that the queue later splits off. The names keep their order
    // between the LADEN and ENDE lines.
    EXPECT_EQ(ActivityListItems({QStringLiteral("Pause"), QStringLiteral("Projekt A\u00afAnalyse"),
                                 QStringLiteral("Projekt A\u00afTest"), QStringLiteral("Verwaltung")}),
              (QStringList{QStringLiteral("3Akti\u00e4ten\u00afLADEN"), QStringLiteral("3Pause"),
                           QStringLiteral("3Projekt A\u00afAnalyse"), QStringLiteral("3Projekt A\u00afTest"),
                           QStringLiteral("3Verwaltung"), QStringLiteral("3Akti\u00e4ten\u00afENDE")}));
    // The list's first and last lines hold the bytes E4 and AF.
    const TInfoRecord first{3, ActivityListItems({}).first().mid(1), false};
    EXPECT_EQ(first.encode().mid(4, 15).toHex(), QByteArray("0e416b7469e474656eaf4c4144454e"));

    // The offset is global, so it is set here rather than left as an earlier test had it.
    LanguageOffset = 0;
    const QString begin = QStringLiteral("14.12.2026 08:15:00");
    EXPECT_EQ(CurrentActivityItem(true, false, QStringLiteral("Verwaltung"), begin),
              QStringLiteral("1Verwaltung\t") + begin);
    // With the first flag false the given name is ignored and text 307 takes its place; with both
    // flags true it is text 306. The begin follows the TAB in all three cases.
    EXPECT_EQ(CurrentActivityItem(false, false, QStringLiteral("Verwaltung"), begin),
              u'1' + text(307) + u'\t' + begin);
    EXPECT_EQ(CurrentActivityItem(true, true, QStringLiteral("Verwaltung"), begin),
              u'1' + text(306) + u'\t' + begin);
}

// A hung peer is left alone for a while; a send that reached it, or found nobody, lets the
// next one go at once; a clock set far back does not keep it resting.
TEST(ClientLink, AHungPeerRestsBeforeTheNextTry)
{
    const QString client = QLatin1String(ClientClass), saver = QLatin1String(SaverClass);
    const TDateTime S = 1.0 / 86400;
    TPeerRest rest;
    EXPECT_TRUE(rest.MayTry(client, T0));
    // The flag true reports a hung peer and starts a rest of five seconds: 4.9 s later it still
    // holds, at 5 s it is over.
    rest.Report(client, true, T0);
    EXPECT_FALSE(rest.MayTry(client, T0 + 1 * S));
    EXPECT_FALSE(rest.MayTry(client, T0 + 4.9 * S));
    EXPECT_TRUE(rest.MayTry(saver, T0 + 1 * S)); // each peer on its own
    EXPECT_TRUE(rest.MayTry(client, T0 + 5 * S));
    EXPECT_TRUE(rest.MayTry(client, T0 - 60 * S)); // the clock was set back
    rest.Report(client, true, T0 + 5 * S);
    EXPECT_FALSE(rest.MayTry(client, T0 + 6 * S));
    // A report with false ends the rest at once, so a try at the very same moment is allowed, four
    // seconds before the rest would have run out.
    rest.Report(client, false, T0 + 6 * S);
    EXPECT_TRUE(rest.MayTry(client, T0 + 6 * S));
}
