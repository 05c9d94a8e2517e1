// The client's side of the link as plain logic: info items, the activity list, the request
// lines and their records, the running time and the colour status.

#include <gtest/gtest.h>

#include "client/ClientSide.h"
#include "foundation/DateTime.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"
#include "tests/common/SystemRegion.h"

using namespace tymlink;

namespace
{
// 14:00 on a Monday, handed in as "now" so that no test depends on the real clock. A TDateTime
// counts in days: T0 + 1 is the next day at 14:00, and 2 / 24.0 is two hours.
const TDateTime T0 = EncodeDate(2027, 3, 8) + EncodeTime(14, 0, 0);
const QString EndOfWork = QStringLiteral("Arbeit beendet ...");

// The kind decides how the text is read: 1 is an activity with its begin, 2 a command, 3 a line of
// the activity list.
TInfoRecord item(int kind, const QString &text)
{
    return TInfoRecord{kind, text, false};
}

// LanguageOffset is global, so it is set to German before each test and put back afterwards; a
// test may switch to English without the next one noticing. The text table is overlaid once for
// the suite, before the first test looks up a text.
struct ClientTexts : ::testing::Test {
    static void SetUpTestSuite() { OverlayTextTable(QStringLiteral(":/tymclient/texts-client.txt")); }
    void SetUp() override { LanguageOffset = LanguageGerman; }
    void TearDown() override { LanguageOffset = LanguageGerman; }
};
} // namespace

// The clock sends the activity's begin in the form it stores dates in, whatever the region
// of either program: under each, the running time counts from that begin, not from now.
TEST(ClientSide, TheBeginTheClockSendsIsReadInEveryRegion)
{
    // A begin that cannot be read falls back to now, which here is 14:00, so the expected 09:15
    // shows that the text was really understood. The region is set before the item is handled and
    // stays in scope until the check.
    for (const char *region : TestedRegions) {
        SCOPED_TRACE(region);
        SystemRegion system(region);
        TClientSide side(T0);
        side.HandleInfoItem(item(1, QStringLiteral("Projekt\t08.03.2027 09:15:00")), T0, EndOfWork);
        EXPECT_DOUBLE_EQ(side.ActivityBegin, EncodeDate(2027, 3, 8) + EncodeTime(9, 15, 0));
    }
}

TEST(ClientSide, AnActivityItemGivesNameAndBeginAndIsAcknowledged)
{
    // The date settings are global as well, so the defaults are put back before a date is read.
    FormatSettings = TFormatSettings{};
    TClientSide side(T0);
    EXPECT_EQ(side.HandleInfoItem(item(1, QStringLiteral("Projekt\u00afBesprechung\t08.03.2027 09:15:00")),
                                  T0, EndOfWork),
              InfoAction::ActivityChanged);
    EXPECT_EQ(side.ActivityName, QStringLiteral("Projekt\u00afBesprechung"));
    EXPECT_DOUBLE_EQ(side.ActivityBegin, EncodeDate(2027, 3, 8) + EncodeTime(9, 15, 0));
    // The whole queue is compared, so the one item may leave just one line. The leading 0 is the
    // kind of the request, which TakeNextRequest later splits off.
    EXPECT_EQ(side.SendQueue, QStringList{QStringLiteral("0Info angekommen")});
    EXPECT_TRUE(side.CaptionDirty);

    // Without a TAB, or with a begin that is no date, the activity begins now; a long name
    // keeps its first 65 characters.
    const QString longName(80, u'x');
    // Now moves on by a day with each of these items, so a begin left over from the item before
    // cannot pass for the new one.
    side.HandleInfoItem(item(1, longName), T0 + 1, EndOfWork);
    EXPECT_EQ(side.ActivityName, longName.left(65));
    EXPECT_DOUBLE_EQ(side.ActivityBegin, T0 + 1);
    side.HandleInfoItem(item(1, QStringLiteral("Pause\tgestern")), T0 + 2, EndOfWork);
    EXPECT_EQ(side.ActivityName, QStringLiteral("Pause"));
    EXPECT_DOUBLE_EQ(side.ActivityBegin, T0 + 2);

    // A switch at 14:00:35 is recorded from 14:01: the running time never goes below zero.
    const TDateTime switchedAt = T0 + EncodeTime(0, 0, 35);
    // The begin sent, 14:01:00, lies 25 seconds ahead of now, so now is taken instead. Four
    // seconds later the caption shows 00:00:04, where the begin as sent would give a time below
    // zero.
    side.HandleInfoItem(item(1, QStringLiteral("Pause	08.03.2027 14:01:00")), switchedAt, EndOfWork);
    EXPECT_DOUBLE_EQ(side.ActivityBegin, switchedAt);
    EXPECT_EQ(CaptionText(side.ActivityName, side.ActivityBegin, switchedAt + EncodeTime(0, 0, 4), true),
              QStringLiteral("Pause [00:00:04]"));
}

