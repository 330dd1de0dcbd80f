// Apply into a real PELDOR.INI through the private-profile functions: lines
// the profile functions do not treat as keys, keys other writers put into
// section PELDOR, and a file that cannot be written.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/ini.h"
#include "smsc/connection_list.h"
#include "smsc/ini_profile_store.h"
#include "tests/support/tempdir.h"
#include "tests/support/unwritable_file.h"

namespace {
using namespace tarvex::smsc;
using tarvex::KeyValues;
using tarvex::test::TempDir;

std::vector<ListEntry> Load(const std::string& ini) {
  std::vector<ListEntry> out;
  for (const std::string& n :
       LoadListNames([&](unsigned j) { return tarvex::IniRead(ini, kGlobalSection, ListKey(j).c_str()); }))
    out.push_back(SavedEntry(n, n));
  return out;
}

// Another writer of the file that strikes right after Apply read section PELDOR.
class InterruptedStore : public IniProfileStore {
 public:
  using IniProfileStore::IniProfileStore;
  KeyValues ReadSection(const std::string& section) override {
    KeyValues r = IniProfileStore::ReadSection(section);
    if (section == kGlobalSection && !struck_) {
      struck_ = true;
      tarvex::IniWrite(FileName(), kGlobalSection, "ConfigurationUpdateTriggerRestart", "20261213061500");
    }
    return r;
  }

 private:
  bool struck_ = false;
};

TEST(SmscApplyFile, CommentsAndLinesWithoutEqualsStayAsTheyWere) {
  TempDir dir;
  const std::string ini = dir.File("PELDOR.INI");
  dir.Write("PELDOR.INI",
            "[PELDOR]\r\nModem1=SMPP - a:1\r\nModem2=SMPP - b:1\r\n"
            "[SMPP - a:1]\r\n; the link to the test SMSC\r\nUserName=u\r\nfree text line\r\nPassword=p\r\n"
            "[SMPP - b:1]\r\n;note=kept as a comment\r\nUserName=b\r\nno equals here\r\n");
  std::vector<ListEntry> entries = Load(ini);
  ASSERT_EQ(entries.size(), 2u);
  entries[0].pending = "\tUserName=v\tPassword=" + entries[0].pending;
  entries[1].name = "SMPP - c:1";  // renamed: the copy carries only the key=value lines
  InterruptedStore store(ini);
  ApplyError error;
  ApplyConnections(store, entries, &error);
  EXPECT_FALSE(error.failed);
  std::string text = dir.Read("PELDOR.INI");
  EXPECT_NE(text.find("; the link to the test SMSC\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("free text line\r\n"), std::string::npos) << text;
  EXPECT_EQ(tarvex::IniRead(ini, "SMPP - a:1", "UserName"), "v");
  EXPECT_EQ(tarvex::IniRead(ini, "SMPP - a:1", "Password", "none"), "none");
  EXPECT_EQ(tarvex::IniRead(ini, "SMPP - c:1", "UserName"), "b");
  EXPECT_EQ(text.find("no equals here"), std::string::npos) << text;
  EXPECT_EQ(text.find("[SMPP - b:1]"), std::string::npos) << text;
  // the key written between Apply's read and its writes is still there
  EXPECT_EQ(tarvex::IniRead(ini, "PELDOR", "ConfigurationUpdateTriggerRestart"), "20261213061500");
  EXPECT_EQ(tarvex::IniRead(ini, "PELDOR", "Modem2"), "SMPP - c:1");
}

TEST(SmscApplyFile, AReadOnlyFileIsLeftAsItWasAndTheFailureNamed) {
  TempDir dir;
  const std::string ini = dir.File("PELDOR.INI");
  const std::string before =
      "[PELDOR]\r\nModem1=SMPP - a:1\r\nModem2=COM1:\r\n[SMPP - a:1]\r\nUserName=u\r\n[Modem - COM1:]\r\nPIN=1\r\n";
  dir.Write("PELDOR.INI", before);
  std::vector<ListEntry> entries = Load(ini);
  entries[0].name = "SMPP - b:1";
  entries[0].pending = "\tPassword=x" + entries[0].pending;
  entries.pop_back();
  tarvex::test::UnwritableFile lock(ini);
  ASSERT_TRUE(lock.held());
  IniProfileStore store(ini);
  ApplyError error;
  std::vector<ListEntry> after = ApplyConnections(store, entries, &error);
  lock.Release();
  EXPECT_TRUE(error.failed);
  EXPECT_FALSE(error.settingsWritten);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].Text(), entries[0].Text());
  EXPECT_EQ(dir.Read("PELDOR.INI"), before);
  EXPECT_NE(ApplyFailureText(store.FileName()).find(ini), std::string::npos);
}
}  // namespace
