/*
 * Moves absence files between a local folder and several FTP servers, one server after the other,
 * with one session open at a time. A file travels under a published name, which is its stem and
 * extension with the file's time stamped between them; the free functions build and read such
 * names, and the FtpRuns methods act on them. A run takes a server through openServer,
 * ChangeToRemoteDir, its transfers and disconnect, while the server test calls connect directly.
 * The session, the name encoding and the map of listed names belong to one connection and are set
 * anew by connect, so wire and fromWire depend on it. In the upload and delete lists a non-empty
 * cell is work still to do on that server.
 */
#include "exchange/FtpExchange.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>
#include <optional>

#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FileCopy.h"
#include "foundation/FolderFile.h"
#include "foundation/Format.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"
#include "foundation/Tools.h"
#include "protocol/AbsenceFile.h"
#include "protocol/AbsenceImport.h"

namespace
{

// Separates the stem from the time stamp in a published name; DeleteKey cuts at its first
// occurrence.
const QChar Macron(0x00AF);

// The twelve question marks stand for the twelve digits of yymmddhhnnss, so their number must
// follow the stamp format in PublishedName.
QString OwnCopyMask(const QString &stem, const QString &ext)
{
    return stem + Macron + QStringLiteral("????????????") + ext;
}

// Why a request failed, for the log in the user's language: a server's refusal in its own
// words, every other cause in the program's.
QString FailureText(const FtpSession &session)
{
    // None shares the branch of Refused and may give an empty text, which connect tests for before
    // it logs. The switch names the causes one by one; Other leaves it for the general text below.
    switch (session.failure()) {
    case FtpFailure::None:
    case FtpFailure::Refused:
        return session.errorText();
    case FtpFailure::NoServer:
        return text(9110);
    case FtpFailure::NoSocksServer:
        return text(9111);
    case FtpFailure::NoLibrary:
        return text(9112);
    case FtpFailure::HostNotFound:
        return text(9113);
    case FtpFailure::ProxyNotFound:
        return text(9114);
    case FtpFailure::CannotConnect:
        return text(9115);
    case FtpFailure::TimedOut:
        return text(9116);
    case FtpFailure::LoginDenied:
        return text(9117);
    case FtpFailure::ProxyFailed:
        return text(9118);
    case FtpFailure::TlsFailed:
        return text(9119);
    case FtpFailure::Certificate:
        return text(9120);
    case FtpFailure::DataConnection:
        return text(9121);
    case FtpFailure::Broken:
        return text(9122);
    case FtpFailure::OddReply:
        return text(9123);
    case FtpFailure::TooLarge:
        return text(9124);
    case FtpFailure::InvalidName:
        return text(9125);
    case FtpFailure::ActiveTls:
        return text(9126);
    case FtpFailure::NotConnected:
        return text(9127);
    case FtpFailure::Aborted:
        return text(9128);
    case FtpFailure::Other:
        break;
    }
    // A cause without a text of its own: the transport's words, marked as such.
    return Format(text(9129), {session.errorText()});
}

// Whole seconds: file systems and the name stamps keep no more.
qint64 Seconds(TDateTime t)
{
    // A TDateTime counts days, so half a day gives 43200. Rounding instead of cutting off keeps a
    // tiny floating-point error from turning a time into the second before.
    return qint64(std::llround(t * 86400.0));
}

// A listed name that may be used as a local file name and sent back in a command.
bool SafeListedName(const QString &name)
{
    // Separators and ".." would lead out of the absence folder, and a control character such as a
    // line break would end the FTP command early.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral("..")))
        return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

bool ValidUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence that is cut off at the end count as an error too. The decoder
    // reports errors only after it has run, so the text is decoded although nobody reads it. Plain
    // ASCII passes as valid.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    Q_UNUSED(text);
    return !utf8.hasError();
}

// The comparison is case-sensitive: "A.AWH" does not count as published.
bool PublishedExtension(const QString &name)
{
    return name.endsWith(QLatin1String(".awh")) || name.endsWith(QLatin1String(".abw"));
}

} // namespace

