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
    bool mailProgram = true; // whether the desktop has a program for mailto addresses
    bool hasHandlerFor(const QString &scheme) override
    {
        return scheme != QLatin1String("mailto") || mailProgram;
    }
};
