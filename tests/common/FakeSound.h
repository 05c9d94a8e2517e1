#pragma once
// A sound output that only records what it was asked to play: "name@priority".

#include <QStringList>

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
};
