// WAPDIALDEBUG.LOG: what the library did (allocations, dials, WSP requests),
// one line each in the debug log directory while `Debug` in section
// `WAPDIAL` of WAPDIAL.INI (program-data directory) is on; the Debug page
// sets that switch.
#pragma once
#include <string>

namespace tarvex::wapdial {
void DebugLine(const std::string& text);
}  // namespace tarvex::wapdial
