#include "base/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
using tarvex::Base64BufferSize;
using tarvex::Base64Encode;

TEST(Base64, KnownVectors) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {"\xff\xfe\xfd", "//79"}, {"user@example.com", "dXNlckBleGFtcGxlLmNvbQ=="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64Encode(std::string(c.in)), c.out) << c.in;
    char buf[64];
    std::memset(buf, 'X', sizeof buf);
    Base64Encode(c.in, buf);
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

TEST(Base64, CFormStopsAtZeroAndFitsTheStatedRoom) {
  // exactly the room the caller is asked to give, with a guard byte after it
  for (size_t n = 0; n < 40; ++n) {
    std::string in(n, 'a');
    std::string out(Base64BufferSize(n) + 1, '#');
    Base64Encode(in.c_str(), out.data());
    EXPECT_EQ(out.back(), '#') << n;
    EXPECT_EQ(std::string(out.c_str()), Base64Encode(in)) << n;
    EXPECT_EQ(std::string(out.c_str()).size(), (n + 2) / 3 * 4) << n;
  }
  char buf[16];
  Base64Encode(std::string("ab\0cd", 5).c_str(), buf);
  EXPECT_STREQ(buf, "YWI=");
}

TEST(Base64, NoLineBreaksInLongOutput) {
  std::string out = Base64Encode(std::string(1000, 'z'));
  EXPECT_EQ(out.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(out.size(), 1336u);
}
}  // namespace
