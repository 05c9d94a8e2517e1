#include "foundation/TestHooks.h"

// Linked only into the test programs and the test copies of the five programs: they honour
// the test hooks.
bool TestHooksEnabled()
{
    return true;
}
