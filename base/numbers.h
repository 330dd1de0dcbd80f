// Decimal digits at the start of a text, the way every number field and
// every number inside a stored name is read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarvex {
struct DigitRun {
  uint64_t value = 0;  // stops growing once it has passed the limit
  size_t digits = 0;   // every leading digit, counted whether added or not
  bool over = false;   // the value passed the limit
};

// Reads the leading decimal digits of text. Digits are added while the value
// is at most limit; the digit that takes it past limit is still added (so the
// value tells how far over it went), later ones are not. Nothing is skipped:
// a sign or a blank in front reads as no digits.
DigitRun ReadDigits(std::string_view text, uint64_t limit);
}  // namespace tarvex
