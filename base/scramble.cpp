#include "base/scramble.h"

#include <cstdint>

namespace tarvex {
namespace {
uint8_t KeyByte(std::string_view key, size_t i) { return (uint8_t)key[i % key.size()]; }
uint8_t SwappedKeyByte(std::string_view key, size_t i) {
  uint8_t b = KeyByte(key, i + 2);
  return (uint8_t)((b << 4) | (b >> 4));
}
}  // namespace

std::string Scramble(std::string_view key, std::string_view plain) {
  if (key.empty() || plain.empty()) return {};
  if (plain.size() > kScrambleMaxPlain) plain = plain.substr(0, kScrambleMaxPlain);
  std::string out;
  out.reserve(plain.size() * 2);
  for (size_t i = 0; i < plain.size(); ++i) {
    uint8_t b = (uint8_t)plain[i];
    b ^= KeyByte(key, i);
    b = (uint8_t)(b - SwappedKeyByte(key, i));
    out += char('A' + (b >> 4));
    out += char('K' + (b & 0x0F));
  }
  return out;
}

std::string Unscramble(std::string_view key, std::string_view stored) {
  if (key.empty() || stored.empty()) return {};
  std::string out;
  for (size_t p = 0, i = 0; p < stored.size() && i < kUnscrambleMaxBytes; p += 2, ++i) {
    uint8_t b = 0;
    char hi = stored[p];
    if (hi >= 'A' && hi <= 'P') b = (uint8_t)(b + (hi - 'A') * 16);
    if (p + 1 < stored.size()) {
      char lo = stored[p + 1];
      if (lo >= 'K' && lo <= 'Z') b = (uint8_t)(b + (lo - 'K'));
    }
    b = (uint8_t)(b + SwappedKeyByte(key, i));
    b ^= KeyByte(key, i);
    if (b == 0) break;
    out += char(b);
  }
  return out;
}
}  // namespace tarvex
