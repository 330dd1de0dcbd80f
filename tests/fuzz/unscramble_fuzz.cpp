// Unscrambling reads stored INI values that anyone may have edited.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/scramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t keyLen = data[0] % 32;
  if (keyLen + 1 > size) keyLen = size - 1;
  std::string key((const char*)data + 1, keyLen);
  std::string stored((const char*)data + 1 + keyLen, size - 1 - keyLen);
  std::string plain = tarvex::Unscramble(key, stored);
  if (plain.size() > tarvex::kUnscrambleMaxBytes) __builtin_trap();
  if (plain.find('\0') != std::string::npos) __builtin_trap();
  // Whatever came out scrambles back to letters that unscramble to it again.
  if (!key.empty() && !plain.empty() && plain.size() <= tarvex::kScrambleMaxPlain &&
      tarvex::Unscramble(key, tarvex::Scramble(key, plain)) != plain)
    __builtin_trap();
  return 0;
}
