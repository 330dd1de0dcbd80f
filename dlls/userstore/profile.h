// The configuration files as the library caches them.
#pragma once
#include <string>

namespace tarvex {
// The configuration file the program named, or PELDOR.INI in the program-data
// directory before it did.
std::string SmsIniPath();
}  // namespace tarvex
