#pragma once
// Remote-control commands that arrived from outside (a later start's command line) and
// wait for the clock window's interpreter. The interpreter connects to commandsQueued()
// and takes the commands out with takeAll(); showRequested() asks the running instance
// to come to the front (a later start without parameters).

#include <QObject>
#include <QStringList>

class RemoteInbox : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Takes a handed-over command line (parameters joined with TABs). An empty text asks
    // for the window; any other is split into commands (SplitHandOver) and queued.
    void accept(const QString &handedOver);

    // Commands of a macro: at the end of the queue, or, with atFront, at its head in their
    // order. Nothing is queued (and nothing told) for an empty list.
    void enqueue(const QStringList &commands, bool atFront);

    const QStringList &pending() const { return m_queue; }
    QStringList takeAll();

signals:
    void commandsQueued();
    void showRequested();

private:
    QStringList m_queue;
};

// The program's inbox (lives until the program ends).
RemoteInbox &RemoteCommands();
