// Address patterns of the IP restriction lists: up to four dot-separated
// parts, each 0-255 or "*", stored with exactly four parts.
#pragma once
#include <string>
#include <string_view>

namespace tarvex {
// Longest entry the lists keep, as typed and as stored.
inline constexpr size_t kRestrictionEntryMax = 149;

enum class AddressKind {
  Empty,     // nothing but spaces
  Pattern,   // normalised into `normalised`
  HostName,  // holds something other than digits, "*" and "."
  Invalid,   // only digits, "*" and "." but no pattern (300.1.1.1, 1..2, 1.2.3.4.5)
};

struct AddressText {
  AddressKind kind = AddressKind::Empty;
  std::string normalised;  // the pattern with four parts (Pattern)
  std::string trimmed;     // the text without surrounding spaces
};

// Surrounding spaces are ignored; missing trailing parts become 0
// ("10.1.*" -> "10.1.*.0"); each number is written without leading zeros.
AddressText ClassifyAddress(std::string_view text);
}  // namespace tarvex
