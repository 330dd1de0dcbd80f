#include "tests/support/user_accounts.h"

#include <windows.h>

#include "contracts/userstore.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/process_setup.h"
#include "tests/support/tempdir.h"
#include "win/config.h"

namespace tarvex::test {
namespace {
struct Store {
  HANDLE h = nullptr;
  explicit Store(DWORD access) { SMSOpenUserFile(&h, access); }
  ~Store() {
    if (h) SMSCloseUserFile(h);
  }
};
}  // namespace

void FreshUsers(const std::string& ini) {
  PrepareOnce();
  WriteIni(ini);
  RemoveTree(UsersDir());
  CreateDirectoryA(UsersDir().c_str(), nullptr);
}

bool AddRawAccount(const std::string& bytes) {
  Store s(GENERIC_READ | GENERIC_WRITE);
  return s.h && bytes.size() == USER_RECORD_SIZE && SMSAddUser(s.h, bytes.data());
}

bool AddAccount(const Account& a) { return AddRawAccount(users::EncodeUserRecord(a.record)); }

std::vector<std::string> StoredNames() {
  Store s(GENERIC_READ);
  std::vector<std::string> names;
  char rec[USER_RECORD_SIZE];
  for (int i = 0; s.h && SMSGetUserRecord(s.h, i, rec); ++i) names.push_back(rec);
  return names;
}

std::string StoredBytes(const std::string& name) {
  Store s(GENERIC_READ);
  char rec[USER_RECORD_SIZE];
  if (!s.h || !SMSFindUserRecord(s.h, name.c_str(), rec)) return {};
  return std::string(rec, USER_RECORD_SIZE);
}

users::UserRecord StoredAccount(const std::string& name) { return users::DecodeUserRecord(StoredBytes(name)); }

void WriteUserFile(const std::string& user, const std::string& file, const std::string& bytes) {
  std::string dir = UsersDir() + user + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  HANDLE f = CreateFileA((dir + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD put = 0;
  WriteFile(f, bytes.data(), (DWORD)bytes.size(), &put, nullptr);
  CloseHandle(f);
}

std::string ReadFileOr(const std::string& path, const std::string& missing) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) return missing;
  std::string out;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
  CloseHandle(f);
  return out;
}

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
}  // namespace tarvex::test
