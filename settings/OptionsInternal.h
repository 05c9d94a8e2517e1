#pragma once
// What the source files of the options window share and nothing else needs.

#include <QDate>
#include <QString>
#include <QWidget>

#include "foundation/Battery.h"
#include "foundation/DateTime.h"
#include "settings/Catalogue.h"

namespace options_internal
{

inline QString nameOf(const Catalogue::Setting &s)
{
    return QString::fromLatin1(s.name);
}

inline QString captionOf(const QString &name)
{
    return name + QStringLiteral("Caption");
}

// The battery log can be chosen only on a machine with a battery.
inline void enableBatteryLog(const QObject *form, TDateTime now)
{
    if (auto *box = form->findChild<QWidget *>(QStringLiteral("cbxAkku")))
        box->setEnabled(Battery().BatteryPresent(now));
}

} // namespace options_internal
