// Any header and data text: the result is valid UTF-8 and the cut keeps it so.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>

#include "dlls/userstore/core/gsm7.h"

namespace {
bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if (((unsigned char)s[i + k] & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t split = data[0] % 32;
  std::string rest((const char*)data + 1, size - 1);
  std::string udh = rest.substr(0, std::min(split, rest.size()));
  std::string hex = rest.substr(udh.size());
  std::string text = tarvex::gsm7::DecodeHex(udh, hex);
  if (!ValidUtf8(text)) __builtin_trap();
  std::string cut = tarvex::gsm7::CutUtf8(text, hex.size());
  if (cut.size() > hex.size() || !ValidUtf8(cut) || text.compare(0, cut.size(), cut) != 0) __builtin_trap();
  return 0;
}
