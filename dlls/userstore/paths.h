// Paths the library's parts share.
#pragma once
#include <cstddef>
#include <string>

namespace tarvex {
// Files the library reads whole (store, journal, INI files) are refused from
// this size on.
inline constexpr size_t kMaxFileBytes = size_t(1) << 31;

// The program-data directory (ends in a backslash), fixed for the process.
const std::string& ProgramData();
// The configuration file the program named, or PELDOR.INI in the program-data
// directory before it did.
std::string SmsIniPath();
// The user accounts directory: UsersDir of section PELDOR, or the program-data
// directory + "USERS" (created), ending in a backslash.
std::string AccountsDir();
}  // namespace tarvex
