#include "base/datadirs.h"

#include "base/text.h"

namespace tarvex {
std::string DirectoryOf(std::string_view path) {
  size_t p = path.rfind('\\');
  if (p == std::string_view::npos) return {};
  return std::string(path.substr(0, p + 1));
}

std::string ProgramDataDirRule(bool ntSixOrLater, std::string_view allUsersProfile,
                               const std::function<bool(const std::string&)>& fileExists,
                               std::string_view exePath) {
  if (ntSixOrLater && !allUsersProfile.empty()) {
    std::string dir = WithSeparator(allUsersProfile) + "TarvexSMS";
    if (fileExists(dir + "\\PELDOR.INI")) return dir + "\\";
  }
  return DirectoryOf(exePath);
}

std::string DirFromOverride(std::string_view value, std::string_view defaultDir) {
  return WithBackslash(value.empty() ? defaultDir : value);
}

std::string QueueSubdirName(std::string_view sectionName) {
  std::string r(sectionName);
  for (char& c : r)
    if (c == ':' || c == '/' || c == '\\') c = '-';
  return r;
}
}  // namespace tarvex
