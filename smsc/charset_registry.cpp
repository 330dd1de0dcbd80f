#include "smsc/charset_registry.h"

#include <windows.h>

namespace tarvex::smsc {
namespace {
// A value that exists and holds something: a non-empty string or any number.
bool HasValue(HKEY key, const char* name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    if (size <= 1) return false;
    std::string v(size, '\0');
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(v.data()), &size) != ERROR_SUCCESS)
      return false;
    return v[0] != '\0';
  }
  return size > 0;
}
}  // namespace

std::vector<std::string> RegistryCharsets() {
  std::vector<std::string> out;
  HKEY root = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "MIME\\Database\\Charset", 0, KEY_READ, &root) != ERROR_SUCCESS) return out;
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD len = sizeof name;
    LONG r = RegEnumKeyExA(root, i, name, &len, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_MORE_DATA) continue;  // a name too long for any combo entry
    if (r != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    if (RegOpenKeyExA(root, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    if (HasValue(sub, "AliasForCharset") || HasValue(sub, "Codepage")) out.emplace_back(name, len);
    RegCloseKey(sub);
  }
  RegCloseKey(root);
  return out;
}
}  // namespace tarvex::smsc
