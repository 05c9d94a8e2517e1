// The screen saver's rules: its command line, what a times record of the main program
// shows, when it reports its state, where the block wanders and which input ends the show.

#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

#include "companions/saver/SaverLogic.h"
#include "foundation/Texts.h"

namespace
{

TEST(SaverCommandLine, FirstParameterDecides)
{
    // The first letter after / or - decides, in either case, so /Sxyz shows like /s. -window-id
    // starts with the letter of /w, yet must not become Resident. 0x1a00007 and 27262983 are the
    // same window in two notations.
    const struct {
        QStringList parameters;
        QString host;
        SaverCommand::Mode mode;
        quintptr window;
    } cases[] = {
        {{}, "", SaverCommand::End, 0},
        {{"/s"}, "", SaverCommand::Show, 0},
        {{"-S"}, "", SaverCommand::Show, 0},
        {{"/Sxyz"}, "", SaverCommand::Show, 0},
        {{"/c"}, "", SaverCommand::Configure, 0},
        {{"/p", "1234"}, "", SaverCommand::End, 0},
        {{"S"}, "", SaverCommand::End, 0},
        {{"/"}, "", SaverCommand::End, 0},
        {{"/w"}, "", SaverCommand::Resident, 0},
        {{"-window-id", "0x1a00007"}, "", SaverCommand::Hosted, 0x1a00007},
        {{"-window-id", "27262983"}, "", SaverCommand::Hosted, 27262983},
        {{"-window-id", "none"}, "", SaverCommand::End, 0},
        {{"-window-id"}, "", SaverCommand::End, 0},
        {{"-root"}, "0x42", SaverCommand::Hosted, 0x42},
        {{"-root"}, "", SaverCommand::End, 0},
    };
    for (const auto &c : cases) {
        // For -root the id comes from the host text instead of the next parameter; without a
        // usable id the mode is End.
        const SaverCommand got = ParseSaverCommandLine(c.parameters, c.host);
        EXPECT_EQ(got.mode, c.mode) << c.parameters.join(u' ').toStdString();
        EXPECT_EQ(got.window, c.window) << c.parameters.join(u' ').toStdString();
    }
}

// A times record written byte for byte at the offsets the main program uses.
class TimesBytes
{
public:
    // A record is exactly 312 bytes. Starting from zeros leaves a field that a test does not set
    // as an empty caption, the number 0 or a clear flag.
    TimesBytes() : bytes(312, '\0') {}
    TimesBytes &text(int offset, const QByteArray &latin1)
    {
        // A caption is a length byte followed by its characters: "Tee" at 248 puts 3 there and the
        // letters at 249 to 251. As many bytes go out as come in, so the later offsets hold.
        bytes[offset] = char(latin1.size());
        bytes.replace(offset + 1, latin1.size(), latin1);
        return *this;
    }
    TimesBytes &number(int offset, double value)
    {
        qToLittleEndian(value, bytes.data() + offset);
        return *this;
    }
    TimesBytes &flag(int offset)
    {
        bytes[offset] = 1;
        return *this;
    }
    QByteArray bytes;
};

TEST(SaverValuesTest, AHandBuiltRecordShowsItsValues)
{
    // Times are fractions of a day: 10.0 / 1440 is ten minutes, 17.5 / 24 is 17:30. The calls
    // return the same temporary, which lives to the end of the statement, so bytes is copied in
    // time.
    const QByteArray record = TimesBytes()
                                  .text(8, "d. Overtime")
                                  .number(60, -1.5 / 24)
                                  .text(128, "d. Hours worked")
                                  .number(180, 10.0 / 1440)
                                  .flag(188)
                                  .text(189, "Allows up")
                                  .number(240, 17.5 / 24)
                                  .text(248, "Tee")
                                  .number(300, 3.0 / 1440)
                                  .flag(309)
                                  .bytes;
    const auto v = DecodeSaverValues(record, "09:15:00");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->captions[RowTime], "Uhrzeit");
    EXPECT_EQ(v->captions[RowRest], "t. Überzeit");
    EXPECT_EQ(v->captions[RowWorked], "t. Arbeitszeit");
    EXPECT_EQ(v->captions[RowEnd], "Erlaubt bis");
    EXPECT_EQ(v->captions[RowTimer], "Tee");
    EXPECT_EQ(v->values[RowTime], "09:15:00");
    EXPECT_EQ(v->values[RowRest], "01:30:00"); // a negative duration shows its time of day
    EXPECT_EQ(v->values[RowWorked], "- 00:10:00");
    EXPECT_EQ(v->values[RowEnd], "17:30:00");
    EXPECT_EQ(v->values[RowTimer], "00:03:00");
    EXPECT_EQ(v->color, QColor(0xFF, 0xFF, 0x50));
}

