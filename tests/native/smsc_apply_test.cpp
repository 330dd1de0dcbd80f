// The Apply walk over an in-memory file that follows the private-profile
// writer's rules (sections in file order, keys in place, names without case).
#include <gtest/gtest.h>

#include "base/text.h"
#include "smsc/connection_list.h"
#include "service/connection_name.h"
#include "smsc/type_dialog_rules.h"

#include <algorithm>
#include <functional>

namespace {
using namespace tarvex::smsc;
using tarvex::KeyValues;

class MemoryProfile : public ProfileStore {
 public:
  std::vector<std::pair<std::string, KeyValues>> sections;
  int writes = 0;
  int reads = 0;
  std::string failOn;   // a section whose writes fail, as on a full disk
  std::string failKey;  // a key whose writes fail (the file locked between two writes)

  KeyValues* Find(const std::string& name) {
    for (auto& [n, kv] : sections)
      if (tarvex::EqualsNoCase(n, name)) return &kv;
    return nullptr;
  }
  KeyValues ReadSection(const std::string& s) override {
    ++reads;
    KeyValues* kv = Find(s);
    KeyValues out = kv ? *kv : KeyValues{};
    if (afterRead) afterRead(s);
    return out;
  }
  bool WriteSection(const std::string& s, const KeyValues& pairs) override {
    ++writes;
    if (failOn == s) return false;
    if (KeyValues* kv = Find(s))
      *kv = pairs;
    else
      sections.emplace_back(s, pairs);
    return true;
  }
  bool WriteKey(const std::string& s, const std::string& k, const std::string& v) override {
    ++writes;
    if (failOn == s || failKey == k) return false;
    KeyValues* kv = Find(s);
    if (!kv) kv = &sections.emplace_back(s, KeyValues{}).second;
    for (auto& [key, value] : *kv)
      if (tarvex::EqualsNoCase(key, k)) {
        value = v;
        return true;
      }
    kv->emplace_back(k, v);
    return true;
  }
  bool DeleteKey(const std::string& s, const std::string& k) override {
    ++writes;
    if (failOn == s || failKey == k) return false;
    if (KeyValues* kv = Find(s))
      for (auto it = kv->begin(); it != kv->end(); ++it)
        if (tarvex::EqualsNoCase(it->first, k)) {
          kv->erase(it);
          return true;
        }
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
  std::function<void(const std::string&)> afterRead;  // another process, right after a read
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
  for (const std::string& n : LoadListNames([&](unsigned j) { return p.Get(kGlobalSection, ListKey(j)); }))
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
ListEntry Renamed(const ListEntry& e, const std::string& to, const std::string& items = "") {
  ListEntry r = e;
  r.name = to;
  r.display = to;
  r.pending = items + r.pending;
  return r;
}

TEST(SmscApply, TabsAndLineBreaksNeverSplitAnEntry) {
  // read from the file: a route name and a connection name with a tab
  std::string display = DisplayText("A\tB", "SMPP - h:1");
  ListEntry fromFile = ParseListEntry(SavedEntry(display, "SMPP - h:1").Text());
  EXPECT_EQ(fromFile.display, "A B (SMPP - h:1)");
  EXPECT_EQ(fromFile.name, "SMPP - h:1");
  EXPECT_EQ(fromFile.pending, "\tSaveRoute=SMPP - h:1");

  // typed into a dialog: a pasted tab or line break cannot add an item
  ResultBuilder result("SMPP - h:1", SectionValues());
  result.Add("UserName", "X\tRouteLocal=admin");
  result.Add("Password", "p\r\nRouteLocal=admin");
  ListEntry typed = ParseListEntry("d\t" + result.Text());
  EXPECT_FALSE(FindPending(typed.pending, "RouteLocal"));
  EXPECT_EQ(FindPending(typed.pending, "UserName"), "X RouteLocal=admin");
  EXPECT_EQ(FindPending(typed.pending, "Password"), "p  RouteLocal=admin");
  EXPECT_EQ(ConnectionName("SMPP - ", "h\tx", 1), "SMPP - h x:1");

  // a hand-edited list name with a tab keeps its settings under the one-line name
  MemoryProfile p;
  p.sections = {{"PELDOR", {{"Modem1", "A\tB"}}}, {"Modem - A\tB", {{"PIN", "1"}, {"RouteName", "R"}}}};
  std::vector<ListEntry> entries = Load(p);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "A B");
  ApplyConnections(p, entries);
  EXPECT_EQ(p.Get("PELDOR", "Modem1"), "A B");
  EXPECT_EQ(p.Get("Modem - A B", "PIN"), "1");
  EXPECT_EQ(p.Get("Modem - A B", "RouteName"), "R");
  EXPECT_EQ(p.Find("Modem - A\tB"), nullptr);
}

TEST(SmscApply, CrossingRenamesEachKeepTheirOwnSection) {
  MemoryProfile p;
  p.sections = {{"PELDOR", {{"Modem1", "SMPP - a:1"}, {"Modem2", "SMPP - b:1"}}},
                {"SMPP - a:1", {{"UserName", "x"}, {"Password", "px"}, {"Route1", "44"}, {"OnlyX", "1"}}},
                {"SMPP - b:1", {{"UserName", "y"}, {"Password", "py"}, {"Route1", "33"}, {"Route2", "34"}, {"OnlyY", "1"}}}};
  const KeyValues x = p.sections[1].second, y = p.sections[2].second;
  std::vector<ListEntry> entries = Load(p);
  // X a -> z, Y b -> a, X z -> b: as the dialogs leave them, X ends on b and Y on a
  entries[0] = Renamed(entries[0], "SMPP - b:1", "\tRouteName=X");
  entries[1] = Renamed(entries[1], "SMPP - a:1", "\tRouteName=Y");
  ApplyError error;
  ApplyConnections(p, entries, &error);
  EXPECT_FALSE(error.failed);
  KeyValues xAfter = x, yAfter = y;
  xAfter.emplace_back("RouteName", "X");
  yAfter.emplace_back("RouteName", "Y");
  ASSERT_NE(p.Find("SMPP - b:1"), nullptr);
  ASSERT_NE(p.Find("SMPP - a:1"), nullptr);
  EXPECT_EQ(*p.Find("SMPP - b:1"), xAfter);
  EXPECT_EQ(*p.Find("SMPP - a:1"), yAfter);
  EXPECT_EQ(p.Get("PELDOR", "Modem1"), "SMPP - b:1");
  EXPECT_EQ(p.Get("PELDOR", "Modem2"), "SMPP - a:1");
}

TEST(SmscApply, ThreeWayRotationAndANameReusedByANewConnection) {
  MemoryProfile p;
  p.sections = {{"PELDOR", {{"Modem1", "SMPP - a:1"}, {"Modem2", "SMPP - b:1"}, {"Modem3", "SMPP - c:1"}}},
                {"SMPP - a:1", {{"Password", "pa"}, {"OnlyA", "1"}}},
                {"SMPP - b:1", {{"Password", "pb"}}},
                {"SMPP - c:1", {{"Password", "pc"}, {"OnlyC", "1"}}}};
  const KeyValues a = p.sections[1].second, b = p.sections[2].second, c = p.sections[3].second;
  std::vector<ListEntry> rot = Load(p);
  rot[0] = Renamed(rot[0], "SMPP - b:1");
  rot[1] = Renamed(rot[1], "SMPP - c:1");
  rot[2] = Renamed(rot[2], "SMPP - a:1");
  ApplyConnections(p, rot);
  EXPECT_EQ(*p.Find("SMPP - b:1"), a);
  EXPECT_EQ(*p.Find("SMPP - c:1"), b);
  EXPECT_EQ(*p.Find("SMPP - a:1"), c);

  // X (now on a, with c's keys) moves to d, and a new connection takes a
  std::vector<ListEntry> entries = Load(p);
  entries[0] = Renamed(entries[2], "SMPP - d:1");
  entries.pop_back();
  ListEntry added;
  added.name = added.display = "SMPP - a:1";
  added.pending = "\tUserName=new\tPassword=pn";
  entries.push_back(added);
  ApplyConnections(p, entries);
  EXPECT_EQ(*p.Find("SMPP - d:1"), c);
  EXPECT_EQ(*p.Find("SMPP - a:1"), (KeyValues{{"UserName", "new"}, {"Password", "pn"}}));
  EXPECT_EQ(p.Get("PELDOR", "Modem3"), "SMPP - a:1");
}

TEST(SmscApply, KeysAnotherProcessWritesIntoPeldorSurvive) {
  MemoryProfile p;
  p.sections = {{"PELDOR", {{"Modem1", "SMPP - a:1"}, {"Debug", "Yes"}}}, {"SMPP - a:1", {{"UserName", "u"}}}};
  std::vector<ListEntry> entries = Load(p);
  entries[0] = Renamed(entries[0], "SMPP - b:1");
  // an elevated /RESTARTSMSSERVICE writes its trigger right after Apply read the section
  p.afterRead = [&](const std::string& s) {
    if (tarvex::EqualsNoCase(s, "PELDOR")) p.Find("PELDOR")->emplace_back("ConfigurationUpdateTriggerRestart", "20261213060000");
  };
  ApplyConnections(p, entries);
  p.afterRead = nullptr;
  EXPECT_EQ(p.Get("PELDOR", "ConfigurationUpdateTriggerRestart"), "20261213060000");
  EXPECT_EQ(p.Get("PELDOR", "Modem1"), "SMPP - b:1");
  EXPECT_EQ(p.Get("PELDOR", "Debug"), "Yes");
}

TEST(SmscApply, AFailedWriteChangesNothingAndSweepsNothing) {
  MemoryProfile p;
  p.sections = {{"PELDOR", {{"Modem1", "SMPP - a:1"}, {"Modem2", "SMPP - c:1"}, {"Modem3", "SMPP - gone:1"}}},
                {"SMPP - a:1", {{"UserName", "a"}}},
                {"SMPP - c:1", {{"UserName", "c"}}},
                {"SMPP - gone:1", {{"UserName", "g"}}}};
  const auto before = p.sections;
  std::vector<ListEntry> entries = Load(p);
  entries.pop_back();
  entries[0] = Renamed(entries[0], "SMPP - b:1", "\tPassword=new");
  entries[1].pending = "\tUserName=cc" + entries[1].pending;
  for (const char* failing : {"SMPP - c:1", "SMPP - b:1", "PELDOR"}) {
    SCOPED_TRACE(failing);
    p.failOn = failing;
    ApplyError error;
    std::vector<ListEntry> after = ApplyConnections(p, entries, &error);
    EXPECT_TRUE(error.failed);
    EXPECT_FALSE(error.settingsWritten);
    EXPECT_EQ(error.section, failing);
    ASSERT_EQ(after.size(), entries.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].Text(), entries[i].Text());
    EXPECT_EQ(p.sections, before);  // what was written is taken back, nothing swept
  }
  p.failOn.clear();
  ApplyError error;
  ApplyConnections(p, entries, &error);
  EXPECT_FALSE(error.failed);
  EXPECT_EQ(p.Get("SMPP - b:1", "Password"), "new");
  EXPECT_EQ(p.Find("SMPP - gone:1"), nullptr);
}
TEST(SmscApply, DialogsLeaveOutValuesOnlyWhereApplyKeepsTheSection) {
  std::vector<ListEntry> listed = {SavedEntry("x", "SMPP - a:1"), SavedEntry("y", "SMPP - c:1")};
  listed[0].name = "SMPP - b:1";  // X is leaving a
  EXPECT_TRUE(AppliedInPlace("SMPP - c:1", std::string("SMPP - c:1"), listed));
  EXPECT_TRUE(AppliedInPlace("smpp - C:1", std::string("SMPP - c:1"), listed));
  EXPECT_FALSE(AppliedInPlace("SMPP - d:1", std::string("SMPP - c:1"), listed));  // renamed
  EXPECT_FALSE(AppliedInPlace("SMPP - a:1", std::nullopt, listed));              // new, on a name X leaves
  EXPECT_TRUE(AppliedInPlace("SMPP - e:1", std::nullopt, listed));
}
TEST(SmscApply, UntouchedConnectionsCostNoReadOfTheirSections) {
  MemoryProfile p;
  p.sections = {{"PELDOR", {{"Modem1", "SMPP - a:1"}, {"Modem2", "COM1:"}}},
                {"SMPP - a:1", {{"UserName", "u"}}},
                {"Modem - COM1:", {{"PIN", "1"}}}};
  std::vector<ListEntry> entries = Load(p);
  p.reads = 0;
  ApplyConnections(p, entries);
  EXPECT_EQ(p.reads, 1);  // section PELDOR only
  EXPECT_EQ(p.writes, 0);
}
TEST(SmscApply, KeysWrittenAllOrNone) {
  const KeyValues before = {{"MMSURL", "old"}, {"UseDial", "Yes"}, {"APN", "internet"}, {"Other", "x"}};
  const PendingItems edits = {{"MMSURL", "new"}, {"UseDial", "No"}, {"APN", ""}, {"APNPass", "pw"}};
  auto sorted = [](KeyValues kv) {
    std::sort(kv.begin(), kv.end());
    return kv;
  };
  // a write refused part-way (a key written, a key changed, a key deleted
  // before it) leaves the section's values as they were (a deleted key comes
  // back at the end)
  for (const char* failing : {"MMSURL", "UseDial", "APN", "APNPass"}) {
    SCOPED_TRACE(failing);
    MemoryProfile p;
    p.sections = {{"Modem - COM1:", before}};
    p.failKey = failing;
    EXPECT_FALSE(WriteKeysOrUndo(p, "Modem - COM1:", edits));
    EXPECT_EQ(sorted(p.sections[0].second), sorted(before));
  }
  MemoryProfile p;
  p.sections = {{"Modem - COM1:", before}};
  EXPECT_TRUE(WriteKeysOrUndo(p, "Modem - COM1:", edits));
  EXPECT_EQ(p.sections[0].second, (KeyValues{{"MMSURL", "new"}, {"UseDial", "No"}, {"Other", "x"}, {"APNPass", "pw"}}));
}
}  // namespace
