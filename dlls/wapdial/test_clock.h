// WapDialSetClock: an export outside the bound row through which a test
// installs its clock in this module (the clock seam is per module), so the
// bounded waits of ModemAllocate and the WSP client run fast under test.
#pragma once
#include "base/clock.h"

extern "C" __declspec(dllexport) void WapDialSetClock(tarvex::Clock* clock);