// Gives the bare name from one line of a listing, whether the server sends plain names, Unix long
// lines or DOS long lines. "-rw-r--r-- 1 u g 12 Jan 5 10:20 a.awh" gives "a.awh". Long lines of
// folders, links and other non-files give an empty result, and a line that fits neither pattern is
// taken as a name as it stands.
QByteArray ListedFileName(const QByteArray &line)
{
    // Matched on the bytes as Latin-1, one character per byte, so that the name is cut from
    // the line as the server sent it.
    static const QRegularExpression unixLong(QStringLiteral(
        "^([-dlcbps])[-rwxsStTlL]{9}[.+@]?\\s+\\d+\\s+(?:\\S+\\s+){1,2}\\d+\\s+\\S+\\s+\\d{1,2}\\.?\\s+"
        "(?:\\d{1,2}:\\d{2}|\\d{4})\\s+(.+)$"));
    static const QRegularExpression dosLong(QStringLiteral(
        "^\\d{2}-\\d{2}-\\d{2,4}\\s+\\d{1,2}:\\d{2}\\s*(?:[AaPp][Mm])?\\s+(<DIR>|\\d+)\\s+(.+)$"));
    const QString text = QString::fromLatin1(line);
    // The capture position is usable as a byte offset only because the Latin-1 text has one
    // character per byte.
    if (const QRegularExpressionMatch m = unixLong.match(text); m.hasMatch())
        return m.captured(1) == QLatin1String("-") ? line.mid(m.capturedStart(2)) : QByteArray();
    if (const QRegularExpressionMatch m = dosLong.match(text); m.hasMatch())
        return m.captured(1) == QLatin1String("<DIR>") ? QByteArray() : line.mid(m.capturedStart(2));
    return line;
}

// Recognises a published name whose separator was lost on the server, so that listInto can report
// it. A name that still fits the mask is never damaged.
bool DamagedPublishedName(const QString &name)
{
    if (!PublishedExtension(name) || MatchesMask(name, PublishedMask))
        return false;
    const qsizetype n = name.size();
    // Counted from the end, the separator is at n - 17: one separator, twelve stamp digits and
    // four characters of extension. A replacement character counts anywhere in the name, a
    // question mark only at that place.
    return name.contains(QChar(QChar::ReplacementCharacter)) ||
           (n >= 17 && (name.at(n - 17) == u'?' || name.at(n - 17) == QChar(QChar::ReplacementCharacter)));
}

// Expects a local name with a four-character extension. "a.awh" with the time 2024-03-05 14:07:09
// becomes "a¯240305140709.awh"; nn stands for the minutes. The stamp comes from the file's own
// time, so an unchanged file gets the same name again.
QString PublishedName(const QString &localName, TDateTime fileTime)
{
    const QString stem = localName.left(localName.size() - 4), ext = localName.right(4);
    return stem + Macron + FormatDateTime(QStringLiteral("yymmddhhnnss"), fileTime) + ext;
}

// Turns the listed names into rows to fetch (empty action) or to remove from the server ("Dele").
// Names with another extension, with unsafe characters or whose local form is no absence file give
// no row at all, so they are neither fetched nor deleted.
QList<FtpDownloadRow> ReadServerListing(const QStringList &names, int currentYear)
{
    QList<FtpDownloadRow> rows;
    const QString yearText = QString::number(currentYear).rightJustified(4, u'0');
    for (const QString &l : names) {
        const qsizetype n = l.size();
        if (!PublishedExtension(l))
            continue;
        if (!SafeListedName(l))
            continue;
        // The parts are cut by position from the end. For "a¯240305140709.awh" n is 18: the stem
        // is the first character and the stamp is the twelve characters from position 2, which
        // skips the separator.
        const QString stem = l.left(qMax<qsizetype>(0, n - 17));
        const QString stamp = n >= 16 ? l.mid(n - 16, 12) : QString();
        FtpDownloadRow row;
        row.remote = l;
        // A name of 17 characters or fewer has no room for a stem. Its row is marked for removal
        // with local and stamp left empty, and the comparison below passes over it.
        if (stem.isEmpty() || stamp.isEmpty()) {
            row.action = QStringLiteral("Dele");
            rows << row;
            continue;
        }
        row.local = stem + l.right(4);
        // A name that is no absence file is not fetched (nor deleted: it is not one of ours).
        if (!IsAbsenceFileName(row.local))
            continue;
        // The stamp has only two digits for the year. One later than the current year's is put in
        // the century before: in 2025, "24" becomes 2024 and "99" becomes 1999.
        int century = yearText.left(2).toInt();
        if (stamp.left(2) > yearText.right(2))
            --century;
        // With the century the stamp has fourteen digits from year down to second, so comparing
        // two stamps as strings orders them by time.
        row.stamp = QString::number(century).rightJustified(2, u'0') + stamp;
        rows << row;
    }
    // Of the copies of one file only the newest is fetched; the others go.
    for (int i = 0; i < rows.size(); ++i) {
        // A row already marked has lost to a copy at least as new, and that copy is compared with
        // the rest in its place, so skipping it loses nothing.
        if (rows[i].action == QLatin1String("Dele"))
            continue;
        for (int j = i + 1; j < rows.size(); ++j) {
            if (rows[j].action == QLatin1String("Dele") ||
                rows[j].local.compare(rows[i].local, Qt::CaseInsensitive) != 0)
                continue;
            // When row i is the older one, it is marked and its turn ends; row j gets its own turn
            // later. Otherwise row j goes, also when the stamps are equal, so the copy listed
            // first stays. With the stamps 10, 30, 20, the first falls to the second, which then
            // marks the third.
            if (rows[j].stamp > rows[i].stamp) {
                rows[i].action = QStringLiteral("Dele");
                break;
            }
            rows[j].action = QStringLiteral("Dele");
        }
    }
    return rows;
}

