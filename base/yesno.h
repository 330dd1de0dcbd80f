// The Yes/No rule of stored switches.
#pragma once
#include <string_view>

namespace tarvex {
// True when the value begins with "Y", "y" or "1", or is "TRUE" in any case.
bool IsYes(std::string_view value);
inline const char* YesNo(bool on) { return on ? "Yes" : "No"; }
}  // namespace tarvex
