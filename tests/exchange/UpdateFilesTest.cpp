// The update server's files read as plain code: version file, download-page fallback,
// package length, the watchdog, the addresses that may be fetched, the RTF notes and the
// timed notices.

#include <QUrl>
#include <gtest/gtest.h>

#include "exchange/RtfText.h"
#include "exchange/UpdateFiles.h"

using namespace update;

namespace
{
// 32 hex digits in mixed case, so the test can see that the digest comes back in lower case.
const QString Md5 = QStringLiteral("0123456789ABCDEF0123456789abcdef");
}

TEST(VersionFile, ReadsVersionSuffixAndDigest)
{
    struct Case {
        const char *name;
        QStringList lines;
        QString version, suffix, md5;
    };
    // The version ends before the blanks and the TAB, and the suffix follows the TAB. A digest
    // that is too short or not hex is dropped while the version stays; a path in version or suffix
    // empties all three values.
    const Case cases[] = {
        {"plain", {QStringLiteral("2.5.0.3     \t"), Md5}, "2.5.0.3", "", Md5.toLower()},
        {"setup suffix", {QStringLiteral("2.5.0.3     \t_setup"), Md5}, "2.5.0.3", "_setup", Md5.toLower()},
        {"no tab", {QStringLiteral("2.5.0.3")}, "2.5.0.3", "", ""},
        {"digest too short", {QStringLiteral("2.5.0.3     \t"), QStringLiteral("0123")}, "2.5.0.3", "", ""},
        {"digest not hex",
         {QStringLiteral("2.5.0.3     \t"), QStringLiteral("x").repeated(32)},
         "2.5.0.3",
         "",
         ""},
        {"no lines", {}, "", "", ""},
        // Version and suffix become a file name and an address: nothing that leaves the folder.
        {"path in version", {QStringLiteral("../../x    \t")}, "", "", ""},
        {"path in suffix", {QStringLiteral("2.5.0.3     \t/../../etc")}, "", "", ""},
    };
    for (const Case &c : cases) {
        const VersionFile f = ParseVersionFile(c.lines);
        EXPECT_EQ(f.version, c.version) << c.name;
        EXPECT_EQ(f.suffix, c.suffix) << c.name;
        EXPECT_EQ(f.md5, c.md5) << c.name;
    }
    // The version and suffix together take the place of %s. A pattern with a folder in it, or
    // without %s, gives an empty name.
    EXPECT_EQ(PackageName(QStringLiteral("tymclock_%s.deb"), QStringLiteral("2.5.0.3_setup")),
              QStringLiteral("tymclock_2.5.0.3_setup.deb"));
    EXPECT_EQ(PackageName(QStringLiteral("sub/tymclock_%s.deb"), QStringLiteral("2.5.0.3")), QString());
    EXPECT_EQ(PackageName(QStringLiteral("tymclock.deb"), QStringLiteral("2.5.0.3")), QString());
    // The line break at the end of the text adds no empty third line.
    EXPECT_EQ(SplitLines(QStringLiteral("a\r\nb\r\n")), QStringList({"a", "b"}));
}

TEST(VersionFile, DownloadPageOfTheLanguageWithTheNewestVersion)
{
    const QStringList lines = {
        QStringLiteral("2.5.0.3     \t"),       Md5,
        QStringLiteral("Download de\t2.5.0.1"), QStringLiteral("https://example.org/alt"),
        QStringLiteral("Download en\t2.6.0.0"), QStringLiteral("https://example.org/en"),
        QStringLiteral("Download de\t2.5.0.3"), QStringLiteral("https://example.org/de"),
        QStringLiteral("Download de\t9.0.0.0"), QStringLiteral("file:///etc/passwd")};
    const auto de = DownloadPageOffer(lines, QStringLiteral("de"));
    ASSERT_TRUE(de);
    EXPECT_EQ(de->version, QStringLiteral("2.5.0.3"));
    EXPECT_EQ(de->address, QStringLiteral("https://example.org/de"));
    const auto en = DownloadPageOffer(lines, QStringLiteral("en"));
    ASSERT_TRUE(en);
    EXPECT_EQ(en->address, QStringLiteral("https://example.org/en"));
    // Pairs count only in files of more than five lines.
    EXPECT_FALSE(DownloadPageOffer(lines.mid(0, 5), QStringLiteral("en")));
    EXPECT_FALSE(DownloadPageOffer(lines, QStringLiteral("fr")));
}

TEST(VersionFile, ContentLength)
{
    EXPECT_EQ(ParseContentLength("1234567"), 1234567);
    // A length of 0 is a value of its own, distinct from the empty result that unreadable input
    // gives. Blanks around the digits are accepted.
    EXPECT_EQ(ParseContentLength(" 0 "), 0);
    EXPECT_FALSE(ParseContentLength("12a"));
    EXPECT_FALSE(ParseContentLength("-5"));
    EXPECT_FALSE(ParseContentLength(""));
    // 33 digits are far beyond the 19 of the largest signed 64-bit number, so the header counts as
    // unreadable.
    EXPECT_FALSE(ParseContentLength(QByteArray(33, '1')));
}

