// The address lists take whatever an operator types or an edited INI holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/address_pattern_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text((const char*)data, size);
  tarvex::AddressText a = tarvex::ClassifyAddress(text);
  if (a.kind == tarvex::AddressKind::Pattern) {
    // four parts, each "*" or 0-255 without leading zeros, and stable
    if (a.normalised.size() > 15) __builtin_trap();
    size_t dots = 0;
    for (char c : a.normalised) dots += c == '.';
    if (dots != 3) __builtin_trap();
    tarvex::AddressText again = tarvex::ClassifyAddress(a.normalised);
    if (again.kind != tarvex::AddressKind::Pattern || again.normalised != a.normalised) __builtin_trap();
  } else if (!a.normalised.empty()) {
    __builtin_trap();
  }
  if (a.trimmed.size() > text.size()) __builtin_trap();
  return 0;
}
