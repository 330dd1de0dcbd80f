#include "smsc/section_values.h"

#include "base/text.h"

namespace tarvex::smsc {
bool NoCaseLess::operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }

SectionValues::SectionValues(const KeyValues& pairs) {
  for (const auto& [k, v] : pairs) values_.emplace(k, v);  // emplace keeps the first
}

std::string SectionValues::Get(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

bool SectionValues::Has(std::string_view key) const { return values_.find(key) != values_.end(); }
}  // namespace tarvex::smsc
