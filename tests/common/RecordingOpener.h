#pragma once
// A desktop opener that records what would be opened instead of starting a program.

#include <QStringList>

#include "platform/DesktopOpen.h"

struct RecordingOpener : platform::DesktopOpener {
    QStringList opened;
    bool open(const QString &target, const QString &) override
    {
        opened << target;
        return true;
    }
};
