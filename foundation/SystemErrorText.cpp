/*
 * Looks errno values up in one table of text ids, and uses the same table to find the C library's
 * wordings inside longer messages and replace them.
 */
#include "foundation/SystemErrorText.h"

#include <cerrno>
#include <cstring>

#include "foundation/Texts.h"

namespace
{
// The errno values whose texts users meet when a file cannot be read or written.
const struct {
    int err;
    int textId;
} Known[] = {
    {EACCES, 9030}, {EPERM, 9031},        {ENOENT, 9032}, {ENOSPC, 9033},  {EROFS, 9034},
    {EEXIST, 9035}, {EISDIR, 9036},       {ENOTDIR, 9037}, {EINVAL, 9038}, {EIO, 9039},
    {EDQUOT, 9040}, {ENAMETOOLONG, 9041}, {EBADF, 9042},
};

QString english(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}
} // namespace

QString SystemErrorText(int err)
{
    for (const auto &k : Known)
        if (k.err == err) {
            const QString t = text(k.textId);
            // Without a text for the id, the C library's wording stands in.
            return t.isEmpty() ? english(err) : t;
        }
    return english(err);
}

QString InterfaceErrorText(const QString &systemText)
{
    QString out = systemText;
    for (const auto &k : Known) {
        const QString from = english(k.err);
        // Every string contains the empty string, so an empty wording would insert its translation
        // between all characters.
        if (!from.isEmpty() && out.contains(from))
            out.replace(from, SystemErrorText(k.err));
    }
    return out;
}
