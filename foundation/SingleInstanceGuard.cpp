/*
 * Decides whether a start of the program runs or passes its command line to the instance already
 * there. start() tries the lock first: the winner listens on the socket, the loser sends its
 * parameters there and tells the user when that fails. A "GoOn" start sends nothing; it tries
 * takeOver() after a wait and then from a timer until the lock comes free. The lock alone settles
 * who the instance is, the socket only carries the text.
 */
#include "foundation/SingleInstanceGuard.h"

#include <QThread>
#include <QTimer>

#include "foundation/Texts.h"
#include "platform/PrivateFolder.h"
#include "platform/SingleInstance.h"

// The parameters a, b, GoOn, c give goOn and the text a TAB b TAB; c is dropped, as the loop ends
// at GoOn.
HandOverPlan PlanHandOver(const QStringList &parameters)
{
    HandOverPlan plan;
    for (const QString &p : parameters) {
        if (p == QLatin1String("GoOn")) {
            plan.goOn = true;
            break;
        }
        plan.text += p + u'\t';
    }
    return plan;
}

// Undoes the joining of PlanHandOver, where a TAB ends a parameter and does not part two. "a" TAB
// TAB splits into "a" and two empty parts; one is removed, and the empty parameter survives.
QStringList SplitHandOver(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList parts = text.split(u'\t');
    if (text.endsWith(u'\t'))
        parts.removeLast();
    return parts;
}

SingleInstanceGuard::SingleInstanceGuard(const QString &className, const QString &programTitle,
                                         QObject *parent)
    : QObject(parent), m_title(programTitle)
{
    const platform::InstanceEndpoint endpoint = platform::instanceEndpoint(className);
    m_lock = std::make_unique<platform::InstanceLock>(endpoint.lockFile);
    m_socketFile = endpoint.socketFile;
    wait = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
}

// The server is a child object, which the QObject base would delete only after the members, m_lock
// among them, are gone; hence the explicit delete.
SingleInstanceGuard::~SingleInstanceGuard()
{
    // Stop listening before the lock goes, so that no later start finds the lock free
    // while this instance still answers.
    delete m_server;
    m_server = nullptr;
    m_lock->release();
}

bool SingleInstanceGuard::isGuarding() const
{
    return m_lock->isHeld() && m_server && m_server->isListening();
}

void SingleInstanceGuard::message(const QString &text)
{
    if (onMessage)
        onMessage(text);
    else
        qWarning("%s", qPrintable(text));
}

// Called by start() and by the retry timer. The timer must stop on success, since each further
// success would create another server.
bool SingleInstanceGuard::takeOver()
{
    if (m_lock->tryAcquire() != platform::InstanceLock::Result::Acquired)
        return false;
    if (m_retry)
        m_retry->stop();
    m_server = new platform::InstanceServer(this);
    connect(m_server, &platform::InstanceServer::received, this, &SingleInstanceGuard::commandLineReceived);
    connect(m_server, &platform::InstanceServer::refused, this, [](const QString &reason) {
        qWarning("single instance: refused a hand-over: %s", qPrintable(reason));
    });
    if (!m_server->listen(m_socketFile)) {
        // The lock stays: this is the instance, even if later starts cannot reach it.
        qWarning("single instance: cannot listen at %s: %s", qPrintable(m_socketFile),
                 qPrintable(m_server->errorString()));
        // guarding() is not emitted and isGuarding() stays false, yet the caller still counts as
        // the instance.
        return true;
    }
    emit guarding();
    return true;
}

SingleInstanceGuard::Outcome SingleInstanceGuard::start(const QStringList &parameters)
{
    switch (m_lock->tryAcquire()) {
    case platform::InstanceLock::Result::Acquired:
        takeOver(); // already holds the lock: listens
        return Outcome::Alone;
    case platform::InstanceLock::Result::Failed: {
        // Never silently: a second start would then run beside this one unnoticed.
        QString reason;
        // A missing runtime folder is shown to the user with its reason, any other failure only
        // logged; either way the program runs.
        if (platform::privateRuntimeDirectory(&reason).isEmpty())
            message(QString(text(7560)).replace(QLatin1String("%s"), reason));
        else
            qWarning("single instance: cannot create the lock %s", qPrintable(m_lock->fileName()));
        return Outcome::Unguarded;
    }
    case platform::InstanceLock::Result::HeldByOther:
        break;
    }

    const HandOverPlan plan = PlanHandOver(parameters);
    if (plan.goOn) {
        // Gives the instance that restarted this one time to end, so that a quick end leads
        // straight to Alone.
        wait(500);
        if (takeOver())
            return Outcome::Alone;
        // The instance that restarted us is still ending: take its place once it has.
        m_retry = new QTimer(this);
        m_retry->setInterval(takeOverIntervalMs);
        connect(m_retry, &QTimer::timeout, this, [this] { takeOver(); });
        m_retry->start();
        return Outcome::Beside;
    }

    // The lock is held by another here, so this start ends whatever the answer: a silent instance
    // leads to NoAnswer, not to a second one running beside it.
    switch (platform::handOver(m_socketFile, plan.text, answerTimeoutMs)) {
    case platform::HandOverResult::Delivered:
        return Outcome::HandedOver;
    case platform::HandOverResult::Refused:
        message(QString(text(135)).replace(QLatin1String("%s"), m_title));
        return Outcome::Refused;
    case platform::HandOverResult::NoAnswer:
        break;
    }
    message(QString(text(134)).replace(QLatin1String("%s"), m_title));
    return Outcome::NoAnswer;
}