TEST(UpdateAddress, HttpsOnlyAndPlainHttpOnlyToThisMachine)
{
    struct Case {
        const char *url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://update.example.org/version.txt", true},
        {"http://update.example.org/version.txt", false},
        {"http://127.0.0.1:8080/version.txt", true},
        {"http://127.3.4.5/version.txt", true},
        {"http://[::1]:99/version.txt", true},
        {"http://localhost/version.txt", true},
        {"http://10.0.0.1/version.txt", false},
        {"ftp://update.example.org/x", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsAllowedAddress(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
}

TEST(ConnectWatchdog, ResendsEveryTenSecondsAndGivesUpAfterSixty)
{
    using S = ConnectWatchdog::Step;
    ConnectWatchdog w;
    // The start is not zero, so a watchdog that read the clock's value as the time passed would
    // fail.
    const qint64 t0 = 5'000'000;
    w.start(t0);
    struct Row {
        int second;
        S step;
    };
    // Ticks a little late, as a timer's are; one is skipped (at 35) and the count catches up.
    const Row rows[] = {{1, S::Wait},    {9, S::Wait},    {10, S::Resend}, {11, S::Wait},
                        {20, S::Resend}, {21, S::Wait},   {30, S::Resend}, {36, S::Wait},
                        {41, S::Resend}, {50, S::Resend}, {60, S::Resend}, {61, S::GiveUp}};
    // The tick at 41 makes up for the missed mark of 40, and the next resend comes at 50, not at
    // 51: the marks count from the start, not from the last resend. Second 60 still resends;
    // giving up comes with the first tick after it.
    for (const Row &r : rows) {
        // Each tick comes 40 ms late, and seconds() drops the fraction: 10,040 ms count as 10.
        EXPECT_EQ(w.tick(t0 + r.second * 1000 + 40), r.step) << r.second;
        EXPECT_EQ(w.seconds(), r.second);
    }
    // Giving up also stops the watchdog, so a late timer tick asks for nothing more.
    EXPECT_FALSE(w.running());
    EXPECT_EQ(w.tick(t0 + 70'000), S::Wait);
}

TEST(RtfNotes, SubsetToEscapedHtml)
{
    struct Case {
        const char *name;
        QByteArray rtf;
        QString html;
    };
    const Case cases[] = {
        {"paragraphs, bold, italic",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\b Neu\\b0  in \\i 2.5\\i0\\par Ende\\par}",
         "<p><b>Neu</b> in <i>2.5</i></p><p>Ende</p>"},
        {"Windows-1252 and unicode", "{\\rtf1 Gr\\'f6\\'dfe \\u8364?\\uc0\\u8364 x}",
         "<p>Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x82\xAC\xE2\x82\xACx</p>"},
        {"escapes and markup of the file", "{\\rtf1 a\\{b\\}\\\\ <script>&\\line z}",
         "<p>a{b}\\ &lt;script&gt;&amp;<br>z</p>"},
        {"hidden destinations", "{\\rtf1{\\*\\generator Pad;}{\\colortbl;\\red1;}{\\info{\\title T}}text}",
         "<p>text</p>"},
        {"group restores bold", "{\\rtf1{\\b fett}normal}", "<p><b>fett</b>normal</p>"},
        {"cut in the middle", "{\\rtf1 abc\\'f", "<p>abc</p>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RtfToHtml(c.rtf), QString::fromUtf8(c.html.toUtf8())) << c.name;
}

TEST(NoticeFile, RecordValidTodayWholeAndCutFiles)
{
    const QStringList one = {QStringLiteral("4"), QStringLiteral("01.03.2024"), QStringLiteral("31.03.2024"),
                             QStringLiteral("intern"), QStringLiteral("Bitte neu starten.\\nDanke.")};
    struct Case {
        const char *name;
        QStringList lines;
        QDate today;
        bool wellFormed;
        std::optional<QString> notice;
    };
    // From 1 to 31 March both records are valid and the first one wins; from 1 April only the
    // second remains.
    const QStringList two = one + QStringList{QStringLiteral("01.03.2024"), QStringLiteral("31.12.2024"),
                                              QStringLiteral("x"), QStringLiteral("Zweite")};
    // wellFormed and notice are judged apart. Seven lines are the count, one whole record and half
    // of another: not well formed, but the whole record still gives its notice. A count that is no
    // number is taken as 4, while 0 and negative counts make the file faulty. 31.02.2024 is no
    // real day, so that record gives no notice although the file's form is right.
    const Case cases[] = {
        {"valid on 15.03.", one, QDate(2024, 3, 15), true, QStringLiteral("Bitte neu starten.\nDanke.")},
        {"over on 01.04.", one, QDate(2024, 4, 1), true, std::nullopt},
        {"first of two valid", two, QDate(2024, 3, 15), true, QStringLiteral("Bitte neu starten.\nDanke.")},
        {"second valid later", two, QDate(2024, 4, 1), true, QStringLiteral("Zweite")},
        {"cut in the second record", two.mid(0, 7), QDate(2024, 3, 15), false,
         QStringLiteral("Bitte neu starten.\nDanke.")},
        {"count not a number: 4", QStringList{QStringLiteral("x")} + one.mid(1), QDate(2024, 3, 15), true,
         QStringLiteral("Bitte neu starten.\nDanke.")},
        {"count 0", QStringList{QStringLiteral("0")} + one.mid(1), QDate(2024, 3, 15), false, std::nullopt},
        {"count negative", QStringList{QStringLiteral("-2")} + one.mid(1), QDate(2024, 3, 15), false,
         std::nullopt},
        {"unreadable date",
         {"4", "31.02.2024", "31.03.2024", "x", "n"},
         QDate(2024, 3, 15),
         true,
         std::nullopt},
        {"empty", {}, QDate(2024, 3, 15), false, std::nullopt},
    };
    for (const Case &c : cases) {
        const NoticeReading r = ReadNoticeFile(c.lines, 2, c.today);
        EXPECT_EQ(r.wellFormed, c.wellFormed) << c.name;
        EXPECT_EQ(r.notice, c.notice) << c.name;
    }
}