// Reads the fourteen digits that ReadServerListing puts together. A wrong length, a part that is
// no number or an impossible date or time gives 0, which DownloadRun takes as a reason to remove
// the file from the server.
TDateTime StampToDateTime(const QString &stamp)
{
    if (stamp.size() != 14)
        return 0;
    bool ok = true;
    int v[6];
    static const int at[6][2] = {{0, 4}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}};
    for (int k = 0; k < 6 && ok; ++k)
        v[k] = stamp.mid(at[k][0], at[k][1]).toInt(&ok);
    TDateTime date = 0, time = 0;
    if (!ok || !TryEncodeDate(v[0], v[1], v[2], date) || !TryEncodeTime(v[3], v[4], v[5], 0, time))
        return 0;
    return ComposeDateTime(date, time);
}

// Leads a published name back to the local name that the delete list holds: "a¯240305140709.awh"
// gives "a.awh", whatever the stamp, so all copies of one file share a key.
QString DeleteKey(const QString &listedName)
{
    const qsizetype at = listedName.indexOf(Macron);
    return (at < 0 ? listedName : listedName.left(at)) + listedName.right(4);
}

// Brings the typed folder into the form with a slash at both ends: "team\plan" becomes
// "/team/plan/". An empty or blank edit gives the default folder.
QString RemoteDir(const QString &edit)
{
    QString dir = edit.trimmed().isEmpty() ? QStringLiteral("/Abwesenheit/") : edit.trimmed();
    dir.replace(u'\\', u'/');
    if (!dir.endsWith(u'/'))
        dir += u'/';
    if (!dir.startsWith(u'/'))
        dir.prepend(u'/');
    return dir;
}

// ---- the runs ------------------------------------------------------------------------------

FtpRuns::FtpRuns(FtpRunHost &host, FtpRunSetup setup) : m_host(host), m_setup(std::move(setup)) {}

// Says goodbye for a session that disconnect has not already released.
FtpRuns::~FtpRuns()
{
    if (m_session)
        m_session->quit();
}

// The abort flag and the ending callback may each be unset. The runs ask this between steps, and
// the session asks it through shouldAbort while a command is under way.
bool FtpRuns::stop() const
{
    return (m_setup.aborted && m_setup.aborted->load()) || (m_setup.ending && m_setup.ending());
}

// Fills e from scratch, so nothing of a former server stays in it. The result is false when the
// run is to stop or the host is empty; e is filled in either case. The index is not checked here.
bool FtpRuns::ConfigureServer(int index, FtpEndpoint &e) const
{
    const FtpServerSettings &s = m_setup.servers[size_t(index)];
    e = FtpEndpoint{};
    e.host = s.host.trimmed();
    // An empty port becomes the service name "ftp" instead of a number.
    e.port = s.port.trimmed().isEmpty() ? QStringLiteral("ftp") : s.port;
    e.user = s.user;
    e.password = s.password;
    // Gives the session the Windows-1252 form of a text, or nothing when a character has no place
    // in that code page, so that no substitute is sent silently.
    e.singleByte = [](const QString &t) -> std::optional<QByteArray> {
        if (!cp1252::canEncode(t))
            return std::nullopt;
        return cp1252::encode(t);
    };
    e.passive = s.passive;
    if (s.proxy) {
        const FtpProxySettings &p = m_setup.proxy;
        static const FtpEndpoint::Via via[4] = {FtpEndpoint::Via::Proxy, FtpEndpoint::Via::Socks4,
                                                FtpEndpoint::Via::Socks4A, FtpEndpoint::Via::Socks5};
        // A type outside 0 to 3 means a direct connection even when the server's proxy box is
        // ticked.
        e.via = p.type >= 0 && p.type < 4 ? via[p.type] : FtpEndpoint::Via::Direct;
        if (e.via == FtpEndpoint::Via::Proxy) {
            e.proxyHost = p.proxyServer;
            e.proxyPort = p.proxyPort;
        } else if (e.via != FtpEndpoint::Via::Direct) {
            e.proxyHost = p.socksServer;
            e.proxyPort = p.socksPort;
            e.proxyUser = p.socksUser;
            e.proxyPassword = p.socksPassword;
        }
    }
    return !stop() && !e.host.isEmpty();
}

