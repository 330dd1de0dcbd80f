#include "base/scramble.h"

#include <gtest/gtest.h>

#include <random>

namespace {
using tarvex::Scramble;
using tarvex::Unscramble;

std::string RandomText(std::mt19937& rng, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char(1 + rng() % 255);  // any byte but zero
  return s;
}

void ExpectLetterPairs(const std::string& stored) {
  for (size_t i = 0; i < stored.size(); ++i) {
    if (i % 2 == 0)
      EXPECT_TRUE(stored[i] >= 'A' && stored[i] <= 'P') << "position " << i << " of " << stored;
    else
      EXPECT_TRUE(stored[i] >= 'K' && stored[i] <= 'Z') << "position " << i << " of " << stored;
  }
}

TEST(Scramble, EmptyInAndOut) {
  EXPECT_EQ(Scramble("pivoxel", ""), "");
  EXPECT_EQ(Scramble("", "secret"), "");
  EXPECT_EQ(Unscramble("pivoxel", ""), "");
  EXPECT_EQ(Unscramble("", "ABKL"), "");
}

TEST(Scramble, KnownValue) {
  // Worked by hand: 'a'(0x61) ^ 'k'(0x6B) = 0x0A; s(0) = swap('y' 0x79) = 0x97;
  // 0x0A - 0x97 = 0x73 -> "H" "N".
  EXPECT_EQ(Scramble("key", "a"), "HN");
  EXPECT_EQ(Unscramble("key", "HN"), "a");
}

TEST(Scramble, RoundTripEveryLengthUpTo499) {
  std::mt19937 rng(7);
  for (size_t n = 1; n <= 499; ++n) {
    std::string plain = RandomText(rng, n);
    std::string key = RandomText(rng, 1 + rng() % 20);
    std::string stored = Scramble(key, plain);
    ASSERT_EQ(stored.size(), 2 * n);
    ExpectLetterPairs(stored);
    ASSERT_EQ(Unscramble(key, stored), plain) << "length " << n;
  }
}

TEST(Scramble, LongerTextIsCutAt499) {
  std::string plain(700, 'x');
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = char('a' + i % 26);
  std::string stored = Scramble("pivoxel", plain);
  EXPECT_EQ(stored.size(), 998u);
  EXPECT_EQ(Unscramble("pivoxel", stored), plain.substr(0, 499));
}

TEST(Scramble, UnscrambleToleratesForeignLettersAndOddLength) {
  // Out-of-range letters add nothing; a trailing single letter is a pair of its own.
  std::string stored = Scramble("host.example", "pw");
  std::string odd = stored + "C";
  std::string back = Unscramble("host.example", odd);
  EXPECT_EQ(back.substr(0, 2), "pw");
  EXPECT_LE(back.size(), 3u);
  // Garbage never produces more than 500 bytes.
  EXPECT_LE(Unscramble("k", std::string(5000, 'Z')).size(), 500u);
}

TEST(Scramble, ResultStopsAtFirstZeroByte) {
  // A pair that decodes to zero ends the text.
  std::string key = "abc";
  std::string plain = "ab";
  std::string stored = Scramble(key, plain);
  // Build the pair that decodes to 0 at position 2: b + s(2) ^ k(2) == 0.
  uint8_t k2 = (uint8_t)key[2 % 3], s2b = (uint8_t)key[(2 + 2) % 3];
  uint8_t s2 = (uint8_t)((s2b << 4) | (s2b >> 4));
  uint8_t enc = (uint8_t)((0 ^ k2) - s2);
  stored += char('A' + (enc >> 4));
  stored += char('K' + (enc & 15));
  stored += Scramble(key, "zz");  // would decode to something after the zero
  EXPECT_EQ(Unscramble(key, stored), "ab");
}
}  // namespace
