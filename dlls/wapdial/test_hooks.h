// Exports outside the bound row, for the library's own tests: the clock of
// this module (the clock seam is per module), so the bounded waits of
// ModemAllocate, the dial and the WSP client run fast under test; and the
// gateway check that follows a dial, which cannot be reached through
// WSPRasDial where dial-up cannot connect (Wine).
#pragma once
#include "base/clock.h"

extern "C" __declspec(dllexport) void WapDialSetClock(tarvex::Clock* clock);
// Non-zero when the WAP gateway answers, as WSPRasDial checks it after a dial.
extern "C" __declspec(dllexport) int WapDialCheckGateway(const char* wapGateway);