TEST(SaverValuesTest, CaptionsInEitherLanguageOfTheMainProgram)
{
    // German captions stay as they are and English ones turn into their German match. Empty
    // captions fall back to the pair for the time left.
    const struct {
        QString day, end, rest, shownEnd;
    } cases[] = {
        {"t. Überzeit", "Erlaubt bis", "t. Überzeit", "Erlaubt bis"},
        {"d. Overtime", "Allows up", "t. Überzeit", "Erlaubt bis"},
        {"t. Restzeit", "Feierabend", "t. Restzeit", "Feierabend"},
        {"d. Time left", "Closing time", "t. Restzeit", "Feierabend"},
        {"", "", "t. Restzeit", "Feierabend"},
    };
    for (const auto &c : cases) {
        tymlink::TTimesRecord r;
        r.DayCaption = c.day;
        r.EndCaption = c.end;
        const SaverValues v = SaverValuesOf(r, "00:00:00");
        EXPECT_EQ(v.captions[RowRest], c.rest) << c.day.toStdString();
        EXPECT_EQ(v.captions[RowEnd], c.shownEnd) << c.end.toStdString();
    }
}

TEST(SaverValuesTest, ColourByClosingTimeAndAlarm)
{
    // The alarm outranks closing time: with both set the colour is the alarm's dark red, not
    // yellow.
    const struct {
        bool pastClosing, alarm;
        QColor color;
    } cases[] = {
        {false, false, QColor(0, 0x80, 0)},
        {true, false, QColor(0xFF, 0xFF, 0x50)},
        {false, true, QColor(0x80, 0, 0)},
        {true, true, QColor(0x80, 0, 0)},
    };
    for (const auto &c : cases) {
        tymlink::TTimesRecord r;
        r.PastClosing = c.pastClosing;
        r.Alarm = c.alarm;
        EXPECT_EQ(SaverValuesOf(r, "").color, c.color) << c.pastClosing << c.alarm;
    }
}

TEST(SaverValuesTest, BytesThatAreNoRecordAreIgnored)
{
    const QByteArray good = TimesBytes().text(8, "t. Restzeit").bytes;
    ASSERT_TRUE(DecodeSaverValues(good, ""));
    // One byte short (311) or one too many (313) is refused: the length must match exactly.
    EXPECT_FALSE(DecodeSaverValues(good.left(311), ""));
    EXPECT_FALSE(DecodeSaverValues(good + '\0', ""));
    EXPECT_FALSE(DecodeSaverValues(QByteArray(), ""));
    QByteArray overlong = good;
    // Byte 248 is the caption's length byte. The record keeps its 312 bytes, so the refusal comes
    // from this length alone.
    overlong[248] = char(51); // beyond the timer caption's 50 characters
    EXPECT_FALSE(DecodeSaverValues(overlong, ""));
}

