#include "server/ip_restrictions.h"

#include <gtest/gtest.h>

namespace {
using tarvex::ReadNumberedList;
using tarvex::RewriteRestrictions;
using tarvex::SectionLines;
using List = std::vector<std::string>;

TEST(IpRestrictions, ReadingSkipsGapsOfFewerThanFiftyNumbers) {
  struct Case {
    const char* name;
    SectionLines section;
    List allowed;
  } cases[] = {
      {"dense", {{"Allowed1", "10.0.0.0"}, {"Allowed2", "*.*.*.*"}}, {"10.0.0.0", "*.*.*.*"}},
      {"gap of 49 is read over",
       {{"Allowed1", "a"}, {"Allowed51", "b"}},
       {"a", "b"}},
      {"gap of 50 ends the list", {{"Allowed1", "a"}, {"Allowed52", "b"}}, {"a"}},
      {"first key late", {{"Allowed50", "a"}}, {"a"}},
      {"first key past 50", {{"Allowed51", "a"}}, {}},
      {"keys without regard to case, number order",
       {{"allowed3", "c"}, {"ALLOWED1", "a"}, {"Allowed2", "b"}},
       {"a", "b", "c"}},
      {"the first of a doubled key wins", {{"Allowed1", "a"}, {"Allowed1", "x"}}, {"a"}},
      {"not ours", {{"Allowed01", "x"}, {"Allowed", "x"}, {"AllowedX", "x"}, {"Blocked1", "x"}}, {}},
      {"empty values count as absent", {{"Allowed1", ""}, {"Allowed2", "b"}}, {"b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadNumberedList(c.section, "Allowed"), c.allowed) << c.name;
}

TEST(IpRestrictions, RewriteLeavesNoOldNumberedKeyBehind) {
  SectionLines old;
  for (int i = 1; i <= 8; ++i) old.emplace_back("Allowed" + std::to_string(i), "old" + std::to_string(i));
  old.emplace_back("Blocked1", "1.2.3.4");
  old.emplace_back("blocked300", "far away");
  old.emplace_back("Comment", "kept");
  List allowed = {"1.0.0.0", "2.0.0.0", "3.0.0.0", "4.0.0.0", "5.0.0.0"};
  SectionLines out = RewriteRestrictions(old, allowed, {});
  SectionLines expected = {{"Comment", "kept"},         {"Allowed1", "1.0.0.0"}, {"Allowed2", "2.0.0.0"},
                           {"Allowed3", "3.0.0.0"},     {"Allowed4", "4.0.0.0"}, {"Allowed5", "5.0.0.0"}};
  EXPECT_EQ(out, expected);
  EXPECT_EQ(ReadNumberedList(out, "Allowed"), allowed);
  EXPECT_TRUE(ReadNumberedList(out, "Blocked").empty());
}

TEST(IpRestrictions, RewriteNumbersBothListsFromOneInListOrder) {
  SectionLines out = RewriteRestrictions({}, {"b", "a"}, {"z"});
  SectionLines expected = {{"Allowed1", "b"}, {"Allowed2", "a"}, {"Blocked1", "z"}};
  EXPECT_EQ(out, expected);
}
}  // namespace
