// Every number field and every number inside a stored name goes through the
// digit reader: whatever the text, its answer agrees with itself.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  uint64_t limit = 0;
  std::memcpy(&limit, data, 8);
  std::string_view text(reinterpret_cast<const char*>(data) + 8, size - 8);
  tarvex::DigitRun r = tarvex::ReadDigits(text, limit);
  if (r.digits > text.size()) __builtin_trap();
  for (size_t i = 0; i < r.digits; ++i)
    if (text[i] < '0' || text[i] > '9') __builtin_trap();
  if (r.digits < text.size() && text[r.digits] >= '0' && text[r.digits] <= '9') __builtin_trap();
  if (r.over != (r.value > limit) && r.value != UINT64_MAX) __builtin_trap();
  if (!r.over) {
    uint64_t expect = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + r.digits, expect);
    if (r.digits > 0 && (ec != std::errc() || expect != r.value)) __builtin_trap();
    if (r.digits == 0 && r.value != 0) __builtin_trap();
  }
  return 0;
}
