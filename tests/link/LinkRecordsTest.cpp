// The four records byte for byte: each field's value is chosen so that its bytes show
// where the field sits, and the expected bytes are written out field by field.

#include <gtest/gtest.h>

#include "link/LinkRecords.h"

using namespace tymlink;

namespace
{

// The offset counts bytes from the start of the record; hex holds two digits for each byte to
// place there.
struct Placed {
    int offset;
    const char *hex;
};

// A zero-filled record of size with the given bytes at their offsets.
QByteArray bytesOf(int size, std::initializer_list<Placed> fields)
{
    // Bytes that no field covers stay zero, so the comparisons also pin down padding, unused text
    // space and flags that are off.
    QByteArray b(size, '\0');
    for (const Placed &f : fields) {
        const QByteArray v = QByteArray::fromHex(f.hex);
        // As many bytes are replaced as are put in, so the size holds as long as offset plus field
        // length stays within the record.
        b.replace(f.offset, v.size(), v);
    }
    return b;
}

QByteArray hexOf(const char *latin1)
{
    return QByteArray(latin1).toHex();
}

} // namespace

TEST(LinkRecords, RequestRecordByteForByte)
{
    const TRequestRecord r{2, QStringLiteral("Client ist da\t4711")};
    // A text field starts with its length byte: 0x12 is 18, the characters of the text with the
    // TAB counted. The local variable must outlive the bytesOf call, because Placed keeps only a
    // pointer.
    const QByteArray text = "12" + hexOf("Client ist da\t4711");
    // 260 bytes are 4 for the kind in little-endian order, 1 for the length and 255 for
    // characters.
    const QByteArray expected = bytesOf(260, {{0, "02000000"}, {4, text.constData()}});
    EXPECT_EQ(r.encode().toHex(), expected.toHex());
    // decode gives an optional, so this comparison also fails when the record is refused.
    EXPECT_EQ(TRequestRecord::decode(expected), r);

    // The longest text fills the field to its last byte.
    const TRequestRecord full{1, QString(255, u'x')};
    const QByteArray fullBytes = full.encode();
    // 255 is the most one length byte can state; the characters then run from offset 5 to 259.
    EXPECT_EQ(quint8(fullBytes.at(4)), 255);
    EXPECT_EQ(fullBytes.at(259), 'x');
    EXPECT_EQ(TRequestRecord::decode(fullBytes), full);
}

TEST(LinkRecords, InfoRecordByteForByte)
{
    // "Aktiäten¯LADEN" holds the bytes E4 and AF of Windows-1252.
    const TInfoRecord r{3, QStringLiteral("Akti\u00e4ten\u00afLADEN"), true};
    // Each character takes one byte, so the length is 0x0e, 14. The text field ends at 259, the
    // flag sits at 260, and the last three bytes must be zero.
    const QByteArray expected =
        bytesOf(264, {{0, "03000000"}, {4, "0e416b7469e474656eaf4c4144454e"}, {260, "01"}});
    EXPECT_EQ(r.encode().toHex(), expected.toHex());
    EXPECT_EQ(TInfoRecord::decode(expected), r);
}

TEST(LinkRecords, ClientSettingsByteForByte)
{
    TClientSettings s;
    s.ClockColor = 0x80000002;
    s.ClockTextColor = 0x80000009;
    // 10000 is 0x2710 and is stored low byte first, as 10 27 00 00.
    s.LanguageOffset = 10000;
    s.Transparency = 25;
    s.InnerBevel = 1;
    s.OuterBevel = 2;
    s.HideOnClick = true;
    s.Reserved = 0;
    s.MainAppHandle = 0x01020304;
    s.StatusColor = {0x00FF00, 0xFFFF00, 0xFF0000, 0x0000FF, 0x000080};
    // The flag at 24 takes one byte, yet the next value starts at 28; bytes 25 to 27 must be zero.
    // The five status colours fill 32 to 51.
    const QByteArray expected = bytesOf(52, {{0, "02000080"},
                                             {4, "09000080"},
                                             {8, "10270000"},
                                             {12, "19000000"},
                                             {16, "01000000"},
                                             {20, "02000000"},
                                             {24, "01"},
                                             {28, "04030201"},
                                             {32, "00ff0000"},
                                             {36, "00ffff00"},
                                             {40, "0000ff00"},
                                             {44, "ff000000"},
                                             {48, "80000000"}});
    EXPECT_EQ(s.encode().toHex(), expected.toHex());
    EXPECT_EQ(TClientSettings::decode(expected), s);
}

