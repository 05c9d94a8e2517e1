#pragma once
// A desktop opener that records what would be opened instead of starting a program.

#include <QStringList>

#include "platform/DesktopOpen.h"

struct RecordingOpener : platform::DesktopOpener {
    QStringList opened;
    bool fails = false; // the desktop has no program for what it is given
    bool open(const QString &target, const QString &) override
    {
        opened << target;
        return !fails;
    }
    bool mailProgram = true; // whether the desktop has a program for mailto addresses
    bool hasHandlerFor(const QString &scheme) override
    {
        return scheme != QLatin1String("mailto") || mailProgram;
    }
};
