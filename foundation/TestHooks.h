#pragma once
// Environment variables that point the program at other files for the tests (a registry,
// a log of messages). They are compiled into builds made with the tests (TYM_TEST_HOOKS,
// set by the TYM_BUILD_TESTS option) only: a shipped program never lets its environment
// make it read or write a file it names.

#include <QString>

inline QString TestHookVariable(const char *name)
{
#ifdef TYM_TEST_HOOKS
    return qEnvironmentVariable(name);
#else
    Q_UNUSED(name);
    return {};
#endif
}