// Wraps a session command: the result passes through unchanged and a failure is logged with its
// cause. The cause is read from the session, so this must come before the next command overwrites
// it.
bool FtpRuns::request(bool ok)
{
    // After an abort the command fails because the user wanted it to, so nothing is logged.
    if (!ok && !stop()) {
        const QString message = FailureText(*m_session);
        if (message.contains(QLatin1String("file or directory already exists"), Qt::CaseInsensitive))
            m_host.log(4065, message, LogKind::Warning);
        else
            m_host.log(4037, message, LogKind::Error);
    }
    return ok;
}

// Opens a session for one server and resets everything that depends on the connection. On failure
// m_session is empty again, so no disconnect is needed; after success the caller must call
// disconnect.
bool FtpRuns::connect(int index)
{
    FtpEndpoint endpoint;
    if (!ConfigureServer(index, endpoint))
        return false;
    m_session = m_setup.newSession();
    // Set before open, so that connecting can be aborted as well. The callback holds this object,
    // which owns the session.
    m_session->shouldAbort = [this] { return stop(); };
    if (!m_session->open(endpoint)) {
        if (!stop() && !FailureText(*m_session).isEmpty())
            m_host.log(4037, FailureText(*m_session), LogKind::Error);
        m_session.reset();
        return false;
    }
    m_connectedHost = endpoint.host;
    m_utf8 = m_session->utf8Names();
    // Without UTF-8 the names go out as Windows-1252 anyway, so chooseNaming has nothing left to
    // find out.
    m_namingChosen = !m_utf8;
    // The remembered bytes are those of the former server; another server may store the same name
    // differently.
    m_listed.clear();
    m_host.connectionChanged(true, endpoint.host);
    m_host.log(4036, endpoint.host, LogKind::Information);
    if (!m_session->usesTls())
        m_host.log(4077, endpoint.host, LogKind::Warning);
    return true;
}

// Does nothing without a session. When the connection was already lost, the farewell is left out,
// but the host is still told that the connection has ended.
void FtpRuns::disconnect(int index)
{
    if (!m_session)
        return;
    if (m_session->isOpen()) {
        m_host.log(4024, QString::number(index + 1), LogKind::Step);
        m_session->quit();
    }
    m_session.reset();
    m_host.connectionChanged(false, m_connectedHost);
    m_host.log(4038, m_connectedHost, LogKind::Information);
}

// Enters the folder directly if it can; otherwise it walks down from the root and creates the
// parts on the way. For "/a/b/" it makes and enters "/a/", then "/a/b/". Only the last change of
// folder decides the result, so a parent that refuses entry does no harm if the target opens.
bool FtpRuns::ChangeToRemoteDir(const QString &dir)
{
    const QByteArray bytes = wire(dir);
    if (m_session->changeDir(bytes))
        return true;
    m_host.log(4049, QString(), LogKind::Warning);
    QByteArray built = "/";
    bool ok = false;
    for (const QByteArray &part : bytes.split('/')) {
        if (part.isEmpty())
            continue;
        built += part + '/';
        m_session->makeDir(built); // an existing folder answers with an error: the CWD decides
        ok = m_session->changeDir(built);
    }
    m_host.log(ok ? 4050 : 4051, dir, ok ? LogKind::Information : LogKind::Error);
    return ok;
}

