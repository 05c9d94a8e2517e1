/*
 * Opens a shared library at run time and looks up its functions by name. The calls build on each
 * other: open sets the handle and clears m_missing, symbol notes the first name not found, and
 * complete judges by both.
 */
#include "platform/LateLibrary.h"

#include <dlfcn.h>

bool TLateLibrary::open(const char *file, QString &error)
{
    m_file = file;
    m_missing.clear();
    // RTLD_NOW binds all symbols at once, so an unresolvable one fails here and not in the middle
    // of a later call.
    m_handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (m_handle)
        return true;
    const char *why = dlerror();
    error = QStringLiteral("%1 could not be loaded: %2")
                .arg(QString::fromLocal8Bit(m_file), why ? QString::fromLocal8Bit(why) : QString());
    return false;
}

void *TLateLibrary::symbol(const char *name)
{
    void *found = m_handle ? dlsym(m_handle, name) : nullptr;
    if (!found && m_missing.isEmpty())
        m_missing = QString::fromLatin1(name);
    return found;
}

bool TLateLibrary::complete(QString &error)
{
    if (m_handle && m_missing.isEmpty())
        return true;
    // After a failed open there is nothing to close, and error keeps the message open wrote.
    if (m_handle) {
        dlclose(m_handle);
        m_handle = nullptr;
        error = QStringLiteral("%1 has no function %2").arg(QString::fromLocal8Bit(m_file), m_missing);
    }
    return false;
}
