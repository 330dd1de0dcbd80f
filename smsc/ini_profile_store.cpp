#include "smsc/ini_profile_store.h"

#include "win/ini.h"

namespace tarvex::smsc {
KeyValues IniProfileStore::ReadSection(const std::string& section) { return IniReadSection(file_, section.c_str()); }
bool IniProfileStore::WriteSection(const std::string& section, const KeyValues& pairs) {
  return IniWriteSection(file_, section.c_str(), pairs);
}
bool IniProfileStore::DeleteSection(const std::string& section) { return IniDeleteSection(file_, section.c_str()); }
std::vector<std::string> IniProfileStore::SectionNames() { return IniSectionNames(file_); }
}  // namespace tarvex::smsc
