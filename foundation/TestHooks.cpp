#include "foundation/TestHooks.h"

// The programs made for use: no test hooks. The test programs and the test copies of the
// programs link foundation/hooks/TestHooksOn.cpp, whose definition takes the place of this
// one.
__attribute__((weak)) bool TestHooksEnabled()
{
    return false;
}
