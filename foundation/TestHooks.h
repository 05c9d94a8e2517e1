#pragma once
// Environment variables that point the program at other files for the tests (a registry,
// a log of messages), and other ways in that only the tests may use (plain-HTTP update
// addresses on the loopback). A program honours them only when it is linked with the small
// object that switches them on (foundation/hooks/TestHooksOn.cpp): the test programs and the
// test copies of the five programs (test-bin/ of a build) are, the programs a build makes
// for use (bin/, which `cmake --install` installs) never are. A shipped program therefore
// never lets its environment make it read or write a file it names.

#include <QString>

// Whether this program is a test program or a test copy of one of the five programs.
bool TestHooksEnabled();

inline QString TestHookVariable(const char *name)
{
    return TestHooksEnabled() ? qEnvironmentVariable(name) : QString();
}
