/*
 * Each change to the queue is finished before its signal goes out, so a directly connected slot
 * already finds the new commands.
 */
#include "foundation/RemoteInbox.h"

#include "foundation/SingleInstanceGuard.h"

void RemoteInbox::accept(const QString &handedOver)
{
    if (handedOver.isEmpty()) {
        emit showRequested();
        return;
    }
    m_queue += SplitHandOver(handedOver);
    emit commandsQueued();
}

void RemoteInbox::enqueue(const QStringList &commands, bool atFront)
{
    if (commands.isEmpty())
        return;
    if (atFront)
        m_queue = commands + m_queue;
    else
        m_queue += commands;
    emit commandsQueued();
}

QStringList RemoteInbox::takeAll()
{
    QStringList out;
    // The swap empties the queue as it hands the commands over.
    out.swap(m_queue);
    return out;
}

RemoteInbox &RemoteCommands()
{
    static RemoteInbox inbox;
    return inbox;
}
