#pragma once
// What the update server sends and what the update and notice windows decide from it, as
// plain code: the version file, the download-page fallback, the package's length, the
// connection watchdog, the addresses that may be fetched, and the timed notice file.
//
// Version file (text lines):
//     line 0   the newest version, padded with blanks to 12 characters, a TAB, a suffix of
//              the package's server name (up to 15 characters)
//     line 1   the package's MD5 digest (32 hexadecimal characters)
//     2k, 2k+1 (only in files of more than 5 lines) "Download " + language code, a TAB, a
//              version; then the address of a download page for that version
//
// Notice file (text lines): line 0 the number n of lines per record; record q on lines
// q*n+1 (first day, "dd.mm.yyyy"), q*n+2 (last day), q*n+3 (not shown), q*n+4 (the notice,
// "\n" standing for a line break).

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class QUrl;

namespace update
{

struct VersionFile {
    QString version; // empty: the file named none
    QString suffix;  // part of the package's server name only
    QString md5;     // lower case; empty when the file gives no well-formed digest
    // The file has a first line, but no version or no safe suffix can be read from it.
    bool faulty = false;
};
VersionFile ParseVersionFile(const QStringList &lines);

// The text's lines as the servers write them (CR LF or LF); a last empty line is no line.
QStringList SplitLines(const QString &text);

// A package name pattern with its one "%s" replaced by version; a pattern without exactly
// one "%s", or one with a folder separator, gives "" (no name outside the download folder).
QString PackageName(const QString &pattern, const QString &version);

struct PageOffer {
    QString version, address;
};
// After the second failed download: among the pairs for language (text 2: "de" or "en")
// the one with the newest version; nothing in files of 5 lines or fewer, or without a pair.
// Only web addresses count as pages.
std::optional<PageOffer> DownloadPageOffer(const QStringList &lines, const QString &language);

// The number of a Content-Length value (at most 32 characters, digits only).
std::optional<qint64> ParseContentLength(const QByteArray &value);

// Whether address may be fetched: HTTPS; in the test programs and the test copies of the
// programs (TestHooksEnabled) also plain HTTP to this machine's loopback address (the tests'
// server). Every other scheme and every
// plain-HTTP host is refused.
bool IsAllowedAddress(const QUrl &address);

// The wait for the server's answer, one step per second: the request is sent again every
// 10 seconds and given up after more than 60. Driven by the caller's clock (milliseconds).
class ConnectWatchdog
{
public:
    enum class Step { Wait, Resend, GiveUp };
    static constexpr int ResendSeconds = 10;
    static constexpr int GiveUpSeconds = 60;

    void start(qint64 nowMs);
    void stop() { m_running = false; }
    bool running() const { return m_running; }
    // The step for now; seconds() is the whole seconds waited so far. After GiveUp it stops.
    Step tick(qint64 nowMs);
    int seconds() const { return m_seconds; }

private:
    bool m_running = false;
    qint64 m_start = 0;
    int m_seconds = 0;
    int m_lastResend = 0;
};

// Notice file: whether it is whole, and the first notice valid today.
struct NoticeReading {
    bool wellFormed = false;
    std::optional<QString> notice; // line breaks as "\n"
};
// mode selects the record's line shown (q*n + mode + 2); the windows use 2.
NoticeReading ReadNoticeFile(const QStringList &lines, int mode, const QDate &today);

} // namespace update
