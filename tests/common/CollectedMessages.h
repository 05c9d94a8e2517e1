#pragma once
// Collects the messages the code under test would show, instead of a box that waits.

#include <QFile>
#include <QStringList>

#include "foundation/MessageSink.h"

struct CollectedMessages {
    QStringList shown;
    MessageSinkFn old = SetMessageSink([this](MessageKind, const QString &t) { shown << t; });
    ~CollectedMessages() { SetMessageSink(old); }
};

// Debian's own python3, which sees the python3-* packages the tests install (a python3
// earlier on PATH may be another installation without them).
inline QString DebianPython()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}
