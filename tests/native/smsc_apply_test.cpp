// The Apply walk over an in-memory file that follows the private-profile
// writer's rules (sections in file order, keys in place, names without case).
#include <gtest/gtest.h>

#include "base/text.h"
#include "smsc/connection_list.h"
#include "service/connection_name.h"

namespace {
using namespace tarvex::smsc;

class MemoryProfile : public ProfileStore {
 public:
  std::vector<std::pair<std::string, KeyValues>> sections;
  int writes = 0;

  KeyValues* Find(const std::string& name) {
    for (auto& [n, kv] : sections)
      if (tarvex::EqualsNoCase(n, name)) return &kv;
    return nullptr;
  }
  KeyValues ReadSection(const std::string& s) override {
    KeyValues* kv = Find(s);
    return kv ? *kv : KeyValues{};
  }
  bool WriteSection(const std::string& s, const KeyValues& pairs) override {
    ++writes;
    if (KeyValues* kv = Find(s))
      *kv = pairs;
    else
      sections.emplace_back(s, pairs);
    return true;
  }
  bool DeleteSection(const std::string& s) override {
    ++writes;
    for (auto it = sections.begin(); it != sections.end(); ++it)
      if (tarvex::EqualsNoCase(it->first, s)) {
        sections.erase(it);
        return true;
      }
    return false;
  }
  std::vector<std::string> SectionNames() override {
    std::vector<std::string> out;
    for (auto& [n, kv] : sections) out.push_back(n);
    return out;
  }
  std::string Get(const std::string& s, const std::string& k) {
    KeyValues* kv = Find(s);
    return kv ? SectionValues(*kv).Get(k) : "";
  }
  bool Has(const std::string& s, const std::string& k) {
    KeyValues* kv = Find(s);
    return kv && SectionValues(*kv).Has(k);
  }
};

std::vector<ListEntry> Load(MemoryProfile& p) {
  std::vector<ListEntry> out;
  for (const std::string& n : LoadConnectionNames([&](unsigned j) { return p.Get(kGlobalSection, ListKey(j)); }))
    out.push_back(SavedEntry(n, n));
  return out;
}

TEST(SmscApply, GapsInTheListCloseUp) {
  MemoryProfile p;
  p.sections = {{"PELDOR", {{"Other", "1"}, {"Modem1", "COM1:"}, {"Modem3", "SMPP - a:1"}}},
                {"Modem - COM1:", {{"PIN", "1234"}}},
                {"SMPP - a:1", {{"UserName", "u"}}}};
  std::vector<ListEntry> entries = Load(p);
  ASSERT_EQ(entries.size(), 2u);
  std::vector<ListEntry> after = ApplyConnections(p, entries);
  EXPECT_EQ(p.Get("PELDOR", "Modem1"), "COM1:");
  EXPECT_EQ(p.Get("PELDOR", "Modem2"), "SMPP - a:1");
  EXPECT_FALSE(p.Has("PELDOR", "Modem3"));
  EXPECT_EQ(p.Get("PELDOR", "Other"), "1");
  EXPECT_EQ(p.Get("SMPP - a:1", "UserName"), "u");
  EXPECT_EQ(p.Get("Modem - COM1:", "PIN"), "1234");
  EXPECT_EQ(after[1].pending, "\tSaveRoute=SMPP - a:1");
}

TEST(SmscApply, ListKeysPastTheEndAndPast201AreRemoved) {
  MemoryProfile p;
  KeyValues global;
  for (unsigned j = 1; j <= 205; ++j) global.emplace_back(ListKey(j), "COM" + std::to_string(j) + ":");
  p.sections = {{"PELDOR", global}};
  std::vector<ListEntry> entries = Load(p);
  ASSERT_EQ(entries.size(), 205u);
  entries.resize(1);
  ApplyConnections(p, entries);
  EXPECT_EQ(p.sections[0].second, (KeyValues{{"Modem1", "COM1:"}}));
}

TEST(SmscApply, SweepKeepsListedBracketNamesAndOtherSections) {
  MemoryProfile p;
  p.sections = {{"PELDOR", {{"Modem1", "Modem [2]"}}},
                {"Modem - Modem \\x5B2\\x5D", {{"PIN", "1"}}},
                {"SMPP - x:1", {{"UserName", "hand-made"}}},
                {"modem - gone", {{"PIN", "2"}}},
                {"SMPP", {{"AddressRange", "1"}}},
                {"IPRestrictions", {{"Allowed1", "1.2.3.4"}}}};
  ApplyConnections(p, Load(p));
  EXPECT_EQ(p.SectionNames(), (std::vector<std::string>{"PELDOR", "Modem - Modem \\x5B2\\x5D", "SMPP", "IPRestrictions"}));
}

TEST(SmscApply, EmptyListRemovesEveryConnection) {
  MemoryProfile p;
  p.sections = {{"PELDOR", {{"Modem1", "COM1:"}, {"Web", "Yes"}}}, {"Modem - COM1:", {{"PIN", "1"}}}};
  ApplyConnections(p, {});
  EXPECT_EQ(p.SectionNames(), (std::vector<std::string>{"PELDOR"}));
  EXPECT_EQ(p.sections[0].second, (KeyValues{{"Web", "Yes"}}));
}

TEST(SmscApply, RenamedConnectionKeepsEveryOldKeyPlusTheChangedOnes) {
  MemoryProfile p;
  KeyValues old = {{"UserName", "u"}, {"Password", "p"}, {"KeepAlive", "30"}, {"Unknown", "kept"}};
  // longer than any fixed read buffer: every key must survive the move
  for (int i = 1; i <= 3000; ++i) old.emplace_back("Route" + std::to_string(i), "4479000" + std::to_string(i));
  p.sections = {{"PELDOR", {{"Modem1", "SMPP - a:2775"}}}, {"SMPP - a:2775", old}};
  std::vector<ListEntry> entries = Load(p);
  entries[0].name = "SMPP - a:2776";
  entries[0].pending += "\tPassword=new\tKeepAlive=\tnoequals\tSMPPVersion=v3.4";
  std::vector<ListEntry> after = ApplyConnections(p, entries);
  EXPECT_EQ(p.Find("SMPP - a:2775"), nullptr);
  KeyValues* moved = p.Find("SMPP - a:2776");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->size(), old.size());  // KeepAlive gone, SMPPVersion added
  EXPECT_EQ(p.Get("SMPP - a:2776", "Password"), "new");
  EXPECT_EQ(p.Get("SMPP - a:2776", "Unknown"), "kept");
  EXPECT_EQ(p.Get("SMPP - a:2776", "Route3000"), "44790003000");
  EXPECT_FALSE(p.Has("SMPP - a:2776", "KeepAlive"));
  EXPECT_FALSE(p.Has("SMPP - a:2776", "SaveRoute"));
  EXPECT_FALSE(p.Has("SMPP - a:2776", "noequals"));
  EXPECT_EQ(p.Get("PELDOR", "Modem1"), "SMPP - a:2776");
  EXPECT_EQ(after[0].pending, "\tSaveRoute=SMPP - a:2776");
}

