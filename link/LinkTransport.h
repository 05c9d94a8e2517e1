#pragma once
// The transport of the link: each program of the suite listens on a local socket named by
// its window class and the user ("<runtime>/<class>-<uid>.link" in the user's private
// runtime folder, owner-only), and a sender hands it one message with its record and
// waits for the answer, as a sent window message waits for its result.
//
// Wire format: a frame of 4-byte little-endian message number, 4-byte little-endian record
// length and the record; the answer is a 4-byte little-endian result. The receiver answers
// LINK_HANDLED as soon as it has a well-formed frame of a known message with a record of
// that message's size and valid fields, from a process of its own user; anything else is
// answered LINK_REFUSED and never delivered. The answers come from a thread of the
// receiver's own, so two programs that send to each other at the same moment never wait
// on each other; the records themselves are delivered on the receiver's main thread.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

class QThread;

namespace tymlink
{

inline constexpr int WM_REMOTECONTROL = 1225;
inline constexpr int WM_CLIENTSETTINGS = 1226;
inline constexpr int WM_REQUEST = 1227;
inline constexpr int WM_INFOITEM = 1228;
inline constexpr int WM_TIMESRECORD = 1229;
inline constexpr int LINK_HANDLED = 1000;
// The result of a send that reached nobody, or was turned away.
inline constexpr int LINK_NO_ANSWER = 0;
inline constexpr int LINK_REFUSED = -1;

// Window classes by which the programs find each other.
inline const char *const ClockClass = "TfrmUhr";
inline const char *const ClientClass = "TfrmQorClient";
inline const char *const SaverClass = "TfrmScrn";

// The size of the record of a message; nullopt for a message the link does not know.
std::optional<int> RecordSize(int message);
// True when record is one that message may carry: its size, and its short strings'
// length bytes within their fields.
bool RecordIsValid(int message, const QByteArray &record);

// The socket of a program's window class for the current user; empty without a private
// runtime folder.
QString LinkEndpoint(const QString &className);

QByteArray EncodeFrame(int message, const QByteArray &record);
enum class FrameStatus { Incomplete, Complete, Malformed };
// Malformed: a length above the largest record, or bytes after the frame.
FrameStatus DecodeFrame(const QByteArray &bytes, int *message, QByteArray *record);

class LinkListener;

// A program's receiving end.
class LinkServer : public QObject
{
    Q_OBJECT
public:
    explicit LinkServer(QObject *parent = nullptr);
    ~LinkServer() override;

    // Listens as className. False when another live process of this user already listens
    // there, or the socket cannot be made; a socket left by a dead run is replaced.
    bool listen(const QString &className);
    // Listens at an explicit socket path (tests).
    bool listenAt(const QString &socketFile);
    void close();
    bool isListening() const { return m_listening; }
    QString errorString() const { return m_error; }
    QString socketFile() const { return m_socketFile; }

signals:
    // A message with a valid record, on the thread of the server's owner.
    void received(int message, const QByteArray &record);
    // A connection or frame turned away: another user, a malformed frame or record.
    void refused(const QString &reason);

private:
    QThread *m_thread = nullptr;
    LinkListener *m_listener = nullptr;
    QString m_socketFile;
    QString m_error;
    bool m_listening = false;
};

// Sends message with record to the program listening as className and waits at most
// timeoutMs for its answer. LINK_NO_ANSWER when nobody listens or nobody answered in time;
// timedOut (when given) tells the second case: a peer that took the message and hangs.
int SendLinkMessage(const QString &className, int message, const QByteArray &record, int timeoutMs = 2000,
                    bool *timedOut = nullptr);
int SendLinkMessageTo(const QString &socketFile, int message, const QByteArray &record, int timeoutMs = 2000,
                      bool *timedOut = nullptr);

// True when a program listens as className (the socket accepts a connection).
bool PeerListening(const QString &className);

} // namespace tymlink
