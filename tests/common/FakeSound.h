#pragma once
// A sound output that only records what it was asked to play: "name@priority". A sequence
// records each of its sounds and rings until the test ends it (endSequence).

#include <QStringList>
#include <functional>
#include <utility>

#include "platform/SoundOutput.h"

struct FakeSound : SoundOutput {
    QStringList played;
    bool PlaySoundFile(const QString &f, int p) override
    {
        played << f + u'@' + QString::number(p);
        return true;
    }
    bool PlaySoundResource(const QString &n, int p) override
    {
        played << n + u'@' + QString::number(p);
        return true;
    }
    QStringList missing; // built-in sounds this output lacks
    bool HasSoundResource(const QString &n) const override { return !missing.contains(n); }
    std::function<void()> sequenceDone;
    bool PlaySoundSequence(const QStringList &names, int p, std::function<void()> done) override
    {
        for (const QString &n : names)
            played << n + u'@' + QString::number(p);
        sequenceDone = std::move(done);
        return !names.isEmpty();
    }
    void endSequence()
    {
        if (auto done = std::exchange(sequenceDone, nullptr))
            done();
    }
};
