#include "server/address_pattern_rules.h"

#include <gtest/gtest.h>

namespace {
using tarvex::AddressKind;
using tarvex::ClassifyAddress;

TEST(AddressPattern, ClassifiesAndNormalises) {
  struct Case {
    const char* text;
    AddressKind kind;
    const char* normalised;
  } cases[] = {
      {"  192.168.1.*  ", AddressKind::Pattern, "192.168.1.*"},
      {"10", AddressKind::Pattern, "10.0.0.0"},
      {"10.1.*", AddressKind::Pattern, "10.1.*.0"},
      {"*", AddressKind::Pattern, "*.0.0.0"},
      {"*.*.*.*", AddressKind::Pattern, "*.*.*.*"},
      {"0.0.0.0", AddressKind::Pattern, "0.0.0.0"},
      {"255.255.255.255", AddressKind::Pattern, "255.255.255.255"},
      {"010.001.0000.7", AddressKind::Pattern, "10.1.0.7"},
      // numeric text that is no pattern: never sent to name resolution
      {"256.1.1.1", AddressKind::Invalid, ""},
      {"1.2.3.4.5", AddressKind::Invalid, ""},
      {"1..2", AddressKind::Invalid, ""},
      {"10.", AddressKind::Invalid, ""},
      {".10", AddressKind::Invalid, ""},
      {"1*.2", AddressKind::Invalid, ""},
      {"**", AddressKind::Invalid, ""},
      {"99999999999999999999", AddressKind::Invalid, ""},
      // anything else is a host name
      {"localhost", AddressKind::HostName, ""},
      {" mail.pivoxel.example ", AddressKind::HostName, ""},
      {"10.0.0.1a", AddressKind::HostName, ""},
      {"1 2", AddressKind::HostName, ""},
      {"10.0.0.-1", AddressKind::HostName, ""},
      {"", AddressKind::Empty, ""},
      {"   ", AddressKind::Empty, ""},
  };
  for (const Case& c : cases) {
    tarvex::AddressText a = ClassifyAddress(c.text);
    EXPECT_EQ(a.kind, c.kind) << '"' << c.text << '"';
    EXPECT_EQ(a.normalised, c.normalised) << '"' << c.text << '"';
  }
}

TEST(AddressPattern, HostNamesKeepTheirTextWithoutSurroundingSpaces) {
  EXPECT_EQ(ClassifyAddress("  localhost ").trimmed, "localhost");
  EXPECT_EQ(ClassifyAddress(" 10.1.* ").trimmed, "10.1.*");
}

TEST(AddressPattern, NormalisedPatternsAreFixedPoints) {
  for (const char* text : {"10", "10.1.*", "192.168.1.*", "*", "1.2.3.4"}) {
    std::string once = ClassifyAddress(text).normalised;
    tarvex::AddressText again = ClassifyAddress(once);
    EXPECT_EQ(again.kind, AddressKind::Pattern) << text;
    EXPECT_EQ(again.normalised, once) << text;
  }
}
}  // namespace
