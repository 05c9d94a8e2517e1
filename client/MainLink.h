#pragma once
// The client's end of the link: it listens as the client's window class for the main
// program's messages, and sends its requests to the main program from a thread of its own,
// one at a time, so that a main program that hangs never holds the client's window.
//
// What the listener refuses (a process of another user, a malformed frame, a record of the
// wrong size or with a length byte beyond its field) is never delivered; the first refusal
// of each of these kinds is logged, later ones of the same kind are only counted, so that
// a peer that keeps trying cannot fill the log.

#include <QObject>
#include <array>

#include "link/LinkRecords.h"

class QThread;
class TMainLinkWorker;

namespace tymlink
{
class LinkServer;
}

class TMainLink : public QObject
{
    Q_OBJECT
public:
    explicit TMainLink(QObject *parent = nullptr);
    ~TMainLink() override;

    // Listens as the client; false (with errorString) when it cannot.
    bool listen();
    QString errorString() const { return m_error; }

    // Hands one request to the sending thread; false while an earlier one is on its way.
    bool send(const tymlink::TRequestRecord &request);
    bool busy() const { return m_busy; }
    // Asks whether the main program listens; the answer comes as presence().
    void probe();

    enum class RefusalKind { OtherUser, Frame, Record };
    int refusals(RefusalKind kind) const { return m_refusals[size_t(kind)]; }

    // How a send ended.
    enum class Outcome { Delivered, NotRunning, Lost };

signals:
    void infoItem(const tymlink::TInfoRecord &item);
    void settingsRecord(const tymlink::TClientSettings &settings);
    void remoteControl();
    void sent(const tymlink::TRequestRecord &request, TMainLink::Outcome outcome);
    void presence(bool mainRunning);

private:
    void refused(const QString &reason);

    tymlink::LinkServer *m_server = nullptr;
    QThread *m_thread = nullptr;
    TMainLinkWorker *m_worker = nullptr;
    bool m_busy = false;
    bool m_probing = false;
    QString m_error;
    std::array<int, 3> m_refusals{};
};
