// Shared set-up of the user account tests: a fresh users directory and
// account store, records written straight into the store, and a look at
// what the store and the users directory hold afterwards.
//
//   FreshUsers();
//   AddAccount(Account("alice").Full("Alice").Smpp());
//   EXPECT_EQ(StoredNames(), (std::vector<std::string>{"alice"}));
#pragma once
#include <string>
#include <vector>

#include "users/user_record.h"

namespace tarvex::test {
// Empties the users directory (store and user directories) and PELDOR.INI.
void FreshUsers(const std::string& ini = "[PELDOR]\r\n");

struct Account {
  explicit Account(std::string name) { record.name = std::move(name); }
  Account& Full(std::string n) { record.fullName = std::move(n); return *this; }
  Account& Smpp() { record.smppLogin = true; return *this; }
  users::UserRecord record;
};
bool AddAccount(const Account& a);
bool AddRawAccount(const std::string& bytes);  // 522 bytes as they are
std::vector<std::string> StoredNames();
// The stored record of a user, or a record with an empty name.
users::UserRecord StoredAccount(const std::string& name);
std::string StoredBytes(const std::string& name);

// Files in a user's directory.
void WriteUserFile(const std::string& user, const std::string& file, const std::string& bytes);
std::string ReadFileOr(const std::string& path, const std::string& missing = "<missing>");
bool PathExists(const std::string& path);
}  // namespace tarvex::test
