#include "server/ip_restrictions.h"

#include <map>

#include "base/text.h"

namespace tarvex {
namespace {
// The number of a key prefix<digits>, or 0 when the key is not one of them.
unsigned long NumberOfKey(std::string_view key, std::string_view prefix) {
  if (key.size() <= prefix.size() || !StartsWithNoCase(key, prefix)) return 0;
  unsigned long n = 0;
  for (char c : key.substr(prefix.size())) {
    if (c < '0' || c > '9') return 0;
    if (n > 100000000ul) return 0;  // far beyond any scan
    n = n * 10 + unsigned(c - '0');
  }
  return n;
}
}  // namespace

std::vector<std::string> ReadNumberedList(const SectionLines& section, std::string_view prefix) {
  // The first value of each number wins, as the profile functions read it.
  std::map<unsigned long, std::string> byNumber;
  for (const auto& [key, value] : section) {
    unsigned long n = NumberOfKey(key, prefix);
    if (n && std::to_string(n) == key.substr(prefix.size())) byNumber.emplace(n, value);
  }
  std::vector<std::string> out;
  unsigned misses = 0;
  for (unsigned long n = 1; misses < kRestrictionGapLimit; ++n) {
    auto it = byNumber.find(n);
    if (it == byNumber.end() || it->second.empty()) {
      ++misses;
      continue;
    }
    misses = 0;
    out.push_back(it->second);
  }
  return out;
}

SectionLines RewriteRestrictions(const SectionLines& section, const std::vector<std::string>& allowed,
                                 const std::vector<std::string>& blocked) {
  SectionLines out;
  for (const auto& line : section)
    if (!NumberOfKey(line.first, "Allowed") && !NumberOfKey(line.first, "Blocked")) out.push_back(line);
  for (size_t i = 0; i < allowed.size(); ++i) out.emplace_back("Allowed" + std::to_string(i + 1), allowed[i]);
  for (size_t i = 0; i < blocked.size(); ++i) out.emplace_back("Blocked" + std::to_string(i + 1), blocked[i]);
  return out;
}
}  // namespace tarvex
