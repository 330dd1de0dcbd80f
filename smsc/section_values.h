// The keys of one INI section as a case-insensitive lookup (the first of
// duplicate keys wins, as with the private-profile readers).
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/key_values.h"

namespace tarvex::smsc {
struct NoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

class SectionValues {
 public:
  SectionValues() = default;
  explicit SectionValues(const KeyValues& pairs);
  // Empty when absent.
  std::string Get(std::string_view key) const;
  bool Has(std::string_view key) const;

 private:
  std::map<std::string, std::string, NoCaseLess> values_;
};
}  // namespace tarvex::smsc