TEST(LinkRecords, TimesRecordByteForByteWithDoublesOnFourByteBoundaries)
{
    TTimesRecord t;
    // The numbers in this record are exact binary fractions, so their bytes are fixed and the
    // decoded record can be compared for equality.
    t.Presence = 0.25;
    t.DayCaption = QStringLiteral("t. Restzeit");
    t.DayBalance = -0.125;
    t.WeekCaption = QStringLiteral("w. \u00dcberzeit");
    t.WorkCaption = QStringLiteral("t. Arbeitszeit");
    t.NetWorked = 0.5;
    t.NetWorkedNegative = true;
    t.EndCaption = QStringLiteral("Feierabend");
    t.EndTime = 1.5;
    t.TimerCaption = QStringLiteral("Timer");
    t.TimerRemaining = 2.0;
    t.WorkEnded = true;
    // This flag's zero between two set ones shows in the expected bytes: 308 and 310 are 1, 309
    // stays 0.
    t.PastClosing = false;
    t.Alarm = true;
    const QByteArray day = "0b" + hexOf("t. Restzeit");
    const QByteArray week = "0b772e20dc6265727a656974";
    const QByteArray work = "0e" + hexOf("t. Arbeitszeit");
    const QByteArray end = "0a" + hexOf("Feierabend");
    const QByteArray timer = "05" + hexOf("Timer");
    // A caption takes 51 bytes, its length and 50 characters. The one at 8 ends at 58, and the
    // next double starts at 60, a multiple of four but not of eight. The caption at 189 follows
    // the flag at 188 without a gap.
    const QByteArray expected = bytesOf(312, {{0, "000000000000d03f"},
                                              {8, day.constData()},
                                              {60, "000000000000c0bf"},
                                              {68, week.constData()},
                                              {128, work.constData()},
                                              {180, "000000000000e03f"},
                                              {188, "01"},
                                              {189, end.constData()},
                                              {240, "000000000000f83f"},
                                              {248, timer.constData()},
                                              {300, "0000000000000040"},
                                              {308, "01"},
                                              {310, "01"}});
    EXPECT_EQ(t.encode().toHex(), expected.toHex());
    EXPECT_EQ(TTimesRecord::decode(expected), t);
}

TEST(LinkRecords, WrongSizesAndLengthBytesBeyondTheFieldAreRefused)
{
    // A record must have its exact size: one byte less or more is refused, and so is empty input.
    for (int size : {0, 259, 261})
        EXPECT_FALSE(TRequestRecord::decode(QByteArray(size, '\0'))) << size;
    for (int size : {263, 265})
        EXPECT_FALSE(TInfoRecord::decode(QByteArray(size, '\0'))) << size;
    for (int size : {51, 53})
        EXPECT_FALSE(TClientSettings::decode(QByteArray(size, '\0'))) << size;
    for (int size : {311, 313})
        EXPECT_FALSE(TTimesRecord::decode(QByteArray(size, '\0'))) << size;

    // Each caption field of the times record holds at most 50 characters: 51 is refused,
    // 50 is read.
    for (int offset : {8, 68, 128, 189, 248}) {
        // The filler 'a' is 97, which as a length would exceed 50. All five length bytes are
        // therefore cleared first, so that only the caption under test can cause the refusal.
        QByteArray b(312, 'a');
        for (int o : {8, 68, 128, 189, 248})
            b[o] = char(0);
        b[offset] = char(51);
        EXPECT_FALSE(TTimesRecord::decode(b)) << offset;
        b[offset] = char(50);
        const auto t = TTimesRecord::decode(b);
        ASSERT_TRUE(t) << offset;
    }
}

TEST(LinkRecords, LongTextsAreCutAndForeignCharactersBecomeQuestionMarks)
{
    const TRequestRecord r{1, QString(300, u'y')};
    // The cut happens in encode, which writes a length the field can hold; decode then accepts the
    // record.
    EXPECT_EQ(TRequestRecord::decode(r.encode())->Text, QString(255, u'y'));
    TTimesRecord t;
    t.DayCaption = QString(60, u'z');
    EXPECT_EQ(TTimesRecord::decode(t.encode())->DayCaption, QString(50, u'z'));
    // The euro sign has a place in Windows-1252 and survives; U+0141 has none and becomes one
    // question mark.
    const TInfoRecord i{1, QStringLiteral("\u20ac \u0141"), false};
    EXPECT_EQ(TInfoRecord::decode(i.encode())->Text, QStringLiteral("\u20ac ?"));
    // The limit counts characters: the euro sign and the space fill it, so the third character is
    // dropped before it could show as a question mark.
    EXPECT_EQ(ShortStringText(QStringLiteral("\u20ac \u0141"), 2), QStringLiteral("\u20ac "));
}