// Gives the bytes for a name in a command. A name from the listing goes back exactly as the server
// sent it, because encoding it anew could give other bytes and miss the file; other names and
// folders use the encoding chosen for the connection.
QByteArray FtpRuns::wire(const QString &name) const
{
    if (const auto listed = m_listed.constFind(name); listed != m_listed.cend())
        return *listed;
    return m_utf8 ? name.toUtf8() : cp1252::encode(name);
}

QString FtpRuns::fromWire(const QByteArray &bytes) const
{
    // A server that reads names as UTF-8 may still hold names that others stored as single
    // bytes; those are read as Windows-1252.
    return m_utf8 && ValidUtf8(bytes) ? QString::fromUtf8(bytes) : cp1252::decode(bytes);
}

void FtpRuns::chooseNaming()
{
    // A server may announce UTF-8 and still keep the bytes it is sent. When the folder holds
    // published names in single bytes, the team's other programs send Windows-1252 there:
    // the own files follow them, so that everybody reads everybody's names.
    if (m_namingChosen)
        return;
    // Set before the listing, so a failed listing is not repeated for every file; the names then
    // stay UTF-8.
    m_namingChosen = true;
    QList<QByteArray> listed;
    if (!m_session->listNames(listed))
        return;
    for (const QByteArray &line : listed) {
        const QByteArray bytes = ListedFileName(line);
        // In Windows-1252 the separator is the single byte AF, which after a plain letter is not
        // valid UTF-8. Names in pure ASCII fit both encodings and decide nothing.
        if (!ValidUtf8(bytes) && MatchesMask(cp1252::decode(bytes), PublishedMask)) {
            m_utf8 = false;
            return;
        }
    }
}

// Lists the current remote folder and passes the published names through a scratch file in the
// absence folder, from which names and m_listed are filled. Index 0 with the prefix "ls_serv"
// gives "ls_serv1.txt". The caller must have changed to the folder before. failKind is the weight
// of a failed listing: a warning after an upload, which is already done, and an error where the
// run depends on the list.
bool FtpRuns::listInto(int index, const char *listingPrefix, QStringList &names, LogKind failKind)
{
    names.clear();
    const QString listFile = m_setup.absenceDir + QLatin1String(listingPrefix) + QString::number(index + 1) +
                             QStringLiteral(".txt");
    // The file is opened with NewOnly below, which fails while an old one exists.
    QFile::remove(listFile);
    m_host.log(4028, QString(), LogKind::Step);
    QList<QByteArray> listed;
    if (!request(m_session->listNames(listed))) {
        m_host.log(4035, QString(), failKind);
        return false;
    }
    QByteArray text;
    int damaged = 0;
    for (const QByteArray &line : listed) {
        const QByteArray bytes = ListedFileName(line);
        const QString name = fromWire(bytes);
        // The mask is matched here: servers need not understand patterns in NLST.
        if (MatchesMask(name, PublishedMask))
            text += bytes + "\r\n";
        else if (DamagedPublishedName(name))
            ++damaged;
    }
    // Files the server renamed are nobody's any more: that is said, not passed over as
    // an empty folder.
    if (damaged > 0)
        m_host.log(damaged == 1 ? 9102 : 9100, QString::number(damaged), LogKind::Error);
    // A scratch file, made anew for each listing (never through a name planted there).
    QFile out(listFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(text) != text.size()) {
        m_host.log(4034, listFile, LogKind::Error);
        return false;
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.close();
    m_host.log(4029, listFile, LogKind::Information);
    QFile f(listFile);
    if (!f.open(QIODevice::ReadOnly)) {
        m_host.log(4034, listFile, LogKind::Error);
        return false;
    }
    // The text ends with a line break, so the split leaves an empty last piece; the test for an
    // empty name drops it.
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QByteArray bytes = line.endsWith('\r') ? line.chopped(1) : line;
        const QString name = fromWire(bytes);
        if (name.isEmpty())
            continue;
        names << name;
        // Keeps the server's own bytes for wire, since decoding loses whether they were UTF-8 or
        // Windows-1252.
        m_listed.insert(name, bytes);
    }
    return true;
}