TEST(ClientSide, CommandsAreReadByTheirBeginAndOnlyTheShutDownGoesUnacknowledged)
{
    // Commands match by their beginning, so words after STAYONTOP do no harm while words before it
    // make it unknown. The shutdown text is the exception: it is found behind other words too. An
    // unknown or empty text leads to no action but is still acknowledged.
    const struct {
        const char *text;
        InfoAction action;
        bool acknowledged;
    } cases[] = {
        {"Bitte melde Dich", InfoAction::SayHello, true},
        {"BeNice:Now", InfoAction::HideForAWhile, true},
        {"QorbActivated", InfoAction::MainActivated, true},
        {"STAYONTOP and more", InfoAction::StayOnTop, true},
        {"CLICK_BUTTON", InfoAction::ClickButton, true},
        {"HIDE:NOW", InfoAction::HideNow, true},
        {"SHOW:NOW", InfoAction::ShowNow, true},
        {"SetFont", InfoAction::SetFont, true},
        {"at last: Server will shut down", InfoAction::ShutDown, false},
        {"x STAYONTOP", InfoAction::None, true}, // begins with it, or it is another text
        {"", InfoAction::None, true},
    };
    for (const auto &c : cases) {
        // A fresh side for each case, as the checks below search the whole queue and would find
        // the lines of an earlier command.
        TClientSide side(T0);
        // The handle has to come back in the hello line after its TAB, and only the request to say
        // hello may queue that line.
        side.HelloHandle = 4711;
        EXPECT_EQ(side.HandleInfoItem(item(2, QString::fromUtf8(c.text)), T0, EndOfWork), c.action) << c.text;
        EXPECT_EQ(side.HandledLastItemAcknowledged(), c.acknowledged) << c.text;
        EXPECT_EQ(side.SendQueue.contains(QStringLiteral("0Info angekommen")), c.acknowledged) << c.text;
        EXPECT_EQ(side.SendQueue.contains(QStringLiteral("2Client ist da\t4711")),
                  c.action == InfoAction::SayHello)
            << c.text;
    }
    // An item of another kind is answered by the link but never acknowledged.
    TClientSide side(T0);
    // The text would be a valid activity name; the kind alone makes the item ignored.
    EXPECT_EQ(side.HandleInfoItem(item(7, QStringLiteral("Pause")), T0, EndOfWork), InfoAction::None);
    EXPECT_FALSE(side.HandledLastItemAcknowledged());
    EXPECT_TRUE(side.SendQueue.isEmpty());
}

TEST(ClientSide, TheListComesBetweenItsStartAndEndLinesWithTheEndOfWorkFirst)
{
    TClientSide side(T0);
    // Lines outside a load are ignored.
    side.HandleInfoItem(item(3, QStringLiteral("Verirrt")), T0, EndOfWork);
    EXPECT_TRUE(side.ActivityList.isEmpty());
    // The start line opens the load, the "Anzahl" line gives the expected count and does not
    // become an entry, and the names after it are collected. Nothing is reported to the caller
    // until the end line arrives.
    for (const QString &line :
         {QStringLiteral("Akti\u00e4ten\u00afLADEN"), QStringLiteral("Anzahl 3"), QStringLiteral("Pause"),
          QStringLiteral("Projekt\u00afeine lange Besprechung"), QStringLiteral("Verwaltung")})
        EXPECT_EQ(side.HandleInfoItem(item(3, line), T0, EndOfWork), InfoAction::None);
    EXPECT_TRUE(side.LoadingList);
    // The count covers the names sent, not the end of work that the client puts in front itself: 3
    // expected, 4 in the finished list.
    EXPECT_EQ(side.ExpectedCount, 3);
    EXPECT_EQ(side.HandleInfoItem(item(3, QStringLiteral("Akti\u00e4ten\u00afENDE")), T0, EndOfWork),
              InfoAction::ListLoaded);
    EXPECT_FALSE(side.LoadingList);
    EXPECT_EQ(side.ActivityList, (QStringList{EndOfWork, QStringLiteral("Pause"),
                                              QStringLiteral("Projekt\u00afeine lange Besprechung"),
                                              QStringLiteral("Verwaltung")}));
    EXPECT_EQ(side.LongestEntry, 30);
    // One acknowledgement for each item of kind 3: the stray line, the five lines of the load and
    // the end line. Even an ignored line is acknowledged.
    EXPECT_EQ(side.SendQueue.count(QStringLiteral("0Info angekommen")), 7);
    // A second end line without a start changes nothing.
    EXPECT_EQ(side.HandleInfoItem(item(3, QStringLiteral("Akti\u00e4ten\u00afENDE")), T0, EndOfWork),
              InfoAction::None);
}