TEST(SaverValuesTest, DurationsAsTimesOfDay)
{
    // The sign and whole days are dropped: 1.75 leaves 0.75, which is 18:00:00. 0.9999999 of a day
    // is about 86399.99 seconds and is cut to 23:59:59, not rounded up to midnight. NaN, infinity
    // and a value as huge as 1e300 show as zero.
    const struct {
        double value;
        const char *shown;
    } cases[] = {
        {0, "00:00:00"},    {0.5, "12:00:00"},         {-0.25, "06:00:00"},
        {1.75, "18:00:00"}, {10.0 / 1440, "00:10:00"}, {0.9999999, "23:59:59"},
        {NAN, "00:00:00"},  {INFINITY, "00:00:00"},    {1e300, "00:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SaverTimeText(c.value), QString::fromLatin1(c.shown)) << c.value;
}

TEST(SaverValuesTest, PanelHeightOfTheVisibleRows)
{
    EXPECT_EQ(ValuesPanelHeight({true, true, true, true, true}, 44), 220);
    EXPECT_EQ(ValuesPanelHeight({true, false, true, false, false}, 44), 88);
    EXPECT_EQ(ValuesPanelHeight({false, false, false, false, false}, 44), 0);
}

TEST(SaverTicksTest, StaleAfterThreeSecondsAskAgainAfterThirteenWithdrawAfterTwentyThree)
{
    SaverTicks t;
    t.Start(false);
    EXPECT_FALSE(t.Tick().fresh);
    t.Start(true); // the values are waited for as long as a record keeps them fresh
    EXPECT_TRUE(t.Tick().fresh);
    t.RecordArrived();
    struct Event {
        int tick;
        std::optional<SaverState> send;
        bool fresh;
    };
    std::vector<Event> changes;
    bool fresh = true;
    for (int i = 0; i < 400; ++i) {
        // Tick() raises the count, so the number it decides on is read before the call.
        const int before = t.Ticks();
        const SaverTicks::Step s = t.Tick();
        if (s.send || s.fresh != fresh)
            changes.push_back({before, s.send, s.fresh});
        fresh = s.fresh;
    }
    ASSERT_EQ(changes.size(), 3u);
    // Ten ticks make a second: 30, 130 and 230 are the 3, 13 and 23 seconds of the test's name.
    EXPECT_EQ(changes[0].tick, 30);
    EXPECT_FALSE(changes[0].fresh);
    EXPECT_EQ(changes[1].tick, 130);
    EXPECT_EQ(changes[1].send, SaverState::WithTime);
    EXPECT_EQ(changes[2].tick, 230);
    EXPECT_EQ(changes[2].send, SaverState::WithoutTime);
    // The call at 230 still counts, to 231; the 169 calls left of the 400 change nothing.
    EXPECT_EQ(t.Ticks(), 231); // stops counting
    // A record starts the count again.
    t.RecordArrived();
    EXPECT_TRUE(t.Tick().fresh);
    EXPECT_EQ(t.Ticks(), 1);
    EXPECT_EQ(SaverStateText(SaverState::Active), "Bildschirmschoner aktiv");
    EXPECT_EQ(SaverStateText(SaverState::Off), "Bildschirmschoner aus");
    EXPECT_EQ(SaverStateText(SaverState::WithTime), "Bildschirmschoner mit Zeit");
    EXPECT_EQ(SaverStateText(SaverState::WithoutTime), "Bildschirmschoner ohne Zeit");
}

TEST(SaverWanderTest, FromEdgeToEdgeOnePixelAtATime)
{
    // The panel's top left corner can lie from 0 to 100 - 40 = 60 across and from 0 to 60 - 20 =
    // 40 down. Both ends are allowed, hence the 61 by 41 rectangle that bounds the walk below.
    const QRect main(0, 0, 100, 60);
    const QSize panel(40, 20);
    // Half the range in place of a random number makes each target predictable: the middle of its
    // edge.
    SaverWander w([](int n) { return n / 2; });
    w.Begin(main, panel);
    EXPECT_EQ(w.Target(), QPoint(30, 0)); // on the top edge
    QPoint pos(30, 20);
    pos = w.Step(pos);
    EXPECT_EQ(pos, QPoint(30, 19));
    // Walk: each target lies on the next edge, top, left, right, bottom, top.
    std::vector<QPoint> targets;
    // The limit of 1000 steps lets a walk that never arrives fail at the count below instead of
    // hanging.
    for (int step = 0; step < 1000 && targets.size() < 5; ++step) {
        if (w.NextTargetIfReached(pos, main, panel))
            targets.push_back(w.Target());
        pos = w.Step(pos);
        ASSERT_TRUE(QRect(0, 0, 61, 41).contains(pos)) << pos.x() << "," << pos.y();
    }
    ASSERT_EQ(targets.size(), 5u);
    EXPECT_EQ(targets[0], QPoint(0, 20));  // left
    EXPECT_EQ(targets[1], QPoint(60, 20)); // right
    EXPECT_EQ(targets[2], QPoint(30, 40)); // bottom
    EXPECT_EQ(targets[3], QPoint(30, 0));  // top
    EXPECT_EQ(targets[4], QPoint(0, 20));  // left again
    // A panel larger than the screen finds no free range: the target stays at the edge.
    SaverWander big([](int n) { return n; });
    // The free range would be 10 - 40 = -30, and this source hands back whatever it is given, so a
    // negative range would show in the target.
    big.Begin(QRect(0, 0, 10, 10), QSize(40, 40));
    EXPECT_EQ(big.Target(), QPoint(0, 0));
}

TEST(SaverInput, PointerMovedMoreThanFivePixelsEndsTheShow)
{
    // Each axis is measured by itself and must exceed five: 5,5 is about 7 pixels away on the
    // diagonal, yet the show goes on, while -6,1 ends it.
    const struct {
        QPoint moved;
        bool ends;
    } cases[] = {
        {{5, 0}, false}, {{6, 0}, true}, {{0, -5}, false}, {{0, -6}, true}, {{5, 5}, false}, {{-6, 1}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PointerMovedFar(QPoint(100, 100), QPoint(100, 100) + c.moved), c.ends)
            << c.moved.x() << c.moved.y();
}

} // namespace
