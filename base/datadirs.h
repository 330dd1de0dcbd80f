// Where the configuration files and the directories shared with the services
// lie: the rules, without touching the file system.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace tarvex {
// The program-data directory: "%ALLUSERSPROFILE%\TarvexSMS\" on NT 6 or later
// when PELDOR.INI exists there, else the executable's directory (up to and
// including the last backslash of exePath).
std::string ProgramDataDirRule(bool ntSixOrLater, std::string_view allUsersProfile,
                               const std::function<bool(const std::string&)>& fileExists,
                               std::string_view exePath);

// Directory of a path: everything up to and including the last backslash.
std::string DirectoryOf(std::string_view path);

// An override key's value, or the default when it is empty; either way ending
// in a backslash.
std::string DirFromOverride(std::string_view value, std::string_view defaultDir);

// Queue subdirectory name of one connection: ":", "/" and "\" become "-".
std::string QueueSubdirName(std::string_view sectionName);
}  // namespace tarvex
