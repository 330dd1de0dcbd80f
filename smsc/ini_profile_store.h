// PELDOR.INI as the Apply step's profile store.
#pragma once
#include <string>

#include "smsc/connection_list.h"

namespace tarvex::smsc {
class IniProfileStore : public ProfileStore {
 public:
  explicit IniProfileStore(std::string file) : file_(std::move(file)) {}
  KeyValues ReadSection(const std::string& section) override;
  bool WriteSection(const std::string& section, const KeyValues& pairs) override;
  bool DeleteSection(const std::string& section) override;
  std::vector<std::string> SectionNames() override;

 private:
  std::string file_;
};
}  // namespace tarvex::smsc
