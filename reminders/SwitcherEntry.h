#pragma once
// The window selector entry lives with the selector in tools/.
#include "tools/SwitcherEntry.h"