TEST(ClientSide, QueuedLinesBecomeRecordsOldestFirstAndALineNobodyTookGoesBackToTheFront)
{
    TClientSide side(T0);
    // Set before QueueHello, which writes the handle into the line it queues.
    side.HelloHandle = 99;
    side.QueueHello();
    side.Queue(QStringLiteral("1") + QString(300, u'a') + QStringLiteral("\tBemerkung"));
    side.Queue(QStringLiteral("xkein Kind"));
    // Taking a line removes it from the queue and splits it: the first character becomes the kind,
    // the rest the text.
    auto first = side.TakeNextRequest();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (TRequestRecord{2, QStringLiteral("Client ist da\t99")}));
    side.PutBack(*first);
    EXPECT_EQ(side.SendQueue.first(), QStringLiteral("2Client ist da\t99"));
    // Takes the hello that was put back out again, so that the long line is next.
    side.TakeNextRequest();
    const auto second = side.TakeNextRequest();
    EXPECT_EQ(second->Kind, 1);
    // Of the 300 letters 255 remain, and the TAB with the remark behind them is lost with the
    // rest.
    EXPECT_EQ(second->Text, QString(255, u'a')); // cut to its field
    // The encoded record has its fixed size even when the text fills the whole field.
    EXPECT_EQ(second->encode().size(), TRequestRecord::Size);
    // The first character is no digit, so the kind becomes 0; the x is dropped all the same.
    EXPECT_EQ(*side.TakeNextRequest(), (TRequestRecord{0, QStringLiteral("kein Kind")}));
    EXPECT_FALSE(side.TakeNextRequest());
}

TEST(ClientSide, ChoicesBecomeRequests)
{
    // The choice is compared with the end-of-work text in use: a match becomes a request of kind 2
    // with a fixed word, any other name one of kind 1. The TAB stays even when there is no remark.
    EXPECT_EQ(TClientSide::ChoiceRequest(EndOfWork, QStringLiteral("fertig"), EndOfWork),
              QStringLiteral("2GEHE_NACH_HAUSE\tfertig"));
    EXPECT_EQ(TClientSide::ChoiceRequest(QStringLiteral("Pause"), QString(), EndOfWork),
              QStringLiteral("1Pause\t"));

    // Both variables live across the calls below, so each check of the index also depends on the
    // calls before it.
    int index = 0;
    bool bad = false;
    const auto chosen = [&](const QStringList &result) {
        return TClientSide::ChooserRequest(result, EndOfWork, &index, &bad);
    };
    // Of the chooser's result, the third entry is the activity, the fourth the remark and the
    // fifth the index in the list.
    EXPECT_EQ(chosen({QStringLiteral("Aktivit\u00e4t"), "NEU", "Pause", "kurz", "2"}),
              QStringLiteral("1Pause\tkurz"));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(chosen({QStringLiteral("Aktivit\u00e4t"), "NEU", EndOfWork, "Feierabend", "0"}),
              QStringLiteral("2GEHE_NACH_HAUSE\tFeierabend"));
    EXPECT_EQ(index, 0);
    // A result without a choice sends nothing; an index that is no number keeps the old
    // one and says so (the window beeps).
    EXPECT_FALSE(chosen({QStringLiteral("Aktivit\u00e4t")}));
    // The request is still sent though "zwei" is no number; the index stays at the 0 of the call
    // before.
    EXPECT_EQ(chosen({QStringLiteral("Aktivit\u00e4t"), "NEU", "Pause", "", "zwei"}),
              QStringLiteral("1Pause\t"));
    EXPECT_TRUE(bad);
    EXPECT_EQ(index, 0);
    // A single entry that is already a request line passes through unchanged, unlike the single
    // word above, which sends nothing.
    EXPECT_EQ(chosen({QStringLiteral("3AKT_DEF")}), QStringLiteral("3AKT_DEF"));
}