// Decides whether a server has a part in the run and connects to it. True means that a session is
// open and the caller must disconnect. rows is null for the download, which has no list of pending
// work and asks each active server.
bool FtpRuns::openServer(int index, QList<FtpFileRow> *rows)
{
    const QString number = QString::number(index + 1);
    const size_t c = size_t(index);
    if (!m_setup.servers[c].active) {
        m_host.log(4016, number, LogKind::Information);
        // A server that is not ticked has nothing left to do.
        if (rows)
            for (FtpFileRow &row : *rows)
                row.cols[c].clear();
        return false;
    }
    // With nothing pending for this server the connection is spared.
    if (rows &&
        std::none_of(rows->begin(), rows->end(), [c](const FtpFileRow &r) { return !r.cols[c].isEmpty(); })) {
        m_host.log(4017, number, LogKind::Information);
        return false;
    }
    m_host.log(4018, number, LogKind::Step);
    if (!connect(index)) {
        m_host.log(4025, QString(), LogKind::Error);
        return false;
    }
    return true;
}

// A failure is logged twice, with its cause by request and with the file name here, and does not
// stop the run.
void FtpRuns::removeOutdated(const QString &remoteName)
{
    m_host.log(4030, remoteName, LogKind::Step);
    if (request(m_session->remove(wire(remoteName))))
        m_host.log(4031, remoteName, LogKind::Information);
    else
        m_host.log(4032, remoteName, LogKind::Warning);
}

// Sends each pending file to each active server under its published name. A cell is cleared once
// the file is stored and stays filled after a failure, so the row remains to be done.
void FtpRuns::UploadRun(QList<FtpFileRow> &uploads)
{
    m_host.log(4015, QString(), LogKind::Information);
    for (int i = 0; i < FtpServerCount && !stop(); ++i) {
        if (!openServer(i, &uploads))
            continue;
        const QString dir = m_setup.servers[size_t(i)].dir;
        for (FtpFileRow &row : uploads) {
            if (row.cols[size_t(i)].isEmpty() || stop())
                continue;
            const QString local = m_setup.absenceDir + row.name;
            const TDateTime fileTime = GetFileDateTime(local);
            const QString remote = PublishedName(row.name, fileTime);
            m_host.log(4019, QString(), LogKind::Step);
            if (!ChangeToRemoteDir(dir) && !m_session->changeDir(wire(dir))) {
                m_host.log(4021, QString(), LogKind::Warning);
                continue;
            }
            if (stop())
                break;
            // Must come after the change of folder, whose contents it looks at, and before wire
            // encodes the new name.
            chooseNaming();
            m_host.log(4020, row.name, LogKind::Step);
            QByteArray data;
            // A local file that cannot be read, or not within the size limit, never reaches the
            // server: the store is skipped and only the failed upload is logged.
            const bool read = ReadFolderFile(local, MaxFileBytes, data) == FolderFileRead::Read;
            if (!read || !request(m_session->store(wire(remote), data))) {
                m_host.log(4023, row.name, LogKind::Error);
                continue;
            }
            m_host.log(4022, row.name, LogKind::Information);
            row.cols[size_t(i)].clear();
            // The published name is split with the length of the local one. For "a.awh" the stem
            // is the first character and the next 13 are the separator with its twelve digits.
            // When the stored file cannot be found again, the cell is filled once more.
            if (!RemoveOlderCopies(i, remote.left(row.name.size() - 4), remote.mid(row.name.size() - 4, 13),
                                   row.name.right(4)))
                row.cols[size_t(i)] = QStringLiteral("x");
        }
        disconnect(i);
    }
}

// Run after an upload to leave only the new copy on the server. The result answers whether the
// upload may count as done: it is false only when the listing succeeded and lacks the new name. An
// abort or a failed listing gives true, and the older copies stay. stamp includes the separator.
bool FtpRuns::RemoveOlderCopies(int index, const QString &stem, const QString &stamp, const QString &ext)
{
    if (stop() || !m_session)
        return true;
    m_host.log(4027, QString(), LogKind::Information);
    QStringList names;
    if (!listInto(index, "up_serv", names, LogKind::Warning))
        return true;
    const QString mask = OwnCopyMask(stem, ext), current = stem + stamp + ext;
    // A server that changed the name on its way in holds the file under a name nobody
    // finds: the older copies are then the only readable ones and stay.
    if (std::none_of(names.cbegin(), names.cend(), [&](const QString &n) { return n.contains(current); })) {
        m_host.log(9101, current, LogKind::Error);
        return false;
    }
    for (const QString &name : names) {
        if (stop())
            return true;
        // The mask limits the deletion to copies of the same stem and extension, and the copy just
        // sent is passed over.
        if (!MatchesMask(name, mask) || name.contains(current) || !SafeListedName(name))
            continue;
        removeOutdated(name);
    }
    m_host.log(4033, QString(), LogKind::Information);
    return true;
}