TEST(SmscApply, EachSectionWrittenOnceAndUnchangedOnesNotAtAll) {
  MemoryProfile p;
  p.sections = {{"PELDOR", {{"Modem1", "SMPP - a:1"}, {"Modem2", "COM1:"}}},
                {"SMPP - a:1", {{"userName", "u"}}},
                {"Modem - COM1:", {{"PIN", "1"}}}};
  std::vector<ListEntry> entries = Load(p);
  ApplyConnections(p, entries);
  EXPECT_EQ(p.writes, 0);
  entries[0].pending += "\tUserName=v\tReceive=Yes";
  ApplyConnections(p, entries);
  EXPECT_EQ(p.writes, 1);
  // an existing key keeps its place and spelling, a new one goes last
  EXPECT_EQ(*p.Find("SMPP - a:1"), (KeyValues{{"userName", "v"}, {"Receive", "Yes"}}));
}

TEST(SmscApply, NewConnectionWithoutSaveRouteAndSameSectionRename) {
  MemoryProfile p;
  p.sections = {{"PELDOR", {{"Modem1", "SMPP - a:1"}}}, {"SMPP - a:1", {{"UserName", "u"}}}};
  std::vector<ListEntry> entries = Load(p);
  // renamed only in case: same section, no copy, nothing swept
  entries[0].name = "smpp - A:1";
  ListEntry added;
  added.display = "SMPP - b:2";
  added.name = "SMPP - b:2";
  added.pending = "\tUserName=x\tPassword=";
  entries.push_back(added);
  ApplyConnections(p, entries);
  EXPECT_EQ(p.Get("smpp - a:1", "UserName"), "u");
  EXPECT_EQ(*p.Find("SMPP - b:2"), (KeyValues{{"UserName", "x"}}));
  EXPECT_EQ(p.Get("PELDOR", "Modem1"), "smpp - A:1");
  EXPECT_EQ(p.Get("PELDOR", "Modem2"), "SMPP - b:2");
}
}  // namespace
