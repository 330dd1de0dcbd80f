#include "base/datadirs.h"

#include <gtest/gtest.h>

#include <set>

namespace {
using namespace tarvex;

TEST(ProgramDataDir, AllUsersProfileWhenIniIsThere) {
  std::set<std::string> files = {"C:\\ProgramData\\TarvexSMS\\PELDOR.INI"};
  auto exists = [&](const std::string& p) { return files.count(p) > 0; };
  EXPECT_EQ(ProgramDataDirRule(true, "C:\\ProgramData", exists, "C:\\Program Files\\Tarvex\\CFG.EXE"),
            "C:\\ProgramData\\TarvexSMS\\");
  EXPECT_EQ(ProgramDataDirRule(true, "C:\\ProgramData\\", exists, "C:\\Program Files\\Tarvex\\CFG.EXE"),
            "C:\\ProgramData\\TarvexSMS\\");
}

TEST(ProgramDataDir, FallsBackToExecutableDirectory) {
  auto none = [](const std::string&) { return false; };
  auto all = [](const std::string&) { return true; };
  const char* exe = "C:\\Program Files\\Tarvex\\CFG.EXE";
  EXPECT_EQ(ProgramDataDirRule(true, "C:\\ProgramData", none, exe), "C:\\Program Files\\Tarvex\\");
  EXPECT_EQ(ProgramDataDirRule(false, "C:\\ProgramData", all, exe), "C:\\Program Files\\Tarvex\\");
  EXPECT_EQ(ProgramDataDirRule(true, "", all, exe), "C:\\Program Files\\Tarvex\\");
}

TEST(ProgramDataDir, SlashEndedProfileGetsNoSecondSeparator) {
  std::string asked;
  auto spy = [&](const std::string& p) { asked = p; return true; };
  EXPECT_EQ(ProgramDataDirRule(true, "D:/data/", spy, "C:\\x\\a.exe"), "D:/data/TarvexSMS\\");
  EXPECT_EQ(asked, "D:/data/TarvexSMS\\PELDOR.INI");
}

TEST(OverrideDir, ValueOrDefaultWithBackslash) {
  EXPECT_EQ(DirFromOverride("", "C:\\data\\Q"), "C:\\data\\Q\\");
  EXPECT_EQ(DirFromOverride("D:\\queue", "C:\\data\\Q"), "D:\\queue\\");
  EXPECT_EQ(DirFromOverride("D:\\queue\\", "C:\\data\\Q"), "D:\\queue\\");
  EXPECT_EQ(DirFromOverride("", "C:\\data\\SMS-IN\\"), "C:\\data\\SMS-IN\\");
}

TEST(QueueSubdir, SeparatorsBecomeHyphens) {
  EXPECT_EQ(QueueSubdirName("SMPP - smsc.example.com:2775"), "SMPP - smsc.example.com-2775");
  EXPECT_EQ(QueueSubdirName("HTTP - a/b\\c:1"), "HTTP - a-b-c-1");
  EXPECT_EQ(QueueSubdirName("Modem [2]"), "Modem [2]");
}

TEST(DirectoryOf, UpToLastBackslash) {
  EXPECT_EQ(DirectoryOf("C:\\a\\b\\c.exe"), "C:\\a\\b\\");
  EXPECT_EQ(DirectoryOf("c.exe"), "");
}
}  // namespace
