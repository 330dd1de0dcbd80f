#include "dlls/userstore/core/gsm7.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
using tarvex::gsm7::CutUtf8;
using tarvex::gsm7::DecodeHex;

// Packs septets after fill bits with a plain bit accumulator.
std::string Pack(const std::vector<uint8_t>& septets, int fill) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = fill;
  for (uint8_t s : septets) {
    acc |= (uint32_t)s << bits;
    bits += 7;
    while (bits >= 8) {
      out.push_back((uint8_t)acc);
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) out.push_back((uint8_t)acc);
  std::string hex;
  char b[3];
  for (uint8_t o : out) {
    snprintf(b, sizeof b, "%02X", o);
    hex += b;
  }
  return hex;
}

std::vector<uint8_t> Ascii(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(Gsm7, KnownPackedText) {
  EXPECT_EQ(DecodeHex("", "E8329BFD4697D9EC37"), "hellohello");
  EXPECT_EQ(DecodeHex("", "e8329bfd4697d9ec37"), "hellohello");
  EXPECT_EQ(DecodeHex("", "C8329BFD06"), "Hello");
}

TEST(Gsm7, DefaultAlphabetAndExtensionTable) {
  struct Case {
    std::vector<uint8_t> septets;
    const char* utf8;
  } cases[] = {
      {{0x00, 0x01, 0x02, 0x03}, "@\xC2\xA3$\xC2\xA5"},
      {{0x10, 0x12, 0x1F, 0x24}, "\xCE\x94\xCE\xA6\xC3\x89\xC2\xA4"},
      {{0x40, 0x5B, 0x5F, 0x60, 0x7F}, "\xC2\xA1\xC3\x84\xC2\xA7\xC2\xBF\xC3\xA0"},
      {{0x1B, 0x65}, "\xE2\x82\xAC"},
      {{0x1B, 0x28, 0x1B, 0x29, 0x1B, 0x3C, 0x1B, 0x3E, 0x1B, 0x2F, 0x1B, 0x40, 0x1B, 0x14, 0x1B, 0x3D}, "{}[]\\|^~"},
      {{0x1B, 0x41}, "A"},        // undefined escape: the default character
      {{0x61, 0x1B, 0x1B}, "a "},  // escape of an escape: a space
      {{0x0A, 0x0D}, "\n\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeHex("", Pack(c.septets, 0)), c.utf8) << Pack(c.septets, 0);
}

TEST(Gsm7, HeaderFillBitsAreSkipped) {
  std::string text = "Concatenated part";
  // 6 header octets = 48 bits: one fill bit; 5 octets (no length octet
  // given) = 6 with it, the same.
  EXPECT_EQ(DecodeHex("050003A40201", Pack(Ascii(text), 1)), text);
  EXPECT_EQ(DecodeHex("0003A40201", Pack(Ascii(text), 1)), text);
  // 7 header octets (16-bit reference) = 56 bits: no fill.
  EXPECT_EQ(DecodeHex("06080400120201", Pack(Ascii(text), 0)), text);
  // 4 header octets = 32 bits: three fill bits.
  EXPECT_EQ(DecodeHex("03240101", Pack(Ascii(text), 3)), text);
  // user data that starts with the header itself
  EXPECT_EQ(DecodeHex("050003A40201", "050003A40201" + Pack(Ascii(text), 1)), text);
}

TEST(Gsm7, SevenSpareBitsAreNotACharacter) {
  // 7 septets fill 7 octets with 7 bits over, which read as a zero septet
  EXPECT_EQ(DecodeHex("", Pack(Ascii("abcdefg"), 0)), "abcdefg");
  EXPECT_EQ(DecodeHex("", Pack(Ascii("abcdefg\r"), 0)), "abcdefg");
  EXPECT_EQ(DecodeHex("", Pack(Ascii("abcdefgh"), 0)), "abcdefgh");
}

TEST(Gsm7, BadHexStopsTheText) {
  EXPECT_EQ(DecodeHex("", ""), "");
  EXPECT_EQ(DecodeHex("", "E8329BFD4697D9EC3"), "hellohell");  // lone last digit dropped
  EXPECT_EQ(DecodeHex("", "E832xx9BFD"), "he");
  EXPECT_EQ(DecodeHex("zz", "E8329BFD4697D9EC37"), "hellohello");  // unreadable header: none
}

TEST(Gsm7, CutKeepsWholeCharacters) {
  std::string delta = "\xCE\x94";
  EXPECT_EQ(CutUtf8(delta + delta + delta, 5), delta + delta);
  EXPECT_EQ(CutUtf8("\xE2\x82\xAC" "a", 2), "");
  EXPECT_EQ(CutUtf8("abc", 3), "abc");
  EXPECT_EQ(CutUtf8("abc", 0), "");
}
}  // namespace
