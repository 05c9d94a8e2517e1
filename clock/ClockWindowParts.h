#pragma once
// What the source files of the clock window share.

#include <QApplication>
#include <QDateTime>
#include <QWidget>
#include <algorithm>

#include "foundation/DateTime.h"

namespace clockwindow
{

inline TDateTime Now()
{
    return LocalNow();
}

// Every window of the program, in the order of their object names: a walk over them all
// reaches the windows added later too and goes the same way at every run (Qt lists them in
// no fixed order).
inline QWidgetList windowsByName()
{
    QWidgetList windows = QApplication::topLevelWidgets();
    std::stable_sort(windows.begin(), windows.end(),
                     [](const QWidget *a, const QWidget *b) { return a->objectName() < b->objectName(); });
    return windows;
}

} // namespace clockwindow