TEST(ClientSide, TheRunningTimeFoldsDaysIntoTheHours)
{
    // The values are in days. Whole days go into the hours, so 4 days and 4 hours make 4 * 24 + 4
    // = 100, and the hours may take three digits. A part of a second is rounded, not cut: 59.9996
    // seconds show as a full minute. A negative time keeps its sign in front of the same form.
    const struct {
        TDateTime value;
        const char *shown;
    } cases[] = {
        {0, "00:00:00"},
        {(1 * 3600 + 2 * 60 + 3) / 86400.0, "01:02:03"},
        {1 + 2 / 24.0, "26:00:00"},
        {-(90 * 60) / 86400.0, "-01:30:00"},
        {(59.9996) / 86400.0, "00:01:00"},
        {4 + 4 / 24.0 + 5 / 1440.0, "100:05:00"}, // left running over a long weekend
        {-(23 * 3600 + 59 * 60 + 59) / 86400.0, "-23:59:59"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatRunningTime(c.value), QString::fromLatin1(c.shown)) << c.shown;
    const QString name = QStringLiteral("Projekt");
    // The begin lies one day and two hours before now, which gives 26 hours. With the last
    // argument false, the name stands alone without brackets.
    EXPECT_EQ(CaptionText(name, T0 - 1 - 2 / 24.0, T0, true), QStringLiteral("Projekt [26:00:00]"));
    EXPECT_EQ(CaptionText(name, T0 - 1, T0, false), name);
}

TEST(ClientSide, TheStatusFollowsTheActiveWindowAndWhatTheSelectorOffers)
{
    using E = StatusEvent;
    using F = Foreground;
    // With the client's window in front the status is 2 if the selector offers something and 1 if
    // not; another program in front gives 4 or 5 in the same way, and another window of the
    // client's own gives 3. With the selector itself in front and something offered, the old
    // status decides: 3 stays 3, 1 becomes 2.
    const struct {
        E event;
        int old;
        bool offers;
        F foreground;
        int status;
    } cases[] = {
        {E::AppActivated, 5, false, F::ClientWindow, 1},
        {E::AppActivated, 5, true, F::ClientWindow, 2},
        {E::AppActivated, 5, true, F::OtherOwnWindow, 3},
        {E::FormActivated, 0, true, F::ClientWindow, 2},
        {E::FormActivated, 0, false, F::ClientWindow, 1},
        {E::AppDeactivated, 1, true, F::OtherProgram, 4},
        {E::AppDeactivated, 1, false, F::OtherProgram, 5},
        {E::FormDeactivated, 2, true, F::OtherOwnWindow, 3},
        {E::FormDeactivated, 2, false, F::OtherProgram, 5},
        {E::Refresh, 0, true, F::ClientWindow, 2},
        {E::Refresh, 3, true, F::SelectorWindow, 3},
        {E::Refresh, 1, true, F::SelectorWindow, 2},
        {E::Refresh, 3, false, F::SelectorWindow, 1},
        {E::Refresh, 1, false, F::OtherOwnWindow, 3},
        {E::Refresh, 1, true, F::OtherProgram, 4},
        {E::Refresh, 1, false, F::OtherProgram, 5},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NextStatus(c.event, c.old, c.offers, c.foreground), c.status)
            << int(c.event) << ' ' << c.old << ' ' << c.offers << ' ' << int(c.foreground);
    // Five colours, as many as the statuses 1 to 5 in the table above.
    EXPECT_EQ(ClientStartSettings().StatusColor,
              (std::array<quint32, 5>{0x00FF00, 0x00FFFF, 0x24A0EE, 0x0000FF, 0x000080}));
}

TEST_F(ClientTexts, SpecialNamesOfEitherLanguageComeInTheCurrentOne)
{
    EXPECT_EQ(TClientSide::TranslatedSpecialName(QStringLiteral("NOT AVAILABLE")),
              QStringLiteral("NICHT VERF\u00dcGBAR"));
    EXPECT_EQ(TClientSide::TranslatedSpecialName(QStringLiteral("Break")), QStringLiteral("Pause"));
    // Changing the offset is enough: the next lookup already answers in English, without loading
    // the texts again.
    LanguageOffset = LanguageEnglish;
    EXPECT_EQ(TClientSide::TranslatedSpecialName(QStringLiteral("keine Aktivit\u00e4tenaufzeichnung")),
              QStringLiteral("no activity recording"));
    // An ordinary name yields no translation at all, so a caller has to test the result before
    // using it.
    EXPECT_FALSE(TClientSide::TranslatedSpecialName(QStringLiteral("Projekt")));
    // The client's own texts lie over the suite's where their ids meet.
    EXPECT_EQ(text(1300), QStringLiteral("KVX HourWorks Client"));
    EXPECT_EQ(text(1000), QStringLiteral("==> KVX HourWorks <=="));
    EXPECT_FALSE(text(7910).isEmpty()); // the about box's own texts stay
}

TEST_F(ClientTexts, TheSameActivitySentAgainKeepsItsBeginToTheSecond)
{
    FormatSettings = TFormatSettings{};
    const TDateTime day = EncodeDate(2027, 3, 8);
    const auto at = [day](int h, int m, int s) { return day + EncodeTime(h, m, s); };
    // A break begins at a second of the clock's; the clock's log holds its begin to the
    // minute, and that is what it sends, then and again later (in English after a switch of
    // the language).
    const struct {
        const char *what;
        TDateTime switchedAt;
        QString sent;
        TDateTime sentAgainAt;
        QString sentAgain;
        TDateTime begin;
    } cases[] = {
        {"begun late in a minute, the language switched", at(14, 0, 35), QStringLiteral("14:01:00"),
         at(14, 10, 0), QStringLiteral("Break\t08.03.2027 14:01:00"), at(14, 0, 35)},
        {"begun early in a minute, the language switched", at(14, 0, 20), QStringLiteral("14:00:00"),
         at(14, 10, 0), QStringLiteral("Break\t08.03.2027 14:00:00"), at(14, 0, 0)},
        {"the break taken anew", at(14, 0, 35), QStringLiteral("14:01:00"), at(14, 30, 10),
         QStringLiteral("Pause\t08.03.2027 14:30:00"), at(14, 30, 0)},
        {"another activity", at(14, 0, 35), QStringLiteral("14:01:00"), at(14, 10, 20),
         QStringLiteral("Projekt\u00afBesprechung\t08.03.2027 14:10:00"), at(14, 10, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LanguageOffset = LanguageGerman;
        TClientSide side(c.switchedAt);
        side.HandleInfoItem(item(1, QStringLiteral("Pause\t08.03.2027 ") + c.sent), c.switchedAt, EndOfWork);
        // Switched between the two items, so that the kept name is German while "Break" arrives
        // under English and must still count as the same activity.
        LanguageOffset = LanguageEnglish;
        side.HandleInfoItem(item(1, c.sentAgain), c.sentAgainAt, EndOfWork);
        // Within a tenth of a second, as a day has 86400 seconds; a begin moved to the full minute
        // would be 25 seconds off in the first case.
        EXPECT_NEAR(side.ActivityBegin, c.begin, 0.1 / 86400);
    }
    // What the bar shows at the switch of language: the break's time goes on.
    TClientSide side(at(14, 0, 35));
    // The language is still English from the loop, so here the German name also arrives under
    // English.
    side.HandleInfoItem(item(1, QStringLiteral("Pause\t08.03.2027 14:01:00")), at(14, 0, 35), EndOfWork);
    side.HandleInfoItem(item(1, QStringLiteral("Break\t08.03.2027 14:01:00")), at(14, 10, 0), EndOfWork);
    // From 14:00:35 to 14:10:00 are 9 minutes and 25 seconds; counted from the 14:01:00 sent
    // again, the bar would jump back to 00:09:00.
    EXPECT_EQ(CaptionText(side.ActivityName, side.ActivityBegin, at(14, 10, 0), true),
              QStringLiteral("Break [00:09:25]"));
}
