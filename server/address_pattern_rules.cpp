#include "server/address_pattern_rules.h"

#include <vector>

namespace tarvex {
namespace {
bool IsPatternChar(char c) { return (c >= '0' && c <= '9') || c == '*' || c == '.'; }

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// One part: "*" or a decimal number 0-255 (leading zeros allowed).
bool NormalisePart(std::string_view part, std::string* out) {
  if (part == "*") {
    *out = "*";
    return true;
  }
  if (part.empty()) return false;
  unsigned value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + unsigned(c - '0');
    if (value > 255) return false;
  }
  *out = std::to_string(value);
  return true;
}
}  // namespace

AddressText ClassifyAddress(std::string_view text) {
  AddressText result;
  std::string_view t = TrimSpaces(text);
  result.trimmed = std::string(t);
  if (t.empty()) return result;
  for (char c : t) {
    if (!IsPatternChar(c)) {
      result.kind = AddressKind::HostName;
      return result;
    }
  }
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = t.find('.', start);
    parts.push_back(t.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  result.kind = AddressKind::Invalid;
  if (parts.size() > 4) return result;
  std::string normalised;
  for (size_t i = 0; i < 4; ++i) {
    std::string part = "0";
    if (i < parts.size() && !NormalisePart(parts[i], &part)) return result;
    if (i) normalised += '.';
    normalised += part;
  }
  result.kind = AddressKind::Pattern;
  result.normalised = normalised;
  return result;
}
}  // namespace tarvex
