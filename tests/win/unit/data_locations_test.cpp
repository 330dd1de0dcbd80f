// The shared directories: override keys, defaults, which ones are created.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "contracts/userstore.h"
#include "tests/support/tempdir.h"
#include "tests/support/test_env.h"
#include "win/config.h"
#include "win/ini.h"

namespace {
using tarvex::App;

bool IsDir(const std::string& p) {
  DWORD a = GetFileAttributesA(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

class DataLocations : public testing::Test {
 protected:
  void SetUp() override {
    data_ = tarvex::test::ProgramDirForTests();
    App().iniPath = data_ + "PELDOR.INI";
    DeleteFileA(App().iniPath.c_str());
    WritePrivateProfileStringA("PELDOR", "Created", "Yes", App().iniPath.c_str());
    SMSIniSetFilename(App().iniPath.c_str());
  }
  void TearDown() override {
    DeleteFileA(App().iniPath.c_str());
    SMSIniSetFilename(nullptr);
  }
  void Set(const char* key, const std::string& value) { tarvex::IniWrite(App().iniPath, "PELDOR", key, value); }
  std::string data_;
  tarvex::test::TempDir tmp_;
};

TEST_F(DataLocations, ProgramDataIsTheProgramsDirectoryWithoutASharedConfiguration) {
  EXPECT_EQ(tarvex::ProgramDataDir(), data_);
}

TEST_F(DataLocations, QueueOverrideGetsABackslashAndIsNotCreated) {
  for (const std::string& value : {tmp_.File("qa"), tmp_.File("qb") + "\\"}) {
    Set("QDir", value);
    std::string expect = value.back() == '\\' ? value : value + "\\";
    EXPECT_EQ(tarvex::QueueDir(), expect);
    EXPECT_FALSE(IsDir(expect)) << expect;
  }
}

TEST_F(DataLocations, DefaultQueueIsCreated) {
  RemoveDirectoryA((data_ + "Q").c_str());
  EXPECT_EQ(tarvex::QueueDir(), data_ + "Q\\");
  EXPECT_TRUE(IsDir(data_ + "Q"));
}

TEST_F(DataLocations, ConnectionQueueReplacesSeparatorsWithHyphens) {
  Set("QDir", tmp_.path());
  struct Case {
    const char* section;
    const char* sub;
  } cases[] = {{"SMPP - smsc.example.com:2775", "SMPP - smsc.example.com-2775"}, {"HTTP - a/b\\c", "HTTP - a-b-c"}};
  for (const Case& c : cases) {
    std::string dir = tarvex::ConnectionQueueDir(c.section);
    EXPECT_EQ(dir, tmp_.path() + c.sub + "\\");
    EXPECT_TRUE(IsDir(dir)) << dir;
  }
}

TEST_F(DataLocations, ConnectionQueueFallsBackToTheQueueWhenItCannotBeMade) {
  std::string q = tmp_.File("missing\\deeper\\");
  Set("QDir", q);
  EXPECT_EQ(tarvex::ConnectionQueueDir("SMPP - h:1"), q);
}

TEST_F(DataLocations, UsersDirectory) {
  RemoveDirectoryA((data_ + "USERS").c_str());
  EXPECT_EQ(tarvex::UsersDir(), data_ + "USERS\\");
  EXPECT_TRUE(IsDir(data_ + "USERS"));
  Set("UsersDir", tmp_.File("accounts"));
  EXPECT_EQ(tarvex::UsersDir(), tmp_.File("accounts\\"));
  EXPECT_FALSE(IsDir(tmp_.File("accounts")));
}

TEST_F(DataLocations, ReceivedSmsDirectoryIsReadThroughTheLibrary) {
  EXPECT_EQ(tarvex::SmsInDir(), data_ + "SMS-IN\\");
  EXPECT_FALSE(IsDir(data_ + "SMS-IN"));
  Set("SmsInDir", "D:\\Inbox");
  EXPECT_EQ(tarvex::SmsInDir(), "D:\\Inbox\\");
  // the library reads the file it was given, not the one the program uses
  SMSIniSetFilename(tmp_.File("other.ini").c_str());
  EXPECT_EQ(tarvex::SmsInDir(), data_ + "SMS-IN\\");
}

TEST_F(DataLocations, MmsAndPhpDirectories) {
  RemoveDirectoryA((data_ + "MMS-IN").c_str());
  EXPECT_EQ(tarvex::MmsInDir(), data_ + "MMS-IN\\");
  EXPECT_TRUE(IsDir(data_ + "MMS-IN"));
  EXPECT_EQ(tarvex::PhpDir(), data_ + "PHP\\");
  Set("PHPDir", "C:\\php");
  EXPECT_EQ(tarvex::PhpDir(), "C:\\php\\");
}

TEST_F(DataLocations, UserDirectoryIsCreatedUnderTheUsersDirectory) {
  Set("UsersDir", tmp_.path());
  EXPECT_EQ(tarvex::UserDir("alice"), tmp_.File("alice\\"));
  EXPECT_TRUE(IsDir(tmp_.File("alice")));
}
}  // namespace
