// Paths the library's parts share.
#pragma once
#include <string>

namespace tarvex {
// The program-data directory (ends in a backslash), fixed for the process.
const std::string& ProgramData();
// The configuration file the program named, or PELDOR.INI in the program-data
// directory before it did.
std::string SmsIniPath();
// The user accounts directory: UsersDir of section PELDOR, or the program-data
// directory + "USERS" (created when `create`), ending in a backslash.
std::string AccountsDir(bool create = true);
}  // namespace tarvex
