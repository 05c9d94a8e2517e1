#pragma once
// The command-line parameters that choose the data folder and the settings file ("/U=",
// "/I=", in any case), as a program started by another must get them to open the same files
// (the starter, and the clock it starts again after a sleep).

#include <QString>
#include <QStringList>

// Those parameters among arguments, relative paths made absolute against currentDir,
// the double quotes around a value removed; empty ones are left out.
QStringList PlaceParameters(const QStringList &arguments, const QString &currentDir);