// Ownership is decided by the user id inside the local file, not by its name. Without an own id,
// or when the file cannot be read or holds no person, the answer is false and the download may
// replace it.
bool FtpRuns::isOwnFile(const QString &localName) const
{
    if (m_setup.ownUserId.isEmpty())
        return false;
    const std::optional<QByteArray> bytes = ReadAbsenceFileBytes(m_setup.absenceDir + localName);
    if (!bytes)
        return false;
    const AbsenceFileContent c = ParseAbsenceFile(*bytes, localName);
    return c.personRead && c.person.userId == m_setup.ownUserId;
}

// Gets one file and gives it the time from its published name. Without that time the next run
// could not tell that the local copy is up to date.
bool FtpRuns::fetch(const FtpDownloadRow &row, TDateTime serverTime)
{
    const QString target = m_setup.absenceDir + row.local;
    m_host.log(4043, row.local, LogKind::Step);
    QByteArray data;
    bool ok = request(m_session->retrieve(wire(row.remote), data, MaxFileBytes));
    // The file takes its place only when complete.
    ok = ok && WriteFileSafely(target, data) && SetFileDateTime(target, serverTime);
    m_host.log(ok ? 4044 : 4045, row.local, ok ? LogKind::Information : LogKind::Error);
    return ok;
}

// Goes through the servers one by one, removes outdated copies there and fetches what is newer
// than the local file. listTab is built anew, with one row per file and the time of each server's
// copy in that server's column.
int FtpRuns::DownloadRun(QList<FtpFileRow> &listTab)
{
    int total = 0;
    m_host.log(4039, QString(), LogKind::Information);
    listTab.clear();
    // A user who never wrote an absence file has no absence folder yet; the listings and the
    // colleagues' files go there.
    MakeOwnerOnlyPath(m_setup.absenceDir);
    for (int i = 0; i < FtpServerCount && !stop(); ++i) {
        if (!openServer(i, nullptr))
            continue;
        int fetched = 0;
        m_host.log(4019, QString(), LogKind::Step);
        QStringList names;
        if (ChangeToRemoteDir(m_setup.servers[size_t(i)].dir) &&
            listInto(i, "ls_serv", names, LogKind::Error)) {
            m_host.log(4040, QString(), LogKind::Step);
            QList<FtpDownloadRow> rows = ReadServerListing(names, YearOf(m_setup.now()));
            if (rows.isEmpty())
                m_host.log(4041, QString(), LogKind::Warning);
            else
                m_host.log(4042, QString::number(rows.size()), LogKind::Information);
            for (const FtpDownloadRow &row : rows) {
                if (stop())
                    break;
                TDateTime serverTime = StampToDateTime(row.stamp);
                // Copies that lost to a newer one and names with an unreadable stamp are removed
                // from the server and do not appear in the list.
                if (row.action == QLatin1String("Dele") || serverTime == 0) {
                    removeOutdated(row.remote);
                    continue;
                }
                auto it = std::find_if(listTab.begin(), listTab.end(),
                                       [&](const FtpFileRow &r) { return r.name == row.local; });
                if (it == listTab.end())
                    it = listTab.insert(listTab.end(), FtpFileRow{row.local, {}});
                it->cols[size_t(i)] = FormatDateTime(QStringLiteral("c"), serverTime);
                const TDateTime localTime = GetFileDateTime(m_setup.absenceDir + row.local);
                // A time of 0 counts as no local file. Equal seconds count as up to date, so a
                // file just fetched from one server is not fetched again from the next unless the
                // copy there is newer.
                if (localTime != 0 && Seconds(serverTime) <= Seconds(localTime))
                    continue;
                // A colleague's file of the same name never replaces the user's own sheet.
                if (isOwnFile(row.local)) {
                    m_host.log(4045, row.local, LogKind::Warning);
                    continue;
                }
                ++fetched;
                fetch(row, serverTime);
            }
        }
        if (fetched > 0) {
            total += fetched;
            m_host.log(4047, QString::number(fetched), LogKind::Information);
        } else {
            m_host.log(4046, QString(), LogKind::Information);
        }
        disconnect(i);
    }
    return total;
}

