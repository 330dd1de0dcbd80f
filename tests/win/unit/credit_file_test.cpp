// Credit files on disk: the old 4-byte form, charging, "localsystem", a
// busy file, names that must not reach the file system, a second process
// debiting while this one credits, and the statistics files.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/clock.h"
#include "monitor/counter_disk.h"
#include "tests/support/fake_clock.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/process_setup.h"
#include "tests/support/tempdir.h"
#include "tests/support/test_env.h"
#include "users/credit.h"
#include "users/user_files.h"
#include "win/config.h"

namespace {
using namespace tarvex::users;
using tarvex::test::RemoveTree;

std::string Slurp(const std::string& path) {
  std::string out;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "<missing>";
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
  CloseHandle(f);
  return out;
}

void Spit(const std::string& path, const std::string& bytes) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD put = 0;
  WriteFile(f, bytes.data(), (DWORD)bytes.size(), &put, nullptr);
  CloseHandle(f);
}

class CreditFiles : public testing::Test {
 protected:
  void SetUp() override {
    tarvex::test::PrepareOnce();
    tarvex::test::WriteIni("[PELDOR]\r\n");
    RemoveTree(tarvex::UsersDir());
  }
  std::string Ctr(const std::string& user) { return tarvex::UsersDir() + user + "\\SMS.CTR"; }
  void Give(const std::string& user, const std::string& bytes) {
    ASSERT_FALSE(UserDirectory(user).empty());
    Spit(Ctr(user), bytes);
  }
};

TEST_F(CreditFiles, OldFourByteFileIsRewrittenAsEightBytes) {
  Give("ann", std::string("\x19\0\0\0", 4));
  EXPECT_EQ(ReadCredits("ann"), 25000);
  EXPECT_EQ(Slurp(Ctr("ann")).size(), 4u) << "reading never writes";
  EXPECT_EQ(ChargeCredits("ann", -1000, nullptr, false), 26000);
  EXPECT_EQ(Slurp(Ctr("ann")), CreditToBytes(26000));
}

TEST_F(CreditFiles, ChargeBeyondTheBalanceStoresZeroAndSaysSo) {
  Give("bob", CreditToBytes(3000));
  std::string message;
  EXPECT_EQ(ChargeCredits("bob", 5000, &message, false), -2000);
  EXPECT_EQ(message, "Account bob:  credit limit exceeded.");
  EXPECT_EQ(Slurp(Ctr("bob")), CreditToBytes(0));
  // a file of another length read as 0 and is cut to the 8 bytes it now holds
  Give("bob", std::string(10, '\x01'));
  EXPECT_EQ(ChargeCredits("bob", -7000, nullptr, false), 7000);
  EXPECT_EQ(Slurp(Ctr("bob")), CreditToBytes(7000));
}

TEST_F(CreditFiles, UnlimitedUsersAreNeverTouched) {
  for (const char* user : {"localsystem", "LocalSystem", "nofile"}) {
    std::string message = "unchanged";
    EXPECT_EQ(ChargeCredits(user, 5000, &message, false), 1000000) << user;
    EXPECT_EQ(message, "unchanged");
    EXPECT_EQ(Slurp(Ctr(user)), "<missing>") << user;
  }
  Give("localsystem", CreditToBytes(1));  // even with a file
  EXPECT_EQ(ChargeCredits("localsystem", 5, nullptr, false), 1000000);
  EXPECT_EQ(Slurp(Ctr("localsystem")), CreditToBytes(1));
}

TEST_F(CreditFiles, CreateResetAndDelete) {
  ASSERT_TRUE(EnsureCreditFile("cat"));
  EXPECT_EQ(Slurp(Ctr("cat")), "");
  EXPECT_EQ(ReadCredits("cat"), 0);
  EXPECT_EQ(ChargeCredits("cat", -2500, nullptr, false), 2500);
  ASSERT_TRUE(EnsureCreditFile("cat"));  // an existing file keeps its balance
  EXPECT_EQ(ReadCredits("cat"), 2500);
  ASSERT_TRUE(ResetCreditFile("cat"));
  EXPECT_EQ(Slurp(Ctr("cat")), "");
  ASSERT_TRUE(DeleteCreditFile("cat"));
  EXPECT_FALSE(CreditFileExists("cat"));
  EXPECT_EQ(ReadCredits("cat"), 1000000);
  ASSERT_TRUE(ResetCreditFile("dan"));  // suspending a user without a file
  EXPECT_EQ(Slurp(Ctr("dan")), "");
}

