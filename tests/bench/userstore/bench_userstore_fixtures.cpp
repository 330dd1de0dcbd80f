// bench_userstore_fixtures DIR: writes DIR\PELDOR.INI (about 1 MB: the global
// section and 1,000 connection sections of 25 keys) and DIR\USERS\USERSTORE.DAT
// with 100,000 users.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "dlls/userstore/core/user_store_image.h"

namespace {
std::string FullPath(const char* p) {
  char buf[MAX_PATH * 2] = {};
  GetFullPathNameA(p, sizeof buf, buf, nullptr);
  return buf;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string dir = FullPath(argv[1]) + "\\";
  std::mt19937 rng(7);

  std::string ini = "[PELDOR]\r\nQDir=C:\\Queue\r\nWebPort=8800\r\n";
  for (int i = 1; i <= 1000; ++i) ini += "Modem" + std::to_string(i) + "=SMPP - host" + std::to_string(i) + ".example.com:2775\r\n";
  for (int i = 1; ini.size() < 1024 * 1024; ++i) {
    ini += "\r\n[SMPP - host" + std::to_string(i) + ".example.com:2775]\r\n";
    for (int k = 0; k < 25; ++k)
      ini += "Key" + std::to_string(k) + " = value " + std::to_string(rng() % 100000) + " of connection " +
             std::to_string(i) + "\r\n";
  }
  std::ofstream(dir + "PELDOR.INI", std::ios::binary) << ini;

  tarvex::users::Records records;
  char record[tarvex::users::kRecordSize];
  for (int i = 0; i < 100000; ++i) {
    memset(record, 0, sizeof record);
    snprintf(record, 51, "user%06d", i);  // in store order: each add appends
    snprintf(record + 102, 101, "Full Name %d", i);
    records.Add(record);
  }
  CreateDirectoryA((dir + "USERS").c_str(), nullptr);
  std::ofstream(dir + "USERS\\USERSTORE.DAT", std::ios::binary) << tarvex::users::Serialise(records, 1);
  printf("fixtures: PELDOR.INI %zu bytes, USERSTORE.DAT %zu users\n", ini.size(), records.Count());
  return 0;
}
