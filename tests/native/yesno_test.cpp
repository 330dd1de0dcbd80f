#include "base/yesno.h"

#include <gtest/gtest.h>

namespace {
TEST(YesNo, TrueAndFalseValues) {
  struct Case {
    const char* value;
    bool expected;
  } cases[] = {
      {"yes", true},  {"Yes", true},  {"Y", true},     {"y", true},   {"1", true},   {"true", true},
      {"TRUE", true}, {"TrUe", true}, {"10", true},    {"Yellow", true},
      {"No", false},  {"0", false},   {"", false},     {"T", false},  {"true ", false}, {" yes", false},
      {"false", false}, {"TRUEX", false}, {"n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(tarvex::IsYes(c.value), c.expected) << '"' << c.value << '"';
}

TEST(YesNo, WritersStoreYesAndNo) {
  EXPECT_STREQ(tarvex::YesNo(true), "Yes");
  EXPECT_STREQ(tarvex::YesNo(false), "No");
}
}  // namespace
