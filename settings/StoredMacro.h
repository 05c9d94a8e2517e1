#pragma once
// A macro kept in a setting as "Macro(" + text + ")". The text itself may hold brackets,
// so only the prefix and the one closing bracket at the end belong to the wrapping.

#include <QString>

namespace storedmacro
{
inline QString Wrap(const QString &macro)
{
    return QStringLiteral("Macro(") + macro + u')';
}

// The macro of a stored text: the text between the prefix and the final bracket; an
// unwrapped text as it is; nothing for a text too short to hold a macro.
inline QString Unwrap(const QString &stored)
{
    static const QString prefix = QStringLiteral("Macro(");
    if (stored.startsWith(prefix) && stored.endsWith(u')'))
        return stored.mid(prefix.size(), stored.size() - prefix.size() - 1);
    return stored.size() < 8 ? QString() : stored;
}
} // namespace storedmacro
