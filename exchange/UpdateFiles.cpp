/*
 * Reads the update server's text files and decides what follows from them, without windows or
 * network access. SplitLines feeds ParseVersionFile, DownloadPageOffer and ReadNoticeFile, which
 * check each field before it goes into a result. Versions and suffixes are limited to plain
 * characters because they end up in file names and addresses. ConnectWatchdog holds its own count
 * and gets the time from the caller with each call.
 */
#include "exchange/UpdateFiles.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

#include "foundation/CommonTools.h"
#include "foundation/TestHooks.h"

namespace update
{

namespace
{

QString updateNameWithoutBlanks(QString s)
{
    s.remove(u' ');
    return s;
}

// The version goes into the local package's file name and the suffix into the server's
// address: only digits and dots, and a plain name part, can do neither harm.
bool isVersion(const QString &v)
{
    // One to four groups of one to nine digits: "7.2.10" passes, "7." and "7.2b" do not. Nine
    // digits still fit an int.
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,3}$"));
    return re.match(v).hasMatch();
}

bool isSuffix(const QString &s)
{
    // An empty suffix passes, as the version file may name none.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_.-]*$"));
    return re.match(s).hasMatch() && !s.contains(QLatin1String(".."));
}

bool isMd5(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return re.match(s).hasMatch();
}

std::optional<QDate> readDate(const QString &line)
{
    const QStringList parts = line.trimmed().split(u'.');
    if (parts.size() != 3)
        return std::nullopt;
    bool okD = false, okM = false, okY = false;
    const int d = parts[0].toInt(&okD), m = parts[1].toInt(&okM);
    int y = parts[2].toInt(&okY);
    if (!okD || !okM || !okY)
        return std::nullopt;
    // A year of two digits belongs to this century: 24 becomes 2024.
    if (y >= 0 && y < 100)
        y += 2000;
    // QDate refuses days such as 31.02., which pass the number checks above.
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

QStringList SplitLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // One empty line at most is removed: "a\r\n\r\n" gives "a" and "", and an empty text gives no
    // lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// No lines at all give an empty version without the faulty mark; a first line that cannot be read
// sets it. The caller treats the two differently.
VersionFile ParseVersionFile(const QStringList &lines)
{
    VersionFile f;
    if (lines.isEmpty())
        return f;
    const QString &first = lines[0];
    // "7.2.10", six blanks, a TAB and "x1" give version "7.2.10" and suffix "x1". A TAB inside the
    // first 12 characters stays in the version and makes isVersion refuse it.
    const QString version = updateNameWithoutBlanks(first.left(12));
    const qsizetype tab = first.indexOf(u'\t');
    const QString suffix = tab < 0 ? QString() : updateNameWithoutBlanks(first.mid(tab + 1, 15));
    if (!isVersion(version) || !isSuffix(suffix)) {
        f.faulty = true;
        return f;
    }
    f.version = version;
    f.suffix = suffix;
    if (lines.size() > 1) {
        const QString md5 = updateNameWithoutBlanks(lines[1].left(32));
        // A malformed digest leaves md5 empty and the version valid; what to do without a digest
        // is the caller's choice.
        if (isMd5(md5))
            f.md5 = md5.toLower();
    }
    return f;
}

QString PackageName(const QString &pattern, const QString &version)
{
    if (pattern.count(QLatin1String("%s")) != 1 || pattern.contains(u'/') || pattern.contains(u'\\'))
        return QString();
    QString name = pattern;
    name.replace(QLatin1String("%s"), version);
    return name;
}

std::optional<PageOffer> DownloadPageOffer(const QStringList &lines, const QString &language)
{
    if (lines.size() <= 5)
        return std::nullopt;
    const QString key = QStringLiteral("Download ") + language;
    std::optional<PageOffer> best;
    for (qsizetype k = 2; k + 1 < lines.size(); k += 2) {
        const QString &line = lines[k];
        // Eleven characters are "Download " (9) and a language code of two letters; a code of
        // another length would match nothing.
        if (line.left(11) != key)
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        const QString version = tab < 0 ? QString() : updateNameWithoutBlanks(line.mid(tab + 1, 12));
        const QString address = lines[k + 1].trimmed();
        const QUrl url(address, QUrl::StrictMode);
        const bool web = url.isValid() &&
                         (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
                         !url.host().isEmpty();
        if (!isVersion(version) || !web)
            continue;
        // Of two pairs with the same version the earlier one stays.
        if (!best || IsNewerVersion(best->version, version))
            best = PageOffer{version, address};
    }
    return best;
}

std::optional<qint64> ParseContentLength(const QByteArray &value)
{
    const QByteArray v = value.trimmed();
    if (v.isEmpty() || v.size() > 32)
        return std::nullopt;
    // Checked by hand because toLongLong would accept a sign. A number too large for qint64 passes
    // here and is refused by ok below.
    for (char c : v)
        if (c < '0' || c > '9')
            return std::nullopt;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

bool IsAllowedAddress(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // A program made for use fetches its updates only over HTTPS, whatever the address; the
    // tests serve theirs over plain HTTP on the loopback.
    if (!TestHooksEnabled() || scheme != QLatin1String("http"))
        return false;
    const QString host = address.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

void ConnectWatchdog::start(qint64 nowMs)
{
    m_running = true;
    m_start = nowMs;
    m_seconds = 0;
    m_lastResend = 0;
}

ConnectWatchdog::Step ConnectWatchdog::tick(qint64 nowMs)
{
    if (!m_running)
        return Step::Wait;
    // A clock set back counts as no time waited instead of a negative one.
    m_seconds = int(qMax<qint64>(0, nowMs - m_start) / 1000);
    if (m_seconds > GiveUpSeconds) {
        m_running = false;
        return Step::GiveUp;
    }
    // The last full multiple of ten: at 13 seconds due is 10. If ticks come late, say at 10 and
    // then at 35, the second gives one Resend for 30 and the one for 20 is left out. At 60 a last
    // Resend is due, at 61 GiveUp comes.
    const int due = m_seconds - m_seconds % ResendSeconds;
    if (due > m_lastResend) {
        m_lastResend = due;
        return Step::Resend;
    }
    return Step::Wait;
}

NoticeReading ReadNoticeFile(const QStringList &lines, int mode, const QDate &today)
{
    NoticeReading r;
    if (lines.isEmpty())
        return r;
    bool ok = false;
    // A first line that is no number counts as 4 lines per record.
    int n = updateNameWithoutBlanks(lines[0]).toInt(&ok);
    if (!ok)
        n = 4;
    // A count of 0 or less gives no records: such a file cannot be whole.
    if (n <= 0)
        return r;
    const qsizetype count = lines.size();
    // With n = 4, nine lines are whole (8 / 4) and eight are not. The notice is searched for in
    // either case, so callers must look at wellFormed themselves.
    r.wellFormed = (count - 1) % n == 0;
    if (count < 2)
        return r;
    for (qsizetype q = 0; q <= (count - 2) / n; ++q) {
        const qsizetype base = q * n;
        const qsizetype textLine = base + mode + 2;
        // Leaves out a record cut off by the end of the file, and a mode so negative that its line
        // would fall before the record.
        if (base + 2 >= count || textLine >= count || textLine <= base)
            continue;
        const std::optional<QDate> from = readDate(lines[base + 1]);
        const std::optional<QDate> to = readDate(lines[base + 2]);
        QString notice = lines[textLine];
        notice.replace(QLatin1String("\\n"), QLatin1String("\n"));
        // Both days belong to the period. A record with a bad date or no text is passed over, and
        // the search goes on with the next one.
        if (!from || !to || notice.isEmpty() || today < *from || today > *to)
            continue;
        r.notice = notice;
        break;
    }
    return r;
}

} // namespace update
