#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
using tarvex::ReadDigits;

TEST(ReadDigits, LeadingRunValueCountAndLimit) {
  struct Case {
    const char* text;
    uint64_t limit;
    uint64_t value;
    size_t digits;
    bool over;
  } cases[] = {
      {"", 255, 0, 0, false},
      {"x12", 255, 0, 0, false},
      {"-5", 255, 0, 0, false},
      {"+5", 255, 0, 0, false},
      {" 5", 255, 0, 0, false},
      {"0", 255, 0, 1, false},
      {"007", 255, 7, 3, false},
      {"255", 255, 255, 3, false},
      {"256", 255, 256, 3, true},
      {"2550", 255, 2550, 4, true},       // the digit that passes the limit is added
      {"25509", 255, 2550, 5, true},      // later ones only counted
      {"12:34", 65535, 12, 2, false},     // trailing text ends the run
      {"65535", 65535, 65535, 5, false},
      {"65536", 65535, 65536, 5, true},
      {"4294967295", 0xFFFFFFFFull, 0xFFFFFFFFull, 10, false},
      {"4294967296", 0xFFFFFFFFull, 4294967296ull, 10, true},
      {"123456789012", 99999999, 123456789, 12, true},
      {"99999999", 99999999, 99999999, 8, false},
  };
  for (const Case& c : cases) {
    tarvex::DigitRun r = ReadDigits(c.text, c.limit);
    EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(r.digits, c.digits) << '"' << c.text << '"';
    EXPECT_EQ(r.over, c.over) << '"' << c.text << '"';
  }
}

TEST(ReadDigits, NoWrapAtTheTopOfTheRange) {
  tarvex::DigitRun r = ReadDigits("18446744073709551615", UINT64_MAX);
  EXPECT_EQ(r.value, UINT64_MAX);
  EXPECT_FALSE(r.over);
  r = ReadDigits("18446744073709551616", UINT64_MAX);
  EXPECT_TRUE(r.over);
  EXPECT_EQ(r.digits, 20u);
  r = ReadDigits("999999999999999999999999", UINT64_MAX);
  EXPECT_TRUE(r.over);
  EXPECT_EQ(r.value, UINT64_MAX);
}
}  // namespace
