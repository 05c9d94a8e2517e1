#pragma once
// What the source files of the options window share and nothing else needs.

#include <QDate>
#include <QString>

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

} // namespace options_internal
