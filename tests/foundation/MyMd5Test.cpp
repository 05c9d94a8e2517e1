/*
 * Checks the MD5, scrambling, checksum and identifier helpers against fixed outputs, and the
 * scramblers also by round trips. The fixed outputs hold the exact algorithm in place, which a
 * round trip alone would not notice changing. Two pieces of global state are involved, the
 * identifier key and the source of identity facts; the tests that replace them put them back so
 * that later tests are not affected. The last test runs the Linux reader on an imitated /sys
 * folder instead of the real machine.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <climits>

#include "foundation/MyMd5.h"
#include "platform/IdentityFacts.h"
#include "tests/common/TestFiles.h"

namespace
{

// All byte values in order, including NUL and those above 127, which often get lost in text
// handling. The counter is an int because a char could not reach 256 and the loop would not end.
QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b += static_cast<char>(i);
    return b;
}

} // namespace

// Bytes and text must give the same digest here, because the inputs are plain ASCII and
// Windows-1252 codes those characters alike. Digests are expected as capital hex digits.
TEST(MyMd5, Rfc1321TestSuite)
{
    const struct {
        const char *input;
        const char *digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MD5OfBytes(QByteArray(c.input)), QLatin1String(c.digest)) << c.input;
        EXPECT_EQ(MD5OfText(QLatin1String(c.input)), QLatin1String(c.digest)) << c.input;
    }
}

// The text has 13 characters and so 13 bytes in this code page, while UTF-8 would give 18 and
// another digest. The byte literal is split after \xDF because the following "e" is a hex digit
// and would be taken into the escape.
TEST(MyMd5, TextIsHashedAsWindows1252Bytes)
{
    // "Grüße für 5 €" as Windows-1252: ü = FC, ß = DF, € = 80.
    EXPECT_EQ(MD5OfBytes(QByteArray("Gr\xFC\xDF"
                                    "e f\xFCr 5 \x80")),
              QStringLiteral("DD97A6CDE62216ADA90BE4AABD205C80"));
    EXPECT_EQ(MD5OfText(QStringLiteral("Grüße für 5 €")), QStringLiteral("DD97A6CDE62216ADA90BE4AABD205C80"));
}

TEST(MyMd5, FilesAndStreams)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.bin"));
    writeFile(empty, {});
    // An empty file has a real digest. An empty string is kept for what could not be hashed, such
    // as the missing file and the folder below.
    EXPECT_EQ(MD5OfFile(empty), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(MD5OfFile(dir.filePath(QStringLiteral("missing.bin"))), QString());
    EXPECT_EQ(MD5OfFile(dir.path()), QString());

    // Longer than two read blocks, so the blocks must join without a gap.
    QByteArray big;
    // Stops at 262400 bytes, the first multiple of 256 that reaches 262149. Two blocks of 131072
    // bytes are then full and a third holds the last 256.
    while (big.size() < 2 * 131072 + 5)
        big += allBytes();
    const QString bigFile = dir.filePath(QStringLiteral("big.bin"));
    writeFile(bigFile, big);
    // Computed by Qt over the whole array at once, so it does not depend on how the file is cut
    // into blocks.
    const QString expected =
        QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Md5).toHex().toUpper());
    EXPECT_EQ(MD5OfFile(bigFile), expected);
    // The lower-case digest shows that the comparison ignores case.
    EXPECT_TRUE(FileHasMD5(bigFile, expected.toLower()));
    EXPECT_FALSE(FileHasMD5(bigFile, QStringLiteral("D41D8CD98F00B204E9800998ECF8427E")));
    // A missing file yields an empty digest, so a plain comparison with this empty expectation
    // would wrongly report a match.
    EXPECT_FALSE(FileHasMD5(dir.filePath(QStringLiteral("missing.bin")), QString()));

    // A stream is hashed from its start wherever it stands.
    QBuffer buffer(&big);
    // The buffer reads from big itself without a copy, so big must stay alive and unchanged while
    // it is in use.
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(1000);
    EXPECT_EQ(MD5OfStream(buffer), expected);
    QBuffer closed;
    EXPECT_EQ(MD5OfStream(closed), QString());
}

// Tests both sides of the limit: a file of exactly MD5FileSizeLimit bytes is still hashed, one
// byte more is refused with an empty result.
TEST(MyMd5, FilesAboveTheLimitAreNotHashed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString atLimit = dir.filePath(QStringLiteral("at.bin"));
    const QString above = dir.filePath(QStringLiteral("above.bin"));
    // Sparse files: no disk space is used.
    for (const auto &[path, size] : {std::pair{atLimit, MD5FileSizeLimit}, {above, MD5FileSizeLimit + 1}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Setting the size of a new file extends it with zero bytes, so nothing has to be written.
        ASSERT_TRUE(f.resize(size));
    }
    EXPECT_EQ(MD5OfFile(above), QString());
    EXPECT_FALSE(FileHasMD5(above, MD5OfFile(atLimit)));
    // 32 hex digits stand for the 16 bytes of an MD5 digest. Only the length is checked, as this
    // is enough to show that the file was hashed.
    EXPECT_EQ(MD5OfFile(atLimit).size(), 32);
}

TEST(MyMd5, ScrambleStringKnownOutputs)
{
    // Key 0x1234 with multiplier 40503 and addend 28411:
    //   'A' 41 xor 12 = 53; state (1234 + 53) * 40503 + 28411 mod 10000 (hex) = BBFC
    //   'b' 62 xor BB = D9; state (BBFC + D9) * 40503 + 28411 mod 10000 = 76BE
    //   'c' 63 xor 76 = 15
    EXPECT_EQ(ScrambleString("Abc", 0x1234), QByteArray("\x53\xD9\x15"));
    // Only the low 16 bits of the key count.
    EXPECT_EQ(ScrambleString("Abc", 0x51234), QByteArray("\x53\xD9\x15"));
    // Key 0: 00 xor 00 = 00; state (0 + 0) * 40503 + 28411 = 6EFB; FF xor 6E = 91.
    EXPECT_EQ(ScrambleString(QByteArray("\x00\xFF", 2), 0), QByteArray("\x00\x91", 2));
    // The bytes 53 D9 15 split into the 6-bit groups 20, 61, 36 and 21, which Base64 writes as U,
    // 9, k and V.
    EXPECT_EQ(ScrambleToBase64(QStringLiteral("Abc"), 0x1234), QStringLiteral("U9kV"));
    EXPECT_EQ(ScrambleString(QByteArray(), 77), QByteArray());
}

TEST(MyMd5, ScrambleStringRoundTrips)
{
    // The length is passed explicitly because the array starts with NUL, where the constructor
    // without a length would stop.
    const QByteArray texts[] = {QByteArray(), allBytes(), QByteArray("\x00\xFF\x00\xFF", 4),
                                QByteArray("Kennwort mit \xE4 und \x80")};
    // Covers negative and extreme keys. As only the low 16 bits count, -1 and INT_MAX act like
    // 0xFFFF, and INT_MIN acts like 0.
    for (const int key : {0, 1, 0x1234, 0xFFFF, -1, 123456789, INT_MIN, INT_MAX}) {
        for (const QByteArray &t : texts) {
            const QByteArray scrambled = ScrambleString(t, key);
            EXPECT_EQ(scrambled.size(), t.size());
            EXPECT_EQ(UnscrambleString(scrambled, key), t) << key;
        }
    }
    EXPECT_NE(ScrambleString(allBytes(), 1), ScrambleString(allBytes(), 2));

    // Starts as false, so the check below proves that the call has set it.
    bool ok = false;
    const QString secret = QStringLiteral("Grüße €\t\r\n");
    // Tab and line ends survive because the scrambled bytes are stored as Base64, which has no
    // control characters.
    EXPECT_EQ(UnscrambleFromBase64(ScrambleToBase64(secret, 4711, &ok), 4711), secret);
    EXPECT_TRUE(ok);
    // These characters do not exist in Windows-1252, so the text cannot be turned into bytes and
    // back without loss.
    ScrambleToBase64(QStringLiteral("日本"), 4711, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(UnscrambleFromBase64(QStringLiteral("U9k*"), 4711, &ok), QString());
    EXPECT_FALSE(ok);
}

// In the second output key 100 gives the shift 100 mod 47 = 6. Then 'a' is 97 + 6 + 3 = 106 ->
// [74] '^', and 'b' is 98 + 6 + 9 = 113 -> [81] '='. It moves by 9 and not 6 because TAB took the
// second position.
TEST(MyMd5, ScrambleCharsKnownOutputs)
{
    // Key 5: shift 5 mod 47 = 5, position step 3, alphabet index = code - 32.
    //   'H' 72 + 5 + 3 = 80 -> alphabet[48] 'Q'; 'i' 105 + 5 + 6 = 116 -> [84] 'J';
    //   '!' 33 + 5 + 9 = 47 -> [15] '~'; check 5 + (72 + 105 + 33) = 215 - 95 = 120 -> [88] 'G'.
    EXPECT_EQ(ScrambleChars(QStringLiteral("Hi!"), 5), QStringLiteral("QJ~G"));
    // TAB passes unchanged but still counts as a position.
    EXPECT_EQ(ScrambleChars(QStringLiteral("a\tb"), 100), QStringLiteral("^\t=k"));
    EXPECT_EQ(UnscrambleChars(QStringLiteral("QJ~G"), 5), QStringLiteral("Hi!"));
}

TEST(MyMd5, ScrambleCharsRoundTripsAndChecks)
{
    QString printable;
    // These are the 95 printable ASCII characters, the range within which the scrambling moves
    // characters around.
    for (int c = 32; c <= 126; ++c)
        printable += QChar(c);
    const QString texts[] = {QStringLiteral("x"), printable, printable.repeated(5),
                             QStringLiteral("Müller-Lüdenscheidt 2024 €\r\n")};
    // The keys 46 and 47 lie on either side of the wrap: 47 mod 47 is 0, so the shift starts again
    // there. Negative keys are included because % gives a negative remainder for them in C++.
    for (const int key : {0, 5, 46, 47, 2024, -3, -1000, INT_MAX, INT_MIN}) {
        for (const QString &t : texts) {
            const QString scrambled = ScrambleChars(t, key);
            // The extra character is the check character at the end.
            EXPECT_EQ(scrambled.size(), t.size() + 1);
            EXPECT_EQ(UnscrambleChars(scrambled, key), t) << key;
        }
    }
    // Nothing printable: unchanged, no check character.
    const QString control = QStringLiteral("\t\r\näö");
    EXPECT_EQ(ScrambleChars(control, 9), control);
    EXPECT_EQ(UnscrambleChars(control, 9), control);
    EXPECT_EQ(ScrambleChars(QString(), 9), QString());

    // Any altered character breaks the check.
    const QString scrambled = ScrambleChars(QStringLiteral("Urlaub 2024"), 17);
    for (int i = 0; i < scrambled.size(); ++i) {
        QString altered = scrambled;
        // Moves to a neighbouring character that is still printable. '~' steps back instead,
        // because 126 + 1 would be DEL, which lies outside the range.
        altered[i] = QChar(altered[i].unicode() == u'~' ? u'}' : altered[i].unicode() + 1);
        EXPECT_EQ(UnscrambleChars(altered, 17), QString()) << i;
    }
    // A wrong key is noticed by the same check and gives an empty result, not a garbled text.
    EXPECT_EQ(UnscrambleChars(scrambled, 18), QString());
    EXPECT_EQ(UnscrambleChars(scrambled + QLatin1Char('\t'), 17), QString());
}

TEST(MyMd5, ChecksumsUseUnsignedWindows1252Bytes)
{
    EXPECT_EQ(CharSum(QString()), 0);
    EXPECT_EQ(CharSum(QStringLiteral("Passwort1")), 916);
    // 228 + 128 = 356. Read as signed chars, both bytes would count as negative numbers.
    EXPECT_EQ(CharSum(QStringLiteral("ä€")), 0xE4 + 0x80);
    // Weights 3 7 1 5 2 6 4, then 4 8 ..: P*3 + a*7 + s + s*5 + w*2 + o*6 + r*4 + t*4 + 1*8 + 9.
    EXPECT_EQ(WeightedChecksum(QStringLiteral("Passwort1")), 3834);
    EXPECT_EQ(WeightedChecksum(QString()), 0);
    // The weights make the order count: 97 * 3 + 98 * 7 = 977 against 98 * 3 + 97 * 7 = 973.
    // CharSum gives 195 for both.
    EXPECT_NE(WeightedChecksum(QStringLiteral("ab")), WeightedChecksum(QStringLiteral("ba")));
}

TEST(MyMd5, IdentifiersAndDigests)
{
    // These values are stored in settings files: they must never change.
    EXPECT_EQ(HashText(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(HashText(QStringLiteral("ABC")), QStringLiteral("FD8A94DD1F5399FB0CAF1F3A6D58A841"));
    // The 32 digits of HashText for the same text, cut into four groups of 6 and a last one of 8.
    EXPECT_EQ(MakeIdFromText(QStringLiteral("ABC")), QStringLiteral("FD8A94-DD1F53-99FB0C-AF1F3A-6D58A841"));

    // HashText takes this global into account. The check that follows is an EXPECT, which does not
    // leave the test on failure, so the default is restored in either case.
    IdentifierKey = 99;
    EXPECT_NE(HashText(QStringLiteral("ABC")), QStringLiteral("FD8A94DD1F5399FB0CAF1F3A6D58A841"));
    IdentifierKey = DefaultIdentifierKey;
}

namespace
{

// Answers from public fields, so a test can change one fact between two calls and see the effect
// at once.
class FakeFacts : public platform::IdentityFacts
{
public:
    QString machine, user, computer;
    QList<QByteArray> addresses;

    QString machineId() const override { return machine; }
    QString userName() const override { return user; }
    QString computerName() const override { return computer; }
    QList<QByteArray> adapterAddresses() const override { return addresses; }
};

class IdentitySources : public ::testing::Test
{
protected:
    void SetUp() override { platform::setIdentityFacts(&facts); }
    // The facts object dies with the fixture, so the global pointer to it must be cleared first.
    void TearDown() override { platform::setIdentityFacts(nullptr); }
    FakeFacts facts;
};

} // namespace

TEST_F(IdentitySources, PcIdFallsBackFromMachineIdToAdapterToFallback)
{
    facts.user = QStringLiteral("jmüller");
    facts.machine = QStringLiteral("0123456789abcdef0123456789abcdef");
    // Raw 6-byte addresses; the lengths are given because both contain NUL bytes.
    facts.addresses = {QByteArray("\x00\x1a\x2b\x3c\x4d\x5e", 6), QByteArray("\x02\x00\x00\x00\x00\x01", 6)};
    EXPECT_EQ(GetUserNameUpper(), QStringLiteral("JMÜLLER"));
    EXPECT_EQ(GetFirstMacAddress(), QStringLiteral("00-1A-2B-3C-4D-5E"));
    EXPECT_EQ(GetMacAddressOfLana(1), QStringLiteral("02-00-00-00-00-01"));
    EXPECT_EQ(GetMacAddressOfLana(2), QString());
    EXPECT_EQ(GetMacAddressOfLana(-1), QString());

    // The id is built from the capital user name followed by the first source that has a value:
    // machine id, first adapter address, then the fallback passed in. The sources are emptied one
    // after another, so this also shows that earlier answers are not kept.
    EXPECT_EQ(GetPcId(QStringLiteral("FB")), MakeIdFromText(QStringLiteral("JMÜLLER") + facts.machine));
    facts.machine.clear();
    EXPECT_EQ(GetPcId(QStringLiteral("FB")), MakeIdFromText(QStringLiteral("JMÜLLER00-1A-2B-3C-4D-5E")));
    facts.addresses.clear();
    EXPECT_EQ(GetFirstMacAddress(), QString());
    EXPECT_EQ(GetPcId(QStringLiteral("FB")), MakeIdFromText(QStringLiteral("JMÜLLERFB")));
}

TEST_F(IdentitySources, UserNameIsCutAt255Characters)
{
    facts.user = QString(300, QLatin1Char('a'));
    EXPECT_EQ(GetUserNameUpper(), QString(255, QLatin1Char('A')));
}

// The expected list puts adapters with a device folder first, ordered by index, so enp3s0 (3) and
// wlp2s0 (5) come before veth0 although its index is 2. The all-zero address of lo, the empty one
// of tun0 and the 8-byte one of ib0 are left out.
TEST(LinuxIdentityFacts, ReadsMachineIdAndOrdersAdapters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString net = dir.filePath(QStringLiteral("net"));
    // name, address, ifindex, has a device
    const struct {
        const char *name, *address, *index;
        bool device;
    } adapters[] = {
        {"lo", "00:00:00:00:00:00", "1", false},
        {"veth0", "aa:bb:cc:00:00:02", "2", false},
        {"enp3s0", "00:1a:2b:3c:4d:5e", "3", true},
        {"wlp2s0", "f0:de:f1:00:00:05", "5", true},
        {"tun0", "", "6", false},
        {"ib0", "80:00:00:48:fe:80:00:00", "7", true},
    };
    // As in /sys, the entries are links to the devices' folders.
    ASSERT_TRUE(QDir().mkpath(net));
    for (const auto &a : adapters) {
        const QString base = dir.filePath(QStringLiteral("devices/")) + QLatin1String(a.name);
        ASSERT_TRUE(QDir().mkpath(base));
        ASSERT_TRUE(QFile::link(base, net + QLatin1Char('/') + QLatin1String(a.name)));
        // The line end is part of the imitation: it must not find its way into the address or the
        // index.
        writeFile(base + QStringLiteral("/address"), QByteArray(a.address) + '\n');
        writeFile(base + QStringLiteral("/ifindex"), QByteArray(a.index) + '\n');
        if (a.device) {
            ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/device")));
        }
    }
    writeFile(dir.filePath(QStringLiteral("dbus-id")), "c0ffee00c0ffee00c0ffee00c0ffee00\n");
    // The id files are tried in the order given; the first is missing, so the second has to supply
    // the id.
    const platform::LinuxIdentityFacts facts(
        {dir.filePath(QStringLiteral("missing-id")), dir.filePath(QStringLiteral("dbus-id"))}, net);

    EXPECT_EQ(facts.machineId(), QStringLiteral("c0ffee00c0ffee00c0ffee00c0ffee00"));
    const QList<QByteArray> expected = {QByteArray::fromHex("001a2b3c4d5e"),
                                        QByteArray::fromHex("f0def1000005"),
                                        QByteArray::fromHex("aabbcc000002")};
    EXPECT_EQ(facts.adapterAddresses(), expected);

    const platform::LinuxIdentityFacts nothing({dir.filePath(QStringLiteral("missing-id"))},
                                               dir.filePath(QStringLiteral("no-net")));
    EXPECT_EQ(nothing.machineId(), QString());
    EXPECT_TRUE(nothing.adapterAddresses().isEmpty());
    // The user name does not come from the folders passed in, so it is there even when both of
    // them are missing.
    EXPECT_FALSE(nothing.userName().isEmpty());
}