TEST_F(CreditFiles, ABusyFileIsWaitedForAMinuteAndLeftAlone) {
  Give("eve", CreditToBytes(9000));
  HANDLE busy = CreateFileA(Ctr("eve").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(busy, INVALID_HANDLE_VALUE);
  tarvex::FakeClock clock;
  tarvex::SetClock(&clock);
  EXPECT_EQ(ChargeCredits("eve", 1000, nullptr, false), 1000000);
  EXPECT_EQ(clock.slept_, 60000u);
  tarvex::SetClock(nullptr);
  CloseHandle(busy);
  EXPECT_EQ(Slurp(Ctr("eve")), CreditToBytes(9000));
}

TEST_F(CreditFiles, NamesOutsideTheUsersDirectoryNeverReachTheDisk) {
  std::string outside = tarvex::ProgramDataDir() + "SMS.CTR";
  Spit(outside, CreditToBytes(5000));
  for (const char* name : {"..", "..\\x", "a/b", "C:\\x", "dot.", "CON", "nul.txt", ""}) {
    EXPECT_EQ(UserDirectory(name), "") << name;
    EXPECT_FALSE(CreditFileExists(name)) << name;
    EXPECT_FALSE(EnsureCreditFile(name)) << name;
    EXPECT_FALSE(ResetCreditFile(name)) << name;
    EXPECT_EQ(ChargeCredits(name, 1000, nullptr, false), 1000000) << name;
    EXPECT_EQ(ReadQuota(name), QuotaCounts{}) << name;
  }
  EXPECT_EQ(Slurp(outside), CreditToBytes(5000));
  EXPECT_EQ(GetFileAttributesA((tarvex::ProgramDataDir() + "x").c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileA(outside.c_str());
}

// Starts the debiting helper from this test's private directory.
HANDLE StartCharger(const std::string& user, int count, long long amount) {
  std::string exe = tarvex::test::ProgramDirForTests() + "CREDITCHARGER.EXE";
  CopyFileA((tarvex::test::OriginBinDir() + "fixtures\\creditcharger\\CREDITCHARGER.EXE").c_str(), exe.c_str(), FALSE);
  std::string cmd = "\"" + exe + "\" \"" + tarvex::App().iniPath + "\" " + user + " " + std::to_string(count) + " " +
                    std::to_string(amount);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      tarvex::test::ProgramDirForTests().c_str(), &si, &pi))
    return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

TEST_F(CreditFiles, AConcurrentDebitIsNeverLost) {
  const int rounds = 300;
  Give("fay", CreditToBytes(5000000));
  HANDLE debits = StartCharger("fay", rounds, 7);
  ASSERT_NE(debits, nullptr);
  for (int i = 0; i < rounds; ++i) ChargeCredits("fay", -1000, nullptr, false);
  ASSERT_EQ(WaitForSingleObject(debits, 120000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(debits, &code);
  CloseHandle(debits);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(ReadCredits("fay"), 5000000 + rounds * 1000 - rounds * 7);

  // suspending while the helper debits leaves a zero balance, never a lost reset
  HANDLE more = StartCharger("fay", rounds, 3);
  ASSERT_NE(more, nullptr);
  Sleep(20);
  ASSERT_TRUE(ResetCreditFile("fay"));
  ASSERT_EQ(WaitForSingleObject(more, 120000), WAIT_OBJECT_0);
  CloseHandle(more);
  EXPECT_EQ(ReadCredits("fay"), 0);
}

TEST_F(CreditFiles, StatisticsOfAUserAndOfAConnection) {
  int year = tarvex::monitor::LocalCounterDate().year;
  std::string counts(1464, '\0');
  counts[4] = 3;  // 2 January
  ASSERT_FALSE(UserDirectory("gus").empty());
  Spit(tarvex::UsersDir() + "gus\\" + std::to_string(year) + ".QTA", counts);
  Spit(tarvex::UsersDir() + "gus\\1999.QTA", counts);
  std::string y = std::to_string(year);
  EXPECT_EQ(UserStatsLines("gus"),
            (std::vector<std::string>{"January 2, " + y + "\t3 messages", "   TOTAL - January " + y + "\t3 messages"}));
  std::string dir = tarvex::PrivateDataDir();
  Spit(dir + "SMPP - host-2775-" + y + ".CTR", std::string(8, '\0') + "\x05");
  EXPECT_EQ(ConnectionStatsLines("SMPP - host:2775"),
            (std::vector<std::string>{"January 3, " + y + "\t5 messages", "   TOTAL - January " + y + "\t5 messages"}));
  DeleteFileA((dir + "SMPP - host-2775-" + y + ".CTR").c_str());
}
}  // namespace