// Deletes every listed copy of the pending files on each active server. When the folder cannot be
// entered or listed, the cells stay filled and the rows remain to be done.
void FtpRuns::DeleteRun(QList<FtpFileRow> &deletes)
{
    m_host.log(4072, QString(), LogKind::Information);
    for (int i = 0; i < FtpServerCount && !stop(); ++i) {
        const size_t c = size_t(i);
        if (!openServer(i, &deletes))
            continue;
        m_host.log(4019, QString(), LogKind::Step);
        QStringList names;
        if (ChangeToRemoteDir(m_setup.servers[c].dir) && listInto(i, "ls_serv", names, LogKind::Error)) {
            m_host.log(4073, QString(), LogKind::Step);
            int matched = 0;
            // The rows to do are taken before any deletion: every copy of a withdrawn file
            // goes, not only the first one listed.
            std::vector<bool> todo;
            for (const FtpFileRow &row : deletes)
                todo.push_back(!row.cols[c].isEmpty());
            for (const QString &name : names) {
                if (stop())
                    break;
                if (!SafeListedName(name))
                    continue;
                const QString key = DeleteKey(name);
                for (qsizetype r = 0; r < deletes.size() && !stop(); ++r) {
                    FtpFileRow &row = deletes[r];
                    if (!todo[size_t(r)] || row.name != key)
                        continue;
                    ++matched;
                    if (request(m_session->remove(wire(name)))) {
                        // One file may have several copies. If one of them could not be removed,
                        // the mark stays even when a later copy goes, so the row is not taken for
                        // finished.
                        if (row.cols[c] != QLatin1String("error"))
                            row.cols[c].clear();
                        m_host.log(4031, name, LogKind::Information);
                    } else {
                        row.cols[c] = QStringLiteral("error");
                        m_host.log(4032, name, LogKind::Error);
                    }
                }
            }
            if (matched == 0) {
                for (FtpFileRow &row : deletes)
                    row.cols[c].clear();
                if (!stop())
                    m_host.log(4074, QString(), LogKind::Information);
            }
        }
        disconnect(i);
    }
}

// Sends a small file, reads it back, compares the bytes and removes it, with a log row for each
// step. Each step runs only if the one before succeeded and no abort came.
bool FtpRuns::TestServer(int index)
{
    m_host.log(4053, QString::number(index + 1), LogKind::Information);
    m_host.log(4054, QString(), LogKind::Step);
    if (!connect(index)) {
        m_host.log(4025, QString(), LogKind::Error);
        return false;
    }
    bool passed = false;
    const TDateTime now = m_setup.now();
    // Section "S" at 2024-03-05 14:07:09 gives "S_240305140709_TEST.TXT". The extension is not a
    // published one, so ReadServerListing passes over a test file left behind.
    const QString remote = m_setup.userSection + u'_' + FormatDateTime(QStringLiteral("yymmddhhnnss"), now) +
                           QStringLiteral("_TEST.TXT");
    // A small generated text: the settings file (which holds the stored passwords) never
    // leaves the machine for a test.
    const QByteArray sent = "FTP test of " + cp1252::encode(m_setup.userSection) + " at " +
                            cp1252::encode(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), now)) +
                            "\r\n";
    const QString dir = m_setup.servers[size_t(index)].dir;
    // With an empty folder setting the test stays in the folder where the login put it.
    if (!dir.isEmpty() && !stop()) {
        m_host.log(4019, QString(), LogKind::Step);
        ChangeToRemoteDir(dir);
    }
    if (!stop()) {
        m_host.log(4055, QString(), LogKind::Step);
        if (request(m_session->store(wire(remote), sent))) {
            m_host.log(4056, QString(), LogKind::Information);
            if (!stop()) {
                m_host.log(4057, QString(), LogKind::Step);
                QByteArray back;
                if (request(m_session->retrieve(wire(remote), back, MaxFileBytes)) && back == sent) {
                    m_host.log(4058, QString(), LogKind::Information);
                    // The test has passed once the same bytes came back; a failure to remove the
                    // file is logged but does not change the result.
                    passed = true;
                    if (!stop()) {
                        m_host.log(4059, QString(), LogKind::Step);
                        const bool gone = request(m_session->remove(wire(remote)));
                        m_host.log(gone ? 4060 : 4061, QString(),
                                   gone ? LogKind::Information : LogKind::Error);
                    }
                } else if (!stop()) {
                    m_host.log(4062, QString(), LogKind::Error);
                }
            }
        } else if (!stop()) {
            m_host.log(4063, QString(), LogKind::Error);
        }
    }
    // Reached on each path after a successful connect, also after an abort, so the session is
    // closed before the result is returned.
    disconnect(index);
    return passed;
}
