// The account store survives a writer killed at any moment: a helper process
// adds users one by one (folding its journal into a store of 50,000 users on
// the way) and is killed after a random time. Every time, the store must
// open and hold exactly the users added before the kill, each one whole.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "contracts/userstore.h"
#include "dlls/userstore/core/user_store_image.h"
#include "tests/support/test_env.h"

namespace {
std::string UsersDirectory() { return tarvex::test::ProgramDirForTests() + "USERS\\"; }

void Spit(const std::string& path, const std::string& bytes) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD put = 0;
  WriteFile(f, bytes.data(), (DWORD)bytes.size(), &put, nullptr);
  CloseHandle(f);
}

std::string Record(const std::string& name, const std::string& fullName) {
  std::string r(USER_RECORD_SIZE, '\0');
  r.replace(0, name.size(), name);
  r.replace(102, fullName.size(), fullName);
  return r;
}

bool Exists(const std::string& pattern) {
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA(pattern.c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

HANDLE StartAdder(const std::string& prefix, int count) {
  std::string exe = tarvex::test::ProgramDirForTests() + "USERADDER.EXE";
  CopyFileA((tarvex::test::OriginBinDir() + "fixtures\\useradder\\USERADDER.EXE").c_str(), exe.c_str(), FALSE);
  std::string cmd = "\"" + exe + "\" " + prefix + " " + std::to_string(count);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      tarvex::test::ProgramDirForTests().c_str(), &si, &pi))
    return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

TEST(UserStoreKill, AWriterKilledAtAnyPointLeavesTheOldStateOrTheNew) {
  std::string dir = UsersDirectory();
  CreateDirectoryA(dir.c_str(), nullptr);
  DeleteFileA((dir + "USERSTORE.JNL").c_str());
  tarvex::users::Records base;
  char name[16];
  for (int i = 0; i < 50000; ++i) {
    snprintf(name, sizeof name, "base%05d", i);
    base.Add(Record(name, "base user").data());
  }
  Spit(dir + "USERSTORE.DAT", tarvex::users::Serialise(base, 1));

  std::mt19937 rng(std::random_device{}());
  size_t expected = base.Count();
  int killedDuringFold = 0;
  const int rounds = 12;
  for (int round = 0; round < rounds; ++round) {
    std::string prefix = "k" + std::to_string(round) + "_";
    const int count = 700;  // beyond one fold
    HANDLE adder = StartAdder(prefix, count);
    ASSERT_NE(adder, nullptr);
    // odd rounds aim at a fold: the kill follows soon after its file appears
    std::string foldFiles = dir + "USERSTORE." + std::to_string(GetProcessId(adder)) + ".*.NEW";
    DWORD wait = 20 + rng() % 3500;
    if (round % 2) {
      DWORD start = GetTickCount();
      while (!Exists(foldFiles) && GetTickCount() - start < 10000 && WaitForSingleObject(adder, 1) == WAIT_TIMEOUT) {
      }
      wait = rng() % 40;
    }
    bool ended = WaitForSingleObject(adder, wait) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(adder, 9);
    WaitForSingleObject(adder, 30000);
    CloseHandle(adder);
    if (Exists(foldFiles)) ++killedDuringFold;

    HANDLE h = nullptr;
    ASSERT_TRUE(SMSOpenUserFile(&h, GENERIC_READ)) << "round " << round << " after " << wait << " ms";
    int total = SMSGetRecordCount(h);
    std::set<int> added;
    char rec[USER_RECORD_SIZE];
    for (int i = 0; SMSGetUserRecord(h, i, rec); ++i) {
      std::string name = rec;
      if (name.rfind(prefix, 0) != 0) continue;
      added.insert(std::stoi(name.substr(prefix.size())));
      EXPECT_STREQ(rec + 102, ("Added by " + prefix).c_str()) << name;
    }
    SMSCloseUserFile(h);
    // the users added before the kill, in the order they were added: none missing, none torn
    int m = (int)added.size();
    EXPECT_TRUE(added.empty() || (*added.begin() == 0 && *added.rbegin() == m - 1))
        << "round " << round << ": " << m << " users, the last " << (added.empty() ? -1 : *added.rbegin());
    if (ended) {
      EXPECT_EQ(m, count);
    }
    expected += (size_t)m;
    printf("  round %d: %d users added%s\n", round, m, ended ? " (ended before the kill)" : "");
    EXPECT_EQ((size_t)total, expected) << "round " << round;
  }
  printf("  %d of %d kills hit a fold in the making\n", killedDuringFold, rounds);
  EXPECT_GE(killedDuringFold, 1) << "no kill hit a fold: the test did not try what it is for";
  // the next writer that folds clears what the killed ones left half made
  HANDLE last = StartAdder("last_", 600);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(WaitForSingleObject(last, 120000), WAIT_OBJECT_0);
  CloseHandle(last);
  EXPECT_FALSE(Exists(dir + "USERSTORE.*.NEW"));
  EXPECT_FALSE(Exists(dir + "USERSTORE.*.TMP"));
}
}  // namespace
