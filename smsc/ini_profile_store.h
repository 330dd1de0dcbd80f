// PELDOR.INI as the Apply step's profile store.
#pragma once
#include <optional>
#include <string>

#include "smsc/connection_list.h"

namespace tarvex::smsc {
class IniProfileStore : public ProfileStore {
 public:
  explicit IniProfileStore(std::string file) : file_(std::move(file)) {}
  KeyValues ReadSection(const std::string& section) override;
  bool WriteSection(const std::string& section, const KeyValues& pairs) override;
  bool WriteKey(const std::string& section, const std::string& key, const std::string& value) override;
  bool DeleteKey(const std::string& section, const std::string& key) override;
  bool DeleteSection(const std::string& section) override;
  std::vector<std::string> SectionNames() override;
  bool HasLooseLines(const std::string& section) override;
  std::string FileName() const override { return file_; }

 private:
  std::string file_;
  std::optional<std::string> text_;  // the file's bytes, read once per Apply
};
}  // namespace tarvex::smsc
