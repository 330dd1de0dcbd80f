// The directories the library's parts share, and how large a file they read
// whole may be.
#pragma once
#include <cstddef>
#include <string>

namespace tarvex {
// Files the library reads whole (store, journal, INI files) are refused from
// this size on.
inline constexpr size_t kMaxFileBytes = size_t(1) << 31;

// The program-data directory (ends in a backslash), fixed for the process.
const std::string& ProgramData();
// The user accounts directory: UsersDir of section PELDOR, or the program-data
// directory + "USERS" (created when `create`), ending in a backslash.
std::string AccountsDir(bool create = true);
}  // namespace tarvex
