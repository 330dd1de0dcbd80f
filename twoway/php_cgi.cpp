#include "twoway/php_cgi.h"

#include <windows.h>

#include "twoway/php_cgi_rules.h"

namespace tarvex {
namespace {
// The whole variable: a PATH longer than a fixed buffer would otherwise read
// as no PATH at all.
std::string Environment(const char* name) {
  std::string value(2048, '\0');
  for (int tries = 0; tries < 4; ++tries) {
    DWORD n = GetEnvironmentVariableA(name, value.data(), DWORD(value.size()));
    if (n < value.size()) {
      value.resize(n);
      return value;
    }
    value.assign(size_t(n) + 1, '\0');
  }
  return {};
}
}  // namespace

bool LocatePhpCgi(std::string* message) {
  auto exists = [](const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; };
  if (FindPhpCgi(Environment("PHPRC"), Environment("PATH"), exists)) return true;
  if (message) *message = kPhpCgiMissing;
  return false;
}
}  // namespace tarvex
