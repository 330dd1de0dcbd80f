#include "tests/support/ini_fixture.h"

#include <windows.h>

#include "win/config.h"
#include "win/ini.h"

namespace tarvex::test {
void WriteIni(const std::string& content) {
  HANDLE h = CreateFileA(App().iniPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD put = 0;
  WriteFile(h, content.data(), (DWORD)content.size(), &put, nullptr);
  CloseHandle(h);
}

std::string IniValue(const std::string& section, const std::string& key) {
  return IniRead(App().iniPath, section.c_str(), key.c_str(), "", 32768);
}

bool IniHasKey(const std::string& section, const std::string& key) {
  return IniRead(App().iniPath, section.c_str(), key.c_str(), "\x01" "absent", 32768) != "\x01" "absent";
}

std::vector<std::string> IniSections() { return IniSectionNames(App().iniPath); }

std::vector<std::string> IniKeys(const std::string& section) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : IniReadSection(App().iniPath, section.c_str())) keys.push_back(k);
  return keys;
}
}  // namespace tarvex::test
