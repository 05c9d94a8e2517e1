#pragma once
// What the source files of the options window share and nothing else needs.

#include <QDate>
#include <QString>

#include "settings/Catalogue.h"

namespace options_internal
{

// Day 0 of the stored day numbers.
inline const QDate Epoch(1899, 12, 30);

inline QString nameOf(const Catalogue::Setting &s)
{
    return QString::fromLatin1(s.name);
}

inline QString captionOf(const QString &name)
{
    return name + QStringLiteral("Caption");
}

} // namespace options_internal
