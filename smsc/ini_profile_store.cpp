#include "smsc/ini_profile_store.h"

#include <windows.h>

#include "smsc/ini_lines.h"
#include "win/ini.h"

namespace tarvex::smsc {
namespace {
// The whole file, shared with other readers and writers; empty when it cannot be read.
std::string ReadText(const std::string& file) {
  HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buf[65536];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) text.append(buf, n);
  CloseHandle(h);
  return text;
}
}  // namespace

KeyValues IniProfileStore::ReadSection(const std::string& section) {
  return IniReadSectionKeys(file_, section.c_str());
}
bool IniProfileStore::WriteSection(const std::string& section, const KeyValues& pairs) {
  return IniWriteSection(file_, section.c_str(), pairs);
}
bool IniProfileStore::WriteKey(const std::string& section, const std::string& key, const std::string& value) {
  return IniWrite(file_, section.c_str(), key.c_str(), value);
}
bool IniProfileStore::DeleteKey(const std::string& section, const std::string& key) {
  return IniDeleteKey(file_, section.c_str(), key.c_str());
}
bool IniProfileStore::DeleteSection(const std::string& section) { return IniDeleteSection(file_, section.c_str()); }
std::vector<std::string> IniProfileStore::SectionNames() { return IniSectionNames(file_); }
bool IniProfileStore::HasLooseLines(const std::string& section) {
  // Apply reads before it writes, and only the sections it writes change.
  if (!text_) text_ = ReadText(file_);
  return SectionHasLooseLines(*text_, section);
}
}  // namespace tarvex::smsc
