#include "net/tcp_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using tarvex::AttemptOrder;
using tarvex::ConnectHost;
using tarvex::DottedAddress;

TEST(ConnectHost, SuffixRule) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"smsc1#2", "smsc1"},        {"10.0.0.1#3", "10.0.0.1"}, {"host#", "host"},
      {"a#b", "a#b"},              {"a#2b", "a#2b"},           {"a#2#3", "a#2#3"},
      {"#12", ""},                 {"plain", "plain"},         {"", ""},
      {"smsc.example#10", "smsc.example"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConnectHost(c.in), c.out) << c.in;
}

TEST(ConnectHost, LooksAtMost249Characters) {
  std::string longName(300, 'h');
  EXPECT_EQ(ConnectHost(longName), std::string(249, 'h'));
  // a suffix beyond the limit is no longer seen as a suffix
  std::string cut = std::string(247, 'h') + "#2x";
  EXPECT_EQ(ConnectHost(cut), std::string(247, 'h'));  // "#2" survives the cut, only digits after "#"
}

TEST(DottedAddress, FormsThatAreAddresses) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"10.0.0.1", "10.0.0.1"}, {"010.1.1.1", "10.1.1.1"}, {"1.2", "1.2.0.0"},
      {"", "0.0.0.0"},          {"  1.2.3.4", "1.2.3.4"},  {"1.2.3.4 \t\r\n", "1.2.3.4"},
      {"255.255.255.255", "255.255.255.255"}, {"1..3", "1.0.3.0"}, {"...", "0.0.0.0"},
      {"0000000000001.2.3.4", "1.2.3.4"},
  };
  for (const Case& c : cases) {
    auto got = DottedAddress(c.in);
    ASSERT_TRUE(got.has_value()) << c.in;
    EXPECT_EQ(*got, c.out) << c.in;
  }
}

TEST(DottedAddress, FormsThatAreNames) {
  const char* names[] = {"10.0.0.256", "1.2.3.4.5", "1.2.3.a", "localhost", "1.2.3.4x", "1 .2", "-1.2.3.4",
                         "99999999999999999999.1", "....", "\t1.2.3.4"};
  for (const char* n : names) EXPECT_FALSE(DottedAddress(n).has_value()) << n;
}

TEST(AttemptOrder, WrapsFromTheStartIndex) {
  EXPECT_TRUE(AttemptOrder(0, 7).empty());
  EXPECT_EQ(AttemptOrder(1, 12345), (std::vector<size_t>{0}));
  EXPECT_EQ(AttemptOrder(3, 0), (std::vector<size_t>{0, 1, 2}));
  EXPECT_EQ(AttemptOrder(3, 4), (std::vector<size_t>{1, 2, 0}));
  EXPECT_EQ(AttemptOrder(3, 5), (std::vector<size_t>{2, 0, 1}));
  EXPECT_EQ(AttemptOrder(4, 0xFFFFFFFFFFFFFFFFull), (std::vector<size_t>{3, 0, 1, 2}));
}
}  // namespace
