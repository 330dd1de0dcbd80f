#include "base/numbers.h"

namespace tarvex {
DigitRun ReadDigits(std::string_view text, uint64_t limit) {
  DigitRun r;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    ++r.digits;
    if (r.over) continue;
    // limit may be the largest uint64_t: compare before multiplying
    uint64_t digit = uint64_t(c - '0');
    if (r.value > (UINT64_MAX - digit) / 10) {
      r.value = UINT64_MAX;
      r.over = true;
      continue;
    }
    r.value = r.value * 10 + digit;
    if (r.value > limit) r.over = true;
  }
  return r;
}
}  // namespace tarvex
